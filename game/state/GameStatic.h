// One static of the game that outlives rooms and hosts (a progress value, a host static),
// listed once where it is defined: its state-dump key ("Class.member"), how to read and set
// it, and how to put it back to its initial value. `resetGameStatics`, the state dump and
// its `set` all work from these lists.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

// A plain value as the state dump shows it (monostate: null).
using StateValue = std::variant<std::monostate, bool, int, float, std::string,
                                std::vector<std::string>, std::vector<int>>;

struct GameStatic {
    std::string key;
    std::function<StateValue()> get;
    // Null for values that cannot be set; false when the value does not fit.
    std::function<bool(const StateValue&)> set;
    // Arrays only: sets element i.
    std::function<bool(std::size_t, const StateValue&)> setElement;
    std::function<void()> reset;

    // A bool, int or float whose initial value is the one it holds now. Build the list in
    // the file that defines the variable, at namespace scope: it is then made before any
    // code can use the variable, so "now" is the definition's initial value.
    template <class T>
    static GameStatic value(std::string key, T& variable);
    // The same for an int array.
    template <std::size_t N>
    static GameStatic array(std::string key, int (&variable)[N]);
    // A value with its own reading, setting and reset.
    static GameStatic custom(std::string key, std::function<StateValue()> get,
                             std::function<bool(const StateValue&)> set,
                             std::function<void()> reset) {
        return {std::move(key), std::move(get), std::move(set), nullptr, std::move(reset)};
    }

    // `value` converted to T the way `set` takes it: a bool from a bool or a number, a
    // number from a number. False when it does not fit.
    template <class T>
    static bool convert(const StateValue& value, T* out);
};

// The reset of statics that are no state-dump values (the layer or room shown now, caches),
// registered beside their definitions, at namespace scope in the file that defines them:
//   const StaticReset kReset{[] { MakeBag::makeBagMediatorInstance = nullptr; }};
// resetGameStatics runs every registered reset; a file the program does not link has no
// statics to reset and registers none.
class StaticReset {
public:
    explicit StaticReset(std::function<void()> reset) { resets().push_back(std::move(reset)); }
    static void resetAll() {
        for (const auto& reset : resets()) reset();
    }

private:
    static std::vector<std::function<void()>>& resets() {
        static std::vector<std::function<void()>> all;
        return all;
    }
};

template <class T>
bool GameStatic::convert(const StateValue& value, T* out) {
    static_assert(std::is_same_v<T, bool> || std::is_same_v<T, int> || std::is_same_v<T, float>);
    if (const int* i = std::get_if<int>(&value)) {
        *out = std::is_same_v<T, bool> ? static_cast<T>(*i != 0) : static_cast<T>(*i);
    } else if (const float* f = std::get_if<float>(&value)) {
        *out = std::is_same_v<T, bool> ? static_cast<T>(*f != 0.f) : static_cast<T>(*f);
    } else if (const bool* b = std::get_if<bool>(&value); b && std::is_same_v<T, bool>) {
        *out = static_cast<T>(*b);
    } else {
        return false;
    }
    return true;
}

template <class T>
GameStatic GameStatic::value(std::string key, T& variable) {
    const T initial = variable;
    return {std::move(key), [&variable] { return StateValue{variable}; },
            [&variable](const StateValue& v) { return convert(v, &variable); }, nullptr,
            [&variable, initial] { variable = initial; }};
}

template <std::size_t N>
GameStatic GameStatic::array(std::string key, int (&variable)[N]) {
    std::vector<int> initial(variable, variable + N);
    return {std::move(key),
            [&variable] { return StateValue{std::vector<int>(variable, variable + N)}; }, nullptr,
            [&variable](std::size_t i, const StateValue& v) {
                return i < N && !std::holds_alternative<bool>(v) && convert(v, &variable[i]);
            },
            [&variable, initial] {
                for (std::size_t i = 0; i < N; ++i) variable[i] = initial[i];
            }};
}
