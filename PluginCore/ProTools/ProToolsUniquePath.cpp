// Choosing the one insert-menu path of a plug-in, and confirming a row under the maker's folder.

#include "PluginCore/Insert/DAWInsertError.h"
#include "PluginCore/Insert/DAWInsertPlan.h"
#include "PluginCore/Insert/DAWInsertVariant.h"
#include "PluginCore/ProTools/ProToolsMenuIdentity.h"
#include "PluginCore/ProTools/ProToolsMenuIdentityDetail.h"
#include "PluginCore/Research/ManufacturerSources.h"

#include <algorithm>

namespace qel::ProToolsMenuIdentity {

namespace {

using Path = std::vector<std::string>;
using Paths = std::vector<Path>;

bool isMaker(const std::string& key) {
    return !key.empty() && key != "unknown" && key != "unbekannt";
}

// Same branch and same row under exactly one category folder each: the shape of a listed sibling.
bool siblingRows(const Paths& paths) {
    if (paths.empty())
        return false;
    const Path& first = paths.front();
    return std::all_of(paths.begin(), paths.end(),
                       [&](const Path& p) { return p.size() == 3 && p[0] == first[0] && p[2] == first[2]; });
}

bool middlesDistinct(const Paths& paths) {
    std::set<std::string> seen;
    for (const auto& p : paths)
        if (!seen.insert(p[1]).second)
            return false;
    return true;
}

std::size_t headingRank(const std::string& heading) {
    const auto& headings = ProToolsPlugInCache::menuHeadings();
    for (std::size_t i = 0; i < headings.size(); ++i)
        if (headings[i].heading == heading)
            return i;
    return headings.size();
}

const Path* onlyOne(const Paths& paths, const std::function<bool(const Path&)>& keep) {
    const Path* found = nullptr;
    for (const auto& p : paths) {
        if (!keep(p))
            continue;
        if (found)
            return nullptr;
        found = &p;
    }
    return found;
}

} // namespace

std::optional<PluginCategory> effectCategory(std::string_view folder) {
    static const std::map<std::string, PluginCategory, std::less<>> table{
        {"eq", PluginCategory::eq},
        {"equalizer", PluginCategory::eq},
        {"dynamics", PluginCategory::dynamics},
        {"dynamik", PluginCategory::dynamics},
        {"harmonic", PluginCategory::harmonics},
        {"harmonics", PluginCategory::harmonics},
        {"distortion", PluginCategory::distortion},
        {"reverb", PluginCategory::reverb},
        {"delay", PluginCategory::delay},
        {"modulation", PluginCategory::modulation},
        {"noisereduction", PluginCategory::restoration},
        {"restoration", PluginCategory::restoration},
        {"instrument", PluginCategory::instrument},
        {"instruments", PluginCategory::instrument},
    };
    const auto it = table.find(Plugin::normalized(folder));
    if (it == table.end())
        return std::nullopt;
    return it->second;
}

std::optional<std::vector<std::string>> categoryMirror(const Paths& paths,
                                                       const std::optional<HostEvidence>& host) {
    if (!host || !host->uniqueName || host->headings.size() < 2 || paths.size() < 2)
        return std::nullopt;
    if (!siblingRows(paths) || !middlesDistinct(paths))
        return std::nullopt;
    for (const auto& p : paths)
        if (!host->headings.contains(p[1]))
            return std::nullopt;
    const Path* best = &paths.front();
    for (const auto& p : paths)
        if (headingRank(p[1]) < headingRank((*best)[1]))
            best = &p;
    return *best;
}

std::optional<HostEvidence> uncachedMirrorEvidence(const Paths& paths, std::string_view /*product*/,
                                                   std::string_view manufacturer, int ownersInCache) {
    if (ownersInCache >= 2 || !isMaker(ManufacturerSources::canonicalKey(manufacturer)) || paths.size() < 2)
        return std::nullopt;
    if (!std::all_of(paths.begin(), paths.end(), [](const Path& p) { return p.size() == 3; }) ||
        !middlesDistinct(paths))
        return std::nullopt;
    HostEvidence evidence{{}, true};
    for (const auto& p : paths) {
        if (!effectCategory(p[1]))
            return std::nullopt;
        evidence.headings.insert(p[1]);
    }
    return evidence;
}

bool opensLindellCategory(const Path& path, const Plugin& plugin) {
    if (path.size() != 3 ||
        detail::aaxBundleIDs(plugin) != std::set<std::string>{"com.lindellplugins.lindell80channel"})
        return false;
    const InsertBranches branches({path[0]});
    const auto mono = branches.title(DAWChannel::mono(), DAWInsertVariant::native);
    if (mono == path[0] && path[2] == "Lindell 80 Channel (mono)")
        return true;
    const auto stereo = branches.title(DAWChannel::stereo(), DAWInsertVariant::native);
    return stereo == path[0] && path[2] == "Lindell 80 Channel (stereo)";
}

std::vector<std::string> uniquePath(const Paths& candidates, std::string_view product,
                                    std::string_view manufacturer, const Plugin* plugin,
                                    const std::optional<HostEvidence>& host) {
    if (candidates.empty())
        throw DAWInsertError(DAWInsertError::Kind::pluginNotFound);
    const std::string maker = ManufacturerSources::canonicalKey(manufacturer);
    Paths paths = candidates;
    if (isMaker(maker)) {
        Paths kept;
        for (const auto& p : paths) {
            const bool foreign = std::any_of(p.begin(), p.end() - 1, [&](const std::string& folder) {
                return ManufacturerSources::explicitlyDifferentManufacturers(folder, manufacturer);
            });
            if (!foreign)
                kept.push_back(p);
        }
        if (kept.empty())
            throw DAWInsertError(DAWInsertError::Kind::pluginNotFound);
        if (const Path* own = onlyOne(kept, [&](const Path& p) {
                return std::any_of(p.begin(), p.end() - 1, [&](const std::string& folder) {
                    return ManufacturerSources::canonicalKey(folder) == maker;
                });
            }))
            return *own;
        if (kept.size() != paths.size())
            throw DAWInsertError(DAWInsertError::Kind::ambiguous);
    }
    if (paths.size() == 1)
        return paths.front();
    if (maker == "mcdsp" && Plugin::normalized(product) == "apbmooxmixer")
        if (const Path* p =
                onlyOne(paths, [](const Path& each) { return each.size() >= 2 && each[1] == "Dynamics"; }))
            return *p;
    if (plugin && opensLindellCategory(paths.front(), *plugin) && siblingRows(paths))
        if (const Path* p = onlyOne(paths, [](const Path& each) { return each[1] == "EQ"; }))
            return *p;
    if (auto mirror = categoryMirror(paths, host))
        return *mirror;
    throw DAWInsertError(DAWInsertError::Kind::ambiguous);
}

bool confirmsVendorRow(const Path& path, std::string_view previouslyMatched,
                       const std::vector<std::string>& liveLabels, const Plugin& plugin,
                       const DAWInsertPlan& plan, DAWInsertVariant variant) {
    const std::string maker = ManufacturerSources::canonicalKey(plan.manufacturer);
    if (path.size() != 3 || !isMaker(maker) || ManufacturerSources::canonicalKey(path[1]) != maker)
        return false;
    if (InsertBranches({path[0]}).title(plan.snapshot.channel, variant) != path[0])
        return false;
    std::set<std::string> names;
    for (const auto& name : menuNames(plan, &plugin, variant, true))
        names.insert(Plugin::normalized(name));
    const std::string matched = Plugin::normalized(previouslyMatched);
    if (!names.contains(matched))
        return false;
    bool confirmed = false;
    for (const auto& label : liveLabels) {
        const auto product = insertProductLabel(label, plan, variant);
        if (!product)
            continue;
        std::string form = Plugin::normalized(*product);
        if (!names.contains(form)) {
            const auto unbranded = unbrandedName(*product, plan.manufacturer, path);
            if (!unbranded || !names.contains(Plugin::normalized(*unbranded)))
                continue;
            form = Plugin::normalized(*unbranded);
        }
        if (confirmed || label != path[2] || form != matched)
            return false;
        confirmed = true;
    }
    return confirmed;
}

} // namespace qel::ProToolsMenuIdentity
