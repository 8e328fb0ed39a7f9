#pragma once
// What the public market says about a product: a price found somewhere, or the maker giving it
// away. Both are kept in a plug-in's details.

#include "PluginCore/Model/Money.h"
#include "PluginCore/Support/Date.h"
#include "PluginCore/Support/Json.h"

#include <cstddef>
#include <functional>
#include <string>

namespace qel {

struct MarketQuote {
    Money money;
    std::string source; // the product page's address or what the user entered
    Date checkedAt;
    std::string productName;

    // Note the order: the product name comes before the date here.
    MarketQuote(Money money, std::string source, std::string productName, Date checkedAt);

    json::Value toJson() const;
    // The same as toJson, written straight out.
    void writeJson(json::Writer& out) const;
    static MarketQuote fromJson(const json::Value& value);

    bool operator==(const MarketQuote&) const = default;
};

struct FreeOffer {
    std::string source; // the page that offers the product for free
    Date checkedAt;

    json::Value toJson() const;
    // The same as toJson, written straight out.
    void writeJson(json::Writer& out) const;
    static FreeOffer fromJson(const json::Value& value);

    bool operator==(const FreeOffer&) const = default;
};

} // namespace qel

template <> struct std::hash<qel::MarketQuote> {
    std::size_t operator()(const qel::MarketQuote& q) const noexcept;
};

template <> struct std::hash<qel::FreeOffer> {
    std::size_t operator()(const qel::FreeOffer& o) const noexcept;
};
