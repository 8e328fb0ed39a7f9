#pragma once
// Fender Studio Pro's own plug-in catalogue: the class id and name under which Studio Pro knows a
// library plug-in, read from its settings files for the running process's architecture, in the
// format order VST3, AU, VST2, honouring the visibility set in Studio Pro's plug-in manager.

#include "PluginCore/Bridges/Cubase/CubasePluginCatalog.h"
#include "PluginCore/Model/Plugin.h"
#include "PluginCore/Model/PluginFormat.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qel {

class StudioProCatalogParser {
public:
    struct Entry {
        std::string cid;
        std::string name;
        bool operator==(const Entry&) const = default;
    };

    static constexpr std::uint32_t arm64 = 0x0100000C;
    static constexpr std::uint32_t x86_64 = 0x01000007;
    static constexpr std::uintmax_t maxFileBytes = 16'000'000;

    // Throws DAWInsertError or the file system's error.
    static Entry entry(const Plugin& plugin, std::uint32_t hostArchitecture,
                       const std::filesystem::path& settings);

    explicit StudioProCatalogParser(PluginFormat format) : format_(format) {}

    // Reads one catalogue document without external entities; false when it does not parse.
    bool parse(std::string_view data);
    void startElement(std::string_view name,
                      const std::map<std::string, std::string, std::less<>>& attributes);
    void endElement(std::string_view name);

    PluginFormat format() const { return format_; }
    const std::vector<CubasePluginEntry>& entries() const { return entries_; }

    // "{TYPE-SUBL-SUBH-M0M1-M2M3 42414C4B}": the GUID Studio Pro lists an Audio Unit under.
    static std::optional<std::string> audioUnitID(const Plugin& plugin);

private:
    struct Current {
        std::string id, name, vendor;
    };
    PluginFormat format_;
    std::optional<Current> current_;
    std::vector<CubasePluginEntry> entries_;
};

} // namespace qel
