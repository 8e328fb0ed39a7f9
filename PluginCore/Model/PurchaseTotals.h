#pragma once
// Sums of purchase receipts, one per currency text exactly as stored ("chf" and "CHF" stay two),
// never converted or added across currencies, and their Swiss German display.

#include "PluginCore/Model/Decimal.h"
#include "PluginCore/Model/Purchase.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace qel {

struct PurchaseTotals {
    PurchaseTotals() = delete;

    // Currency text as stored -> the exact sum of the receipts' amounts; each receipt once, with
    // its full amount, however many plug-ins it covers.
    static std::map<std::string, Decimal> sums(const std::vector<Purchase>& purchases);

    // One line per currency in ascending order of the currency texts: the sum as money of that
    // currency in capitals.
    static std::vector<std::string> lines(const std::map<std::string, Decimal>& sums);

    // The same lines sorted as plain text and joined by " · "; none without any sum.
    static std::optional<std::string> joined(const std::map<std::string, Decimal>& sums);
};

} // namespace qel
