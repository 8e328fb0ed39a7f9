#include "Orrelin/PreferencesView/SettingsTab.h"

#include <cstddef>

namespace qel {

namespace {

struct Entry {
    std::string title;
    std::string symbol;
};

const std::array<Entry, 5>& entries() {
    static const std::array<Entry, 5> table{{
        {"Allgemein", "slider.horizontal.3"},
        {"DAW & iLok", "pianokeys"},
        {"Schnellsuche", "keyboard"},
        {"Scans & Bilder", "photo.on.rectangle"},
        {"Updates", "key"},
    }};
    return table;
}

} // namespace

const std::string& rawValue(SettingsTab tab) {
    return entries()[static_cast<std::size_t>(tab)].title;
}

std::optional<SettingsTab> settingsTabFromRaw(std::string_view raw) {
    for (auto tab : allSettingsTabs)
        if (rawValue(tab) == raw)
            return tab;
    return std::nullopt;
}

const std::string& symbol(SettingsTab tab) {
    return entries()[static_cast<std::size_t>(tab)].symbol;
}

} // namespace qel
