#include "PluginCore/Bridges/Reaper/ReaperProtocol.h"
#include "PluginCore/Insert/DAWInsertError.h"
#include "support/ReaperFixtures.h"

#include <functional>
#include <gtest/gtest.h>

using namespace qel;
using namespace qel::test::reaper;
using Kind = DAWInsertError::Kind;
using Message = ReaperProtocol::Message;
using Effect = ReaperProtocol::Effect;

namespace {

constexpr double now = 1'800'000'000.0;

Kind kindOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const DAWInsertError& e) {
        return e.kind();
    }
    ADD_FAILURE() << "no error";
    return Kind::unavailable;
}

std::string messageOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const DAWInsertError& e) {
        return e.what();
    }
    return "no error";
}

// The reply of a script that put `effect` into slot `at` of the track in `before`.
Message reply(const Message& before, const Effect& effect, int at, const std::string& guid = "{NEW}") {
    auto c = std::stoi(before.at("count"));
    std::vector<Slot> after;
    for (int i = 0; i < c; ++i) {
        std::string stem = "slot." + std::to_string(i) + ".";
        after.push_back({before.at(stem + "name"), before.at(stem + "guid"), before.at(stem + "tree")});
    }
    after.insert(after.begin() + at, Slot{effect.name, guid, "tnew"});
    Message a = status(now, after);
    for (const char* key : {"anchor_guid", "stack_anchor"})
        if (before.contains(key))
            a[key] = before.at(key);
    Message r{{"protocol", "1"},        {"result", "ok"},
              {"bridge_revision", "2"}, {"instance", "I1"},
              {"name", effect.name},    {"catalog_ident", effect.ident},
              {"ident", effect.ident},  {"index", std::to_string(at)}};
    put(r, "before.", before);
    put(r, "after.", a);
    return r;
}

} // namespace

TEST(ReaperMatch, FormatOrderAndAmbiguity) {
    auto p = plugin("Comp X", "Maker Audio",
                    {installation("/L/Comp X.vst3", PluginFormat::vst3),
                     installation("/L/Comp X.component", PluginFormat::au)});
    std::vector<Effect> catalogue{{"AU: Comp X (Maker Audio)", "Comp X"},
                                  {"VST3: Comp X (Maker Audio)", "/L/Comp X.vst3"},
                                  {"VST3: Comp X (Other)", "/L/other.vst3"}};
    EXPECT_EQ(ReaperProtocol::match(p, catalogue, false), catalogue[1]);
    catalogue.push_back({"VST3: Comp X (Maker Audio) (2->8ch)", "/L/Comp X 8.vst3"});
    EXPECT_EQ(kindOf([&] { ReaperProtocol::match(p, catalogue, false); }), Kind::ambiguous);
    // Only the AU row left.
    p.installations.erase(p.installations.begin());
    EXPECT_EQ(ReaperProtocol::match(p, catalogue, false), catalogue[0]);
    EXPECT_EQ(kindOf([&] { ReaperProtocol::match(p, catalogue, true); }), Kind::pluginNotFound);
}

TEST(ReaperMatch, NameShapes) {
    auto p = plugin("Comp X", "Maker", {installation("/L/Comp X.vst3", PluginFormat::vst3)});
    const std::vector<std::pair<Effect, bool>> cases{
        {{"VST3: Comp X (Maker) (2->8ch)", "a"}, true},
        {{"VST3: Comp X (Maker) (4 out)", "a"}, true},
        {{"VST3: Comp X (2->8ch)", "a"}, false},       // a channel group but no maker
        {{"VST3: Comp X (Maker) [beta]", "a"}, false}, // does not end with ")"
        {{"VST3: (Maker)", "a"}, false},
        {{"VST3i: Comp X (Maker)", "a"}, false},
        {{"VST3: Comp X (Another Maker)", "a"}, false},
    };
    for (const auto& [effect, found] : cases) {
        if (found) {
            EXPECT_EQ(ReaperProtocol::match(p, {effect}, false), effect) << effect.name;
        } else {
            EXPECT_EQ(kindOf([&] { ReaperProtocol::match(p, {effect}, false); }), Kind::pluginNotFound)
                << effect.name;
        }
    }
}

