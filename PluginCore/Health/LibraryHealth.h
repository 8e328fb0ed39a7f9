#pragma once
// What stands in the way of the installed plug-ins in a DAW (copies, Intel-only binaries, the
// download mark, a VST2 beside its VST3, scanner warnings), and which plug-ins a folder of Live
// sets uses. Values in, values out; any thread.

#include "PluginCore/Model/Plugin.h"
#include "PluginCore/Model/PluginFormat.h"
#include "PluginCore/ProjectCheck/ProjectPluginInventory.h"
#include "PluginCore/Support/Json.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace qel {

struct LibraryHealth {
    LibraryHealth() = delete;

    struct Finding {
        enum class Kind { duplicate, intelOnly, quarantined, legacyVST2, warning };
        // In the order the window lists them.
        static const std::vector<Kind>& allCases();
        // The title, which is also the raw value.
        static const std::string& rawValue(Kind kind);
        // Exactly the five titles, letter case included.
        static std::optional<Kind> fromRaw(std::string_view raw);
        static const std::string& symbol(Kind kind);
        static const std::string& advice(Kind kind);

        std::string id;
        Kind kind = Kind::warning;
        // "<maker> · <name>".
        std::string plugin;
        PluginFormat format = PluginFormat::vst;
        std::vector<std::string> paths;
        std::optional<std::string> detail;
        bool operator==(const Finding&) const = default;
    };

    using QuarantineTest = std::function<bool(const std::string& path)>;

    // The findings of the installed plug-ins, sorted by label in Finder order (stable), each id once.
    // Reads only: the quarantine test per installation and the links of duplicate candidates.
    static std::vector<Finding> inspect(const std::vector<Plugin>& plugins,
                                        const QuarantineTest& quarantined = isQuarantined);

    // The extended attribute the operating system's download mark is kept in on this file system.
    static constexpr const char* quarantineAttribute = "user.com.apple.quarantine";
    // True when the file itself (a final link not followed) carries a non-empty download mark;
    // false on any error.
    static bool isQuarantined(const std::string& path);

    // The identity under which installations of one plug-in count as copies; none where it has none.
    static std::optional<std::string> installationIdentity(const Installation& installation);

    // ---- Which plug-ins a folder of Live sets uses

    struct AbletonUsage {
        struct Entry {
            ProjectPluginInventory::Entry requirement;
            int sets = 0;
            std::string id() const { return requirement.reference.id(); }
            bool operator==(const Entry&) const = default;
        };
        std::vector<Entry> entries;
        int scanned = 0;
        int failed = 0;
        int partial = 0;
        bool reachedLimit = false;
        int reused = 0;
        bool operator==(const AbletonUsage&) const = default;
    };

    // The per-set results of one run, kept as a file between runs.
    struct AbletonCache {
        // Identity and change state of one regular file, by lstat.
        struct Stamp {
            std::uint64_t identity = 0;
            std::int32_t device = 0;
            std::int64_t bytes = 0;
            std::array<std::int64_t, 2> modification{};
            std::array<std::int64_t, 2> change{};
            // None for a path that cannot be read or is no regular file.
            static std::optional<Stamp> of(const std::filesystem::path& file);
            bool operator==(const Stamp&) const = default;
        };
        struct CachedSet {
            Stamp stamp;
            std::vector<ProjectPluginInventory::Reference> references;
            int unreadable = 0;
            bool operator==(const CachedSet&) const = default;
        };

        int version = 1;
        // By the set's path as the walk produced it.
        std::map<std::string, CachedSet> files;

        // The compact JSON form; every key written.
        std::string encoded() const;
        // Every key required; throws json::JsonError for anything else.
        static AbletonCache decode(std::string_view text);
        bool operator==(const AbletonCache&) const = default;
    };

    struct AbletonRun {
        AbletonUsage usage;
        AbletonCache cache;
    };

    static constexpr int setLimit = 10'000;
    static constexpr long long referenceLimit = 300'000;
    static constexpr std::size_t distinctLimit = 100'000;

    // Walks the folder (hidden items, bundle folders and linked folders left out), counts the
    // references of every ".als" in any letter case, reusing a previous cache's record where the
    // set's stamp is unchanged, and inspects them against the plug-in lists. Throws CocoaFileError
    // (no such file, no permission) for the folder, the walk's std::filesystem::filesystem_error,
    // and platform::Cancelled once `stop` is requested.
    static AbletonRun scanAbletonFolder(const std::filesystem::path& folder,
                                        const std::vector<Plugin>& installed,
                                        const std::vector<Plugin>& disabled,
                                        const std::optional<AbletonCache>& previous,
                                        std::stop_token stop = {});
    static AbletonUsage scanAbletonFolder(const std::filesystem::path& folder,
                                          const std::vector<Plugin>& installed,
                                          const std::vector<Plugin>& disabled);

    // A folder the walk treats as one file: its name ends in a bundle extension (any letter case).
    static bool isPackage(std::string_view name);
};

} // namespace qel
