#pragma once
// What one scan run does: take stock only, photograph plug-in interfaces, or research on the web.

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace qel {

// Declaration order is the order of the scan setup's list of modes.
enum class ScanMode { hybrid, web, plugins, aax, inventory, prices, texts, info };

inline constexpr std::array<ScanMode, 8> allScanModes{
    ScanMode::hybrid,    ScanMode::web,    ScanMode::plugins, ScanMode::aax,
    ScanMode::inventory, ScanMode::prices, ScanMode::texts,   ScanMode::info};

const std::string& rawValue(ScanMode mode);
// Exact, case-sensitive match of a raw value.
std::optional<ScanMode> scanModeFromRaw(std::string_view raw);

const std::string& title(ScanMode mode);
const std::string& explanation(ScanMode mode);
const std::string& startTitle(ScanMode mode);
// The run opens plug-ins to photograph them.
bool loadsPlugins(ScanMode mode);
// The run changes only public metadata, no pictures.
bool metadataOnly(ScanMode mode);
// The run researches on the makers' web sites.
bool usesWeb(ScanMode mode);

} // namespace qel
