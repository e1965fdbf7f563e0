// One run of a program as a child process, pinned to one core, with what the kernel
// counted for it: wall time, CPU time and peak resident memory.
#pragma once

#include <string>
#include <vector>

namespace hostbench {

struct ChildResult {
    bool started = false;
    int exitCode = -1;       // -1 when it did not exit normally
    int signal = 0;          // the signal that ended it, if any
    double wallSeconds = 0;  // from fork to reaped
    double cpuSeconds = 0;   // user + system time of the child
    long maxRssKiB = 0;      // ru_maxrss of the child
    long minorFaults = 0;    // ru_minflt of the child (runChild only)
};

// Runs `argv` (argv[0] is the program path) with stdout and stderr written to `logPath`.
// `cpu` >= 0 pins the child to that core before exec.
ChildResult runChild(const std::vector<std::string>& argv, const std::string& logPath, int cpu);

// A long-running program's CPU use over a stretch of wall time: `argv` runs with `env`
// added to the environment; after `settleSeconds` its CPU time is read, again
// `measureSeconds` later, then it is asked to stop (SIGTERM) and reaped. The result's
// cpuSeconds and wallSeconds are those of the measured stretch only.
ChildResult sampleChild(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                        const std::string& logPath, int cpu, double settleSeconds,
                        double measureSeconds);

// The core this process runs on now, or -1 when that cannot be read.
int currentCpu();

}  // namespace hostbench
