#include "PluginCore/Classification/PluginGrouping.h"

#include <algorithm>
#include <array>

#include "PluginCore/Classification/ManufacturerCatalog.h"
#include "PluginCore/Research/ManufacturerSources.h"
#include "PluginCore/Support/Text.h"

namespace qel {

Memo& PluginGrouping::productNames() {
    static Memo* memo = new Memo(20000);  // lives for the whole process
    return *memo;
}

const Regex& PluginGrouping::hostSuffix() {
    static const Regex pattern(
        "(?i)([ _-]+|\\s*\\()(AU|VST3?|AAX)\\)?(?=\\s*(?:\\((?:mono|stereo|m|s|m\\s*->\\s*s)\\)|(?:mono|stereo))?$)");
    return pattern;
}

std::string PluginGrouping::productName(const Plugin& plugin) {
    std::string memoKey = plugin.manufacturer + "\x1F" + plugin.name;
    return productNames().value(memoKey, [&] { return computeProductName(plugin); });
}

std::string PluginGrouping::key(const Plugin& plugin) {
    return ManufacturerCatalog::sourceKey(plugin.manufacturer) + ":" + Plugin::normalized(productName(plugin));
}

std::string PluginGrouping::computeProductName(const Plugin& plugin) {
    std::string name = text::trimmedBlanks(plugin.name);
    const std::string makerKey = ManufacturerCatalog::sourceKey(plugin.manufacturer);

    std::array<std::string, 3> forms{plugin.manufacturer, makerKey,
                                     ManufacturerSources::canonicalName(plugin.manufacturer)};
    std::stable_sort(forms.begin(), forms.end(), [](const std::string& a, const std::string& b) {
        return text::graphemeCount(a) > text::graphemeCount(b);
    });
    // At most one maker form goes, and only when a separator follows it ("ValhallaRoom" stays whole).
    for (const auto& form : forms) {
        if (form.empty()) continue;
        auto prefix = Regex::compile("(?i)^" + Regex::escaped(form) + "[\\s:_\u2013\u2014-]+");
        if (!prefix) continue;
        std::string stripped = prefix->replaceAll(name, "");
        if (stripped != name) {
            name = std::move(stripped);
            break;
        }
    }

    name = hostSuffix().replaceAll(name, "");
    if (makerKey == "acusticaaudio") {
        static const Regex x64("(?i)\\s+x64$");
        name = x64.replaceAll(name, "");
    }
    return text::trimmedBlanks(name);
}

}  // namespace qel
