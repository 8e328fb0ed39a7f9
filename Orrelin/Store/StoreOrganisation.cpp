// The copy of a name for a DAW's search field, a plug-in's website, and the memoised queries of
// the browser.

#include "Orrelin/Store/Store.h"
#include "Orrelin/Support/Pasteboard.h"
#include "PluginCore/Classification/ProductHints.h"

namespace qel {

void Store::copyName(const std::string& text, Pasteboard& pasteboard) {
    pasteboard.clear();
    if (pasteboard.setString(text) && pasteboard.string() == text) {
        notices_->setStatus(text + " kopiert – in der DAW-Suche einfügen");
        notices_->markCopied(text);
        return;
    }
    notices_->setCopiedID(std::nullopt);
    notices_->setStatus("Kopieren fehlgeschlagen – bitte erneut versuchen");
}

std::string Store::website(const Plugin& plugin) const {
    const PluginDetails stored = document_->details(plugin.id);
    if (!stored.website.empty())
        return stored.website;
    if (auto hint = ProductHints::hint(plugin); hint && !hint->website.empty())
        return hint->website;
    return "";
}

namespace {

// The index is built on first need: criteria without a query word, category or sub-type need none.
const PluginSearchIndex noSearchIndex;

} // namespace

template <typename Match> auto Store::withHostData(const PluginSearchCriteria& criteria, Match&& match) {
    static const HostLayouts noLayouts;
    const HostLayouts* layouts = &noLayouts;
    if (criteria.channels) {
        if (hostLayouts_)
            layouts = &*hostLayouts_;
        else
            refreshHostLayouts();
    }
    const std::set<std::string> dsp = criteria.engine ? proToolsDSPIDs() : std::set<std::string>{};
    return match(*layouts, dsp);
}

Store::IDSet Store::matchingCriteria(const PluginSearchCriteria& criteria, const std::string& cacheKey) {
    if (auto memo = criteriaResults_.find(cacheKey);
        memo != criteriaResults_.end() && memo->second.first == criteria)
        return memo->second.second;
    IDSet result = withHostData(criteria, [&](const HostLayouts& layouts, const std::set<std::string>& dsp) {
        return criteria.matchingIDs(document_->library(),
                                    (criteria.needsIndex() ? currentSearchIndex() : noSearchIndex), layouts,
                                    dsp);
    });
    criteriaResults_.insert_or_assign(cacheKey, std::make_pair(criteria, result));
    return result;
}

Store::PositionFlags Store::matchingPositions(const PluginSearchCriteria& criteria,
                                              const std::string& cacheKey) {
    if (auto memo = criteriaPositions_.find(cacheKey);
        memo != criteriaPositions_.end() && memo->second.first == criteria)
        return memo->second.second;
    auto result = withHostData(criteria, [&](const HostLayouts& layouts, const std::set<std::string>& dsp) {
        return std::make_shared<const std::vector<char>>(criteria.matchingPositions(
            document_->library(), (criteria.needsIndex() ? currentSearchIndex() : noSearchIndex), layouts,
            dsp, libraryLookup()));
    });
    criteriaPositions_.insert_or_assign(cacheKey, std::make_pair(criteria, result));
    return result;
}

Store::IDSet Store::matchingPluginIDs(const std::string& query) {
    if (searchResult_ && searchResult_->query == query)
        return searchResult_->ids;
    IDSet result = currentSearchIndex().matching(query, {});
    searchResult_ = SearchMemo{query, result};
    return result;
}

std::vector<PluginSubtype> Store::subtypes(const Plugin& plugin) {
    if (searchIndex_) {
        if (const auto* entry = searchIndex_->entry(plugin.id))
            return entry->subtypes;
        return subtype::inferred(plugin.name, plugin.manufacturer, categories(plugin));
    }
    // Worked out as the index would, for the few tiles painted before any search needs it.
    const auto position = libraryLookup().firstWithID(plugin.id);
    const Plugin& indexed = position ? document_->library().plugins[*position] : plugin;
    return subtype::inferred(indexed.name, indexed.manufacturer,
                             ProductHints::categories(indexed, document_->details(plugin.id)));
}

} // namespace qel
