// The bridge to the host app. The library calls static methods of the host by class
// name, method name and a JNI-style signature ("()V", "(ILjava/lang/String;)Z",
// "()Ljava/lang/String;"); hosts register a handler for each method they implement. A call
// nobody registered is skipped (logged once per method) and the caller learns it from the
// empty result. Every call, handled or not, is reported to the listeners so hosts can
// write it into their event log.
//
// The other direction: the host posts a named callback from any thread; it is queued on
// the director and runs on the engine thread at the next tick, never inside postCallback.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

namespace engine {

// A host call argument or result. monostate is "no value" (a void method's result).
using HostValue = std::variant<std::monostate, bool, int, double, std::string>;

struct HostCallEvent {
    std::string className;
    std::string method;
    std::string signature;  // empty for callbacks
    std::vector<HostValue> args;
    bool handled = false;   // a handler (or registered callback) ran
    bool callback = false;  // host to library rather than library to host
    HostValue result;       // what the handler returned
};

class HostBridge {
public:
    using Handler = std::function<HostValue(const std::vector<HostValue>& args)>;
    using Listener = std::function<void(const HostCallEvent&)>;

    static HostBridge& getInstance();
    // Forgets every handler, callback and listener (tests call it between cases).
    static void destroyInstance();

    // Host side. Registering the same class, method and signature again replaces the
    // handler; the signature must be well formed (else logged, not registered).
    void registerMethod(const std::string& className, const std::string& method,
                        const std::string& signature, Handler handler);
    void unregisterMethod(const std::string& className, const std::string& method,
                          const std::string& signature);
    bool isRegistered(const std::string& className, const std::string& method,
                      const std::string& signature) const;

    // Library side. Runs the handler and returns its result, or nothing when the method
    // is not registered, the signature is malformed or the arguments do not fit it (all
    // logged, the call skipped). Argument codes: Z bool, I int, F/D double,
    // Ljava/lang/String; string.
    std::optional<HostValue> call(const std::string& className, const std::string& method,
                                  const std::string& signature,
                                  const std::vector<HostValue>& args = {});
    // The common shapes: a void call (true when a handler ran) and a string result
    // (nothing when skipped or the handler gave no string).
    bool callVoid(const std::string& className, const std::string& method,
                  const std::string& signature, const std::vector<HostValue>& args = {});
    std::optional<std::string> callString(const std::string& className, const std::string& method,
                                          const std::string& signature,
                                          const std::vector<HostValue>& args = {});

    // The library's entry points for the host, by name (e.g. the banner-shown callback).
    void registerCallback(const std::string& name, std::function<void()> function);
    void unregisterCallback(const std::string& name);
    // Host side, safe from any thread while the director exists: runs the callback on the
    // engine thread at the next tick. Dropped with a log line when there is no director.
    // Static so that a host thread never touches (or creates) the bridge itself.
    static void postCallback(const std::string& name);

    // Returns an id for removeListener.
    int addListener(Listener listener);
    void removeListener(int id);

    // Whether `signature` is well formed; fills the argument codes ('Z', 'I', 'F', 'D',
    // 'S' for strings) when it is.
    static bool parseSignature(const std::string& signature, std::vector<char>* argCodes = nullptr,
                               char* resultCode = nullptr);

private:
    HostBridge() = default;
    void runCallback(const std::string& name);
    void report(const HostCallEvent& event);

    using Key = std::tuple<std::string, std::string, std::string>;
    std::map<Key, Handler> handlers_;
    std::map<std::string, std::function<void()>> callbacks_;
    std::vector<std::pair<int, Listener>> listeners_;
    int nextListenerId_ = 1;
};

}  // namespace engine
