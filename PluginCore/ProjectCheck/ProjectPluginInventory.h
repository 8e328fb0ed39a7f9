#pragma once
// The plug-ins a project uses, checked against the library. For now the one form of VST3 class ids.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qel {

struct ProjectPluginInventory {
    // The plug-in formats a project names; only AAX is read so far.
    enum class Format { aax };
    static const std::string& title(Format format);

    // Audio Unit type, sub-type and manufacturer codes.
    struct AUIdentity {
        std::uint32_t type = 0, subType = 0, manufacturer = 0;
        bool operator==(const AUIdentity&) const = default;
    };

    struct Reference {
        std::string name;
        Format format = Format::aax;
        std::optional<std::string> classID;
        std::optional<AUIdentity> audioUnit;
        std::optional<int> occurrences;
        bool reviewIfUnmatched = false;

        // Format and class id, else Audio Unit identity, else the normalised name.
        std::string id() const;
        bool operator==(const Reference&) const = default;
    };

    struct Project {
        // References of one id are merged into the first (occurrences summed, none when either is
        // none), then ordered by name in Finder order.
        Project(std::string title, std::string source, std::vector<Reference> references, int unreadable,
                std::optional<std::string> coverage);

        std::string title;
        std::string source;
        std::vector<Reference> references;
        int unreadable = 0;
        std::optional<std::string> coverage;
        bool operator==(const Project&) const = default;
    };

    // Upper-cased, "-", "{" and "}" removed; the result when exactly 32 hexadecimal digits remain.
    static std::optional<std::string> canonicalID(std::optional<std::string_view> value);
};

} // namespace qel
