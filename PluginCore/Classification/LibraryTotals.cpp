// The library's visibility rules and money totals (members of Library, see Model/Library.h).

#include "PluginCore/Classification/ChannelVariants.h"
#include "PluginCore/Classification/ManufacturerCatalog.h"
#include "PluginCore/Classification/PluginGrouping.h"
#include "PluginCore/Classification/ProductHints.h"
#include "PluginCore/Classification/ResearchNames.h"
#include "PluginCore/Model/Library.h"
#include "PluginCore/Research/ManufacturerSources.h"

#include <unordered_map>
#include <unordered_set>

namespace qel {

namespace {

const ManufacturerAliases& noAliases() {
    static const ManufacturerAliases empty;
    return empty;
}

} // namespace

// A maker's setting can be stored under two keys: the manufacturer text as the plug-in gives it,
// and "maker:" plus the catalogue key, which takes the user's aliases into account. Both are
// looked up and merged by combined; a missing key, like a missing map, counts as active.
LibraryVisibility Library::makerVisibility(const Plugin& plugin) const {
    if (!manufacturerVisibility)
        return LibraryVisibility::active;
    auto lookup = [&](const std::string& key) {
        auto it = manufacturerVisibility->find(key);
        return it == manufacturerVisibility->end() ? LibraryVisibility::active : it->second;
    };
    const std::string makerKey = ManufacturerCatalog::key(
        plugin.manufacturer, manufacturerAliases ? *manufacturerAliases : noAliases());
    return combined(lookup(plugin.manufacturer), lookup("maker:" + makerKey));
}

// The plug-in's own setting does not replace the maker's; the two are merged by combined.
LibraryVisibility Library::visibility(const Plugin& plugin) const {
    LibraryVisibility own = LibraryVisibility::active;
    if (auto it = details.find(plugin.id); it != details.end() && it->second.visibility)
        own = *it->second.visibility;
    return combined(makerVisibility(plugin), own);
}

// Any setting of the plug-in's own, even active, switches the automatic hiding off. That is how a
// single system component can be made to show.
bool Library::isAutomaticallyHidden(const Plugin& plugin) const {
    if (auto it = details.find(plugin.id); it != details.end() && it->second.visibility)
        return false;
    return plugin.isSystemComponent();
}

bool Library::showsInBrowser(const Plugin& plugin, bool includeSystemComponents) const {
    auto it = details.find(plugin.id);
    return showsInBrowser(plugin, it == details.end() ? nullptr : &it->second, includeSystemComponents);
}

bool Library::showsInBrowser(const Plugin& plugin, const PluginDetails* own,
                             bool includeSystemComponents) const {
    return showsInBrowser(plugin, own, makerVisibility(plugin), includeSystemComponents);
}

// The maker's setting comes in as an argument, so this overload needs no Library and a caller can
// reuse a value it already has.
bool Library::showsInBrowser(const Plugin& plugin, const PluginDetails* own, LibraryVisibility makerSetting,
                             bool includeSystemComponents) {
    // visibility() and isAutomaticallyHidden() with the details looked up once: the browser asks
    // this of every plug-in of the library.
    const std::optional<LibraryVisibility> setting = own ? own->visibility : std::nullopt;
    if (combined(makerSetting, setting.value_or(LibraryVisibility::active)) != LibraryVisibility::active)
        return false;
    // A setting present at this point can no longer hide the plug-in, so its mere presence is
    // enough to show a system component.
    return includeSystemComponents || setting || !plugin.isSystemComponent();
}

// Archived plug-ins are not reported as hidden, although the browser leaves them out as well. An
// explicitly hidden one is reported whatever includeSystemComponents says; the flag matters only
// for automatic hiding.
bool Library::isHiddenInBrowser(const Plugin& plugin, bool includeSystemComponents) const {
    switch (visibility(plugin)) {
    case LibraryVisibility::archived:
        return false;
    case LibraryVisibility::hidden:
        return true;
    case LibraryVisibility::active:
        break;
    }
    return !includeSystemComponents && isAutomaticallyHidden(plugin);
}

// Adds up per currency without converting: CHF 10, CHF 5 and EUR 3 give CHF 15 and EUR 3. An empty
// list gives an empty map.
std::map<std::string, Decimal> Library::totals(const std::vector<Money>& amounts) {
    std::map<std::string, Decimal> out;
    for (const auto& money : amounts)
        out[money.currency] += money.amount;
    return out;
}

// Counts every purchase, with no regard to visibility or to the grouping that marketTotals
// applies.
std::map<std::string, Decimal> Library::paidTotals() const {
    std::vector<Money> amounts;
    amounts.reserve(purchases.size());
    for (const auto& purchase : purchases)
        amounts.push_back(purchase.money);
    return totals(amounts);
}

// Sums one quote per product, so that several builds of a product are not counted several times.
// Candidates are filtered, then each gets a product key, and the latest quote under each key
// enters the sum.
std::map<std::string, Decimal> Library::marketTotals() const {
    std::vector<const Plugin*> candidates;
    for (const auto& plugin : plugins) {
        // Only archived plug-ins drop out by visibility; hidden ones still count towards the
        // value.
        if (plugin.isShell() || plugin.isSystemComponent() || plugin.includedIn ||
            visibility(plugin) == LibraryVisibility::archived)
            continue;
        candidates.push_back(&plugin);
    }

    std::vector<std::string> artworkKeys;
    std::unordered_set<std::string> variantKeys;
    artworkKeys.reserve(candidates.size());
    // artworkKeys runs parallel to candidates and is read by the same index below. The pass has to
    // finish first, so that a build without a suffix is recognised as belonging to a variant
    // product wherever it stands in the list.
    for (const Plugin* plugin : candidates) {
        artworkKeys.push_back(ChannelVariants::artworkKey(*plugin));
        if (ChannelVariants::parse(*plugin))
            variantKeys.insert(artworkKeys.back());
    }

    // Product key -> the latest quote of the product's members, in library order.
    std::vector<std::string> order;
    // The pointers refer to quotes inside details, which must not change while they are in use.
    std::unordered_map<std::string, const MarketQuote*> chosen;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const Plugin& plugin = *candidates[i];
        const std::string maker = ManufacturerSources::canonicalKey(plugin.manufacturer);
        std::string productKey;
        if (maker == "waves") {
            // Waves' variants differ too much in name for the product key.
            productKey = "waves:product:" + Plugin::normalized(ResearchNames::of(plugin));
        } else if (auto family = ProductHints::familyName(plugin)) {
            // The cases go from broad to narrow: a known family joins its members under one key
            // even if they are channel variants. Only then do the shared artwork key and, last,
            // the ordinary grouping key apply.
            productKey = maker + ":family:" + Plugin::normalized(*family);
        } else if (variantKeys.count(artworkKeys[i])) {
            productKey = artworkKeys[i];
        } else {
            productKey = PluginGrouping::key(plugin);
        }
        // The product is entered even if this member has no quote, with a null pointer that a
        // later member may fill.
        auto [it, inserted] = chosen.try_emplace(productKey, nullptr);
        if (inserted)
            order.push_back(productKey);
        auto detail = details.find(plugin.id);
        if (detail == details.end() || !detail->second.quote)
            continue;
        // If the mono build was quoted at 99 and the stereo build later at 129, the product counts
        // 129, not 228.
        const MarketQuote* quote = &*detail->second.quote;
        // Strictly later only: among equal dates the first member's quote stays.
        if (!it->second || it->second->checkedAt < quote->checkedAt)
            it->second = quote;
    }

    std::vector<Money> amounts;
    // Products for which no member had a quote still hold null and add nothing.
    for (const auto& key : order)
        if (const MarketQuote* quote = chosen[key])
            amounts.push_back(quote->money);
    return totals(amounts);
}

} // namespace qel
