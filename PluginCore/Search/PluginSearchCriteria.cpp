#include "PluginCore/Search/PluginSearchCriteria.h"

#include "PluginCore/Classification/ManufacturerCatalog.h"
#include "PluginCore/Classification/PluginChannels.h"
#include "PluginCore/Model/Library.h"
#include "PluginCore/Model/PluginCategory.h"
#include "PluginCore/Search/LibraryLookup.h"
#include "PluginCore/Search/PluginSearchIndex.h"
#include "PluginCore/Search/PluginSubtype.h"
#include "PluginCore/Support/Text.h"

#include <algorithm>
#include <numeric>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace qel {

namespace {

constexpr std::string_view allFilter = "all";

std::optional<std::string> unlessAll(std::string_view filter) {
    if (filter == allFilter)
        return std::nullopt;
    return std::string(filter);
}

json::Value formatList(const std::vector<PluginFormat>& formats) {
    json::Value list = json::Value::array();
    for (auto f : formats)
        list.push(rawValue(f));
    return list;
}

PluginFormat formatFrom(const std::string& raw, std::string_view key) {
    auto f = pluginFormatFromRaw(raw);
    if (!f)
        throw json::JsonError("\"" + std::string(key) + "\": unknown plug-in format \"" + raw + "\"");
    return *f;
}

std::optional<PluginFormat> optionalFormat(const json::Value& v, std::string_view key) {
    auto raw = json::optionalString(v, key);
    if (!raw)
        return std::nullopt;
    return formatFrom(*raw, key);
}

bool isCategory(const std::string& raw) {
    return pluginCategoryFromRaw(raw).has_value();
}

bool validCategoryList(const std::vector<std::string>& list) {
    return list.size() <= PluginSearchCriteria::maximumCategories &&
           std::all_of(list.begin(), list.end(), isCategory);
}

// The Pro Tools engine filter: "all", "dsp" or "native".
enum class Engine { all, dsp, native };

std::optional<Engine> engineFromRaw(std::string_view raw) {
    if (raw == "all")
        return Engine::all;
    if (raw == "dsp")
        return Engine::dsp;
    if (raw == "native")
        return Engine::native;
    return std::nullopt;
}

// The plug-in's formats as bits, without building the list.
unsigned formatBit(PluginFormat f) {
    return 1u << static_cast<unsigned>(f);
}

unsigned formatBits(const Plugin& plugin) {
    unsigned bits = 0;
    for (const auto& installation : plugin.installations)
        bits |= formatBit(installation.format());
    return bits;
}

// A manual setting decides; otherwise an AAX plug-in that Pro Tools lists as DSP-capable.
bool supportsDSP(const Plugin& plugin, unsigned formats, const PluginDetails& details,
                 const std::set<std::string>& hostDSP) {
    if (details.manualDSP)
        return *details.manualDSP;
    return (formats & formatBit(PluginFormat::aax)) && hostDSP.contains(plugin.id);
}

std::string joinedWith(const std::vector<std::string>& parts, std::string_view separator) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            out += separator;
        out += parts[i];
    }
    return out;
}

// Still to be completed: no cover, a cover to review, or no price and no known parent product.
bool isIncomplete(const Plugin& plugin, const PluginDetails& details) {
    if (!details.imageFile || details.imageFile->empty())
        return true;
    auto gallery = details.gallery();
    if (!gallery.empty() && gallery.front().reviewWarning)
        return true;
    return !details.publicPriceLabel() && !details.manufacturerCollection() && !plugin.includedIn;
}

} // namespace

PluginSearchCriteria::PluginSearchCriteria(
    std::string query_, std::optional<std::string> manufacturer_, std::vector<std::string> categories_,
    std::optional<PluginFormat> format_, std::optional<PluginFormat> sidebarFormat_,
    std::optional<DAWTarget> daw_, std::optional<std::vector<PluginFormat>> compatibleFormats_,
    PluginSearchScope scope_, bool includeSystemComponents_,
    std::map<std::string, std::vector<std::string>> manufacturerCategories_,
    std::vector<std::string> subtypes_, PluginChannels::Filter channels_, std::string_view engine_)
    : query(std::move(query_)), manufacturer(std::move(manufacturer_)), categories(std::move(categories_)),
      format(format_), sidebarFormat(sidebarFormat_), daw(daw_),
      compatibleFormats(std::move(compatibleFormats_)), scope(scope_),
      includeSystemComponents(includeSystemComponents_),
      manufacturerCategories(std::move(manufacturerCategories_)),
      channels(unlessAll(PluginChannels::rawValue(channels_))), engine(unlessAll(engine_)) {
    std::sort(categories.begin(), categories.end());
    for (auto& [maker, list] : manufacturerCategories)
        std::sort(list.begin(), list.end());
    if (!subtypes_.empty()) {
        std::sort(subtypes_.begin(), subtypes_.end());
        subtypes = std::move(subtypes_);
    }
}

