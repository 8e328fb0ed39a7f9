/*
 * Builds a library of eight plug-ins, writes it, opens a store on it and hands out queries over
 * that store. A test adjusts the value from library() if it needs to, passes it to openWith(),
 * then changes the state or the settings and asks query() for lists. Opening must come first,
 * because query() dereferences the store. The state and settings members are shared by the queries
 * of one test, and names() turns their results into text for comparison.
 */
#pragma once
// A store over a small library the window's queries can tell apart: makers, formats, categories,
// sub-types, a system component, a hidden and an archived plug-in; plus the window's state and
// settings.

#include "Orrelin/MainWindow/Content/ContentViewSettings.h"
#include "Orrelin/MainWindow/Content/ContentViewState.h"
#include "Orrelin/MainWindow/Content/LibraryQuery.h"
#include "Orrelin/Store/StoreFixture.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace qel::test {

inline Plugin pluginIn(const std::string& name, const std::string& maker, const std::string& category,
                       std::initializer_list<PluginFormat> formats = {PluginFormat::au}) {
    Plugin plugin;
    plugin.id = Plugin::identity(name, maker);
    plugin.name = name;
    plugin.manufacturer = maker;
    // One installation per format, with the same bundle identifier and a path that differs by
    // format, so a plug-in in two formats is still one plug-in.
    for (auto f : formats)
        plugin.installations.emplace_back("/Library/Audio/Plug-Ins/" + rawValue(f) + "/" + name, f, "1.0",
                                          "com.test." + Plugin::normalized(name),
                                          std::vector<std::string>{"arm64"});
    plugin.category = category;
    plugin.categories = std::vector<std::string>{category};
    return plugin;
}

class LibraryWindowTest : public StoreTest {
protected:
    Plugin compressor =
        pluginIn("Smooth Compressor", "Acme", "Dynamik", {PluginFormat::au, PluginFormat::vst3});
    Plugin limiter = pluginIn("Brick Limiter", "Acme", "Dynamik", {PluginFormat::aax});
    Plugin parametric = pluginIn("Clean Parametric EQ", "Beta Audio", "EQ", {PluginFormat::vst3});
    Plugin hall = pluginIn("Big Hall", "Beta Audio", "Reverb", {PluginFormat::au, PluginFormat::aax});
    Plugin echo = pluginIn("Tape Echo", "Zeta", "Delay", {PluginFormat::vst});
    Plugin system = pluginIn("ASAF Renderer", "Apple", "Effekt");
    Plugin hidden = pluginIn("Hidden Verb", "Zeta", "Reverb");
    Plugin archived = pluginIn("Archived Drive", "Zeta", "Distortion");

    Library library() const {
        Library l;
        // Stored in an order that is sorted neither by name nor by maker, so a list that skipped
        // its sorting is noticed. Details exist just for the two plug-ins with a visibility of
        // their own; the others rely on the defaults.
        l.plugins = {compressor, limiter, parametric, hall, echo, system, hidden, archived};
        l.details[hidden.id].visibility = LibraryVisibility::hidden;
        l.details[archived.id].visibility = LibraryVisibility::archived;
        return l;
    }

    Store& openWith(const Library& l) {
        // The file has to exist before the store opens and reads it; settling afterwards lets
        // pending work finish before a test looks at the store.
        writeLibrary(l);
        Store& s = open();
        settle();
        return s;
    }

    LibraryQuery query() { return LibraryQuery(state, view, *store); }

    static std::vector<std::string> names(const PluginRefs& plugins) {
        std::vector<std::string> out;
        for (const auto* p : plugins)
            out.push_back(p->name);
        return out;
    }

    ContentViewSettings view{settings};
    ContentViewState state;
};

} // namespace qel::test
