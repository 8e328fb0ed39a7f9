/*
 * Groups plug-ins by maker key, gives each group one display name and answers name lookups and
 * searches over the groups. The constructor does the grouping and fills groups_ and names_; the
 * lookup and search methods only read them. The groups hold pointers into the caller's plug-in
 * vector, so when that vector is replaced, rebase has to run before a group's plug-ins are read
 * again. ManufacturerGroup::make is a simpler, separate grouping by the raw maker text, without
 * keys or aliases.
 */
#include "PluginCore/Classification/ManufacturerCatalog.h"

#include "PluginCore/Research/ManufacturerSources.h"
#include "PluginCore/Support/Regex.h"
#include "PluginCore/Support/Text.h"

#include <algorithm>
#include <set>
#include <unordered_map>

namespace qel {

namespace {

// Compared as exact text in ManufacturerGroup::make; another spelling or case sorts among the
// ordinary makers.
const std::string unknownManufacturer = "Unbekannter Hersteller";

// Mixed case first, then upper case (and texts without letters), then lower case.
int caseClass(const std::string& name) {
    // "Foo Audio" differs from both converted forms and gives 0, "FOO" gives 1, "foo" gives 2. A
    // text such as "360" equals both forms and falls under isUpper.
    bool isLower = text::lowercased(name) == name;
    bool isUpper = text::uppercased(name) == name;
    if (!isLower && !isUpper)
        return 0;
    if (isUpper)
        return 1;
    return 2;
}

// Orders by case class first and by bytes within a class, so the chosen name does not depend on
// the order of the plug-ins.
bool preferredName(const std::string& a, const std::string& b) {
    int ca = caseClass(a), cb = caseClass(b);
    if (ca != cb)
        return ca < cb;
    return a < b; // UTF-8 byte order is code-point order
}

} // namespace

std::string ManufacturerCatalog::sourceKey(std::string_view manufacturer) {
    return ManufacturerSources::canonicalKey(manufacturer);
}

std::string ManufacturerCatalog::key(std::string_view manufacturer, const ManufacturerAliases& aliases) {
    // The alias map is keyed by built-in keys, so the text has to pass through sourceKey before
    // the lookup.
    auto it = aliases.find(sourceKey(manufacturer));
    // One hop only: the alias value is not looked up in the user's map again.
    return it == aliases.end() ? sourceKey(manufacturer) : sourceKey(it->second);
}

ManufacturerCatalog::ManufacturerCatalog(const std::vector<Plugin>& plugins,
                                         const ManufacturerAliases& aliases) {
    struct Pending {
        std::string key;
        std::vector<const Plugin*> plugins;
        std::set<std::string> texts;
    };
    // Groups are addressed by index and not by pointer, because this vector grows while the maps
    // refer to it.
    std::vector<Pending> pending;
    std::map<std::string, std::size_t> indexByKey;
    // A library has far fewer maker texts than plug-ins: each text's key is worked out once.
    std::unordered_map<std::string_view, std::size_t> indexByText;
    for (const auto& plugin : plugins) {
        // The 0 is a placeholder for a new text and is replaced below. The map's keys are views
        // into the plug-ins' own strings, so `plugins` must not change during the loop.
        auto [known, newText] = indexByText.try_emplace(plugin.manufacturer, 0);
        if (newText) {
            std::string k = key(plugin.manufacturer, aliases);
            // pending.size() is read before the push_back, so it is the index the new group is
            // about to get.
            auto [it, inserted] = indexByKey.try_emplace(k, pending.size());
            if (inserted)
                pending.push_back({k, {}, {}});
            known->second = it->second;
            pending[it->second].texts.insert(plugin.manufacturer);
        }
        pending[known->second].plugins.push_back(&plugin);
    }

    for (auto& group : pending) {
        std::vector<std::string> candidates;
        for (const auto& t : group.texts) {
            // A user alias on one text names the whole group: with texts "Foo" and "Foo Inc" and
            // an alias only for the second, that alias is the sole candidate. Canonical names are
            // used only when no text has an alias.
            auto alias = aliases.find(sourceKey(t));
            if (alias != aliases.end())
                candidates.push_back(alias->second);
        }
        if (candidates.empty())
            for (const auto& t : group.texts)
                candidates.push_back(ManufacturerSources::canonicalName(t));
        // There is at least one candidate, because each pending group receives a text as soon as
        // it is created. From "FOO", "Foo" and "foo" this picks "Foo".
        std::string chosen = *std::min_element(candidates.begin(), candidates.end(), preferredName);
        for (const auto& t : group.texts)
            names_[t] = chosen;
        // Moves `chosen` away, so names_ has to be filled first.
        groups_.push_back({std::move(chosen), std::move(group.plugins)});
    }
    // Names that compare equal keep the order in which their makers first appear.
    std::stable_sort(groups_.begin(), groups_.end(),
                     [](const ManufacturerGroup& a, const ManufacturerGroup& b) {
                         return text::finderLess(a.name, b.name);
                     });
}

void ManufacturerCatalog::rebase(const std::vector<Plugin>& from, const std::vector<Plugin>& to) {
    // The pointer's distance from the start of `from` is the plug-in's index: a pointer to from[3]
    // becomes &to[3]. This needs `from` to be the very vector the groups point into, with its
    // storage still in place, and `to` to reach at least as far. names_ is left as it is.
    for (auto& group : groups_)
        for (const Plugin*& plugin : group.plugins)
            plugin = &to[static_cast<std::size_t>(plugin - from.data())];
}

std::string ManufacturerCatalog::name(std::string_view manufacturer,
                                      const ManufacturerAliases& aliases) const {
    auto known = names_.find(std::string(manufacturer));
    if (known != names_.end())
        return known->second;
    // A text the catalogue was not built from can still belong to one of its makers, which is
    // found by comparing its key with the key of each group's display name.
    std::string k = key(manufacturer, aliases);
    for (const auto& group : groups_)
        if (key(group.name, aliases) == k)
            return group.name;
    // No group fits, so the text is named by the constructor's rule for a single text: alias
    // first, then canonical name.
    auto alias = aliases.find(sourceKey(manufacturer));
    if (alias != aliases.end())
        return alias->second;
    return ManufacturerSources::canonicalName(manufacturer);
}

std::vector<ManufacturerGroup> ManufacturerCatalog::matching(std::string_view search) const {
    std::vector<ManufacturerGroup> out;
    for (const ManufacturerGroup* group : matchingGroups(search))
        out.push_back(*group);
    return out;
}

std::vector<const ManufacturerGroup*> ManufacturerCatalog::matchingGroups(std::string_view search) const {
    static const Regex piece("\\S+");
    std::vector<std::string> terms;
    for (const auto& m : piece.allMatches(search)) {
        std::string term = Plugin::normalized(m.text());
        // A piece that normalises to nothing is dropped; if no term is left, the search counts as
        // empty and returns all groups.
        if (!term.empty())
            terms.push_back(std::move(term));
    }
    std::vector<const ManufacturerGroup*> out;
    out.reserve(groups_.size());
    for (const auto& group : groups_) {
        if (terms.empty()) {
            out.push_back(&group);
            continue;
        }
        // The set adds each spelling once, however many plug-ins carry it.
        std::set<std::string> texts;
        for (const Plugin* p : group.plugins)
            texts.insert(p->manufacturer);
        std::string joined = group.name;
        for (const auto& t : texts)
            joined += " " + t;
        // Blanks vanish in the normalised form, so a term may span two names.
        std::string haystack = Plugin::normalized(joined);
        // Every term must occur as a substring, in any order.
        if (std::all_of(terms.begin(), terms.end(),
                        [&](const std::string& t) { return text::contains(haystack, t); }))
            out.push_back(&group);
    }
    return out;
}

std::vector<ManufacturerGroup> ManufacturerGroup::make(const std::vector<Plugin>& plugins) {
    std::vector<ManufacturerGroup> groups;
    std::map<std::string, std::size_t> indexByName;
    for (const auto& plugin : plugins) {
        auto [it, inserted] = indexByName.try_emplace(plugin.manufacturer, groups.size());
        if (inserted)
            groups.push_back({plugin.manufacturer, {}});
        groups[it->second].plugins.push_back(&plugin);
    }
    std::stable_sort(
        groups.begin(), groups.end(), [](const ManufacturerGroup& a, const ManufacturerGroup& b) {
            // When just one of the two is the unknown maker, `a` goes first exactly if `b` is that
            // one.
            bool aUnknown = a.name == unknownManufacturer, bUnknown = b.name == unknownManufacturer;
            if (aUnknown != bUnknown)
                return bUnknown;
            return text::finderLess(a.name, b.name);
        });
    return groups;
}

} // namespace qel
