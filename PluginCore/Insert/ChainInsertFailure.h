#pragma once
// A chain insert that stopped at one effect: how many went in before it, and why it failed.

#include <exception>
#include <stdexcept>
#include <string>

namespace qel {

class ChainInsertFailure : public std::runtime_error {
public:
    ChainInsertFailure(int inserted, int total, std::string effect, std::exception_ptr underlying,
                       const std::string& message)
        : std::runtime_error(message), inserted(inserted), total(total), effect(std::move(effect)),
          underlying(std::move(underlying)) {}
    int inserted;
    int total;
    std::string effect;
    std::exception_ptr underlying;
};

} // namespace qel
