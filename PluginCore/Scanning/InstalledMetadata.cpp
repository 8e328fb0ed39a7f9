#include "PluginCore/Scanning/InstalledMetadata.h"

#include "PluginCore/Support/Text.h"

#include <set>
#include <string_view>
#include <unordered_map>

namespace qel {

namespace {

using TextSets = std::unordered_map<std::string, std::set<std::string>>;

bool hasKnownMaker(const Plugin& plugin) {
    return !plugin.manufacturer.empty() && plugin.manufacturer != "Unbekannter Hersteller";
}

// The pieces between dots; empty pieces are no components.
std::vector<std::string_view> components(std::string_view bundleID) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    while (start <= bundleID.size()) {
        std::size_t dot = bundleID.find('.', start);
        std::size_t end = dot == std::string_view::npos ? bundleID.size() : dot;
        if (end > start)
            out.push_back(bundleID.substr(start, end - start));
        if (dot == std::string_view::npos)
            break;
        start = dot + 1;
    }
    return out;
}

bool namesMatch(std::string_view a, std::string_view b) {
    return Plugin::normalized(a) == Plugin::normalized(b);
}

// The identifier names the plug-in's own maker as its second component ("com.maker.product").
bool namesOwnMaker(const Installation& installation, const Plugin& plugin) {
    auto pieces = components(installation.bundleID);
    return pieces.size() >= 3 && namesMatch(pieces[1], plugin.manufacturer);
}

std::string nameKey(const Installation& installation) {
    return text::lowercased(installation.bundleID) + "|" + installation.version;
}

} // namespace

std::vector<Plugin> InstalledMetadata::reconcile(const std::vector<Plugin>& plugins) {
    TextSets idsByVST3Path, auNames, auMakers;
    for (const Plugin& plugin : plugins) {
        const bool knownMaker = hasKnownMaker(plugin);
        for (const Installation& installation : plugin.installations) {
            PluginFormat format = installation.format();
            if (format == PluginFormat::vst3)
                idsByVST3Path[installation.path].insert(plugin.id);
            if (format != PluginFormat::au || installation.bundleID.empty() || !knownMaker)
                continue;
            auNames[nameKey(installation)].insert(plugin.name);
            if (components(installation.bundleID).size() >= 3 && !namesOwnMaker(installation, plugin))
                auMakers[text::lowercased(installation.bundleID)].insert(plugin.manufacturer);
        }
    }

    std::vector<Plugin> result;
    result.reserve(plugins.size());
    for (const Plugin& plugin : plugins) {
        Plugin copy = plugin;

        std::set<std::string> makers;
        for (const Installation& installation : plugin.installations) {
            if (!namesOwnMaker(installation, plugin))
                continue;
            auto found = auMakers.find(text::lowercased(installation.bundleID));
            if (found != auMakers.end())
                makers.insert(found->second.begin(), found->second.end());
        }
        if (makers.size() == 1)
            copy.manufacturer = *makers.begin();

        std::set<std::string> names;
        bool sharedBundle = false;
        for (const Installation& installation : plugin.installations) {
            auto found = auNames.find(nameKey(installation));
            if (found != auNames.end())
                names.insert(found->second.begin(), found->second.end());
            // A bundle that yields several plug-ins cannot take one name for all of them.
            auto ids = idsByVST3Path.find(installation.path);
            if (ids != idsByVST3Path.end() && ids->second.size() > 1)
                sharedBundle = true;
        }
        if (names.size() == 1 && !sharedBundle)
            copy.name = *names.begin();

        result.push_back(std::move(copy));
    }
    return result;
}

} // namespace qel
