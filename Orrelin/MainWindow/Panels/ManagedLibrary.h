#pragma once
// The sections "disabledPlugins" and "hiddenPlugins": the list of deactivated or hidden plug-ins,
// which turns into the full detail view of one of them while the selection names a listed plug-in.
// The selection is the window's (one per kind); the back button and the list's open are the only
// transitions.

#include "Orrelin/PluginInspector/PluginInspector.h"
#include "Orrelin/StyleKit/Binding.h"
#include "PluginCore/Model/Plugin.h"
#include "PluginCore/Scanning/ScanMode.h"

#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qel {

struct Library;
class Store;

enum class ManagedPluginKind { disabled, hidden };

// What the detail view's inspector hands back to the main window.
struct ManagedLibraryActions {
    std::function<void(const std::string& manufacturer)> browseManufacturer;
    std::function<void(const std::string& category)> browseCategory;
    std::function<void(ScanMode mode, const std::vector<std::string>& pluginIDs)> retakeArtwork;
};

class ManagedLibrary {
public:
    // Deactivated: the library's deactivated list as stored. Hidden: the active list's plug-ins
    // hidden in the browser (with system components unless they are shown); never archived ones.
    static std::vector<Plugin> items(ManagedPluginKind kind, const Library& library, bool showSystem);
    // The listed plug-in the selection names; none shows the list.
    static std::optional<Plugin> shown(const std::vector<Plugin>& items,
                                       const std::optional<std::string>& selection);
    // The back button names the list it returns to.
    static QString backTitle(ManagedPluginKind kind);
    static constexpr const char* backSymbol = "chevron.left";

    ManagedLibrary(Store& store, ManagedPluginKind kind, Binding<std::optional<std::string>> selection,
                   std::function<bool()> showSystem, ManagedLibraryActions actions);

    ManagedPluginKind kind() const { return kind_; }
    std::vector<Plugin> items() const;
    std::optional<Plugin> shown() const;
    std::optional<std::string> selection() const { return selection_.get(); }

    void open(const std::string& pluginID) { selection_.set(pluginID); }
    void back() { selection_.set(std::nullopt); }

    // The detail view's inspector: its identity is the plug-in id, so another plug-in gets a
    // fresh one; its actions lead to the main window's.
    PluginInspectorInputs inspectorInputs(const Plugin& plugin) const;

private:
    Store& store_;
    ManagedPluginKind kind_;
    Binding<std::optional<std::string>> selection_;
    std::function<bool()> showSystem_;
    ManagedLibraryActions actions_;
};

} // namespace qel
