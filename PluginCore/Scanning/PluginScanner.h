#pragma once
// The scanner that turns the plug-in folders of the Mac into library entries. For now the facts it
// reads without loading plug-in code, its standard folders and the rule for folders set aside.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "PluginCore/Support/PropertyList.h"

namespace qel {

class PluginScanner {
public:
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
};

}  // namespace qel
