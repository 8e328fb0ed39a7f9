#include "PluginCore/Model/PurchaseEditorRules.h"

#include "PluginCore/Model/Money.h"
#include "PluginCore/Support/Text.h"

namespace qel {

std::set<std::string> PurchaseEditorRules::selection(const std::optional<Purchase>& existing,
                                                     const std::optional<std::string>& including) {
    std::set<std::string> out;
    if (existing)
        out.insert(existing->productIDs.begin(), existing->productIDs.end());
    if (including)
        out.insert(*including);
    return out;
}

std::optional<std::string> PurchaseEditorRules::validation(std::string_view title, std::string_view amount,
                                                           std::string_view currency,
                                                           const std::set<std::string>& selected) {
    if (!currency.empty() && !Money::commonCurrencyCodes().contains(text::uppercased(currency)))
        return currencyMessage;
    if (!amount.empty() && !currency.empty() && !Money::parse(amount, currency))
        return amountFormatMessage;
    if (text::trimmed(title).empty())
        return titleMessage;
    if (amount.empty())
        return amountMessage;
    if (currency.empty())
        return missingCurrencyMessage;
    if (selected.empty())
        return selectionMessage;
    return std::nullopt;
}

} // namespace qel
