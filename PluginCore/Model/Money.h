#pragma once
// An amount of money in one currency: an exact decimal and a currency code.

#include "PluginCore/Model/Decimal.h"
#include "PluginCore/Support/Json.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace qel {

struct Money {
    Decimal amount;
    std::string currency;

    Money() = default;
    // Stores the currency code in upper case.
    Money(Decimal amount, std::string_view currency);

    // A price as a person types it or a product page shows it: digits with at most two
    // decimals, "," or "." as the decimal point, blanks around it allowed; the currency must be
    // a common ISO code (any letter case). Absent for anything else.
    static std::optional<Money> parse(std::string_view text, std::string_view currency);

    // For display, in Swiss German currency format ("CHF 1’234.50").
    std::string formatted() const;

    // The common, non-deprecated ISO 4217 codes that ICU knows.
    static const std::set<std::string>& commonCurrencyCodes();

    json::Value toJson() const;
    // The same as toJson, written straight out.
    void writeJson(json::Writer& out) const;
    // Keeps the currency text as stored (no change of letter case).
    static Money fromJson(const json::Value& value);

    bool operator==(const Money&) const = default;
};

} // namespace qel

template <> struct std::hash<qel::Money> { std::size_t operator()(const qel::Money& m) const noexcept; };