TEST(ReaperMatch, ReaperStockEffects) {
    const std::string module = "/Applications/REAPER.app/Contents/Plugins/FX/reaeq.vst.dylib";
    Effect stock{"VST: ReaEQ (Cockos)", module};
    auto p = plugin("ReaEQ", "Cockos", {installation(module, PluginFormat::reaper, "ReaEQ")});
    EXPECT_EQ(ReaperProtocol::match(p, {stock}, false), stock);
    // Another component name: step 1 finds nothing, the VST row is not in the formats (the module
    // counts as REAPER) and would skip module idents anyway.
    p.installations[0].componentName = "ReaEQ2";
    EXPECT_EQ(kindOf([&] { ReaperProtocol::match(p, {stock}, false); }), Kind::pluginNotFound);
    auto vst = plugin("ReaEQ", "Cockos", {installation("/L/ReaEQ.vst", PluginFormat::vst)});
    EXPECT_EQ(kindOf([&] { ReaperProtocol::match(vst, {stock}, false); }), Kind::pluginNotFound);
    Effect plain{"VST: ReaEQ (Cockos)", "/L/ReaEQ.vst"};
    EXPECT_EQ(ReaperProtocol::match(vst, {stock, plain}, false), plain);
}

TEST(ReaperMatch, MultiOutputInstrument) {
    auto p = plugin("Synth", "Maker", {installation("/L/Synth.vst", PluginFormat::vst)});
    Effect multi{"VSTi: Synth (multi) (Maker)", "/L/Synth.vst"};
    EXPECT_EQ(ReaperProtocol::match(p, {multi}, true), multi);
    // A second catalogue entry of the same bundle makes the multi-output entry unusable.
    EXPECT_EQ(kindOf([&] {
                  ReaperProtocol::match(p, {multi, {"VSTi: Synth X (Other)", "/L/Synth.vst<5"}}, true);
              }),
              Kind::pluginNotFound);
}

TEST(ReaperStack, Start) {
    auto s = status(now, slots(3));
    EXPECT_EQ(ReaperProtocol::stackStart(s, 2), 3);
    s["stack_anchor"] = "root";
    s["anchor_guid"] = "{S0}";
    EXPECT_EQ(ReaperProtocol::stackStart(s, 10), 1);
    for (int members : {1, 11})
        EXPECT_EQ(kindOf([&] { ReaperProtocol::stackStart(s, members); }), Kind::noFreeSlot);
    auto big = status(now, slots(120));
    EXPECT_EQ(kindOf([&] { ReaperProtocol::stackStart(big, 9); }), Kind::noFreeSlot);
    EXPECT_EQ(ReaperProtocol::stackStart(status(now, slots(119)), 9), 119);

    s["stack_anchor"] = "take";
    EXPECT_EQ(
        messageOf([&] { ReaperProtocol::stackStart(s, 2); }),
        "Ein Take-Effekt ist ausgewählt. Wähle einen Effekt direkt in der normalen Spur-FX-Kette. Für das "
        "Kettenende schliesse den Effekteditor und die FX-Auswahl.");
    s["stack_anchor"] = "none"; // with an anchor GUID
    EXPECT_EQ(kindOf([&] { ReaperProtocol::stackStart(s, 2); }), Kind::changed);
    s.erase("stack_anchor");
    EXPECT_EQ(kindOf([&] { ReaperProtocol::stackStart(s, 2); }), Kind::changed);
    s["stack_placement"] = "0";
    EXPECT_EQ(kindOf([&] { ReaperProtocol::stackStart(s, 2); }), Kind::unavailable);
}