PluginChannels::Filter PluginSearchCriteria::channelFilter() const {
    if (!channels)
        return PluginChannels::Filter::all;
    return PluginChannels::filterFromRaw(*channels).value_or(PluginChannels::Filter::all);
}

bool PluginSearchCriteria::isValid() const {
    if (text::graphemeCount(query) > maximumQuery)
        return false;
    if (manufacturer && text::graphemeCount(*manufacturer) > maximumManufacturer)
        return false;
    if (!validCategoryList(categories))
        return false;
    if (manufacturerCategories.size() > maximumManufacturerEntries)
        return false;
    for (const auto& [maker, list] : manufacturerCategories)
        if (text::graphemeCount(maker) > maximumManufacturer || !validCategoryList(list))
            return false;
    if (subtypes)
        for (const auto& s : *subtypes)
            if (!subtype::resolve(s))
                return false;
    if (channels && !PluginChannels::filterFromRaw(*channels))
        return false;
    if (engine && !engineFromRaw(*engine))
        return false;
    return true;
}

std::string PluginSearchCriteria::summary() const {
    std::vector<std::string> chips;
    if (!query.empty())
        chips.push_back("\u00AB" + query + "\u00BB");
    if (!categories.empty()) {
        std::vector<std::string> abbreviations;
        for (const auto& c : categories)
            abbreviations.push_back(category::abbreviation(category::resolve(c)));
        chips.push_back(joinedWith(abbreviations, " + "));
    }
    if (subtypes && !subtypes->empty())
        chips.push_back(joinedWith(*subtypes, " / "));
    if (manufacturer)
        chips.push_back(*manufacturer);
    if (auto filter = channelFilter(); filter != PluginChannels::Filter::all)
        chips.push_back(PluginChannels::shortTitle(filter));
    if (engine) {
        auto e = engineFromRaw(*engine);
        if (e == Engine::dsp)
            chips.push_back("AAX mit DSP");
        if (e == Engine::native)
            chips.push_back("AAX ohne DSP");
    }
    std::set<std::string> formats;
    if (format)
        formats.insert(rawValue(*format));
    if (sidebarFormat)
        formats.insert(rawValue(*sidebarFormat));
    if (!formats.empty())
        chips.push_back(joinedWith({formats.begin(), formats.end()}, " + "));
    if (daw)
        chips.push_back(daw::title(*daw));
    else if (compatibleFormats && !compatibleFormats->empty())
        chips.push_back("Meine DAWs");
    switch (scope) {
    case PluginSearchScope::all:
        break;
    case PluginSearchScope::favorites:
        chips.push_back("Favoriten");
        break;
    case PluginSearchScope::missing:
        chips.push_back("Noch ergänzen");
        break;
    case PluginSearchScope::rosetta:
        chips.push_back("Braucht Rosetta");
        break;
    }
    if (includeSystemComponents)
        chips.push_back("inkl. Systemkomponenten");
    if (!manufacturerCategories.empty())
        chips.push_back("Hersteller-Unterfilter");
    if (chips.empty())
        return "Alle aktiven Plugins";
    return joinedWith(chips, " \u00B7 ");
}

bool PluginSearchCriteria::needsIndex() const {
    if (!categories.empty() || !manufacturerCategories.empty())
        return true;
    if (subtypes && std::any_of(subtypes->begin(), subtypes->end(),
                                [](const std::string& s) { return subtype::resolve(s).has_value(); }))
        return true;
    return !PluginSearchIndex::queryWords(query).empty();
}

namespace {

bool holdsAnIDTwice(const Library& library) {
    std::unordered_set<std::string_view> seen;
    seen.reserve(library.plugins.size());
    for (const auto& plugin : library.plugins)
        if (!seen.insert(plugin.id).second)
            return true;
    return false;
}

} // namespace

