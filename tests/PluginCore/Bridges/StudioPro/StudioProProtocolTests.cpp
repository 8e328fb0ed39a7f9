// The probe's channel report: its limits, its track form and the four placement rules.

#include "PluginCore/Bridges/StudioPro/StudioProProtocol.h"
#include "PluginCore/Insert/DAWInsertError.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace qel;
using Kind = DAWInsertError::Kind;

namespace {

StudioProSnapshot channel(std::vector<std::string> labels, std::string name = "Vocals") {
    StudioProSnapshot s;
    s.epoch = 3;
    s.bankCount = 4;
    s.index = 1;
    s.generation = 7;
    s.label = std::move(name);
    s.type = "AudioTrack";
    s.stereo = 1;
    s.selectedCount = 1;
    for (std::size_t i = 0; i < labels.size(); ++i)
        s.slots.push_back({static_cast<std::int64_t>(i), static_cast<std::int64_t>(10 + i), labels[i]});
    s.instruments = {{0, 1, "Mai Tai"}};
    return s;
}

std::optional<Kind> failure(const std::function<void()>& call) {
    try {
        call();
    } catch (const DAWInsertError& error) {
        return error.kind();
    }
    return std::nullopt;
}

std::string message(const std::function<void()>& call) {
    try {
        call();
    } catch (const DAWInsertError& error) {
        return error.what();
    }
    return "(no failure)";
}

} // namespace

TEST(StudioProSnapshot, LimitsOfTheChannelAndItsLists) {
    struct Case {
        const char* what;
        std::function<void(StudioProSnapshot&)> change;
        std::optional<Kind> expected;
    };
    std::string twoByte;
    for (int i = 0; i < 512; ++i)
        twoByte += "\xC3\xA4";
    const std::vector<Case> cases = {
        {"64 channels, the last selected",
         [](auto& s) {
             s.bankCount = 64;
             s.index = 63;
         },
         std::nullopt},
        {"65 channels", [](auto& s) { s.bankCount = 65; }, Kind::selection},
        {"index equal to the count", [](auto& s) { s.index = s.bankCount; }, Kind::selection},
        {"negative index", [](auto& s) { s.index = -1; }, Kind::selection},
        {"generation 0", [](auto& s) { s.generation = 0; }, Kind::selection},
        {"negative epoch", [](auto& s) { s.epoch = -1; }, Kind::selection},
        {"two selected", [](auto& s) { s.selectedCount = 2; }, Kind::selection},
        {"unknown kind", [](auto& s) { s.type = "MidiTrack"; }, Kind::selection},
        {"half stereo", [](auto& s) { s.stereo = 0.5; }, Kind::selection},
        {"NaN stereo", [](auto& s) { s.stereo = std::nan(""); }, Kind::selection},
        {"label of 1024 bytes", [&](auto& s) { s.label = twoByte; }, std::nullopt},
        {"label of 1025 bytes", [&](auto& s) { s.label = twoByte + "\xC3\xA4"; }, Kind::selection},
        {"empty label", [](auto& s) { s.label.clear(); }, Kind::selection},
        {"16 inserts", [](auto& s) { s = channel(std::vector<std::string>(16, "EQ")); }, std::nullopt},
        {"17 inserts", [](auto& s) { s = channel(std::vector<std::string>(17, "EQ")); }, Kind::unknownSlots},
        {"65 instruments",
         [](auto& s) {
             s.instruments.clear();
             for (int i = 0; i < 65; ++i)
                 s.instruments.push_back({i, 1, "Synth"});
         },
         Kind::unknownSlots},
        {"an index skipped", [](auto& s) { s.slots[1].index = 2; }, Kind::unknownSlots},
        {"an insert of generation 0", [](auto& s) { s.slots[0].generation = 0; }, Kind::unknownSlots},
        {"an instrument without a name", [](auto& s) { s.instruments[0].label.clear(); }, Kind::unknownSlots},
        {"too many inserts win over a bad instrument",
         [](auto& s) {
             s = channel(std::vector<std::string>(17, "EQ"));
             s.instruments[0].generation = 0;
         },
         Kind::unknownSlots},
    };
    for (const auto& c : cases) {
        auto s = channel({"EQ", "Comp", "Delay"});
        c.change(s);
        EXPECT_EQ(failure([&] { s.validate(); }), c.expected) << c.what;
    }
}

