#pragma once
// The plug-in bundles in the standard plug-in folders that none of the detected DAWs loads, offered
// for the trash. Only a plain bundle known to the library, inside one of the folders and of a
// format no detected DAW loads, is offered; VST and VST3 bundles never while a plug-in wrapper is
// installed (it may host them) or while a plug-in folder could not be read. Reads the disk, changes
// nothing, never throws; safe off the UI thread.

#include "PluginCore/Model/DAWTarget.h"
#include "PluginCore/Model/Plugin.h"
#include "PluginCore/Model/PluginFormat.h"
#include "PluginCore/Scanning/PluginScanner.h"

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace qel {

struct UnusedPluginFile {
    std::filesystem::path url;
    PluginFormat format = PluginFormat::au;

    bool operator==(const UnusedPluginFile&) const = default;
};

namespace UnusedPluginFiles {

struct Review {
    std::vector<UnusedPluginFile> files;
    std::vector<std::string> wrappers; // display names, in table order
    bool incomplete = false;           // a plug-in folder could not be read

    bool operator==(const Review&) const = default;
};

// The display name and the pattern over normalised names of each known wrapper.
const std::vector<std::pair<std::string, std::string>>& wrapperNames();

// Whether the bundle may be offered and moved: its extension fits the format, it lies below one of
// the roots (not in a folder set aside, no shell, not inside another bundle or an application),
// no link leads to it and it is a directory itself.
bool validated(const std::filesystem::path& bundle, PluginFormat format,
               const std::vector<std::filesystem::path>& roots);

// The bundles of unloadable formats among the plug-ins, by file name, before the wrapper rule.
std::vector<UnusedPluginFile> candidates(const std::vector<Plugin>& plugins, const std::set<DAWTarget>& daws,
                                         const std::vector<std::filesystem::path>& roots);

// A fresh scan of the folders (the scanner's, with an interval of 20 and no progress).
using Scan = std::function<ScanReport(const std::vector<std::filesystem::path>& roots)>;

// The normalised names that may reveal a wrapper, with the issues of the scan of the roots.
struct WrapperNames {
    std::set<std::string> names;
    std::vector<std::string> issues;
};
WrapperNames collectNames(const Scan& scan, const std::vector<std::filesystem::path>& roots,
                          const std::vector<std::filesystem::path>& applications,
                          const std::filesystem::path& wavesDirectory);
std::vector<std::string> detectWrappers(const std::set<std::string>& names);

// The scanner walks the roots afresh: what is on disk now counts, not what the library knows.
Review review(const std::vector<Plugin>& plugins, const std::set<DAWTarget>& daws,
              const std::vector<std::filesystem::path>& roots,
              const std::vector<std::filesystem::path>& applications,
              const std::filesystem::path& wavesDirectory, const Scan& scan);

} // namespace UnusedPluginFiles

} // namespace qel
