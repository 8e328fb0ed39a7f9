#pragma once
// Plug-in bundles on disk for scanner tests: an Info.plist, where it helps the format's own class
// list, and a small arm64 executable.

#include <filesystem>
#include <string>

namespace qel::test::bundles {

// Writes a file and any missing folders; returns its path.
std::filesystem::path writeFile(const std::filesystem::path& path, const std::string& content);

// "<folder>/<file>" as an Audio Unit bundle with one component named "<maker>: <name>".
std::filesystem::path audioUnit(const std::filesystem::path& folder, const std::string& file,
                                const std::string& maker, const std::string& name,
                                const std::string& componentType = "aufx");
// A VST3 bundle whose "moduleinfo.json" lists one audio class of the maker.
std::filesystem::path vst3(const std::filesystem::path& folder, const std::string& file,
                           const std::string& maker, const std::string& name,
                           const std::string& subCategories = "Fx");
// A VST or AAX bundle (any extension) that names itself in its Info.plist.
std::filesystem::path plain(const std::filesystem::path& folder, const std::string& file,
                            const std::string& bundleID, const std::string& name);

} // namespace qel::test::bundles
