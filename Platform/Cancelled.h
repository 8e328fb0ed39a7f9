#pragma once
// A wait or a piece of work that the caller's stop token ended.

#include <stdexcept>

namespace qel::platform {

class Cancelled : public std::runtime_error {
public:
    Cancelled() : std::runtime_error("cancelled") {}
};

} // namespace qel::platform
