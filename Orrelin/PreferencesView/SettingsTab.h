#pragma once
// The five tabs of the settings panel in their order. The raw value is the tab's title; the main
// window holds the selected one.

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace qel {

enum class SettingsTab { general, setup, quick, scans, updates };

inline constexpr std::array<SettingsTab, 5> allSettingsTabs{
    SettingsTab::general, SettingsTab::setup, SettingsTab::quick, SettingsTab::scans, SettingsTab::updates};

// "Allgemein", "DAW & iLok", "Schnellsuche", "Scans & Bilder", "Updates".
const std::string& rawValue(SettingsTab tab);
// Exact, case-sensitive match of a raw value.
std::optional<SettingsTab> settingsTabFromRaw(std::string_view raw);
// The tab's system symbol name.
const std::string& symbol(SettingsTab tab);

namespace settingsTab {
inline const std::string& title(SettingsTab tab) {
    return rawValue(tab);
}
inline std::optional<SettingsTab> fromRaw(std::string_view raw) {
    return settingsTabFromRaw(raw);
}
inline const std::string& symbol(SettingsTab tab) {
    return qel::symbol(tab);
}
} // namespace settingsTab

} // namespace qel
