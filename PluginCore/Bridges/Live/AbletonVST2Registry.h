#pragma once
// The VST2 records that Live's own plug-in database holds for a library plug-in, read read-only
// and kept only when the module on disk is still the one Live scanned.

#include "PluginCore/Model/Plugin.h"
#include "PluginCore/Support/Json.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qel {

struct AbletonVST2Registry {
    struct Record {
        std::string name;
        std::string vendor;
        std::string device_id;
        std::string module_path;
        std::string module_fingerprint;

        // What the prepare and insert requests carry.
        std::map<std::string, std::string> fields() const;
        json::Value fieldsJson() const;
        // All five equal; an absent optional argument never is.
        bool identifies(std::string_view name, std::string_view vendor,
                        const std::optional<std::string>& deviceID,
                        const std::optional<std::string>& modulePath,
                        const std::optional<std::string>& fingerprint) const;

        bool operator==(const Record&) const = default;
    };

    // Below the home folder given (the user's when absent).
    static std::filesystem::path databaseURL(const std::optional<std::filesystem::path>& home = std::nullopt);
    static std::vector<std::filesystem::path>
    moduleRoots(const std::optional<std::filesystem::path>& home = std::nullopt);

    // Never fails: every problem gives an empty list.
    static std::vector<Record> records(const Plugin& plugin, const std::filesystem::path& database,
                                       const std::vector<std::filesystem::path>& roots);
    static std::optional<Record> revalidated(const Record& record, const Plugin& plugin,
                                             const std::filesystem::path& database,
                                             const std::vector<std::filesystem::path>& roots);

    // "size:mtime" of the bundle's executable in lower-case hexadecimal; absent when unreadable.
    static std::optional<std::string> currentFingerprint(const std::filesystem::path& bundle);
    // "device:vst:audiofx:" and a non-zero number that fits 32 bits, signed or unsigned.
    static bool validAudioEffectID(std::string_view text);
};

} // namespace qel
