#pragma once
// The inventory of one Mac: a flat list of the plug-in formats installed there, built from the
// library, written to and read from a JSON file that travels to another Mac, and compared there
// row by row with the inventory of that Mac.

#include "PluginCore/Model/Plugin.h"
#include "PluginCore/Model/PluginFormat.h"
#include "PluginCore/Support/Date.h"

#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qel {

struct MacInventory {
    MacInventory() = delete;

    static constexpr std::size_t byteLimit = 8'000'000;
    static constexpr std::size_t entryLimit = 32'000;

    // One installed plug-in format on one Mac.
    struct Entry {
        std::string name;
        std::string manufacturer;
        // The format of the file on disk; a REAPER stock effect is a VST hosted by "REAPER".
        PluginFormat fileFormat = PluginFormat::vst;
        std::optional<std::string> hostFormat;
        std::optional<std::string> identifier;
        std::vector<std::string> versions;
        std::vector<std::string> architectures;

        // REAPER for a VST hosted by exactly "REAPER", else the file format.
        PluginFormat format() const;
        // The versions joined with ", "; "Version unbekannt" without any.
        std::string versionLabel() const;
        std::string architectureLabel() const;
        // Format, normalised maker and normalised name, joined by "|".
        std::string nameKey() const;
        // Format and identifier when there is one, else the name key.
        std::string key() const;

        bool operator==(const Entry&) const = default;
    };

    struct Snapshot {
        int schemaVersion = 1;
        std::string computer;
        Date scannedAt;
        // Distinct keys, in entry order, every list clean.
        std::vector<Entry> entries;

        bool operator==(const Snapshot&) const = default;
    };

    struct Difference {
        struct Row {
            // Raw values are the display texts.
            enum class Status { onlyA, onlyB, different, common, unverified };

            std::string id;
            std::optional<Entry> a;
            std::optional<Entry> b;
            // Paired without two equal identifiers.
            bool nameMatch = false;
            Status status = Status::onlyA;

            // The entry on Mac A when there is one, else the one on Mac B.
            const Entry& entry() const { return a ? *a : *b; }
            bool operator==(const Row&) const = default;
        };
        std::vector<Row> rows;
        bool operator==(const Difference&) const = default;
    };
    using Status = Difference::Row::Status;

    static constexpr std::array<Status, 5> allStatuses{Status::onlyA, Status::onlyB, Status::different,
                                                       Status::common, Status::unverified};
    static const std::string& rawValue(Status status);
    static std::optional<Status> statusFromRaw(std::string_view raw);

    // This Mac's inventory from the library's active plug-ins; never fails.
    static Snapshot snapshot(const std::string& computer, Date scannedAt,
                             const std::vector<Plugin>& installed);
    // The format-specific identity of an installation; none for Logic's own plug-ins and
    // installations without a bundle identifier.
    static std::optional<std::string> identifier(const Installation& installation, const Plugin& plugin);
    // Trimmed, empty texts dropped, distinct, in code-point order.
    static std::vector<std::string> clean(const std::vector<std::string>& texts);
    // One entry per key, lists united without placeholders, in entry order.
    static std::vector<Entry> merged(std::vector<Entry> entries);
    // Entry order: names in file-manager order, then keys in code-point order.
    static bool ordered(const Entry& a, const Entry& b);

    // The inventory in a file's bytes. Throws CocoaFileError (fileReadTooLarge above the byte
    // limit, fileReadCorruptFile for a failed check) or json::JsonError for what is no inventory.
    static Snapshot decode(std::string_view bytes);
    // The same for a regular file of at most the byte limit; the errors of ProjectInput::file
    // pass through.
    static Snapshot read(const std::filesystem::path& file);
    // The file: pretty-printed, keys sorted, the scan date as seconds since 2001.
    static std::string encode(const Snapshot& snapshot);
    // "Vellumo – Inventar – <computer>.json", every "/" of the name as "-".
    static std::string fileName(const std::string& computer);

    // "Apple Silicon", "Intel 64 Bit", ... sorted and joined with " + ", marked universal or as
    // needing Rosetta; "Architektur unbekannt" when empty.
    static std::string architectureLabel(const std::vector<std::string>& architectures);

    // One row per entry of Mac A, then the entries of Mac B without partner in entry order.
    static Difference compare(const Snapshot& a, const Snapshot& b);
};

} // namespace qel
