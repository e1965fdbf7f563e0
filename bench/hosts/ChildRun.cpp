/*
 * Runs programs as child processes and measures them, either over their whole life or over a
 * stretch in the middle. Both ways start the child through spawn() and collect it through reap(),
 * which also yields the kernel's usage figures. runChild() takes CPU time from those figures,
 * while sampleChild() subtracts two readings from /proc made while the child is still unreaped. A
 * result keeps started == false whenever the measurement could not be completed.
 */
#include "bench/hosts/ChildRun.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fstream>
#include <sstream>
#include <thread>

namespace hostbench {

namespace {

double seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; }

// Starts argv[0] with `envp`, its output into `logPath`, pinned to `cpu` when >= 0; the
// child's pid, or -1 when fork fails.
pid_t spawn(const std::vector<std::string>& argv, char* const* envp, const std::string& logPath,
            int cpu) {
    // Everything the child needs is built before fork: only async-signal-safe calls after it.
    std::vector<char*> args;
    // The pointers lead into argv's own strings, so argv must stay unchanged until the child has
    // called execve.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    cpu_set_t set;
    CPU_ZERO(&set);
    if (cpu >= 0) CPU_SET(cpu, &set);

    pid_t pid = fork();
    if (pid == 0) {
        // Each run overwrites the log. If it cannot be opened, the child keeps the parent's output
        // streams.
        int fd = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            dup2(fd, STDOUT_FILENO);
            dup2(fd, STDERR_FILENO);
            close(fd);
        }
        // Pinning before execve means the program runs on that core from its first instruction; a
        // failure here is ignored and the run goes on unpinned.
        if (cpu >= 0) sched_setaffinity(0, sizeof(set), &set);
        execve(args[0], args.data(), envp);
        // Reached only when execve fails. _exit skips the exit handlers and stream buffers copied
        // from the parent, and the caller sees a started child with exit code 127.
        _exit(127);
    }
    return pid;
}

// Waits for the child through interruptions; true when it was this child that ended.
bool reap(pid_t pid, int& status, rusage& usage) {
    pid_t waited;
    do {
        waited = wait4(pid, &status, 0, &usage);
    } while (waited < 0 && errno == EINTR);
    return waited == pid;
}

}  // namespace

ChildResult runChild(const std::vector<std::string>& argv, const std::string& logPath, int cpu) {
    ChildResult result;
    auto start = std::chrono::steady_clock::now();
    pid_t pid = spawn(argv, environ, logPath, cpu);
    if (pid < 0) return result;
    int status = 0;
    rusage usage{};
    const bool reaped = reap(pid, status, usage);
    auto end = std::chrono::steady_clock::now();
    if (!reaped) return result;

    result.started = true;
    result.wallSeconds = std::chrono::duration<double>(end - start).count();
    result.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    result.maxRssKiB = usage.ru_maxrss;
    result.minorFaults = usage.ru_minflt;
    // At most one of these two tests holds, so the other field keeps its default.
    if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    return result;
}

namespace {

// User plus system time of a running process, from /proc; -1 when it cannot be read.
double processCpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t close = text.rfind(')');  // the command name may hold spaces
    if (close == std::string::npos) return -1;
    // Skipping the bracket and the space after it makes the first word read field 3, which is why
    // the loop counts from 3.
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    long long utime = -1, stime = -1;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) utime = std::stoll(field);
        if (i == 15) stime = std::stoll(field);
    }
    if (utime < 0 || stime < 0) return -1;
    // The fields count clock ticks: at 100 ticks per second, 250 ticks are 2.5 seconds.
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

}  // namespace

ChildResult sampleChild(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                        const std::string& logPath, int cpu, double settleSeconds,
                        double measureSeconds) {
    ChildResult result;
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e) environment.emplace_back(*e);
    environment.insert(environment.end(), env.begin(), env.end());
    std::vector<char*> envp;
    // The list must be complete before its addresses are taken, since growing it could move the
    // strings.
    for (std::string& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);

    pid_t pid = spawn(argv, envp.data(), logPath, cpu);
    if (pid < 0) return result;
    using clock = std::chrono::steady_clock;
    std::this_thread::sleep_for(std::chrono::duration<double>(settleSeconds));
    double cpuBefore = processCpuSeconds(pid);
    auto start = clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(measureSeconds));
    double cpuAfter = processCpuSeconds(pid);
    auto end = clock::now();
    // The child has to end on this signal, because reap() waits without a time limit.
    kill(pid, SIGTERM);

    int status = 0;
    rusage usage{};
    // reap() stands first so that the child is collected even when a CPU reading failed.
    if (!reap(pid, status, usage) || cpuBefore < 0 || cpuAfter < 0) return result;
    result.started = true;
    result.wallSeconds = std::chrono::duration<double>(end - start).count();
    result.cpuSeconds = cpuAfter - cpuBefore;
    // Unlike the two times above, the peak memory covers the child's whole life.
    result.maxRssKiB = usage.ru_maxrss;
    if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    // A child without a handler for SIGTERM ends up here, with exitCode left at -1; that still
    // counts as a good sample.
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    return result;
}

// A -1 from here can be handed on as the cpu argument, where spawn() takes it as no pinning.
int currentCpu() { return sched_getcpu(); }

}  // namespace hostbench
