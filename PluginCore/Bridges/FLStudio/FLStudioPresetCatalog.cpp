#include "PluginCore/Bridges/FLStudio/FLStudioPresetCatalog.h"

#include "PluginCore/Bridges/Cubase/CubasePluginCatalog.h"
#include "PluginCore/Capture/AudioUnitComponentID.h"
#include "PluginCore/Classification/ChannelVariants.h"
#include "PluginCore/Classification/PluginGrouping.h"
#include "PluginCore/Insert/DAWInsertError.h"
#include "PluginCore/Insert/HostPluginName.h"
#include "PluginCore/Research/ManufacturerSources.h"
#include "PluginCore/Support/Files.h"
#include "PluginCore/Support/Text.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <map>
#include <set>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace qel {

namespace fs = std::filesystem;

namespace {

using Kind = DAWInsertError::Kind;

constexpr std::uintmax_t maxPresetBytes = 4'000'000;
constexpr std::uintmax_t maxInfoBytes = 128'000;
constexpr std::size_t maxPickerEntries = 30'000;

struct Registration {
    std::optional<std::string> vendor;
    std::optional<std::string> cid;
    std::optional<std::string> binaryPath;
    std::optional<std::string> sourceName;
};

[[noreturn]] void ambiguous() {
    throw DAWInsertError(Kind::ambiguous);
}

std::string lowerExtension(const fs::path& path) {
    std::string ext = path.extension().string();
    if (!ext.empty())
        ext.erase(0, 1);
    return text::asciiLowercased(ext);
}

fs::path standardized(const fs::path& path) {
    std::string text = path.lexically_normal().string();
    while (text.size() > 1 && text.ends_with('/'))
        text.pop_back();
    return text;
}

// Reads a whole file, failing with the system's error (a missing file is ENOENT).
std::string readFile(const fs::path& path, std::uintmax_t cap, bool& tooLarge) {
    tooLarge = false;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        throw std::system_error(errno, std::generic_category(), path.string());
    std::string bytes;
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            int error = errno;
            ::close(fd);
            throw std::system_error(error, std::generic_category(), path.string());
        }
        if (n == 0)
            break;
        bytes.append(buffer, std::size_t(n));
        if (bytes.size() > cap) {
            tooLarge = true;
            break;
        }
    }
    ::close(fd);
    return bytes;
}

bool validUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        std::size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (!len || i + len > s.size() || (len == 2 && c < 0xC2))
            return false;
        std::uint32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        for (std::size_t k = 1; k < len; ++k) {
            auto d = static_cast<unsigned char>(s[i + k]);
            if ((d >> 6) != 2)
                return false;
            cp = (cp << 6) | (d & 0x3F);
        }
        if ((len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
            (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)))
            return false;
        i += len;
    }
    return true;
}

std::vector<std::string> infoLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    auto flush = [&] {
        if (!line.empty())
            lines.push_back(line);
        line.clear();
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n' || c == '\v' || c == '\f' || c == '\r') {
            flush();
            continue;
        }
        if (text.compare(i, 2, "\xC2\x85") == 0) {
            flush();
            ++i;
            continue;
        }
        if (text.compare(i, 3, "\xE2\x80\xA8") == 0 || text.compare(i, 3, "\xE2\x80\xA9") == 0) {
            flush();
            i += 2;
            continue;
        }
        line += c;
    }
    flush();
    return lines;
}

std::optional<std::string> normalizedCID(const std::string& text) {
    std::string bare;
    for (char c : text)
        if (c != '-')
            bare += c;
    return CubasePluginCatalog::cid(bare);
}

std::optional<std::string> resolvedText(const std::string& path) {
    auto resolved = files::resolvedPath(fs::path(path));
    if (!resolved)
        return std::nullopt;
    return resolved->string();
}