// Calls `pass` with the position of each plug-in that passes every filter, in list order; true
// when the index gave the candidates by position (then every id of the list is unique).
template <typename Pass>
bool PluginSearchCriteria::forEachMatch(const Library& library, const PluginSearchIndex& index,
                                        const HostLayouts& hostLayouts, const std::set<std::string>& hostDSP,
                                        const LibraryLookup* lookup, Pass&& pass) const {
    if (lookup && !lookup->fits(library))
        lookup = nullptr;
    const Engine engineFilter = engine ? engineFromRaw(*engine).value_or(Engine::all) : Engine::all;
    const PluginChannels::Filter channelsWanted = channelFilter();
    // The index gives the hits as positions in the plug-in list when it was built from this very
    // list; otherwise every plug-in is looked up among the hits by id.
    const std::set<std::string> required(categories.begin(), categories.end());
    std::vector<std::size_t> candidates;
    bool byPosition = false;
    if (!needsIndex()) {
        // Every plug-in is a candidate, as the index would give them.
        candidates.resize(library.plugins.size());
        std::iota(candidates.begin(), candidates.end(), std::size_t{0});
        byPosition = !holdsAnIDTwice(library);
    } else if (auto positions = index.matchingPositions(library, query, required)) {
        candidates = std::move(*positions);
        byPosition = true;
    } else {
        const std::unordered_set<std::string> ids = index.matching(query, required);
        for (std::size_t position = 0; position < library.plugins.size(); ++position)
            if (ids.contains(library.plugins[position].id))
                candidates.push_back(position);
    }
    if (candidates.empty())
        return byPosition;

    const ManufacturerAliases aliases = library.manufacturerAliases.value_or(ManufacturerAliases{});
    std::unordered_map<std::string, std::string> keys; // maker text -> maker key
    auto makerKey = [&](const std::string& maker) -> const std::string& {
        auto [it, inserted] = keys.try_emplace(maker);
        if (inserted)
            it->second = ManufacturerCatalog::key(maker, aliases);
        return it->second;
    };
    std::optional<std::string> wantedMaker;
    if (manufacturer)
        wantedMaker = ManufacturerCatalog::key(*manufacturer, aliases);
    std::map<std::string, std::set<std::string>> makerCategories;
    for (const auto& [maker, list] : manufacturerCategories)
        makerCategories[ManufacturerCatalog::key(maker, aliases)].insert(list.begin(), list.end());
    std::set<PluginSubtype> selectedSubtypes;
    if (subtypes)
        for (const auto& s : *subtypes)
            if (auto resolved = subtype::resolve(s))
                selectedSubtypes.insert(*resolved);
    std::optional<unsigned> formatFilter;
    if (daw) {
        formatFilter = 0u;
        for (auto f : daw::libraryFormats(*daw))
            *formatFilter |= formatBit(f);
    } else if (compatibleFormats) {
        formatFilter = 0u;
        for (auto f : *compatibleFormats)
            *formatFilter |= formatBit(f);
    }

    const PluginDetails noDetails;
    const std::vector<std::string> noLayouts;
    for (const std::size_t position : candidates) {
        const Plugin& plugin = library.plugins[position];
        // Every test is a pure check, so the cheap ones that need no details go first.
        if (wantedMaker && makerKey(plugin.manufacturer) != *wantedMaker)
            continue;
        const unsigned formats = formatBits(plugin);
        if (formatFilter && !(formats & *formatFilter))
            continue;
        if (format && !(formats & formatBit(*format)))
            continue;
        if (sidebarFormat && !(formats & formatBit(*sidebarFormat)))
            continue;
        // Hidden and archived plug-ins, also those hidden with their maker, are left out.
        const PluginDetails* own = nullptr;
        if (lookup) {
            if (!lookup->showsInBrowser(position, includeSystemComponents))
                continue;
            own = lookup->details(position);
        } else {
            auto stored = library.details.find(plugin.id);
            own = stored == library.details.end() ? nullptr : &stored->second;
            if (!library.showsInBrowser(plugin, own, includeSystemComponents))
                continue;
        }
        const PluginDetails& details = own ? *own : noDetails;
        if (scope == PluginSearchScope::rosetta && plugin.intelOnlyFormats().empty())
            continue;
        if (scope == PluginSearchScope::favorites && !details.favorite)
            continue;
        if (channelsWanted != PluginChannels::Filter::all) {
            auto layouts = hostLayouts.find(plugin.id);
            if (!PluginChannels::matches(channelsWanted, plugin, details,
                                         layouts == hostLayouts.end() ? noLayouts : layouts->second))
                continue;
        }
        if (engineFilter != Engine::all &&
            supportsDSP(plugin, formats, details, hostDSP) != (engineFilter == Engine::dsp))
            continue;
        if (scope == PluginSearchScope::missing && !isIncomplete(plugin, details))
            continue;

        if (!selectedSubtypes.empty() || !makerCategories.empty()) {
            static const PluginSearchIndex::Entry noEntry;
            const PluginSearchIndex::Entry* found = index.entry(plugin.id);
            const PluginSearchIndex::Entry& entry = found ? *found : noEntry;
            if (!selectedSubtypes.empty() && !subtype::matches(entry.subtypes, selectedSubtypes))
                continue;
            if (!makerCategories.empty()) {
                auto wanted = makerCategories.find(makerKey(plugin.manufacturer));
                if (wanted != makerCategories.end() && !category::matches(entry.categories, wanted->second))
                    continue;
            }
        }
        pass(position);
    }
    return byPosition;
}

