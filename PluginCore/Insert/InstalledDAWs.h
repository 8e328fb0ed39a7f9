#pragma once
// Which of the supported DAWs are installed, running or not: the union of the application lookup by
// bundle identifier and a look at the names of the bundles directly inside the application folders
// (the table's identifiers of Cubase, Nuendo and Mixbus carry version digits that installations
// need not share). Nothing is cached: every call looks again.

#include "Platform/ApplicationLocator.h"
#include "PluginCore/Model/DAWTarget.h"

#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace qel::InstalledDAWs {

// The lower-case application names that identify the target.
const std::vector<std::string>& names(DAWTarget target);
// The lower-case application name (the bundle's name without ".app") is one of the target's names,
// or begins with one followed by a blank.
bool nameMatches(DAWTarget target, std::string_view lowerCaseName);

// The "*.app" entries directly inside the folders, folder by folder; hidden entries are skipped and
// a folder that cannot be listed adds nothing.
std::vector<std::filesystem::path> applicationURLs(const std::vector<std::filesystem::path>& folders);
std::vector<std::filesystem::path> applicationURLs(const platform::ApplicationLocator& locator);

std::set<DAWTarget> detect(const platform::ApplicationLocator& locator);

} // namespace qel::InstalledDAWs