TEST(StudioProSnapshot, DecodingNeedsEveryKeyWithItsTypeAndRoundTrips) {
    auto s = channel({"EQ", "Comp"});
    auto encoded = s.encode();
    EXPECT_EQ(StudioProSnapshot::decode(encoded), s);
    EXPECT_EQ(StudioProSnapshot::decode(json::parse(json::write(encoded, json::Style::compact))), s);
    for (const char* key : {"epoch", "bank_count", "index", "generation", "label", "type", "stereo",
                            "selected_count", "slots", "instruments"}) {
        auto missing = encoded;
        missing.asObject().erase(key);
        EXPECT_FALSE(StudioProSnapshot::decode(missing)) << key;
        auto wrong = encoded;
        wrong.set(key, json::Value("x"));
        if (std::string(key) != "label" && std::string(key) != "type") {
            EXPECT_FALSE(StudioProSnapshot::decode(wrong)) << key;
        }
    }
    auto badSlot = encoded;
    badSlot.asObject().at("slots").asArray()[0].set("label", json::Value(3));
    EXPECT_FALSE(StudioProSnapshot::decode(badSlot));
}

TEST(StudioProSnapshot, TrackHasSixteenSlotsTheInsertsFirst) {
    auto s = channel({"EQ", "Comp", "Delay"});
    auto track = s.track("probe-1");
    EXPECT_EQ(track.sessionID, "probe-1:3");
    EXPECT_EQ(track.trackID, "1:7");
    EXPECT_EQ(track.trackName, "Vocals");
    EXPECT_EQ(track.selectedTrackCount, 1);
    EXPECT_EQ(track.channel, DAWChannel::stereo());
    ASSERT_EQ(track.slots.size(), 16u);
    EXPECT_EQ(track.slots[2], DAWSlotState::occupied("Delay"));
    for (std::size_t i = 3; i < 16; ++i)
        EXPECT_EQ(track.slots[i], DAWSlotState::empty());
    s.stereo = 0;
    EXPECT_EQ(s.track("probe-1").channel, DAWChannel::mono());
}

TEST(StudioProProtocol, OpenEditorsDecideThePlace) {
    auto five = channel({"EQ", "Comp", "Delay", "Reverb", "Limiter"});
    using Open = std::optional<std::vector<std::int64_t>>;
    EXPECT_EQ(StudioProProtocol::validateOpenEditors(five, 1, Open(std::vector<std::int64_t>{}), true),
              std::nullopt);
    EXPECT_EQ(StudioProProtocol::validateOpenEditors(five, 1, Open(std::vector<std::int64_t>{1}), true), 1);
    // The last insert's editor: appending already lands behind it, whatever the labels.
    auto same = channel({"EQ", "EQ", "EQ"});
    EXPECT_EQ(StudioProProtocol::validateOpenEditors(same, 1, Open(std::vector<std::int64_t>{2}), false),
              std::nullopt);

    EXPECT_EQ(
        message([&] {
            StudioProProtocol::validateOpenEditors(five, std::nullopt, Open(std::vector<std::int64_t>{}),
                                                   true);
        }),
        "Fender verwendet noch eine ältere Geräteverbindung. Beende Studio Pro und öffne es erneut, damit "
        "Vellumo den geöffneten Insert erkennen kann. Deine Port-Zuordnung bleibt erhalten.");
    EXPECT_EQ(message([&] {
                  StudioProProtocol::validateOpenEditors(five, 2, Open(std::vector<std::int64_t>{}), true);
              }),
              message([&] {
                  StudioProProtocol::validateOpenEditors(five, std::nullopt,
                                                         Open(std::vector<std::int64_t>{}), true);
              }));
    const std::string unmapped =
        "Studio Pro kann die geöffneten Inserts auf «Vocals» gerade nicht zuordnen. "
        "Schliesse die Effekteditoren, wähle den Kanal erneut und klicke auf «Einsetzen».";
    for (const Open& open : {Open{}, Open(std::vector<std::int64_t>{2, 2}),
                             Open(std::vector<std::int64_t>{5}), Open(std::vector<std::int64_t>{-1})})
        EXPECT_EQ(message([&] { StudioProProtocol::validateOpenEditors(five, 1, open, true); }), unmapped);
    EXPECT_EQ(
        message([&] {
            StudioProProtocol::validateOpenEditors(five, 1, Open(std::vector<std::int64_t>{1, 3}), true);
        }),
        "Auf «Vocals» sind mehrere Effekteditoren offen. Schliesse die Effekteditoren und klicke erneut auf "
        "«Einsetzen», um den neuen Effekt am Ende der Kette zu laden.");
    EXPECT_EQ(
        message([&] {
            StudioProProtocol::validateOpenEditors(same, 1, Open(std::vector<std::int64_t>{0}), true);
        }),
        "Gib gleich benannten Inserts auf «Vocals» eindeutige Namen oder schliesse den Effekteditor, um am "
        "Ende einzusetzen.");
    EXPECT_EQ(
        message([&] {
            StudioProProtocol::validateOpenEditors(five, 1, Open(std::vector<std::int64_t>{1}), false);
        }),
        "Nach «Comp» auf «Vocals» liegt bereits «Delay». Schliesse den Effekteditor und klicke erneut auf "
        "«Einsetzen», um den neuen Effekt am Ende der Kette zu laden.");
}

