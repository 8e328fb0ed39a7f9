#pragma once
// A chain that stopped part-way: how many of its effects are confirmed in place and which one
// stopped it, with that effect's own error.

#include <exception>
#include <stdexcept>
#include <string>

namespace qel {

class ChainInsertFailure : public std::runtime_error {
public:
    ChainInsertFailure(int insertedCount, int totalCount, std::string effectName, std::exception_ptr cause,
                       const std::string& causeMessage)
        : std::runtime_error(std::to_string(insertedCount) + " von " + std::to_string(totalCount) +
                             " Effekten bestätigt. Bei «" + effectName + "» gestoppt. " + causeMessage),
          inserted(insertedCount), total(totalCount), effect(std::move(effectName)),
          underlying(std::move(cause)) {}

    int inserted;
    int total;
    std::string effect;
    std::exception_ptr underlying;
};

} // namespace qel
