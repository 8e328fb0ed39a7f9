#pragma once
// A store over a library as a scan leaves it, with what the sidebar lists: several makers (one a
// favourite), every format, an Intel-only plug-in, a system component, a hidden and an archived
// plug-in, favourites, deactivated plug-ins, two folders (one holding an id no longer in the
// library) and two saved searches. The window's state and bindings live here too.

#include "../LibraryWindowFixture.h"
#include "Orrelin/MainWindow/Sidebar/SidebarNavigation.h"

#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace qel::test {

class SidebarTest : public LibraryWindowTest {
protected:
    Plugin legacy = [] {
        Plugin p = pluginIn("Old Phaser", "Zeta", "Modulation", {PluginFormat::vst});
        p.installations.front().architectures = {"x86_64"};
        return p;
    }();
    Plugin proQ =
        pluginIn("Pro-Q 3", "FabFilter", "EQ", {PluginFormat::aax, PluginFormat::vst3, PluginFormat::au});
    Plugin proC = pluginIn("Pro-C 2", "FabFilter", "Dynamik", {PluginFormat::aax, PluginFormat::vst3});

    Library scanned() const {
        Library l = library();
        l.plugins.push_back(legacy);
        l.plugins.push_back(proQ);
        l.plugins.push_back(proC);
        l.details[proQ.id].favorite = true;
        l.details[hall.id].favorite = true;
        // A favourite that is hidden does not count among the visible favourites.
        l.details[hidden.id].favorite = true;
        l.disabledPlugins = std::vector<Plugin>{pluginIn("Gone Gate", "Acme", "Dynamik"),
                                                pluginIn("Gone Verb", "Acme", "Reverb")};
        l.folders =
            std::vector<PluginFolder>{PluginFolder("F-mix", "Mix Bus", {proQ.id, proC.id, "removed-id"}),
                                      PluginFolder("F-voc", "Vocals", {hall.id})};
        PluginSearchCriteria dyn;
        dyn.categories = {"Dynamik"};
        PluginSearchCriteria comp;
        comp.query = "comp";
        l.savedSearches =
            std::vector<SavedPluginSearch>{{"S-dyn", "Dynamik AAX", dyn}, {"S-comp", "Kompressoren", comp}};
        l.favoriteManufacturers = std::vector<std::string>{ManufacturerCatalog::key("Zeta", {})};
        return l;
    }

    SidebarBindings bindings() {
        return {{[this] { return state.section; }, [this](const std::string& v) { state.section = v; }},
                {[this] { return tool; }, [this](const std::optional<WorkspaceTool>& v) { tool = v; }},
                {[this] { return state.manufacturerSearch; },
                 [this](const std::string& v) { state.manufacturerSearch = v; }}};
    }

    SidebarActions actions() {
        SidebarActions a;
        a.bindStore(*store);
        a.clearSearchForAll = [this] { ++clears; };
        a.openLibraryHealth = [this] { ++healthWindows; };
        a.openFolderEditor = [this](std::optional<std::string> id, std::vector<std::string> ids,
                                    std::string name) {
            folderEditor = std::make_tuple(std::move(id), std::move(ids), std::move(name));
        };
        a.editSavedSearch = [this](const SavedPluginSearch& s) { searchEditor = s; };
        a.currentCriteria = [this] { return query().criteria(state.search); };
        return a;
    }

    SidebarInput input() { return SidebarInput::from(query(), view); }

    SidebarNavigation navigation() {
        SidebarNavigation n(bindings(), actions());
        n.setInput(input());
        return n;
    }

    static std::optional<std::size_t> indexOf(const SidebarNavigation& n, const std::string& key) {
        for (std::size_t i = 0; i < n.rows().size(); ++i)
            if (n.rows()[i].key == key)
                return i;
        return std::nullopt;
    }
    static std::optional<std::size_t> indexOf(const SidebarNavigation& n, SidebarRowKind kind) {
        for (std::size_t i = 0; i < n.rows().size(); ++i)
            if (n.rows()[i].kind == kind)
                return i;
        return std::nullopt;
    }

    std::optional<WorkspaceTool> tool;
    int clears = 0;
    int healthWindows = 0;
    std::optional<std::tuple<std::optional<std::string>, std::vector<std::string>, std::string>> folderEditor;
    std::optional<SavedPluginSearch> searchEditor;
};

} // namespace qel::test
