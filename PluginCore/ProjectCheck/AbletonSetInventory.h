#pragma once
// The plug-ins of saved Ableton Live sets (".als": gzip-compressed XML): every distinct reference
// once, how many devices use it, and how many plug-in descriptors were unreadable. The set is
// decompressed in process and parsed as it streams, each within 64 MiB; nothing reaches the disk.

#include "PluginCore/Model/Plugin.h"
#include "PluginCore/Model/PluginFormat.h"

#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace qel {

struct AbletonSetInventory {
    AbletonSetInventory() = delete;

    static constexpr std::size_t maxBytes = 67'108'864;
    static constexpr std::size_t maxDepth = 160;

    struct Reference {
        std::string name;
        PluginFormat format = PluginFormat::vst;
        // VST3 only: 32 upper-case hexadecimal digits.
        std::optional<std::string> classID;
        bool operator==(const Reference&) const = default;
        auto operator<=>(const Reference&) const = default;
    };

    struct SetContents {
        std::vector<Reference> references;
        int unreadableDescriptors = 0;
        std::map<Reference, int> occurrences;
    };

    enum class Availability { identity, nameOnly, ambiguous, unmatched };
    struct Entry {
        Reference reference;
        Availability availability = Availability::unmatched;
        const Reference& id() const { return reference; }
    };

    class ReadError : public std::runtime_error {
    public:
        enum class Kind { tooLarge, invalid };
        explicit ReadError(Kind kind);
        Kind kind() const { return kind_; }

    private:
        Kind kind_;
    };

    // Blocks while it decompresses and parses. Throws ReadError, or std::filesystem::filesystem_error
    // for a file that cannot be found or read.
    static SetContents read(const std::filesystem::path& file);
    // Already decompressed Live set XML.
    static SetContents parseXML(std::string_view xml);
    static std::vector<Entry> compare(const std::vector<Reference>& references,
                                      const std::vector<Plugin>& plugins);
};

} // namespace qel
