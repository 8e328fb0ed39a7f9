#pragma once
// The scanner that turns the plug-in folders of the Mac into library entries: the walk over the
// folders, the facts it reads without loading plug-in code, the inspection of one bundle, the
// signature of what is installed, its standard folders and the rule for folders set aside. It only
// reads; nothing is kept between scans.

#include "Platform/Platform.h"
#include "PluginCore/Model/Plugin.h"
#include "PluginCore/Support/PropertyList.h"

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace qel {

class SteinbergVST3Cache;

// What one scan found. Issues are German texts in the order met; any issue means the plug-ins may
// be incomplete.
struct ScanReport {
    std::vector<Plugin> plugins;
    std::vector<std::string> issues;
    std::vector<std::string> checkedRoots;
    bool operator==(const ScanReport&) const = default;
};

class PluginScanner {
public:
    // The revision of the inventory rules; a library scanned under a lower one is scanned afresh.
    static constexpr int inventoryRevision = 11;

    // The Steinberg hosts' preferences, whose VST3 caches the inspection may consult: by default
    // the user's. The platform supplies the clock for progress, the Audio Unit registry and the
    // application lookup for the hosts' own effects.
    explicit PluginScanner(const platform::Platform& platform);
    std::filesystem::path steinbergPreferences;

    using ProgressHandler = std::function<void(const ScanReport&)>;
    // Walks the roots and returns the plug-ins merged by id and sorted by name. With the default
    // roots the hosts' own effects are added. Partial reports go to `onProgress` at most once per
    // `progressInterval` seconds, on the calling thread. A stop request ends the walk after the
    // bundle at hand; what was found so far is returned and the caller decides what it is worth.
    ScanReport scan(const std::vector<std::filesystem::path>& roots, double progressInterval,
                    const ProgressHandler& onProgress = {}, std::stop_token stop = {}) const;
    // The plug-ins moved into the " (Unused)" folders beside the roots.
    ScanReport scanDisabled(const std::vector<std::filesystem::path>& beside) const;

    // SHA-256 over the names, dates and sizes of the bundles below the roots and their " (Unused)"
    // folders, of REAPER's stock-effect files (default roots only) and of the Steinberg caches;
    // absent when something could not be read.
    static std::optional<std::string> inventorySignature(const std::vector<std::filesystem::path>& roots,
                                                         const platform::ApplicationLocator& applications);

    // The contents of one Avid bundle that holds several plug-ins.
    struct AAXSuiteModules {
        std::string category; // a category raw value
        std::vector<std::string> modules;
    };
    // The suite of a lower-case AAX bundle id, if it is one. The host effects' table of Avid suites
    // answers it; without one, no bundle counts as a suite.
    using AAXSuites = std::function<std::optional<AAXSuiteModules>(std::string_view bundleID)>;

    // True for the shared engine that Acustica Audio bundles carry under the name "NUW".
    static bool isSharedEngine(std::string_view name, std::string_view bundleID);

    // The categories that the installed bundles give each plug-in now, by plug-in id, in category
    // order; plug-ins whose AU and VST3 bundles say nothing get no entry.
    std::map<std::string, std::vector<std::string>>
    refreshedCategories(const std::vector<Plugin>& plugins) const;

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

    ScanReport scan(const std::vector<std::filesystem::path>& roots, bool inactive, double progressInterval,
                    const ProgressHandler& onProgress, std::stop_token stop) const;
    // The folder actually walked for a root: a linked "Plug-Ins" root of a normal scan is followed.
    static std::optional<std::filesystem::path> enumerationRoot(const std::filesystem::path& root,
                                                                bool inactive);
    // "<parent>/<name> (Unused)" for the roots named "Components", "VST", "VST3" or "Plug-Ins".
    static std::vector<std::filesystem::path>
    deactivationFolders(const std::vector<std::filesystem::path>& roots);
    static bool isExcludedText(std::string_view path);
    // By the lower-cased extension; absent for anything that is no plug-in bundle.
    static std::optional<PluginFormat> bundleFormat(const std::filesystem::path& item);

    // The plug-ins of one bundle, never none; unreadable files count as absent.
    static std::vector<Plugin> inspect(const std::filesystem::path& bundle, PluginFormat format,
                                       SteinbergVST3Cache* hostCache, const AAXSuites& suites = {});

    platform::Platform platform_;
};

} // namespace qel
