#pragma once
// A chain that stopped part-way: how many of its effects are confirmed in place and which one
// stopped it, with that effect's own error.

#include <exception>
#include <stdexcept>
#include <string>

namespace qel {

class ChainInsertFailure : public std::runtime_error {
public:
    ChainInsertFailure(int inserted, int total, std::string effect, std::exception_ptr underlying,
                       const std::string& underlyingMessage)
        : std::runtime_error(std::to_string(inserted) + " von " + std::to_string(total) +
                             " Effekten bestätigt. Bei «" + effect + "» gestoppt. " + underlyingMessage),
          inserted(inserted), total(total), effect(std::move(effect)), underlying(std::move(underlying)) {}

    int inserted;
    int total;
    std::string effect;
    std::exception_ptr underlying;
};

} // namespace qel
