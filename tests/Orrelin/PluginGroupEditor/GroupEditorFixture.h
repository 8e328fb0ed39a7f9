#pragma once
// A store over a temporary library folder holding a small library for the group editor and the
// family label: two channel variants of one product, a few unrelated plug-ins, a hidden one and a
// system component.

#include "Orrelin/Store/StoreFixture.h"

#include <chrono>
#include <string>
#include <vector>

namespace qel::test {

class GroupEditorTest : public StoreTest {
protected:
    static Plugin systemComponent(const std::string& name) {
        Plugin plugin = makePlugin(name, "Apple");
        plugin.installations.front().isBundleReference = true;
        return plugin;
    }

    Library standardLibrary() const {
        Library library = libraryWith({mono, stereo, alpha, beta, gamma, hidden, system});
        PluginDetails hiddenDetails;
        hiddenDetails.visibility = LibraryVisibility::hidden;
        library.details[hidden.id] = hiddenDetails;
        return library;
    }

    Store& openWith(const Library& library, bool readOnly = false) {
        writeLibrary(library);
        return open(readOnly);
    }

    static std::vector<std::string> names(const std::vector<Plugin>& plugins) {
        std::vector<std::string> out;
        for (const auto& plugin : plugins)
            out.push_back(plugin.name);
        return out;
    }

    void advance(std::chrono::milliseconds time) {
        scheduler.advance(time);
        QCoreApplication::sendPostedEvents();
    }

    const Plugin mono = makePlugin("Celestial Mono");
    const Plugin stereo = makePlugin("Celestial Stereo");
    const Plugin alpha = makePlugin("Alpha Comp");
    const Plugin beta = makePlugin("Beta Verb");
    const Plugin gamma = makePlugin("Gamma Delay", "Other Audio");
    const Plugin hidden = makePlugin("Hidden Hall");
    const Plugin system = systemComponent("AUNetSend");
};

} // namespace qel::test
