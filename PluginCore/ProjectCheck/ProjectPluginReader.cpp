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

ProjectPluginReader::ReadError ProjectPluginReader::ReadError::unsupported(std::string text) {
    std::string message = text;
    return ReadError(Kind::unsupported, std::move(text), message);
}

ProjectPluginReader::ReadError ProjectPluginReader::ReadError::invalid(std::string format) {
    const std::string message = "Die Plugin-Liste für " + format + " konnte nicht eindeutig gelesen werden.";
    return ReadError(Kind::invalid, std::move(format), message);
}

ProjectPluginReader::ReadError ProjectPluginReader::ReadError::tooLarge() {
    return ReadError(Kind::tooLarge, {},
                     "Die Projektdatei oder ihr Plugin-Verzeichnis überschreitet das Leselimit von Vellumo.");
}

} // namespace qel
