#include "support/cubase/CubaseFixtures.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace qel;
using namespace qel::test;
using K = DAWInsertError::Kind;

TEST(CubaseSnapshot, DecodesStrictlyAndRoundTrips) {
    auto snapshot = mixConsole({0, 2}, 2);
    snapshot.instrument = CubaseInstrumentSlot{"VSTi", "Synth", 900, "U", {{"C1", "Plugin", "Retro"}}};
    const auto json = snapshot.toJSON();
    EXPECT_EQ(CubaseSnapshot::fromJSON(json), snapshot);

    for (const char* key : {"project_uid", "slots", "configuration"}) {
        auto broken = json;
        broken.asObject().erase(key);
        EXPECT_THROW(CubaseSnapshot::fromJSON(broken), json::JsonError) << key;
    }
    auto wrongType = json;
    wrongType.set("track_id", "7");
    EXPECT_THROW(CubaseSnapshot::fromJSON(wrongType), json::JsonError);
    auto fractional = json;
    fractional.set("track_id", 7.5);
    EXPECT_THROW(CubaseSnapshot::fromJSON(fractional), json::JsonError);
    auto unknownCount = json;
    unknownCount.set("selected_count", nullptr);
    EXPECT_EQ(CubaseSnapshot::fromJSON(unknownCount).selected_count, std::nullopt);
    EXPECT_EQ(CubaseSnapshot::fromJSON(unknownCount).track("I").selectedTrackCount, 1);
    auto nullFocus = json;
    nullFocus.set("focused_slot_uid", nullptr);
    nullFocus.set("extra", 1);
    EXPECT_EQ(CubaseSnapshot::fromJSON(nullFocus).focused_slot_uid, std::nullopt);
}

TEST(CubaseSnapshot, ValidityRulesThrowTheirGroupsError) {
    const std::vector<std::pair<std::function<void(CubaseSnapshot&)>, std::optional<K>>> cases{
        {[](CubaseSnapshot&) {}, std::nullopt},
        // The API names no project and no selection count: the script leaves them empty and unknown.
        {[](CubaseSnapshot& s) { s.project_uid = ""; }, std::nullopt},
        {[](CubaseSnapshot& s) { s.selected_count = std::nullopt; }, std::nullopt},
        {[](CubaseSnapshot& s) { s.project_uid = std::string(129, 'p'); }, K::selection},
        {[](CubaseSnapshot& s) { s.track_uid = std::string(129, 'u'); }, K::selection},
        {[](CubaseSnapshot& s) { s.track_id = -1; }, K::selection},
        {[](CubaseSnapshot& s) { s.track_type = "MIDITrack"; }, K::selection},
        // The selection count comes first even with broken slots.
        {[](CubaseSnapshot& s) {
             s.selected_count = 2;
             s.slots.pop_back();
         },
         K::selection},
        {[](CubaseSnapshot& s) { s.slots.pop_back(); }, K::unknownSlots},
        {[](CubaseSnapshot& s) { s.slots.push_back(s.slots.back()); }, K::unknownSlots},
        {[](CubaseSnapshot& s) { s.slots[3].uid = "S2"; }, K::unknownSlots},
        {[](CubaseSnapshot& s) { s.slots[3].runtime_id = 102; }, K::unknownSlots},
        {[](CubaseSnapshot& s) { s.slots[3].index = 4; }, K::unknownSlots},
        {[](CubaseSnapshot& s) { s.slots[3].name = "x"; }, K::unknownSlots},
        {[](CubaseSnapshot& s) { s.slots[3].effect = 1; }, K::unknownSlots},
        {[](CubaseSnapshot& s) { s.slots[3].children = {"c"}; }, K::unknownSlots},
        {[](CubaseSnapshot& s) { s.slots[0].effect = 0; }, K::unknownSlots},
        {[](CubaseSnapshot& s) { s.slots[0].children.clear(); }, K::unknownSlots},
        {[](CubaseSnapshot& s) { s.slots[3].state = "Empty"; }, K::unknownSlots},
        {[](CubaseSnapshot& s) { s.track_type = "Synth"; }, K::unknownSlots},
        {[](CubaseSnapshot& s) {
             s.instrument = CubaseInstrumentSlot{"VSTi", "S", 900, "U", {}};
         },
         std::nullopt},
        {[](CubaseSnapshot& s) {
             s.instrument = CubaseInstrumentSlot{"InstrumentChannel", "S", 900, "U", {}};
         },
         K::unknownSlots},
        {[](CubaseSnapshot& s) {
             s.instrument = CubaseInstrumentSlot{"VSTi", "S", 105, "U", {}};
         },
         K::unknownSlots},
        {[](CubaseSnapshot& s) { s.configuration[1].value = std::nan(""); }, K::unknownSlots},
        {[](CubaseSnapshot& s) { s.configuration.pop_back(); }, K::unknownSlots},
        {[](CubaseSnapshot& s) { s.configuration[1].display = std::string(1024, 'd'); }, std::nullopt},
        {[](CubaseSnapshot& s) { s.configuration[1].display = std::string(1025, 'd'); }, K::unknownSlots},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        auto snapshot = mixConsole({0, 1});
        cases[i].first(snapshot);
        EXPECT_EQ(thrownKind([&] { snapshot.validate(); }), cases[i].second) << "case " << i;
    }
}

