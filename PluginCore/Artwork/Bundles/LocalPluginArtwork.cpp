#include "PluginCore/Artwork/Bundles/LocalPluginArtwork.h"

#include "PluginCore/Scanning/PluginScanner.h"
#include "PluginCore/Support/Files.h"
#include "PluginCore/Support/Json5.h"
#include "PluginCore/Support/Text.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <set>

namespace qel {

namespace fs = std::filesystem;

namespace {

struct Candidate {
    fs::path file;
    std::string classID;
    double scale = 1;
};

// The path without "." and ".." steps and without a trailing slash.
fs::path standardized(const fs::path& path) {
    fs::path normal = path.lexically_normal();
    std::string text = normal.string();
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return fs::path(text);
}

// Inside the root, reached through no symbolic link, and in no deactivated plug-in folder.
bool safe(const fs::path& path, const fs::path& root) {
    const std::string inner = standardized(path).string();
    const std::string outer = standardized(root).string();
    if (inner != outer && !inner.starts_with(outer + "/"))
        return false;
    std::error_code error;
    const fs::path resolved = fs::weakly_canonical(inner, error);
    if (error || resolved.string() != inner)
        return false;
    return !PluginScanner::isExcluded(inner);
}

bool isHex(char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// "^[0-9a-fA-F]{32}_snapshot(?:_[0-9]+(?:\.[0-9]+)?x)?\.png$"
bool isSnapshotName(std::string_view name) {
    constexpr std::string_view marker = "_snapshot";
    constexpr std::string_view extension = ".png";
    if (name.size() < 32 + marker.size() + extension.size() || !name.ends_with(extension))
        return false;
    if (!std::all_of(name.begin(), name.begin() + 32, isHex) || name.substr(32, marker.size()) != marker)
        return false;
    std::string_view scale = name.substr(32 + marker.size());
    scale.remove_suffix(extension.size());
    if (scale.empty())
        return true;
    if (scale.front() != '_' || scale.back() != 'x')
        return false;
    scale = scale.substr(1, scale.size() - 2);
    const auto dot = scale.find('.');
    const std::string_view whole = scale.substr(0, dot);
    const std::string_view fraction =
        dot == std::string_view::npos ? std::string_view() : scale.substr(dot + 1);
    return !whole.empty() && std::all_of(whole.begin(), whole.end(), isDigit) &&
           (dot == std::string_view::npos ||
            (!fraction.empty() && std::all_of(fraction.begin(), fraction.end(), isDigit)));
}

double scaleOf(std::string_view name) {
    std::string_view middle = name.substr(41, name.size() - 41 - 4);
    while (!middle.empty() && (middle.front() == '_' || middle.front() == 'x'))
        middle.remove_prefix(1);
    while (!middle.empty() && (middle.back() == '_' || middle.back() == 'x'))
        middle.remove_suffix(1);
    double scale = 0;
    const auto [end, error] = std::from_chars(middle.data(), middle.data() + middle.size(), scale);
    if (middle.empty() || error != std::errc() || end != middle.data() + middle.size())
        return 1;
    return scale;
}

std::string upper(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

std::vector<Candidate> snapshots(const fs::path& bundle, const fs::path& folder) {
    std::vector<Candidate> found;
    std::error_code error;
    fs::directory_iterator entries(folder, error);
    if (error)
        return found;
    std::size_t examined = 0;
    for (auto it = fs::begin(entries);
         it != fs::end(entries) && examined < LocalPluginArtwork::maxEntriesPerBundle; it.increment(error)) {
        if (error)
            return {}; // a broken listing skips the bundle
        const std::string name = it->path().filename().string();
        if (name.starts_with("."))
            continue;
        ++examined;
        if (!isSnapshotName(name) || !safe(it->path(), bundle))
            continue;
        std::error_code statError;
        const fs::file_status status = it->symlink_status(statError);
        if (statError || !fs::is_regular_file(status))
            continue;
        const std::uintmax_t size = it->file_size(statError);
        if (statError || size < 1 || size > LocalPluginArtwork::maxSnapshotBytes)
            continue;
        found.push_back({it->path(), upper(std::string_view(name).substr(0, 32)), scaleOf(name)});
    }
    if (error)
        return {};
    return found;
}

// How many audio processor classes the bundle's module description lists; absent when neither
// place holds a usable description.
std::optional<std::size_t> audioClasses(const fs::path& bundle) {
    for (const char* place : {"Contents/Resources/moduleinfo.json", "Contents/moduleinfo.json"}) {
        const fs::path file = bundle / place;
        if (!safe(file, bundle))
            continue;
        std::error_code error;
        const std::uintmax_t size = fs::file_size(file, error);
        if (error || size > LocalPluginArtwork::maxModuleInfoBytes)
            continue;
        try {
            const std::string text =
                files::readBounded(file, {.maxBytes = LocalPluginArtwork::maxModuleInfoBytes});
            const json::Value description = json5::parse(text);
            const json::Value* classes = description.isObject() ? description.find("Classes") : nullptr;
            if (!classes || !classes->isArray())
                continue;
            const auto& list = classes->asArray();
            if (!std::all_of(list.begin(), list.end(), [](const json::Value& c) { return c.isObject(); }))
                continue;
            std::size_t audio = 0;
            for (const json::Value& entry : list) {
                const json::Value* category = entry.find("Category");
                if (category && category->isString() && category->asString() == "Audio Module Class")
                    ++audio;
            }
            return audio;
        } catch (const std::exception&) {
            continue;
        }
    }
    return std::nullopt;
}

std::vector<fs::path> bundleCandidates(const Installation& installation) {
    const fs::path bundle = standardized(fs::path(installation.path));
    if (bundle.empty() || !bundle.is_absolute() || !safe(bundle, bundle))
        return {};
    const fs::path folder = bundle / "Contents/Resources/Snapshots";
    if (!safe(folder, bundle))
        return {};
    std::vector<Candidate> found = snapshots(bundle, folder);

    std::optional<std::string> wanted;
    if (installation.processorCID)
        wanted = upper(*installation.processorCID);
    else if (const auto audio = audioClasses(bundle); audio && *audio > 1)
        return {};

    if (wanted) {
        std::erase_if(found, [&](const Candidate& c) { return c.classID != *wanted; });
    } else {
        std::set<std::string> classes;
        for (const Candidate& c : found)
            classes.insert(c.classID);
        if (classes.size() != 1)
            return {};
    }
    std::sort(found.begin(), found.end(), [](const Candidate& a, const Candidate& b) {
        if (a.scale != b.scale)
            return a.scale > b.scale;
        return a.file.string() < b.file.string();
    });
    std::vector<fs::path> files;
    for (std::size_t i = 0; i < found.size() && i < LocalPluginArtwork::maxPerBundle; ++i)
        files.push_back(found[i].file);
    return files;
}

} // namespace

std::vector<fs::path> LocalPluginArtwork::candidates(const Plugin& plugin) {
    std::vector<fs::path> result;
    if (plugin.isShell())
        return result;
    for (const Installation& installation : plugin.installations) {
        if (installation.format() != PluginFormat::vst3)
            continue;
        try {
            for (fs::path& file : bundleCandidates(installation))
                result.push_back(std::move(file));
        } catch (const std::exception&) {
            // every problem only removes candidates
        }
    }
    if (result.size() > maxInAll)
        result.resize(maxInAll);
    return result;
}

} // namespace qel