// What the info file beside the preset says; none when it is unusable.
std::optional<Registration> registration(const fs::path& preset, bool expectingClassID) {
    fs::path info = preset;
    info.replace_extension(".nfo");
    std::error_code error;
    const fs::file_status status = fs::symlink_status(info, error);
    if (error && error != std::errc::no_such_file_or_directory)
        return std::nullopt;
    if (!fs::exists(status))
        return Registration{};
    if (!fs::is_regular_file(status))
        return std::nullopt;
    const auto size = fs::file_size(info, error);
    if (error || size > maxInfoBytes)
        return std::nullopt;
    bool tooLarge = false;
    std::string text;
    try {
        text = readFile(info, maxInfoBytes, tooLarge);
    } catch (const std::system_error& failure) {
        if (failure.code() == std::errc::no_such_file_or_directory)
            return Registration{};
        throw;
    }
    if (tooLarge || !validUtf8(text))
        return std::nullopt;
    static const std::set<std::string, std::less<>> keys{
        "ps_name",       "ps_files", "ps_file_name_0", "ps_file_vendorname_0", "ps_file_filename_0",
        "ps_file_guid_0"};
    std::map<std::string, std::string, std::less<>> values;
    for (const std::string& line : infoLines(text)) {
        const auto equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        std::string key = line.substr(0, equals);
        if (!keys.count(key))
            continue;
        if (!values.emplace(std::move(key), line.substr(equals + 1)).second)
            return std::nullopt;
    }
    const std::string stem = preset.stem().string();
    const auto value = [&](std::string_view key) -> const std::string* {
        auto found = values.find(key);
        return found == values.end() ? nullptr : &found->second;
    };
    if (values.size() == (value("ps_name") ? 1u : 0u)) {
        if (value("ps_name") && *value("ps_name") != stem)
            return std::nullopt;
        return Registration{};
    }
    if (!value("ps_files") || *value("ps_files") != "1" || !value("ps_name") || *value("ps_name") != stem)
        return std::nullopt;
    Registration result;
    if (const std::string* guid = value("ps_file_guid_0")) {
        const std::string trimmed = text::trimmed(*guid);
        result.cid = normalizedCID(trimmed);
        if (expectingClassID && !trimmed.empty() && !result.cid)
            return std::nullopt;
    }
    if (const std::string* vendor = value("ps_file_vendorname_0"); vendor && !vendor->empty())
        result.vendor = *vendor;
    if (const std::string* file = value("ps_file_filename_0"); file && file->starts_with('/'))
        result.binaryPath = resolvedText(*file);
    if (const std::string* name = value("ps_file_name_0"); name && !name->empty())
        result.sourceName = *name;
    return result;
}

std::string hex(std::uint32_t value, int digits) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%0*X", digits, value);
    return buffer;
}

std::set<std::string> expectedClassIDs(const Plugin& plugin, PluginFormat format) {
    std::set<std::string> ids;
    if (format == PluginFormat::vst3) {
        for (const Installation& installation : plugin.installations)
            if (installation.format() == PluginFormat::vst3 && installation.processorCID)
                if (auto id = normalizedCID(*installation.processorCID))
                    ids.insert(*id);
    } else if (format == PluginFormat::au) {
        if (auto component = AudioUnitComponentID::resolve(plugin)) {
            const std::uint32_t sub = component->subtype;
            const std::uint32_t reversed = ((sub & 0xFF) << 24) | (((sub >> 8) & 0xFF) << 16) |
                                           (((sub >> 16) & 0xFF) << 8) | (sub >> 24);
            ids.insert(hex(component->manufacturer, 8) + hex(component->type & 0xFFFF, 4) +
                       hex(component->type >> 16, 4) + hex(reversed, 8) + "00000000");
        }
    }
    return ids;
}

struct Candidate {
    fs::path path;
    bool named = false;
};

std::optional<std::vector<fs::path>> listPresets(const fs::path& folder) {
    auto resolved = files::resolvedPath(folder);
    const fs::path where = resolved.value_or(folder);
    std::error_code error;
    fs::directory_iterator it(where, error);
    if (error) {
        if (error == std::errc::no_such_file_or_directory)
            return std::nullopt;
        throw fs::filesystem_error("Ordner lesen", where, error);
    }
    std::vector<fs::path> entries;
    for (; it != fs::directory_iterator(); it.increment(error)) {
        if (error)
            throw fs::filesystem_error("Ordner lesen", where, error);
        if (lowerExtension(it->path()) == "fst")
            entries.push_back(it->path());
    }
    if (error)
        throw fs::filesystem_error("Ordner lesen", where, error);
    std::sort(entries.begin(), entries.end());
    return entries;
}

bool presetFileUsable(const fs::path& path) {
    std::error_code error;
    const fs::file_status status = fs::symlink_status(path, error);
    if (error || !fs::is_regular_file(status))
        return false;
    const auto size = fs::file_size(path, error);
    return !error && size <= maxPresetBytes;
}

} // namespace

