#pragma once
// Everything the user or the web research adds to one plug-in beyond what the scan finds.
// A plug-in without a record behaves as if it had the empty one.

#include "PluginCore/Model/LibraryVisibility.h"
#include "PluginCore/Model/MarketQuote.h"
#include "PluginCore/Model/PluginImage.h"
#include "PluginCore/Support/Date.h"
#include "PluginCore/Support/Json.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qel {

struct PluginDetails {
    std::optional<LibraryVisibility> visibility; // absent: no own setting (counts as active)
    bool favorite = false;
    std::optional<std::int64_t> rating; // stars as stored; not range-checked
    std::string website;
    std::string updateURL;
    std::string notes;
    std::optional<std::string> productSummary;
    std::optional<std::string> summarySource; // page the public facts came from
    std::optional<Date> summaryCheckedAt;
    std::optional<MarketQuote> quote;
    std::optional<FreeOffer> freeOffer;
    std::optional<std::vector<PluginImage>> images; // in the user's order
    // The cover; older libraries kept their only picture in these three fields.
    std::optional<std::string> imageFile;
    std::optional<std::string> imageSource;
    std::optional<std::string> imagePageSource;
    std::string licenseReference;
    std::optional<std::string> category;
    std::optional<std::vector<std::string>> categories;
    std::optional<std::vector<std::string>> proToolsCategories;
    std::optional<std::vector<std::string>> trackFormats;
    std::optional<bool> manualMultichannel;
    std::optional<bool> manualDSP;
    std::optional<std::vector<std::string>> tags;

    // The pictures to show: the cover first, then the stored pictures, each file name once.
    std::vector<PluginImage> gallery() const;
    // Each of these stores the resulting gallery in `images`.
    void addImage(const PluginImage& image); // appended unless its file is there; first one becomes the cover
    void setCover(const PluginImage& image); // put in front unless its file is there
    void removeImage(std::string_view file); // the next picture becomes the cover if needed

    // "Kostenlos" for a free offer, else the quote's money for display.
    std::optional<std::string> publicPriceLabel() const;
    // The AIR Music Technology bundle the product belongs to, judged by its summary page.
    std::optional<std::string> manufacturerCollection() const;
    bool hasPublicOffer() const;
    std::optional<std::string> publicOfferLabel() const;

    json::Value toJson() const;
    // The same as toJson, written straight out.
    void writeJson(json::Writer& out) const;
    static PluginDetails fromJson(const json::Value& value);

    bool operator==(const PluginDetails&) const = default;
};

} // namespace qel

template <> struct std::hash<qel::PluginDetails> {
    std::size_t operator()(const qel::PluginDetails& details) const noexcept;
};
