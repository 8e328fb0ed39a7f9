#pragma once
// The scanner that turns the plug-in folders of the Mac into library entries: the facts it reads
// without loading plug-in code, the inspection of one bundle, its standard folders and the rule for
// folders set aside.

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "PluginCore/Model/Plugin.h"
#include "PluginCore/Support/PropertyList.h"

namespace qel {

class SteinbergVST3Cache;

class PluginScanner {
public:
    // The Steinberg hosts' preferences, whose VST3 caches the inspection may consult: by default
    // the user's.
    PluginScanner();
    std::filesystem::path steinbergPreferences;

    // The contents of one Avid bundle that holds several plug-ins.
    struct AAXSuiteModules {
        std::string category;  // a category raw value
        std::vector<std::string> modules;
    };
    // The suite of a lower-case AAX bundle id, if it is one. The host effects' table of Avid suites
    // answers it; without one, no bundle counts as a suite.
    using AAXSuites = std::function<std::optional<AAXSuiteModules>(std::string_view bundleID)>;

    // True for the shared engine that Acustica Audio bundles carry under the name "NUW".
    static bool isSharedEngine(std::string_view name, std::string_view bundleID);

    // The categories that the installed bundles give each plug-in now, by plug-in id, in category
    // order; plug-ins whose AU and VST3 bundles say nothing get no entry.
    std::map<std::string, std::vector<std::string>> refreshedCategories(const std::vector<Plugin>& plugins) const;

    // The processor architectures of an executable, from its first bytes: sorted names such as
    // "arm64", "x86_64"; empty when the file is unreadable or no Mach-O file.
    static std::vector<std::string> architectures(const std::filesystem::path& file);
    // The architectures of a bundle's executable, found by its Info.plist or its "Contents/MacOS"
    // folder; empty when no executable with known architectures is found.
    static std::vector<std::string> bundleArchitectures(const std::filesystem::path& bundle,
                                                        const plist::Dictionary& info);
    // "CFBundleShortVersionString", else "CFBundleVersion", trimmed; absent when neither gives one.
    static std::optional<std::string> bundleVersion(const plist::Dictionary& info);

    // The system's and then the user's Components, VST3, VST and AAX folders, in that order. The
    // home folder is taken from HOME on every call.
    static std::vector<std::filesystem::path> defaultRoots();
    // True when a piece of the path is a folder the user has set aside (" (Unused)", "Disabled", …).
    static bool isExcluded(const std::filesystem::path& path);

private:
    friend class PluginScannerTesting;

    // The plug-ins of one bundle, never none; unreadable files count as absent.
    static std::vector<Plugin> inspect(const std::filesystem::path& bundle, PluginFormat format,
                                       SteinbergVST3Cache* hostCache, const AAXSuites& suites = {});
};

}  // namespace qel
