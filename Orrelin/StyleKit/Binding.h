#pragma once
// A value that lives with the caller: the control reads it and writes changes back through it.

#include <functional>
#include <memory>
#include <utility>

namespace qel {

template <typename T> struct Binding {
    std::function<T()> get;
    std::function<void(const T&)> set;

    // A binding to a value of its own, for previews and tests.
    static Binding constant(T initial) {
        auto value = std::make_shared<T>(std::move(initial));
        return {[value] { return *value; }, [value](const T& v) { *value = v; }};
    }
};

} // namespace qel