TEST(StudioProProtocol, InstanceNames) {
    struct Case {
        const char* label;
        bool matches;
    };
    for (const auto& c : std::vector<Case>{{"Pro-Q 3", true},
                                           {"Pro-Q 3 2", true},
                                           {"Pro-Q 3 (3)", true},
                                           {"Pro-Q 3 123456", true},
                                           {"Pro-Q 3 1", false},
                                           {"Pro-Q 3 02", false},
                                           {"Pro-Q 3(2)", false},
                                           {"Pro-Q 3  2", false},
                                           {"Pro-Q 3 1234567", false},
                                           {"Pro-Q 3 ()", false},
                                           {"Pro-Q 3 (2", false},
                                           {"Pro-Q 3 x", false},
                                           {"Pro-Q", false}})
        EXPECT_EQ(StudioProProtocol::instanceName(c.label, "Pro-Q 3"), c.matches) << c.label;
}

TEST(StudioProProtocol, InsertionAppendsExactlyTheEffect) {
    auto before = channel({"EQ", "Comp"});
    auto after = channel({"EQ", "Comp", "Pro-Q 3 2"});
    EXPECT_NO_THROW(StudioProProtocol::validateInsertion(before, after, "Pro-Q 3"));

    struct Case {
        const char* what;
        std::function<void(StudioProSnapshot&)> change;
    };
    for (const auto& c : std::vector<Case>{
             {"another effect", [](auto& s) { s.slots[2].label = "Saturn 2"; }},
             {"an earlier insert's generation", [](auto& s) { s.slots[0].generation = 99; }},
             {"another channel generation", [](auto& s) { s.generation = 8; }},
             {"an instrument changed", [](auto& s) { s.instruments[0].label = "Presence"; }},
             {"mono now", [](auto& s) { s.stereo = 0; }},
             {"two appended",
              [](auto& s) {
                  s.slots.push_back({3, 1, "Pro-Q 3 3"});
              }},
         }) {
        auto changed = after;
        c.change(changed);
        EXPECT_EQ(failure([&] { StudioProProtocol::validateInsertion(before, changed, "Pro-Q 3"); }),
                  Kind::unconfirmed)
            << c.what;
    }
    auto invalid = after;
    invalid.selectedCount = 0;
    EXPECT_EQ(failure([&] { StudioProProtocol::validateInsertion(before, invalid, "Pro-Q 3"); }),
              Kind::selection);
}

TEST(StudioProProtocol, ReorderPutsTheLastInsertAtItsDestination) {
    auto appended = channel({"EQ", "Comp", "Delay", "Reverb", "Limiter", "Pro-Q 3"});
    auto moved = channel({"EQ", "Comp", "Pro-Q 3", "Delay", "Reverb", "Limiter"});
    EXPECT_NO_THROW(StudioProProtocol::validateReorder(appended, moved, 2));
    // Later inserts may be renumbered by the move; only the ones in front must stay as they were.
    moved.slots[4].generation = 50;
    EXPECT_NO_THROW(StudioProProtocol::validateReorder(appended, moved, 2));

    EXPECT_EQ(failure([&] { StudioProProtocol::validateReorder(appended, moved, 3); }), Kind::unconfirmed);
    EXPECT_EQ(failure([&] { StudioProProtocol::validateReorder(appended, appended, 0); }), Kind::unconfirmed);
    EXPECT_EQ(failure([&] { StudioProProtocol::validateReorder(appended, appended, 5); }), Kind::unconfirmed);
    auto front = moved;
    front.slots[1].generation = 51;
    EXPECT_EQ(failure([&] { StudioProProtocol::validateReorder(appended, front, 2); }), Kind::unconfirmed);
    auto same = channel({"EQ", "EQ", "Delay", "EQ"});
    EXPECT_EQ(failure([&] {
                  StudioProProtocol::validateReorder(same, channel({"EQ", "EQ", "EQ", "Delay"}), 2);
              }),
              Kind::unconfirmed);
}
