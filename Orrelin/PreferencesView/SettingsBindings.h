#pragma once
// What the settings panel shares with the main window's state: the selected tab, the DAW the setup
// guide shows and its step, and the way back to the library.

#include "Orrelin/PreferencesView/SettingsTab.h"
#include "Orrelin/StyleKit/Binding.h"
#include "PluginCore/Model/DAWTarget.h"

#include <functional>
#include <optional>

namespace qel {

struct SettingsBindings {
    Binding<SettingsTab> tab;
    Binding<std::optional<DAWTarget>> daw;
    Binding<int> step;
    // The main window's back-to-library action.
    std::function<void()> openLibrary;
};

} // namespace qel
