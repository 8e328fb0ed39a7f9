#pragma once
// The tabs of the settings page in the library window's workspace; the raw value is the title.

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace qel {

enum class SettingsTab { general, setup, quick, scans, updates };

inline constexpr std::array<SettingsTab, 5> allSettingsTabs{SettingsTab::general, SettingsTab::setup,
                                                            SettingsTab::quick, SettingsTab::scans,
                                                            SettingsTab::updates};

// "Allgemein", "DAW & iLok", "Schnellsuche", "Scans & Bilder", "Software-Updates".
const std::string& rawValue(SettingsTab tab);
std::optional<SettingsTab> settingsTabFromRaw(std::string_view raw);

namespace settingsTab {
inline const std::string& title(SettingsTab tab) { return rawValue(tab); }
inline std::optional<SettingsTab> fromRaw(std::string_view raw) { return settingsTabFromRaw(raw); }
// The system symbol name shown beside the title.
const std::string& symbol(SettingsTab tab);
} // namespace settingsTab

} // namespace qel
