#pragma once
// A Pro Tools AAX plug-in cache folder as Pro Tools leaves it: one text file per bundle, and AAX
// plug-ins of the library that point at those bundles.

#include "Orrelin/Store/StoreFixture.h"

#include <string>
#include <vector>

namespace qel::test {

// One plug-in record of a cache file. Type 1 runs on the host; other types are DSP variants.
struct CacheRecord {
    std::string name;
    int stem = 1; // 0 Mono, 1 Stereo, 6 5.1
    int type = 1;
    long long categoryBits = 0; // EQ 1, Dynamics 2, Reverb 8, Delay 16
};

inline std::string cacheText(const std::string& bundle, const std::vector<CacheRecord>& records) {
    std::string text = "AAX plug-in cache\n\tfileName: " + bundle + "\n";
    for (const CacheRecord& record : records) {
        text += "\tplugin: 0\n\t\tname: " + record.name + "\n\t\tMfgName: Acme\n\t\tmanufacturerID: ACME\n" +
                "\t\tproductID: PROD\n\t\tPlugInType: " + std::to_string(record.type) +
                "\n\t\tStemFormats.Input: " + std::to_string(record.stem) + "\n";
        if (record.categoryBits)
            text += "\t\tnumGestalts: 1\n\t\t\t21: " + std::to_string(record.categoryBits) + "\n";
    }
    return text;
}

// The cache file's name for a bundle ("Verb" -> "Verb.aaxplugin_1.plugincache.txt").
inline std::string cacheFileName(const std::string& bundleStem) {
    return bundleStem + ".aaxplugin_1.plugincache.txt";
}

inline Plugin makeAAXPlugin(const std::string& name, const std::string& manufacturer = "Acme") {
    Plugin plugin;
    plugin.id = Plugin::identity(name, manufacturer);
    plugin.name = name;
    plugin.manufacturer = manufacturer;
    plugin.installations.emplace_back(
        "/Library/Application Support/Avid/Audio/Plug-Ins/" + name + ".aaxplugin", PluginFormat::aax, "1.0",
        "com.acme." + Plugin::normalized(name), std::vector<std::string>{"arm64"});
    return plugin;
}

} // namespace qel::test