TEST(ReaperValidation, AcceptsTheExactInsert) {
    Effect e{"VST3: Comp (M)", "/L/Comp.vst3"};
    auto before = status(now - 1, slots(3));
    before["anchor_guid"] = "{S0}";
    EXPECT_NO_THROW(ReaperProtocol::validateInsertion(reply(before, e, 1), before, e, 1, now, false,
                                                      std::nullopt, std::nullopt, std::nullopt,
                                                      std::nullopt));
    auto empty = status(now - 1);
    EXPECT_NO_THROW(ReaperProtocol::validateInsertion(
        reply(empty, e, 0), empty, e, 0, now, false, std::nullopt, std::nullopt, std::nullopt, std::nullopt));
    // A chain member with offset 2 behind the anchor.
    before["stack_anchor"] = "root";
    EXPECT_NO_THROW(ReaperProtocol::validateInsertion(reply(before, e, 3), before, e, 3, now, false,
                                                      std::nullopt, std::nullopt, std::nullopt, 2));
}

TEST(ReaperValidation, RefusesAnythingElse) {
    Effect e{"VST3: Comp (M)", "/L/Comp.vst3"};
    auto before = status(now - 1, slots(3));
    before["anchor_guid"] = "{S0}";
    struct Case {
        const char* what;
        std::function<void(Message&)> change;
    };
    const std::vector<Case> cases{
        {"reused guid",
         [](Message& r) {
             r["after.slot.1.guid"] = "{S2}";
             r["after.slot.3.guid"] = "{S2}";
         }},
        {"reused guid only", [](Message& r) { r["after.slot.1.guid"] = "{S1}"; }},
        {"count + 2", [](Message& r) { r["after.count"] = "5"; }},
        {"earlier effect moved",
         [](Message& r) { std::swap(r["after.slot.0.name"], r["after.slot.2.name"]); }},
        {"later effect not moved", [](Message& r) { r["after.slot.3.name"] = "VST3: Old 1 (Maker)"; }},
        {"revision", [](Message& r) { r["bridge_revision"] = "1"; }},
        {"result", [](Message& r) { r["result"] = "changed"; }},
        {"other instance", [](Message& r) { r["instance"] = "I2"; }},
        {"index", [](Message& r) { r["index"] = "2"; }},
        {"native ident", [](Message& r) { r["ident"] = "/L/Other.vst3"; }},
        {"name", [](Message& r) { r["name"] = "VST3: Other (M)"; }},
        {"kind changed", [](Message& r) { r["after.kind"] = "folder"; }},
        {"before heartbeat", [](Message& r) { r.erase("before.heartbeat"); }},
        {"echo count", [](Message& r) { r["before.anchor_placement"] = "0"; }},
    };
    for (const auto& c : cases) {
        auto r = reply(before, e, 1);
        c.change(r);
        auto k = kindOf([&] {
            ReaperProtocol::validateInsertion(r, before, e, 1, now, false, std::nullopt, std::nullopt,
                                              std::nullopt, std::nullopt);
        });
        EXPECT_TRUE(k == Kind::unconfirmed || k == Kind::unknownSlots || k == Kind::reaperSetup) << c.what;
    }
    // Planned slot other than the expected one.
    EXPECT_EQ(kindOf([&] {
                  ReaperProtocol::validateInsertion(reply(before, e, 2), before, e, 2, now, false,
                                                    std::nullopt, std::nullopt, std::nullopt, std::nullopt);
              }),
              Kind::unconfirmed);
    // Preset and instrument checks.
    auto r = reply(before, e, 1);
    r["preset"] = "Other";
    EXPECT_EQ(kindOf([&] {
                  ReaperProtocol::validateInsertion(r, before, e, 1, now, false, std::string("Mine"),
                                                    std::nullopt, std::nullopt, std::nullopt);
              }),
              Kind::unconfirmed);
    EXPECT_EQ(kindOf([&] {
                  ReaperProtocol::validateInsertion(reply(before, e, 1), before, e, 1, now, true,
                                                    std::nullopt, std::nullopt, std::nullopt, std::nullopt);
              }),
              Kind::unconfirmed);
}
