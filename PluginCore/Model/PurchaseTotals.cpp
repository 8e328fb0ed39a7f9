#include "PluginCore/Model/PurchaseTotals.h"

#include "PluginCore/Model/Money.h"

#include <algorithm>

namespace qel {

std::map<std::string, Decimal> PurchaseTotals::sums(const std::vector<Purchase>& purchases) {
    std::map<std::string, Decimal> out;
    for (const Purchase& purchase : purchases)
        out[purchase.money.currency] += purchase.money.amount;
    return out;
}

std::vector<std::string> PurchaseTotals::lines(const std::map<std::string, Decimal>& sums) {
    std::vector<std::string> out;
    out.reserve(sums.size());
    // Money upper-cases the currency it is made with.
    for (const auto& [currency, sum] : sums)
        out.push_back(Money(sum, currency).formatted());
    return out;
}

std::optional<std::string> PurchaseTotals::joined(const std::map<std::string, Decimal>& sums) {
    if (sums.empty())
        return std::nullopt;
    std::vector<std::string> shown = lines(sums);
    std::sort(shown.begin(), shown.end());
    std::string out;
    for (const std::string& line : shown) {
        if (!out.empty())
            out += " · ";
        out += line;
    }
    return out;
}

} // namespace qel
