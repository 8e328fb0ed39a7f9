#pragma once
// Effects and instruments that come with a host rather than as plug-in bundles: Logic Pro's own,
// Apple's registered Audio Units, and Avid's stock plug-ins that come with Pro Tools.

#include "Platform/AudioUnitRegistry.h"
#include "PluginCore/Model/Plugin.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace qel {

struct BuiltInPlugins {
    struct LogicEntry {
        std::string name;                    // as Logic shows it and names its files
        std::vector<std::string> categories; // category raw values, at least one
        bool operator==(const LogicEntry&) const = default;
    };

    // One Avid AAX bundle that holds several plug-ins.
    struct AAXSuite {
        std::vector<std::string> searchTerms;
        std::string category;
        std::vector<std::string> modules;
        bool operator==(const AAXSuite&) const = default;
    };

    // Constant tables, built once on first use.
    static const std::vector<LogicEntry>& logicEntries();
    // By lower-case bundle identifier.
    static const std::map<std::string, AAXSuite, std::less<>>& aaxSuites();
    // Normalised name -> category raw values.
    static const std::map<std::string, std::vector<std::string>, std::less<>>& avidNames();

    // "/Applications", then "Applications" in the home folder.
    static std::vector<std::filesystem::path> defaultApplicationFolders();

    // Logic's own effects and instruments, each backed by evidence inside a Logic application found
    // directly in one of the folders. Each entry comes from the first application that shows it.
    static std::vector<Plugin> logic(const std::vector<std::filesystem::path>& applications);
    static std::vector<Plugin> logic() { return logic(defaultApplicationFolders()); }

    // The effects, instruments and MIDI processors Apple registers with the system.
    static std::vector<Plugin> appleAudioUnits(const platform::AudioUnitRegistry& registry);

    // One of Avid's stock plug-ins by maker or bundle identifier and product name.
    static bool avidIncluded(const Plugin& plugin);
    // A stock Avid plug-in with its fixed categories, included in "Pro Tools"; others unchanged.
    static Plugin annotate(Plugin plugin);

private:
    // Bytes of the text packed big-endian into 32 bits; bytes beyond four push the first ones out.
    static std::uint32_t fourCC(std::string_view text);
};

} // namespace qel
