#include "PluginCore/ProjectCheck/ProjectPluginReader.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

namespace qel {

namespace {

constexpr std::array<std::string_view, 15> acceptedExtensions{
    "ptx",        "ptf",    "als",   "rpp", "song",      "cpr",    "npr", "txt",
    "pluginlist", "logicx", "logic", "flp", "bwproject", "reason", "rsn"};

} // namespace

bool ProjectPluginReader::acceptsDrop(const std::filesystem::path& file) {
    // A project bundle may come as a folder address with its closing "/".
    const auto name = file.has_filename() ? file : file.parent_path();
    std::string extension = name.extension().string();
    if (extension.size() < 2)
        return false;
    extension.erase(0, 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : char(c); });
    return std::find(acceptedExtensions.begin(), acceptedExtensions.end(), extension) !=
           acceptedExtensions.end();
}

} // namespace qel
