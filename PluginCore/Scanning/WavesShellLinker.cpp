#include "PluginCore/Scanning/WavesShellLinker.h"

#include "PluginCore/Research/ManufacturerSources.h"
#include "PluginCore/Scanning/PluginScanner.h"
#include "PluginCore/Support/Regex.h"
#include "PluginCore/Support/Text.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <set>

namespace qel {

namespace {

const std::string linkNote =
    "WaveShell-Zuordnung: aktive AAX-Shell und installierte Produkt-Metadaten derselben Hauptversion. "
    "Nicht in Pro Tools auf Ladefähigkeit geprüft.";

// The last piece of a path, trailing slashes ignored.
std::string_view fileName(std::string_view path) {
    while (path.size() > 1 && path.ends_with('/'))
        path.remove_suffix(1);
    std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string_view withoutExtension(std::string_view name) {
    std::size_t dot = name.rfind('.');
    return dot == std::string_view::npos || dot == 0 ? name : name.substr(0, dot);
}

struct Shell {
    Installation installation;
    std::optional<std::int64_t> major;
};

} // namespace

std::optional<std::int64_t> WavesShellLinker::major(std::string_view text) {
    static const Regex digits("\\d+");
    auto run = digits.firstMatch(text);
    if (!run)
        return std::nullopt;
    // Other scripts' digits match \d but are no number here.
    const std::string& t = run->text();
    std::int64_t value = 0;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
    if (ec != std::errc() || end != t.data() + t.size())
        return std::nullopt;
    return value;
}

std::vector<Plugin> WavesShellLinker::link(std::vector<Plugin> plugins) {
    static const Regex word("\\S+");

    std::vector<Shell> shells;
    for (const Plugin& plugin : plugins) {
        for (const Installation& installation : plugin.installations) {
            if (installation.format() != PluginFormat::aax)
                continue;
            std::string_view name = fileName(installation.path);
            if (!text::lowercased(name).starts_with("waveshell"))
                continue;
            if (PluginScanner::isExcluded(installation.path))
                continue;
            std::optional<std::int64_t> version;
            auto words = word.allMatches(withoutExtension(name));
            if (!words.empty())
                version = major(words.back().text());
            if (!version)
                version = major(installation.version);
            shells.push_back({installation, version});
        }
    }
    if (shells.empty())
        return plugins;

    for (Plugin& plugin : plugins) {
        if (ManufacturerSources::canonicalKey(plugin.manufacturer) != "waves")
            continue;
        if (plugin.isShell())
            continue;
        auto formats = plugin.formats();
        if (std::find(formats.begin(), formats.end(), PluginFormat::aax) != formats.end())
            continue;

        std::set<std::int64_t> majors;
        for (const Installation& installation : plugin.installations) {
            PluginFormat format = installation.format();
            if (format != PluginFormat::au && format != PluginFormat::vst3)
                continue;
            if (auto m = major(installation.version))
                majors.insert(*m);
        }

        std::vector<Installation> matching;
        for (const Shell& shell : shells)
            if (shell.major && majors.count(*shell.major) &&
                std::find(matching.begin(), matching.end(), shell.installation) == matching.end())
                matching.push_back(shell.installation);
        if (matching.empty())
            continue;

        std::stable_sort(matching.begin(), matching.end(),
                         [](const Installation& a, const Installation& b) { return a.path < b.path; });
        for (Installation& installation : matching) {
            installation.warning = linkNote;
            plugin.installations.push_back(std::move(installation));
        }
    }
    return plugins;
}

} // namespace qel
