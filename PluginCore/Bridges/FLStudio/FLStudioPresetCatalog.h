#pragma once
// FL Studio's plug-in database as the FL bridge uses it: the preset FL's plug-in scan registered for
// a library plug-in, and the picker preset in "Effects/QEL Orrelin" that makes a search in FL's
// plug-in picker find exactly that one entry. The picker folder is the only place written.

#include "PluginCore/Model/Plugin.h"
#include "PluginCore/Model/PluginFormat.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace qel {

struct FLStudioPreset {
    std::filesystem::path url;
    PluginFormat format = PluginFormat::vst3;
    std::optional<std::string> registeredName;

    std::string name() const { return url.stem().string(); }
    std::vector<std::string> confirmationNames() const;
    bool operator==(const FLStudioPreset&) const = default;
};

struct FLStudioPickerPreset {
    std::filesystem::path url;
    std::string query;
    bool created = false;
    std::string bytes;
    bool operator==(const FLStudioPickerPreset&) const = default;
};

struct FLStudioPresetCatalog {
    static constexpr const char* pickerFolder = "Effects/QEL Orrelin";

    // Throw DAWInsertError, or a file error (std::system_error / std::filesystem::filesystem_error).
    static FLStudioPreset match(const Plugin& plugin, const std::filesystem::path& database);
    static FLStudioPickerPreset preparePicker(const FLStudioPreset& preset,
                                              const std::filesystem::path& database);
    static void validatePicker(const FLStudioPickerPreset& picker, const std::filesystem::path& database);
    // Never throws.
    static void cleanupPicker(const FLStudioPickerPreset& picker);

    // The preset files a picker search for the query finds, in walk order.
    static std::vector<std::filesystem::path> pickerMatches(const std::string& query,
                                                            const std::filesystem::path& database);
    // Whether a search for `query` finds a preset named `name`.
    static bool pickerFinds(const std::string& query, const std::string& name);
    // A query the picker would take as a key press (line break, tab, other control characters).
    static bool holdsControlCharacters(const std::string& query);
    static const std::string& controlCharacterMessage();
};

} // namespace qel
