#pragma once
// Thrown by asynchronous work that stops because its task was cancelled.

#include <stdexcept>

namespace qel {

class CancellationError : public std::runtime_error {
public:
    CancellationError() : std::runtime_error("cancelled") {}
};

} // namespace qel
