#include "Orrelin/QuickDeck/XdgAutostartLoginItems.h"

#include "PluginCore/Support/Files.h"

#include <cctype>
#include <cstdlib>
#include <system_error>

namespace qel {

namespace fs = std::filesystem;

XdgAutostartLoginItems::XdgAutostartLoginItems(std::optional<fs::path> folder) : folder_(std::move(folder)) {}

std::optional<fs::path> XdgAutostartLoginItems::folder() const {
    if (folder_)
        return folder_;
    // A relative XDG_CONFIG_HOME or HOME is ignored: it would depend on the working folder.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && config[0] == '/')
        return fs::path(config) / "autostart";
    if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        return fs::path(home) / ".config" / "autostart";
    return std::nullopt;
}

std::optional<fs::path> XdgAutostartLoginItems::entry(const std::string& identifier) const {
    const auto base = folder();
    if (!base || identifier.empty() || identifier.front() == '.')
        return std::nullopt;
    for (const char c : identifier)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_'))
            return std::nullopt;
    return *base / (identifier + ".desktop");
}

std::optional<std::string> XdgAutostartLoginItems::entryText(const fs::path& executable) {
    const std::string path = executable.string();
    if (path.empty() || path.front() != '/')
        return std::nullopt;
    // The Exec key's quoting, then the escapes of a desktop entry's string value.
    std::string quoted = "\"";
    for (const char c : path) {
        if (c == '\n' || c == '\r' || c == '\0')
            return std::nullopt;
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    quoted += '"';
    std::string value;
    for (const char c : quoted) {
        if (c == '\\')
            value += '\\';
        value += c;
    }
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Vellumo Schnellstarter\n"
           "Exec=" +
           value +
           "\n"
           "NoDisplay=true\n"
           "X-GNOME-Autostart-enabled=true\n";
}

platform::LoginItemStatus XdgAutostartLoginItems::status(const std::string& identifier) const {
    const auto file = entry(identifier);
    if (!file)
        return platform::LoginItemStatus::notFound;
    std::error_code error;
    return fs::is_regular_file(*file, error) ? platform::LoginItemStatus::enabled
                                             : platform::LoginItemStatus::notRegistered;
}

bool XdgAutostartLoginItems::registerItem(const std::string& identifier, const fs::path& executable) {
    const auto file = entry(identifier);
    const auto text = entryText(executable);
    if (!file || !text)
        return false;
    try {
        files::writeAtomically(*file, *text);
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

bool XdgAutostartLoginItems::unregisterItem(const std::string& identifier) {
    const auto file = entry(identifier);
    if (!file)
        return false;
    std::error_code error;
    fs::remove(*file, error);
    return !error;
}

} // namespace qel