std::vector<std::string> FLStudioPreset::confirmationNames() const {
    std::vector<std::string> names{name()};
    if (registeredName && *registeredName != names.front())
        names.push_back(*registeredName);
    return names;
}

const std::string& FLStudioPresetCatalog::controlCharacterMessage() {
    static const std::string text =
        "Der Name des FL-Presets enthält Steuerzeichen und würde im Plugin-Picker wie "
        "eine Taste wirken. Benenne das Preset in FL um und versuche es erneut.";
    return text;
}

bool FLStudioPresetCatalog::holdsControlCharacters(const std::string& query) {
    for (std::size_t i = 0; i < query.size(); ++i) {
        const auto c = static_cast<unsigned char>(query[i]);
        if (c < 0x20 || c == 0x7F)
            return true;
        if (c == 0xC2 && i + 1 < query.size() && static_cast<unsigned char>(query[i + 1]) >= 0x80 &&
            static_cast<unsigned char>(query[i + 1]) <= 0x9F)
            return true;
        if (query.compare(i, 3, "\xE2\x80\xA8") == 0 || query.compare(i, 3, "\xE2\x80\xA9") == 0)
            return true;
    }
    return false;
}

FLStudioPreset FLStudioPresetCatalog::match(const Plugin& plugin, const fs::path& database) {
    std::set<std::string> nameCandidates{plugin.name, PluginGrouping::productName(plugin)};
    if (auto variant = ChannelVariants::parse(plugin))
        nameCandidates.insert(variant->product);
    const auto passesNameTest = [&](const std::string& name) {
        for (const auto& candidate : nameCandidates)
            if (HostPluginName::matches(name, candidate, plugin.manufacturer))
                return true;
        return false;
    };
    const std::string makerKey = ManufacturerSources::canonicalKey(plugin.manufacturer);
    const std::set<PluginFormat> formats = plugin.insertableFormats();
    const std::pair<PluginFormat, const char*> folders[] = {{PluginFormat::vst3, "Installed/Effects/VST3"},
                                                            {PluginFormat::au, "Installed/Effects/AudioUnit"},
                                                            {PluginFormat::vst, "Installed/Effects/VST"}};
    for (const auto& [format, relative] : folders) {
        if (!formats.count(format))
            continue;
        const auto listed = listPresets(database / relative);
        if (!listed)
            continue;
        std::vector<fs::path> named, rest;
        for (const auto& path : *listed)
            (passesNameTest(path.stem().string()) ? named : rest).push_back(path);
        const std::set<std::string> expected = expectedClassIDs(plugin, format);
        std::set<std::string> installationPaths;
        if (format != PluginFormat::au)
            for (const Installation& installation : plugin.installations)
                if (installation.format() == format && installation.isBundleReference != true)
                    if (auto resolved = resolvedText(installation.path))
                        installationPaths.insert(*resolved);
        std::vector<FLStudioPreset> classMatches, otherMatches;
        const auto pass = [&](const std::vector<fs::path>& files, bool first) {
            for (const fs::path& file : files) {
                if (!presetFileUsable(file))
                    continue;
                const auto found = registration(file, !expected.empty());
                if (!found)
                    continue;
                if (!expected.empty() && found->cid) {
                    if (expected.count(*found->cid))
                        classMatches.push_back({file, format, found->sourceName});
                    continue;
                }
                if (found->vendor && ManufacturerSources::canonicalKey(*found->vendor) != makerKey)
                    continue;
                if (found->binaryPath && !installationPaths.empty()) {
                    if (!installationPaths.count(*found->binaryPath))
                        continue;
                    if (found->sourceName) {
                        if (passesNameTest(*found->sourceName))
                            otherMatches.push_back({file, format, found->sourceName});
                        continue;
                    }
                }
                if (first)
                    otherMatches.push_back({file, format, std::nullopt});
            }
        };
        pass(named, true);
        if (classMatches.empty() &&
            (!expected.empty() || (otherMatches.empty() && !installationPaths.empty())))
            pass(rest, false);
        const auto& result = classMatches.empty() ? otherMatches : classMatches;
        if (result.size() > 1)
            ambiguous();
        if (result.size() == 1)
            return result.front();
    }
    throw DAWInsertError::unavailable(
        "Im Plugin-Scan von FL Studio fehlt ein passender Effekt für «" + plugin.name +
        "». Öffne in FL «Options → Manage plugins», klicke auf «Find installed plugins» "
        "und anschliessend in Vellumo erneut auf «Einsetzen».");
}