TEST(CubaseSnapshot, FocusedEditorFromWindowTitles) {
    using E = std::optional<CubaseFocusedEditor>;
    EXPECT_EQ(CubaseSnapshot::focusedEditor("Bass DI: Ins. 3 - Compressor"), (E{{"Bass DI", 3}}));
    EXPECT_EQ(CubaseSnapshot::focusedEditor("Bass: DI: Ins.12 \u2013 X"), (E{{"Bass: DI", 12}}));
    EXPECT_EQ(CubaseSnapshot::focusedEditor("\tLead : Ins. 1 \u2014 EQ"), (E{{"Lead", 1}}));
    for (const char* title : {"Bass DI: Ins. 17 - X", "Bass DI: Ins. 0 - X", "Bass DI: Ins. 3 -X",
                              "MixConsole", "Bass DI: Ins. 3 - X\nmore"})
        EXPECT_EQ(CubaseSnapshot::focusedEditor(std::string(title)), std::nullopt) << title;
    EXPECT_EQ(CubaseSnapshot::focusedEditor(std::nullopt), std::nullopt);
}

TEST(CubaseSnapshot, FocusedEditorMustBelongToTheChannelAndFocusedSlot) {
    const auto snapshot = mixConsole({0, 2}, 2);
    EXPECT_NO_THROW(snapshot.validateFocusedEditor(std::nullopt));
    EXPECT_NO_THROW(snapshot.validateFocusedEditor("Bass DI: Ins. 3 - Comp"));
    EXPECT_EQ(
        thrownText([&] { snapshot.validateFocusedEditor("Keys: Ins. 3 - Comp"); }),
        "Der geöffnete Insert 3 gehört zu «Keys». In der MixConsole ist «Bass DI» ausgewählt. Wähle den "
        "Kanal, auf dem du einsetzen möchtest, und öffne dort den gewünschten Effekt.");
    EXPECT_EQ(
        thrownText([&] { snapshot.validateFocusedEditor("Bass DI: Ins. 1 - EQ"); }),
        "Der geöffnete Insert 1 lässt sich dem ausgewählten Kanal «Bass DI» nicht eindeutig zuordnen. Öffne "
        "den gewünschten Effekt direkt auf diesem Kanal.");
}

TEST(CubaseSnapshot, InsertionIndexFollowsFocusAndConfirmation) {
    EXPECT_EQ(mixConsole({0, 1, 2, 4}).insertionIndex(false), 3);
    std::initializer_list<int> all{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    EXPECT_EQ(thrownKind([&] { mixConsole(all).insertionIndex(false); }), K::noFreeSlot);
    EXPECT_EQ(thrownKind([&] { mixConsole({0}).insertionIndex(true); }), K::changed);

    EXPECT_EQ(mixConsole({0, 2}, 2).insertionIndex(false), 3);
    EXPECT_EQ(thrownText([&] {
                  mixConsole({2, 3}, 2).insertionIndex(false);
              }),
              CubaseSnapshot::occupiedSuccessorMessage(3));
    EXPECT_EQ(mixConsole({2, 3, 4}, 2).insertionIndex(true), 5);
    EXPECT_EQ(thrownKind([&] { mixConsole({2, 4}, 2).insertionIndex(true); }), K::changed);
    EXPECT_EQ(thrownKind([&] { mixConsole({2, 3, 15}, 2).insertionIndex(true); }), K::changed);
    EXPECT_EQ(thrownKind([&] { mixConsole({2}, 5).insertionIndex(false); }), K::changed);

    auto uncertain = mixConsole({2, 3}, 2);
    uncertain.focus_requires_confirmation = true;
    EXPECT_EQ(thrownText([&] { uncertain.insertionIndex(false); }), CubaseSnapshot::uncertainEditorMessage);
    EXPECT_EQ(uncertain.blockedSuccessors(), std::nullopt);
}

TEST(CubaseSnapshot, BlockedSuccessorsAndMovableSuccessor) {
    EXPECT_EQ(mixConsole({2, 3, 4}, 2).blockedSuccessors(), (SlotRange{3, 5}));
    EXPECT_EQ(mixConsole({2, 3, 4}, 2).movableSuccessor(), std::nullopt);
    EXPECT_EQ(mixConsole({2, 3}, 2).blockedSuccessors(), (SlotRange{3, 4}));
    EXPECT_EQ(mixConsole({2, 3}, 2).movableSuccessor(), 3);
    EXPECT_EQ(mixConsole({2}, 2).blockedSuccessors(), std::nullopt);
    EXPECT_EQ(mixConsole({14, 15}, 14).blockedSuccessors(), std::nullopt);
    EXPECT_EQ(mixConsole({3, 15}, 15).blockedSuccessors(), std::nullopt);
}

TEST(CubaseSnapshot, SameMixIgnoresFocusButEqualityDoesNot) {
    const auto a = mixConsole({2, 3}, 2);
    auto b = a;
    b.focused_slot_uid = "S3";
    EXPECT_TRUE(a.hasSameMix(b));
    EXPECT_FALSE(a == b);
    auto c = a;
    c.slots[5].runtime_id = 999;
    EXPECT_FALSE(a.hasSameMix(c));
    // Canonically equivalent names are one name.
    auto d = a;
    d.track_name = "Bass D\u00cf";
    auto e = CubaseSnapshot::fromJSON([&] {
        auto json = a.toJSON();
        json.set("track_name", "Bass DI\u0308");
        return json;
    }());
    EXPECT_TRUE(d.hasSameMix(e));

    const auto track = a.track("inst");
    EXPECT_EQ(track.sessionID, "inst:P1");
    EXPECT_EQ(track.trackID, "T1");
    EXPECT_EQ(track.slots[2], DAWSlotState::occupied("FX 2"));
    EXPECT_EQ(track.slots[4], DAWSlotState::empty());
}
