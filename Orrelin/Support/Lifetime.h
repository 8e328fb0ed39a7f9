#pragma once
// Tells a coroutine of an object that is no QObject whether the object still exists when it
// resumes after a co_await: the coroutine keeps the token, the object's end stops it. QObjects
// use a QPointer instead. A copy of the object has a lifetime of its own.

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
