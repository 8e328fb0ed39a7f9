#pragma once
// The rules of the purchase editor that need no screen: which plug-ins a receipt starts with, and
// the one message that says why it cannot be saved yet.

#include "PluginCore/Model/Purchase.h"

#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace qel {

struct PurchaseEditorRules {
    PurchaseEditorRules() = delete;

    // The receipt's own plug-in ids (none without a receipt), and `including` when given.
    static std::set<std::string> selection(const std::optional<Purchase>& existing,
                                           const std::optional<std::string>& including);

    // The first rule that fails, in a fixed order (the currency code before everything else), or
    // none when the receipt can be saved. Amount and currency count as empty only when they hold no
    // character at all; they are not trimmed.
    static std::optional<std::string> validation(std::string_view title, std::string_view amount,
                                                 std::string_view currency,
                                                 const std::set<std::string>& selected);

    static constexpr const char* currencyMessage = "Gib einen Währungscode ein, z. B. CHF oder EUR.";
    static constexpr const char* amountFormatMessage =
        "Gib einen Betrag ab 0 mit höchstens zwei Nachkommastellen ein.";
    static constexpr const char* titleMessage = "Gib dem Kauf einen Namen.";
    static constexpr const char* amountMessage = "Gib den Gesamtbetrag ein. Kostenloser Kauf? Trage 0 ein.";
    static constexpr const char* missingCurrencyMessage = "Ergänze die Währung.";
    static constexpr const char* selectionMessage = "Wähle mindestens ein Plugin aus.";
};

} // namespace qel
