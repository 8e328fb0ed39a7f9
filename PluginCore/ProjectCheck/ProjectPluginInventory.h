#pragma once
// The plug-ins a project uses and what the check against the library found: one form for every
// reader (DAW projects, plug-in lists, pasted names), the matching and the reports.

#include "PluginCore/Model/Plugin.h"
#include "PluginCore/Support/Json.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qel {

struct ProjectPluginInventory {
    ProjectPluginInventory() = delete;

    // The format a reference names; the first six raw values are those of PluginFormat.
    enum class Format { au, vst, vst3, aax, logic, reaper, clap, jsfx, host, unknown };
    static const std::vector<Format>& allFormats();
    static const std::string& rawValue(Format format);
    // Exactly the ten raw values, case-sensitive.
    static std::optional<Format> formatFromRaw(std::string_view raw);

    enum class Status { missing, disabled, review, installed };
    static const std::vector<Status>& allStatuses();
    static const std::string& rawValue(Status status);
    // "Fehlt im Inventar", "Deaktiviert", "Zu prüfen", "Vorhanden".
    static const std::string& title(Status status);
    static std::optional<Status> statusFromRaw(std::string_view raw);

    // Audio Unit type, sub-type and manufacturer codes (first character in the highest byte).
    struct AUIdentity {
        std::uint32_t type = 0, subtype = 0, manufacturer = 0;
        bool operator==(const AUIdentity&) const = default;
    };

    struct Reference {
        std::string name;
        Format format = Format::unknown;
        std::optional<std::string> classID;
        std::optional<AUIdentity> audioUnit;
        std::optional<int> occurrences;
        bool reviewIfUnmatched = false;

        // "<format>|<class id>", else "<format>|<normalised name>" without Audio Unit codes, else
        // "AU|<type>|<subtype>|<manufacturer>" whatever the format.
        std::string id() const;
        bool operator==(const Reference&) const = default;
    };

    struct Project {
        // References of one id fold into the first (counts summed, none when either has none),
        // then sorted by name in Finder order, ties by id.
        Project(std::string title, std::string source, std::vector<Reference> references, int unreadable,
                std::optional<std::string> coverage);
        // The values as given, without merging (what a stored project decodes to).
        static Project unmerged(std::string title, std::string source, std::vector<Reference> references,
                                int unreadable, std::optional<std::string> coverage);

        std::string title;
        std::string source;
        std::vector<Reference> references;
        int unreadable = 0;
        std::optional<std::string> coverage;

        // The sum of all counts; none with unreadable entries or a reference without count.
        std::optional<long long> totalOccurrences() const;
        bool operator==(const Project&) const = default;

    private:
        Project() = default;
    };

    struct Entry {
        Reference reference;
        Status status = Status::missing;
        std::string note;
        std::string id() const { return reference.id(); }
        bool operator==(const Entry&) const = default;
    };

    struct Report {
        Project project;
        std::vector<Entry> entries;
        int count(Status status) const;
        // "12 Plugins · 9 vorhanden · 2 fehlend · 1 zu prüfen · 3 Einträge unlesbar".
        std::string summary() const;
    };

    // Two reports row by row: what only A has, only B has, and both.
    struct Difference {
        struct Pair {
            std::string id;
            std::optional<Entry> a;
            std::optional<Entry> b;
            Reference reference;
        };
        Difference(const Report& a, const Report& b);
        std::vector<Pair> rows;
        bool isPartial = false;
        std::vector<Pair> onlyA() const;
        std::vector<Pair> onlyB() const;
        std::vector<Pair> common() const;
    };

    // Upper-cased, "-", "{" and "}" removed; the result when exactly 32 hexadecimal digits remain.
    static std::optional<std::string> canonicalID(std::optional<std::string_view> value);

    // Every reference against the active and the deactivated plug-ins; never fails.
    static Report inspect(const Project& project, const std::vector<Plugin>& installed,
                          const std::vector<Plugin>& disabled);

    // The stored form: absent values left out; decoding throws json::JsonError and never merges.
    static json::Value encode(const AUIdentity& identity);
    static json::Value encode(const Reference& reference);
    static json::Value encode(const Project& project);
    static AUIdentity decodeAUIdentity(const json::Value& value);
    static Reference decodeReference(const json::Value& value);
    static Project decodeProject(const json::Value& value);
};

} // namespace qel
