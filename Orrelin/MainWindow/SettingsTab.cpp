#include "Orrelin/MainWindow/SettingsTab.h"

namespace qel {

namespace {

struct Row {
    std::string raw;
    std::string symbol;
};

const std::array<Row, 5>& rows() {
    static const std::array<Row, 5> table{{
        {"Allgemein", "slider.horizontal.3"},
        {"DAW & iLok", "pianokeys"},
        {"Schnellsuche", "keyboard"},
        {"Scans & Bilder", "photo.on.rectangle"},
        {"Software-Updates", "key"},
    }};
    return table;
}

} // namespace

const std::string& rawValue(SettingsTab tab) { return rows()[static_cast<std::size_t>(tab)].raw; }

std::optional<SettingsTab> settingsTabFromRaw(std::string_view raw) {
    for (auto tab : allSettingsTabs)
        if (rawValue(tab) == raw)
            return tab;
    return std::nullopt;
}

const std::string& settingsTab::symbol(SettingsTab tab) { return rows()[static_cast<std::size_t>(tab)].symbol; }

} // namespace qel
