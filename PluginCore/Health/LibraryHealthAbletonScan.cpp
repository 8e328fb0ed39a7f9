// The usage count over a folder of Live sets, with the per-set cache that spares re-reading.
#include "Platform/Cancelled.h"
#include "PluginCore/Health/LibraryHealth.h"
#include "PluginCore/ProjectCheck/ProjectPluginReader.h"
#include "PluginCore/Support/CocoaFileError.h"
#include "PluginCore/Support/Files.h"
#include "PluginCore/Support/Text.h"

#include <array>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

namespace qel {

namespace fs = std::filesystem;
using PPI = ProjectPluginInventory;

namespace {

// Existing, a folder (a link to one followed) and readable; the platform's file errors otherwise.
void requireReadableDirectory(const fs::path& folder) {
    struct stat status {};
    if (::stat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
        throw CocoaFileError(CocoaFileError::Code::fileReadNoSuchFile);
    if (::access(folder.c_str(), R_OK) != 0)
        throw CocoaFileError(CocoaFileError::Code::fileReadNoPermission);
}

struct Counted {
    PPI::Reference representative;
    int sets = 0;
};

// The same plug-ins recur from set to set; their ids (which fold the name) are worked out once.
class ReferenceIDs {
public:
    const std::string& operator()(const PPI::Reference& reference) {
        std::string key = PPI::rawValue(reference.format);
        key += '\0';
        key += reference.name;
        key += '\0';
        key += reference.classID.value_or("-");
        if (reference.audioUnit)
            key += '\0' + std::to_string(reference.audioUnit->type) + "|" +
                   std::to_string(reference.audioUnit->subtype) + "|" +
                   std::to_string(reference.audioUnit->manufacturer);
        auto [it, added] = ids_.try_emplace(std::move(key));
        if (added)
            it->second = reference.id();
        return it->second;
    }

private:
    std::unordered_map<std::string, std::string> ids_;
};

} // namespace

bool LibraryHealth::isPackage(std::string_view name) {
    static const std::array<std::string_view, 24> extensions{
        "app",       "appex", "bundle",     "component",     "vst",          "vst3",
        "aaxplugin", "clap",  "plugin",     "framework",     "kext",         "xpc",
        "prefpane",  "saver", "mdimporter", "qlgenerator",   "logicx",       "band",
        "rtfd",      "pkg",   "mpkg",       "photoslibrary", "musiclibrary", "dpbundle"};
    const auto dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0)
        return false;
    const std::string extension = text::asciiLowercased(name.substr(dot + 1));
    for (const auto e : extensions)
        if (e == extension)
            return true;
    return false;
}

std::optional<LibraryHealth::AbletonCache::Stamp>
LibraryHealth::AbletonCache::Stamp::of(const fs::path& file) {
    struct stat status {};
    if (::lstat(file.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    Stamp stamp;
    stamp.identity = static_cast<std::uint64_t>(status.st_ino);
    stamp.device = static_cast<std::int32_t>(status.st_dev);
    stamp.bytes = static_cast<std::int64_t>(status.st_size);
    stamp.modification = {static_cast<std::int64_t>(status.st_mtim.tv_sec),
                          static_cast<std::int64_t>(status.st_mtim.tv_nsec)};
    stamp.change = {static_cast<std::int64_t>(status.st_ctim.tv_sec),
                    static_cast<std::int64_t>(status.st_ctim.tv_nsec)};
    return stamp;
}

LibraryHealth::AbletonRun LibraryHealth::scanAbletonFolder(const fs::path& folder,
                                                           const std::vector<Plugin>& installed,
                                                           const std::vector<Plugin>& disabled,
                                                           const std::optional<AbletonCache>& previous,
                                                           std::stop_token stop) {
    requireReadableDirectory(folder);

    std::optional<fs::filesystem_error> walkError;
    std::optional<files::DirectoryWalk> walk;
    try {
        walk.emplace(folder, [&walkError](const fs::path& item, std::error_code error) {
            if (!walkError)
                walkError.emplace("Der Ordner konnte nicht durchsucht werden.", item, error);
        });
    } catch (const files::FileError&) {
        throw CocoaFileError(CocoaFileError::Code::fileReadNoSuchFile);
    }

    static const std::map<std::string, AbletonCache::CachedSet> none;
    const auto& old = previous && previous->version == 1 ? previous->files : none;

    std::unordered_map<std::string, Counted> table;
    ReferenceIDs ids;
    AbletonCache cache;
    AbletonUsage usage;
    long long total = 0;

    while (const files::DirectoryWalk::Item* item = walk->next()) {
        if (walkError)
            break;
        if (stop.stop_requested())
            throw platform::Cancelled();
        using Kind = files::DirectoryWalk::Kind;
        if (item->kind == Kind::directory) {
            // A bundle is one file to the user: its contents are not theirs to hold sets.
            if (isPackage(item->path.filename().string()))
                walk->skipDescendants();
            continue;
        }
        if (ProjectPluginReader::extension(item->path) != "als")
            continue;
        if (item->kind != Kind::regularFile && item->kind != Kind::unknown)
            continue;
        const auto stamp = AbletonCache::Stamp::of(item->path);
        if (!stamp)
            continue;
        if (usage.scanned + usage.failed > setLimit - 1) {
            usage.reachedLimit = true;
            break;
        }

        const std::string path = item->path.string();
        std::vector<PPI::Reference> references;
        int unreadable = 0;
        bool reused = false;
        if (const auto cached = old.find(path); cached != old.end() && cached->second.stamp == *stamp) {
            references = cached->second.references;
            unreadable = cached->second.unreadable;
            reused = true;
        } else {
            try {
                auto project = ProjectPluginReader::read(item->path);
                references = std::move(project.references);
                unreadable = project.unreadable;
            } catch (const std::exception&) {
                ++usage.failed;
                continue;
            }
            // A set saved while it was read may mix two versions: it counts as unreadable.
            if (AbletonCache::Stamp::of(item->path) != stamp) {
                ++usage.failed;
                continue;
            }
        }

        const auto count = static_cast<long long>(references.size());
        if (total + count > referenceLimit) {
            usage.reachedLimit = true;
            break;
        }
        total += count;
        ++usage.scanned;
        if (reused)
            ++usage.reused;
        if (unreadable > 0)
            ++usage.partial;
        for (const auto& reference : references) {
            auto [it, added] = table.try_emplace(ids(reference), Counted{reference, 0});
            ++it->second.sets;
        }
        cache.files.insert_or_assign(path,
                                     AbletonCache::CachedSet{*stamp, std::move(references), unreadable});
        if (table.size() > distinctLimit) {
            usage.reachedLimit = true;
            break;
        }
    }
    if (walkError)
        throw *walkError;
    requireReadableDirectory(folder);

    std::vector<PPI::Reference> representatives;
    representatives.reserve(table.size());
    for (const auto& [id, counted] : table)
        representatives.push_back(counted.representative);
    const PPI::Project project("Ableton Live", "Projektordner", std::move(representatives), 0, std::nullopt);
    const auto report = PPI::inspect(project, installed, disabled);
    usage.entries.reserve(report.entries.size());
    for (const auto& entry : report.entries)
        if (const auto it = table.find(entry.reference.id()); it != table.end())
            usage.entries.push_back(AbletonUsage::Entry{entry, it->second.sets});
    return AbletonRun{std::move(usage), std::move(cache)};
}

LibraryHealth::AbletonUsage LibraryHealth::scanAbletonFolder(const fs::path& folder,
                                                             const std::vector<Plugin>& installed,
                                                             const std::vector<Plugin>& disabled) {
    return scanAbletonFolder(folder, installed, disabled, std::nullopt).usage;
}

} // namespace qel
