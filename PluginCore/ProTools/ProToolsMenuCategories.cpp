// Library categories and layout support read from the paths of Pro Tools' insert menu.

#include "PluginCore/Classification/ChannelVariants.h"
#include "PluginCore/Classification/PluginGrouping.h"
#include "PluginCore/Insert/DAWInsertError.h"
#include "PluginCore/Insert/DAWInsertVariant.h"
#include "PluginCore/ProTools/ProToolsMenuIdentity.h"
#include "PluginCore/Research/ManufacturerSources.h"
#include "PluginCore/Support/Text.h"

#include <algorithm>

namespace qel::ProToolsMenuIdentity {

namespace {

using Paths = std::vector<std::vector<std::string>>;
using NameIndex = std::map<std::string, std::set<std::string>>;

bool isMaker(const std::string& key) {
    return !key.empty() && key != "unknown" && key != "unbekannt";
}

bool eligible(const Plugin& plugin) {
    const auto formats = plugin.formats();
    return std::find(formats.begin(), formats.end(), PluginFormat::aax) != formats.end() &&
           !plugin.isSystemComponent();
}

struct Parsed {
    std::string product;
    std::optional<std::string> label;
};

Parsed parsed(const Plugin& plugin) {
    if (auto variant = ChannelVariants::parse(plugin))
        return {variant->product, variant->label};
    return {PluginGrouping::productName(plugin), std::nullopt};
}

void index(NameIndex& names, const std::vector<std::string>& list, const std::string& id) {
    for (const auto& name : list)
        if (auto form = Plugin::normalized(name); !form.empty())
            names[form].insert(id);
}

// The one candidate the row's folders allow, or nothing.
std::optional<std::string> owner(const std::set<std::string>& candidates,
                                 const std::set<std::string>& folderKeys,
                                 const std::map<std::string, std::string>& makers) {
    std::optional<std::string> found;
    for (const auto& id : candidates) {
        const auto maker = makers.find(id);
        if (maker == makers.end() || !isMaker(maker->second))
            continue;
        const bool foreign =
            std::any_of(folderKeys.begin(), folderKeys.end(), [&](const std::string& folder) {
                return ManufacturerSources::explicitlyDifferentManufacturers(folder, maker->second);
            });
        if (foreign)
            continue;
        if (candidates.size() != 1 && !folderKeys.contains(maker->second))
            continue;
        if (found)
            return std::nullopt;
        found = id;
    }
    return found;
}

std::set<std::string> folderKeys(const std::vector<std::string>& path, std::size_t from, std::size_t to) {
    std::set<std::string> keys;
    for (std::size_t i = from; i < to; ++i)
        keys.insert(ManufacturerSources::canonicalKey(path[i]));
    return keys;
}

} // namespace

std::map<std::string, std::vector<std::string>> categories(const Paths& paths, const DAWChannel& channel,
                                                           const std::vector<Plugin>& plugins,
                                                           const std::filesystem::path& cacheDirectory) {
    std::vector<std::string> firsts;
    for (const auto& path : paths)
        if (!path.empty() && std::find(firsts.begin(), firsts.end(), path.front()) == firsts.end())
            firsts.push_back(path.front());
    const InsertBranches branches(firsts);
    const auto nativeBranch = branches.title(channel, DAWInsertVariant::native);
    const auto multiMonoBranch = branches.title(channel, DAWInsertVariant::multiMono);

    const auto cache = ProToolsPlugInCache::current(cacheDirectory);
    std::map<DAWInsertVariant, NameIndex> names;
    std::map<std::string, std::string> makers;
    for (const auto& plugin : plugins) {
        if (!eligible(plugin))
            continue;
        try {
            validateCaptureLayout(plugin, channel, cacheDirectory);
        } catch (const DAWInsertError&) {
            continue;
        }
        makers[plugin.id] = ManufacturerSources::canonicalKey(plugin.manufacturer);
        const auto p = parsed(plugin);
        std::vector<std::string> list{p.product};
        for (auto& alias : aliases(plugin))
            list.push_back(std::move(alias));
        for (auto& host : ProToolsPlugInCache::hostNames(plugin, cache))
            list.push_back(std::move(host));
        for (const auto variant :
             {DAWInsertVariant::native, DAWInsertVariant::monoToStereo, DAWInsertVariant::multiMono}) {
            const std::string expected = variant == DAWInsertVariant::native ? channel.rawValue
                                         : variant == DAWInsertVariant::monoToStereo
                                             ? ChannelVariants::monoToStereoLabel()
                                             : ChannelVariants::monoLabel();
            if (p.label && *p.label != expected)
                continue;
            index(names[variant], list, plugin.id);
        }
    }

    std::map<std::string, std::set<PluginCategory>> found;
    for (const auto& path : paths) {
        if (path.size() < 3)
            continue;
        const auto category = effectCategory(path[1]);
        if (!category)
            continue;
        std::vector<DAWInsertVariant> variants;
        if (nativeBranch && path[0] == *nativeBranch) {
            variants.push_back(DAWInsertVariant::native);
            if (channel == DAWChannel::mono())
                variants.push_back(DAWInsertVariant::monoToStereo);
        } else if (multiMonoBranch && path[0] == *multiMonoBranch) {
            variants.push_back(DAWInsertVariant::multiMono);
        } else {
            continue;
        }
        const auto folders = folderKeys(path, 2, path.size() - 1);
        for (const auto variant : variants) {
            const auto label = productLabel(path.back(), channel, variant);
            if (!label)
                continue;
            const auto& variantNames = names[variant];
            const auto hit = variantNames.find(Plugin::normalized(*label));
            if (hit == variantNames.end())
                continue;
            if (const auto id = owner(hit->second, folders, makers))
                found[*id].insert(*category);
        }
    }

    std::map<std::string, std::vector<std::string>> result;
    for (const auto& [id, set] : found)
        for (const auto c : category::allCases)
            if (set.contains(c))
                result[id].push_back(rawValue(c));
    return result;
}

std::set<std::string> layoutSupport(const Paths& paths, std::string_view layout,
                                    const std::vector<Plugin>& plugins,
                                    const std::filesystem::path& cacheDirectory) {
    const std::string lowerLayout = text::lowercased(layout);
    const std::string suffix = " (" + lowerLayout + ")";
    const auto cache = ProToolsPlugInCache::current(cacheDirectory);
    NameIndex names;
    std::map<std::string, std::string> makers;
    for (const auto& plugin : plugins) {
        if (!eligible(plugin))
            continue;
        const auto p = parsed(plugin);
        if (p.label && text::lowercased(*p.label) != lowerLayout)
            continue;
        makers[plugin.id] = ManufacturerSources::canonicalKey(plugin.manufacturer);
        std::vector<std::string> list{p.product, plugin.name};
        for (auto& alias : aliases(plugin))
            list.push_back(std::move(alias));
        for (auto& host : ProToolsPlugInCache::hostNames(plugin, cache))
            list.push_back(std::move(host));
        index(names, list, plugin.id);
    }

    std::set<std::string> result;
    for (const auto& path : paths) {
        if (path.size() < 2)
            continue;
        const std::string lowerRow = text::lowercased(path.back());
        if (!lowerRow.ends_with(suffix))
            continue;
        // The suffix is ASCII apart from the layout, so its length in the row is the lowered length.
        const std::string& row = path.back();
        const std::size_t cut = row.size() >= suffix.size() ? row.size() - suffix.size() : 0;
        const std::string stem = text::trimmed(std::string_view(row).substr(0, cut));
        const auto hit = names.find(Plugin::normalized(stem));
        if (hit == names.end())
            continue;
        if (const auto id = owner(hit->second, folderKeys(path, 0, path.size() - 1), makers))
            result.insert(*id);
    }
    return result;
}

} // namespace qel::ProToolsMenuIdentity