bool FLStudioPresetCatalog::pickerFinds(const std::string& query, const std::string& name) {
    const std::string wanted = Plugin::normalized(query);
    const std::string have = Plugin::normalized(name);
    std::size_t next = 0;
    for (char c : have)
        if (next < wanted.size() && c == wanted[next])
            ++next;
    return next == wanted.size();
}

std::vector<fs::path> FLStudioPresetCatalog::pickerMatches(const std::string& query,
                                                           const fs::path& database) {
    std::vector<fs::path> found;
    std::size_t count = 0;
    for (const char* rootName : {"Effects", "Generators"}) {
        const fs::path root = database / rootName;
        std::error_code error;
        if (!fs::exists(root, error))
            continue;
        bool failed = false;
        std::optional<files::DirectoryWalk> walk;
        try {
            walk.emplace(root, [&](const fs::path&, std::error_code) { failed = true; });
        } catch (const files::FileError&) {
            ambiguous();
        }
        while (const files::DirectoryWalk::Item* item = walk->next()) {
            if (failed)
                ambiguous();
            if (++count > maxPickerEntries)
                ambiguous();
            using WalkKind = files::DirectoryWalk::Kind;
            if (item->kind == WalkKind::unknown)
                ambiguous();
            const bool isPreset = lowerExtension(item->path) == "fst";
            if (item->kind == WalkKind::symbolicLink) {
                std::error_code linkError;
                if (isPreset || fs::is_directory(item->path, linkError))
                    ambiguous();
                continue;
            }
            if (item->kind == WalkKind::regularFile && isPreset &&
                pickerFinds(query, item->path.stem().string()))
                found.push_back(item->path);
        }
        if (failed)
            ambiguous();
    }
    return found;
}

FLStudioPickerPreset FLStudioPresetCatalog::preparePicker(const FLStudioPreset& preset,
                                                          const fs::path& database) {
    bool tooLarge = false;
    const std::string bytes = readFile(preset.url, maxPresetBytes, tooLarge);
    if (tooLarge)
        ambiguous();
    const std::string query = preset.name();
    if (Plugin::normalized(query).empty())
        ambiguous();
    if (holdsControlCharacters(query))
        throw DAWInsertError::unavailable(controlCharacterMessage());
    const auto found = pickerMatches(query, database);
    if (found.size() == 1) {
        bool large = false;
        if (found.front().stem().string() == query &&
            readFile(found.front(), maxPresetBytes, large) == bytes && !large)
            return {found.front(), query, false, bytes};
        ambiguous();
    }
    if (found.size() > 1)
        ambiguous();
    const fs::path folder = files::resolvedPath(database).value_or(database) / pickerFolder;
    fs::create_directories(folder);
    if (files::resolvedPath(folder) != standardized(folder))
        throw DAWInsertError(Kind::changed);
    const fs::path target = folder / (query + ".fst");
    fs::copy_file(preset.url, target, fs::copy_options::none);
    FLStudioPickerPreset picker{target, query, true, bytes};
    try {
        validatePicker(picker, database);
    } catch (...) {
        cleanupPicker(picker);
        throw;
    }
    return picker;
}

void FLStudioPresetCatalog::validatePicker(const FLStudioPickerPreset& picker, const fs::path& database) {
    const auto found = pickerMatches(picker.query, database);
    if (found.size() != 1 || standardized(found.front()) != standardized(picker.url))
        ambiguous();
    bool tooLarge = false;
    if (readFile(picker.url, maxPresetBytes, tooLarge) != picker.bytes || tooLarge)
        ambiguous();
}

void FLStudioPresetCatalog::cleanupPicker(const FLStudioPickerPreset& picker) {
    if (!picker.created)
        return;
    std::error_code error;
    const fs::file_status status = fs::symlink_status(picker.url, error);
    if (error || !fs::is_regular_file(status))
        return;
    try {
        bool tooLarge = false;
        if (readFile(picker.url, maxPresetBytes, tooLarge) != picker.bytes || tooLarge)
            return;
    } catch (const std::exception&) {
        return;
    }
    fs::remove(picker.url, error);
}

} // namespace qel
