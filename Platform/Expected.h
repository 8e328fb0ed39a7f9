#pragma once
// A value or the error that stands in its place (the platform calls answer with the platform's own codes).

#include <stdexcept>
#include <utility>
#include <variant>

namespace qel::platform {

template <typename E> struct Unexpected { E error; };
template <typename E> Unexpected<E> unexpected(E error) {
    return {error};
}

template <typename T, typename E> class Expected {
public:
    Expected(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Expected(Unexpected<E> error) : state_(std::in_place_index<1>, error.error) {}

    bool has_value() const { return state_.index() == 0; }
    explicit operator bool() const { return has_value(); }
    const T& value() const& {
        if (!has_value())
            throw std::logic_error("Expected holds an error");
        return std::get<0>(state_);
    }
    T&& value() && {
        if (!has_value())
            throw std::logic_error("Expected holds an error");
        return std::get<0>(std::move(state_));
    }
    const T& operator*() const& { return value(); }
    const T* operator->() const { return &value(); }
    E error() const { return has_value() ? E{} : std::get<1>(state_); }
    bool operator==(const Expected&) const = default;

private:
    std::variant<T, E> state_;
};

} // namespace qel::platform
