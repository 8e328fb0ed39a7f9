#pragma once
// The library window's model over the small test library with two deactivated plug-ins and a
// stand-in for the file move: it moves the named plug-in between the plug-in list and the
// deactivated list as the real move would, or refuses with a problem, or keeps the plug-in (as
// when other formats of it stay), and records what it was asked.

#include "ContentViewFixture.h"

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace qel::test {

struct RecordedMove {
    PluginFilePlacement placement;
    std::set<std::string> expecting;
    std::string name;
};

class SheetsTest : public ContentViewTest {
protected:
    Plugin oldVerb = pluginIn("Old Verb", "Legacy", "Reverb");
    Plugin oldComp = pluginIn("Old Comp", "Legacy", "Dynamik");

    void fakeMoves() {
        services.movePlacement = [this](Store& s, PluginFilePlacement placement,
                                        std::set<std::string> expecting,
                                        std::string name) -> QCoro::Task<bool> {
            moves.push_back({placement, expecting, name});
            if (refuse) {
                s.notices().setError("Die Datei liegt nicht mehr am erwarteten Ort.");
                co_return false;
            }
            if (keepPlugin)
                co_return true;
            Library l = s.document().library();
            auto disabled = l.disabledPlugins.value_or(std::vector<Plugin>{});
            auto& from = placement.isDisabled ? disabled : l.plugins;
            auto& to = placement.isDisabled ? l.plugins : disabled;
            const auto found =
                std::find_if(from.begin(), from.end(), [&](const Plugin& p) { return p.name == name; });
            if (found != from.end()) {
                to.push_back(*found);
                from.erase(found);
            }
            l.disabledPlugins = disabled;
            s.document().setLibrary(l);
            co_return true;
        };
    }

    ContentViewModel& shown() {
        fakeMoves();
        Library l = library();
        l.disabledPlugins = std::vector<Plugin>{oldVerb, oldComp};
        auto& m = make(l);
        m.appear();
        advance(0.1);
        return m;
    }

    static PluginPlacementRequest request(const Plugin& plugin, bool disabled) {
        PluginPlacementRequest r;
        r.memberIDs = {plugin.id};
        r.memberNames = {plugin.name};
        r.name = plugin.name;
        r.placement.activeRoot = "/Library/Audio/Plug-Ins/Components";
        r.placement.disabledRoot = "/Library/Audio/Plug-Ins/Components (Unused)";
        r.placement.active = r.placement.activeRoot / (plugin.name + ".component");
        r.placement.disabled = r.placement.disabledRoot / (plugin.name + ".component");
        r.placement.isDisabled = disabled;
        return r;
    }

    std::vector<RecordedMove> moves;
    bool refuse = false;
    bool keepPlugin = false;
};

} // namespace qel::test
