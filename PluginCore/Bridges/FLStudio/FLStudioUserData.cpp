#include "PluginCore/Bridges/FLStudio/FLStudioUserData.h"

#include "PluginCore/Insert/DAWInsertError.h"
#include "PluginCore/Support/Files.h"

#include <optional>
#include <pugixml.hpp>
#include <system_error>

namespace qel {

namespace fs = std::filesystem;

namespace {

constexpr std::uintmax_t maxRegistryBytes = 16'000'000;

const char* const sharedDataPath =
    "/XMLReg/Key[@Name='Key1']/Key[@Name='HKEY_CURRENT_USER']/Key[@Name='Software']/Key[@Name='Image-Line']"
    "/Key[@Name='Shared']/Key[@Name='Paths']/Value[@Name='Shared data']";

[[noreturn]] void undetermined() {
    throw DAWInsertError::unavailable(
        "Vellumo kann den Benutzerdatenordner von FL Studio nicht ermitteln. Prüfe "
        "«Options → File settings → User data folder» in FL Studio und versuche es erneut.");
}

fs::path standardized(const fs::path& path) {
    std::string text = path.lexically_normal().string();
    while (text.size() > 1 && text.ends_with('/'))
        text.pop_back();
    return text;
}

std::optional<fs::path> configuredRoot(const fs::path& registry) {
    std::string bytes;
    try {
        bytes = files::readBounded(
            registry, {.maxBytes = maxRegistryBytes, .refuseSymbolicLinks = false, .regularFilesOnly = true});
    } catch (const files::FileError& error) {
        if (error.reason() == files::FileError::Reason::notFound)
            return std::nullopt;
        undetermined();
    }
    pugi::xml_document document;
    // pugixml never loads external entities; the DOCTYPE is skipped.
    if (!document.load_buffer(bytes.data(), bytes.size(), pugi::parse_default))
        undetermined();
    pugi::xml_node root = document.document_element();
    if (!root || std::string_view(root.name()) != "XMLReg")
        undetermined();
    pugi::xpath_node_set nodes = document.select_nodes(sharedDataPath);
    if (nodes.empty())
        return std::nullopt;
    if (nodes.size() > 1)
        undetermined();
    const std::string value = nodes.first().node().text().get();
    if (value.empty())
        return std::nullopt;
    if (!value.starts_with('/'))
        undetermined();
    return fs::path(value);
}

} // namespace

FLStudioUserData FLStudioUserData::at(fs::path folder) {
    FLStudioUserData data;
    data.folder = standardized(folder);
    return data;
}

FLStudioUserData::FLStudioUserData(const fs::path& home) {
    const fs::path defaultRoot = home / "Documents/Image-Line";
    const auto configured = configuredRoot(home / "Library/Preferences/Image-Line/reg.xml");
    const fs::path root = configured.value_or(defaultRoot);
    folder = standardized(root / "FL Studio");
    if (standardized(root) != standardized(defaultRoot)) {
        std::error_code error;
        if (!fs::is_directory(folder, error))
            throw DAWInsertError::unavailable("Der in FL eingestellte Benutzerdatenordner ist nicht "
                                              "erreichbar. Verbinde sein Laufwerk oder prüfe "
                                              "«Options → File settings → User data folder» in FL Studio.");
    }
}

} // namespace qel
