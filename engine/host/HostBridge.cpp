/*
 * Passes calls between the engine and its host app through tables of std::function handlers. An
 * outgoing call is parsed, its arguments are checked against the signature, and the handler is
 * looked up by class, method and signature; each outcome ends in report(), which hands the event
 * to the listeners. In the other direction a posted name waits in the Director's queue, and the
 * callback table is read when that work runs. One instance owns handlers, callbacks and listeners,
 * and destroyInstance drops them together.
 */
#include "engine/host/HostBridge.h"

#include <memory>

#include "engine/base/Log.h"
#include "engine/director/Director.h"

namespace engine {
namespace {

// Holds the one instance behind a function so getInstance and destroyInstance share it; after a
// reset the next getInstance builds an empty bridge.
std::unique_ptr<HostBridge>& instanceSlot() {
    static std::unique_ptr<HostBridge> instance;
    return instance;
}

constexpr const char* kStringType = "Ljava/lang/String;";

// Reads one type code at `pos`; 'S' stands for a string. 0 when there is none.
char readType(const std::string& s, size_t& pos, bool allowVoid) {
    if (pos >= s.size()) return 0;
    char c = s[pos];
    if (c == 'Z' || c == 'I' || c == 'F' || c == 'D' || (allowVoid && c == 'V')) {
        ++pos;
        return c;
    }
    // The position moves only on a match, so a failed read leaves it alone. In
    // "(ILjava/lang/String;)Z" the class name starts at 2 and has 18 characters, so reading goes
    // on at 20, the closing parenthesis.
    if (s.compare(pos, std::char_traits<char>::length(kStringType), kStringType) == 0) {
        pos += std::char_traits<char>::length(kStringType);
        return 'S';
    }
    return 0;
}

// An int also fits F and D, but it is not converted: the handler then finds an int in the variant
// and must accept both. A double does not fit I, and monostate fits no code.
bool fits(char code, const HostValue& value) {
    switch (code) {
        case 'Z':
            return std::holds_alternative<bool>(value);
        case 'I':
            return std::holds_alternative<int>(value);
        case 'F':
        case 'D':
            return std::holds_alternative<double>(value) || std::holds_alternative<int>(value);
        case 'S':
            return std::holds_alternative<std::string>(value);
        default:
            return false;
    }
}

}  // namespace

HostBridge& HostBridge::getInstance() {
    auto& slot = instanceSlot();
    if (!slot) slot.reset(new HostBridge());
    return *slot;
}

void HostBridge::destroyInstance() { instanceSlot().reset(); }

bool HostBridge::parseSignature(const std::string& signature, std::vector<char>* argCodes,
                                char* resultCode) {
    if (signature.empty() || signature[0] != '(') return false;
    std::vector<char> codes;
    size_t pos = 1;
    while (pos < signature.size() && signature[pos] != ')') {
        char c = readType(signature, pos, false);
        if (!c) return false;
        codes.push_back(c);
    }
    if (pos >= signature.size()) return false;
    ++pos;
    char result = readType(signature, pos, true);
    // The result type must end the text: "()VV" stops at position 3 of 4 and is rejected.
    if (!result || pos != signature.size()) return false;
    if (argCodes) *argCodes = std::move(codes);
    if (resultCode) *resultCode = result;
    return true;
}

void HostBridge::registerMethod(const std::string& className, const std::string& method,
                                const std::string& signature, Handler handler) {
    if (className.empty() || method.empty() || !handler) return;
    if (!parseSignature(signature)) {
        logWarning("HOST", "not registering %s.%s: malformed signature '%s'", className.c_str(),
                   method.c_str(), signature.c_str());
        return;
    }
    handlers_[{className, method, signature}] = std::move(handler);
}

void HostBridge::unregisterMethod(const std::string& className, const std::string& method,
                                  const std::string& signature) {
    handlers_.erase({className, method, signature});
}

bool HostBridge::isRegistered(const std::string& className, const std::string& method,
                              const std::string& signature) const {
    return handlers_.contains({className, method, signature});
}

std::optional<HostValue> HostBridge::call(const std::string& className, const std::string& method,
                                          const std::string& signature,
                                          const std::vector<HostValue>& args) {
    HostCallEvent event{className, method, signature, args, false, false, {}};
    std::vector<char> codes;
    std::string fault;
    if (!parseSignature(signature, &codes)) {
        fault = "malformed signature";
    } else if (codes.size() != args.size()) {
        fault = "expects " + std::to_string(codes.size()) + " arguments, got " +
                std::to_string(args.size());
    } else {
        // The loop ends at the first misfit. The message counts from 1, so a string passed to
        // "(I)V" is reported as argument 1.
        for (size_t i = 0; i < codes.size() && fault.empty(); ++i)
            if (!fits(codes[i], args[i]))
                fault = "argument " + std::to_string(i + 1) + " has the wrong type";
    }
    std::string what = className + "." + method + " " + signature;
    if (!fault.empty()) {
        logWarningOnce("HOST", what, "host call %s skipped: %s", what.c_str(), fault.c_str());
        report(event);
        return std::nullopt;
    }
    auto it = handlers_.find({className, method, signature});
    if (it == handlers_.end()) {
        logWarningOnce("HOST", what, "host call %s not registered; skipped", what.c_str());
        report(event);
        return std::nullopt;
    }
    // Copy: the handler may re-register or unregister itself.
    Handler handler = it->second;
    event.result = handler(args);
    event.handled = true;
    report(event);
    return event.result;
}

// A handler that returns monostate still counts as run, since the optional then holds a value.
bool HostBridge::callVoid(const std::string& className, const std::string& method,
                          const std::string& signature, const std::vector<HostValue>& args) {
    return call(className, method, signature, args).has_value();
}

std::optional<std::string> HostBridge::callString(const std::string& className,
                                                  const std::string& method,
                                                  const std::string& signature,
                                                  const std::vector<HostValue>& args) {
    std::optional<HostValue> result = call(className, method, signature, args);
    if (!result) return std::nullopt;
    if (auto* s = std::get_if<std::string>(&*result)) return *s;
    logWarningOnce("HOST", className + "." + method + " " + signature,
                   "host call %s.%s gave no string", className.c_str(), method.c_str());
    return std::nullopt;
}

void HostBridge::registerCallback(const std::string& name, std::function<void()> function) {
    if (name.empty() || !function) return;
    callbacks_[name] = std::move(function);
}

void HostBridge::unregisterCallback(const std::string& name) { callbacks_.erase(name); }

void HostBridge::postCallback(const std::string& name) {
    Director* director = Director::peekInstance();
    if (!director) {
        logWarning("HOST", "host callback %s dropped: the engine is not running", name.c_str());
        return;
    }
    // The name is captured by value because the caller's string may be gone when the queued work
    // runs. The lookup happens then too, so a callback unregistered in between is skipped.
    director->runOnEngineThread([name] { HostBridge::getInstance().runCallback(name); });
}

void HostBridge::runCallback(const std::string& name) {
    HostCallEvent event;
    event.method = name;
    event.callback = true;
    auto it = callbacks_.find(name);
    if (it == callbacks_.end()) {
        logWarningOnce("HOST", "callback " + name, "host callback %s not registered; skipped",
                       name.c_str());
        report(event);
        return;
    }
    // Runs from a copy, so the callback may replace or unregister itself.
    std::function<void()> function = it->second;
    event.handled = true;
    // Reported before it runs, so the log shows the callback ahead of what it causes.
    report(event);
    function();
}

int HostBridge::addListener(Listener listener) {
    // Ids count up from 1 within one instance. After destroyInstance they start again, so an id
    // kept from before may name a different listener.
    int id = nextListenerId_++;
    listeners_.emplace_back(id, std::move(listener));
    return id;
}

void HostBridge::removeListener(int id) {
    std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
}

void HostBridge::report(const HostCallEvent& event) {
    // Works on a copy, so a listener may add or remove listeners while it is called. One removed
    // during the loop still receives this event; one added waits for the next.
    auto listeners = listeners_;
    for (auto& [id, listener] : listeners) listener(event);
}

}  // namespace engine
