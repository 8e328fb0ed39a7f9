#pragma once
// Status dictionaries, replies and library plug-ins for the REAPER bridge's tests.

#include "PluginCore/Bridges/Reaper/ReaperProtocol.h"
#include "PluginCore/Model/Plugin.h"

#include <string>
#include <vector>

namespace qel::test::reaper {

struct Slot {
    std::string name, guid, tree;
};

// A complete, fresh status of the script for a normal track with these effects.
inline ReaperProtocol::Message status(double heartbeat, const std::vector<Slot>& slots = {}) {
    ReaperProtocol::Message s{
        {"protocol", "1"},
        {"bridge_revision", "2"},
        {"heartbeat", std::to_string(heartbeat)},
        {"instance", "I1"},
        {"project", "P1"},
        {"selected", "1"},
        {"track", "T1"},
        {"name", "Vox"},
        {"channels", "2"},
        {"kind", "track"},
        {"anchor_placement", "1"},
        {"stack_placement", "1"},
        {"stack_undo", "1"},
        {"extended_insert", "1"},
        {"bundled_vst_identity", "1"},
        {"vst3_shell_identity", "1"},
        {"stack_anchor", "none"},
        {"catalog_generation", "G1"},
    };
    std::string chain, tree;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        std::string stem = "slot." + std::to_string(i) + ".";
        s[stem + "name"] = slots[i].name;
        s[stem + "guid"] = slots[i].guid;
        s[stem + "tree"] = slots[i].tree;
        chain += (i ? "|" : "") + slots[i].guid;
        tree += (i ? "|" : "") + slots[i].tree;
    }
    s["count"] = std::to_string(slots.size());
    s["chain"] = chain;
    s["tree"] = tree;
    return s;
}

inline std::vector<Slot> slots(int count, const std::string& tag = "S") {
    std::vector<Slot> out;
    for (int i = 0; i < count; ++i)
        out.push_back({"VST3: Old " + std::to_string(i) + " (Maker)", "{" + tag + std::to_string(i) + "}",
                       "t" + std::to_string(i)});
    return out;
}

inline void put(ReaperProtocol::Message& into, const std::string& prefix,
                const ReaperProtocol::Message& from) {
    for (const auto& [k, v] : from)
        into[prefix + k] = v;
}

inline Installation installation(std::string path, PluginFormat format,
                                 std::optional<std::string> componentName = std::nullopt,
                                 std::optional<std::string> cid = std::nullopt,
                                 std::optional<std::int64_t> vstID = std::nullopt,
                                 std::string bundleID = "com.maker.plugin") {
    Installation i(std::move(path), PluginFormat::vst, "1.0", std::move(bundleID), {"arm64"}, std::nullopt,
                   std::move(cid), std::nullopt, std::nullopt, std::nullopt, std::move(componentName),
                   std::nullopt, vstID);
    i.setFormat(format);
    return i;
}

inline Plugin plugin(std::string name, std::string maker, std::vector<Installation> installations) {
    Plugin p;
    p.name = std::move(name);
    p.manufacturer = std::move(maker);
    p.id = Plugin::identity(p.name, p.manufacturer);
    p.installations = std::move(installations);
    p.category = "Effect";
    return p;
}

} // namespace qel::test::reaper