std::unordered_set<std::string>
PluginSearchCriteria::matchingIDs(const Library& library, const PluginSearchIndex& index,
                                  const HostLayouts& hostLayouts,
                                  const std::set<std::string>& hostDSP) const {
    std::unordered_set<std::string> result;
    forEachMatch(library, index, hostLayouts, hostDSP, nullptr,
                 [&](std::size_t position) { result.insert(library.plugins[position].id); });
    return result;
}

std::vector<char> PluginSearchCriteria::matchingPositions(const Library& library,
                                                          const PluginSearchIndex& index,
                                                          const HostLayouts& hostLayouts,
                                                          const std::set<std::string>& hostDSP,
                                                          const LibraryLookup& lookup) const {
    std::vector<char> matches(library.plugins.size(), 0);
    const bool byPosition = forEachMatch(library, index, hostLayouts, hostDSP, &lookup,
                                         [&](std::size_t position) { matches[position] = 1; });
    if (byPosition)
        return matches;
    // An id held twice matches at every position once one of its plug-ins passes.
    std::unordered_set<std::string> ids;
    for (std::size_t position = 0; position < library.plugins.size(); ++position)
        if (matches[position])
            ids.insert(library.plugins[position].id);
    for (std::size_t position = 0; position < library.plugins.size(); ++position)
        if (!matches[position] && ids.contains(library.plugins[position].id))
            matches[position] = 1;
    return matches;
}

json::Value PluginSearchCriteria::toJson() const {
    json::Value o = json::Value::object();
    o.set("query", query);
    if (manufacturer)
        o.set("manufacturer", *manufacturer);
    o.set("categories", json::stringArrayValue(categories));
    if (format)
        o.set("format", rawValue(*format));
    if (sidebarFormat)
        o.set("sidebarFormat", rawValue(*sidebarFormat));
    if (daw)
        o.set("daw", rawValue(*daw));
    if (compatibleFormats)
        o.set("compatibleFormats", formatList(*compatibleFormats));
    o.set("scope", rawValue(scope));
    o.set("includeSystemComponents", includeSystemComponents);
    json::Value makers = json::Value::object();
    for (const auto& [maker, list] : manufacturerCategories)
        makers.set(maker, json::stringArrayValue(list));
    o.set("manufacturerCategories", std::move(makers));
    if (subtypes)
        o.set("subtypes", json::stringArrayValue(*subtypes));
    if (channels)
        o.set("channels", *channels);
    if (engine)
        o.set("engine", *engine);
    return o;
}

PluginSearchCriteria PluginSearchCriteria::fromJson(const json::Value& v) {
    PluginSearchCriteria c;
    c.query = json::requiredString(v, "query");
    c.manufacturer = json::optionalString(v, "manufacturer");
    c.categories = json::requiredStringArray(v, "categories");
    c.format = optionalFormat(v, "format");
    c.sidebarFormat = optionalFormat(v, "sidebarFormat");
    if (auto raw = json::optionalString(v, "daw")) {
        auto target = dawTargetFromRaw(*raw);
        if (!target)
            throw json::JsonError("\"daw\": unknown DAW \"" + *raw + "\"");
        c.daw = *target;
    }
    if (auto raws = json::optionalStringArray(v, "compatibleFormats")) {
        std::vector<PluginFormat> formats;
        for (const auto& raw : *raws)
            formats.push_back(formatFrom(raw, "compatibleFormats"));
        c.compatibleFormats = std::move(formats);
    }
    std::string scopeText = json::requiredString(v, "scope");
    auto scope = pluginSearchScopeFromRaw(scopeText);
    if (!scope)
        throw json::JsonError("\"scope\": unknown search scope \"" + scopeText + "\"");
    c.scope = *scope;
    c.includeSystemComponents = json::requiredBool(v, "includeSystemComponents");
    try {
        for (const auto& [maker, list] : v.at("manufacturerCategories").asObject())
            c.manufacturerCategories.emplace(maker, json::stringArray(list));
    } catch (const json::JsonError& e) {
        throw json::JsonError(std::string("\"manufacturerCategories\": ") + e.what());
    }
    c.subtypes = json::optionalStringArray(v, "subtypes");
    c.channels = json::optionalString(v, "channels");
    c.engine = json::optionalString(v, "engine");
    return c;
}

} // namespace qel
