#pragma once
// Tells a coroutine of an object, or a callback it scheduled, whether the object still exists when
// it resumes after a co_await or a wait: it keeps the token, the object's end stops it. A QObject
// may use a QPointer instead, unless its destructor must stop them first (`end`). A copy of the
// object has a lifetime of its own.

#include <stop_token>

namespace qel {

class Lifetime {
public:
    Lifetime() = default;
    Lifetime(const Lifetime&) {}
    Lifetime& operator=(const Lifetime&) { return *this; }
    ~Lifetime() { end(); }

    // Stopped once the owner ends.
    std::stop_token token() const { return source_.get_token(); }
    // For an owner whose destructor must stop its coroutines before it takes anything else down.
    void end() { source_.request_stop(); }

private:
    std::stop_source source_;
};

} // namespace qel
