#include "PluginCore/Bridges/FLStudio/FLStudioProtocol.h"
#include "PluginCore/Insert/DAWInsertError.h"
#include "PluginCore/Support/Json.h"

#include <functional>
#include <gtest/gtest.h>

using namespace qel;
using K = DAWInsertError::Kind;

namespace {

const auto now = std::chrono::system_clock::time_point(std::chrono::seconds(1'800'000'000));
constexpr double nowSeconds = 1'800'000'000.0;

json::Value validStatus() {
    json::Value slots = json::Value::array();
    for (int i = 0; i < 10; ++i) {
        json::Value slot = json::Value::object();
        slot.set("index", i);
        slot.set("state", i == 0 ? "occupied" : "empty");
        if (i == 0)
            slot.set("name", "Fruity Limiter");
        slots.push(slot);
    }
    json::Value status = json::Value::object();
    status.set("probe_version", 1);
    status.set("instance", "a1b2");
    status.set("pid", 4242);
    status.set("heartbeat", nowSeconds);
    status.set("project_generation", 7);
    status.set("project_loading", false);
    status.set("mixer_track_index", 3);
    status.set("mixer_track_name", "Vocals");
    status.set("capabilities", json::Value(json::Object{{"mixer.trackNumber", true},
                                                        {"mixer.getTrackName", true},
                                                        {"plugins.isValid", true},
                                                        {"plugins.getPluginName", true}}));
    status.set("slots", slots);
    return status;
}

// The outcome of decoding: the snapshot, or the error's kind and text.
struct Decoded {
    std::optional<FLStudioSnapshot> snapshot;
    std::optional<K> kind;
    std::string text;
};

Decoded decode(const std::string& body, std::int64_t pid = 4242) {
    Decoded result;
    try {
        result.snapshot = FLStudioProtocol::snapshot(body, pid, now);
    } catch (const DAWInsertError& error) {
        result.kind = error.kind();
        result.text = error.what();
    }
    return result;
}

Decoded decodeWith(const std::function<void(json::Value&)>& change, std::int64_t pid = 4242) {
    json::Value status = validStatus();
    change(status);
    return decode(json::write(status, json::Style::compact), pid);
}

json::Value& slot(json::Value& status, int index) {
    return status.asObject().at("slots").asArray().at(index);
}

FLStudioSnapshot snapshotOf(std::vector<DAWSlotState> slots,
                            std::optional<FLStudioEffectLocation> focused = std::nullopt) {
    FLStudioSnapshot s;
    s.instance = "a1b2";
    s.pid = 4242;
    s.projectGeneration = 7;
    s.trackIndex = 3;
    s.trackName = "Vocals";
    slots.resize(10, DAWSlotState::empty());
    s.slots = slots;
    s.focusedEffect = focused;
    return s;
}

DAWSlotState fx(const std::string& name) {
    return DAWSlotState::occupied(name);
}

std::string failureText(const std::function<void()>& run) {
    try {
        run();
    } catch (const DAWInsertError& error) {
        return error.what();
    }
    return "(no failure)";
}

} // namespace

TEST(FLStudioProtocol, DecodesTheSelectedTrack) {
    const Decoded decoded = decode(json::write(validStatus(), json::Style::compact));
    ASSERT_TRUE(decoded.snapshot) << decoded.text;
    EXPECT_EQ(decoded.snapshot->instance, "a1b2");
    EXPECT_EQ(decoded.snapshot->trackIndex, 3);
    EXPECT_EQ(decoded.snapshot->projectGeneration, 7);
    EXPECT_EQ(decoded.snapshot->slots[0], fx("Fruity Limiter"));
    EXPECT_EQ(decoded.snapshot->slots[9], DAWSlotState::empty());
    EXPECT_FALSE(decoded.snapshot->focusedEffect);
}

TEST(FLStudioProtocol, RefusesStatusesByTheirRules) {
    const std::string longName(1024, 'n');
    struct Case {
        const char* what;
        std::function<void(json::Value&)> change;
        std::optional<K> kind; // none: accepted
        bool connection = false;
    };
    const std::vector<Case> cases = {
        {"heartbeat 2.999 s behind", [](json::Value& s) { s.set("heartbeat", nowSeconds - 2.999); }, {}},
        {"heartbeat 2.999 s ahead", [](json::Value& s) { s.set("heartbeat", nowSeconds + 2.999); }, {}},
        {"heartbeat 3 s behind", [](json::Value& s) { s.set("heartbeat", nowSeconds - 3.0); }, K::unavailable,
         true},
        {"heartbeat 3 s ahead", [](json::Value& s) { s.set("heartbeat", nowSeconds + 3.0); }, K::unavailable,
         true},
        {"instance of 128 bytes", [](json::Value& s) { s.set("instance", std::string(128, 'i')); }, {}},
        {"instance of 129 bytes", [](json::Value& s) { s.set("instance", std::string(129, 'i')); },
         K::unavailable, true},
        {"empty instance", [](json::Value& s) { s.set("instance", ""); }, K::unavailable, true},
        {"probe version 2", [](json::Value& s) { s.set("probe_version", 2); }, K::unavailable, true},
        {"another process", [](json::Value& s) { s.set("pid", 4243); }, K::unavailable, true},
        {"project loading", [](json::Value& s) { s.set("project_loading", true); }, K::changed},
        {"negative generation", [](json::Value& s) { s.set("project_generation", -1); }, K::changed},
        {"capability false",
         [](json::Value& s) { s.asObject().at("capabilities").set("plugins.isValid", false); },
         K::unknownSlots},
        {"capability missing",
         [](json::Value& s) { s.asObject().at("capabilities").asObject().erase("mixer.getTrackName"); },
         K::unknownSlots},
        {"track 4095", [](json::Value& s) { s.set("mixer_track_index", 4095); }, {}},
        {"track 4096", [](json::Value& s) { s.set("mixer_track_index", 4096); }, K::unknownSlots},
        {"track -1", [](json::Value& s) { s.set("mixer_track_index", -1); }, K::unknownSlots},
        {"nine slots", [](json::Value& s) { s.asObject().at("slots").asArray().pop_back(); },
         K::unknownSlots},
        {"eleven slots", [](json::Value& s) { s.asObject().at("slots").push(slot(s, 9)); }, K::unknownSlots},
        {"index out of place", [](json::Value& s) { slot(s, 4).set("index", 5); }, K::unknownSlots},
        {"state Empty", [](json::Value& s) { slot(s, 4).set("state", "Empty"); }, K::unknownSlots},
        {"empty with a name", [](json::Value& s) { slot(s, 4).set("name", "X"); }, K::unknownSlots},
        {"occupied blank", [](json::Value& s) { slot(s, 0).set("name", " \n "); }, K::unknownSlots},
        {"name of 1025 bytes", [&](json::Value& s) { slot(s, 0).set("name", longName + "x"); },
         K::unknownSlots},
        {"name of 1024 bytes with blanks",
         [&](json::Value& s) { slot(s, 0).set("name", " " + longName.substr(2) + " "); },
         {}},
        {"focused effect null", [](json::Value& s) { s.set("focused_effect", nullptr); }, {}},
        {"focused effect without slot",
         [](json::Value& s) {
             s.set("focused_effect", json::Value(json::Object{{"track", 3}}));
         },
         K::unavailable, true},
        {"heartbeat as text", [](json::Value& s) { s.set("heartbeat", "now"); }, K::unavailable, true},
    };
    for (const Case& c : cases) {
        const Decoded decoded = decodeWith(c.change);
        EXPECT_EQ(decoded.kind, c.kind) << c.what << ": " << decoded.text;
        if (c.connection) {
            EXPECT_EQ(decoded.text, FLStudioProtocol::connectionMessage()) << c.what;
        }
    }
    EXPECT_EQ(decodeWith([](json::Value&) {}, 0).kind, K::unavailable);
}

TEST(FLStudioProtocol, ASixtyFourKilobyteStatusIsTheLimit) {
    json::Value status = validStatus();
    status.set("pad", "");
    const std::size_t base = json::write(status, json::Style::compact).size();
    status.set("pad", std::string(65'536 - base, 'p'));
    const std::string body = json::write(status, json::Style::compact);
    ASSERT_EQ(body.size(), 65'536u);
    EXPECT_TRUE(decode(body).snapshot);
    EXPECT_EQ(decode(body + " ").text, FLStudioProtocol::connectionMessage());
}

TEST(FLStudioProtocol, AnEmptyTrackNameFallsBackToFLsOwn) {
    for (auto [index, name] : {std::pair{0, "Master"}, std::pair{7, "Insert 7"}}) {
        const Decoded decoded = decodeWith([&](json::Value& s) {
            s.set("mixer_track_index", index);
            s.set("mixer_track_name", "");
        });
        ASSERT_TRUE(decoded.snapshot);
        EXPECT_EQ(decoded.snapshot->trackName, name);
    }
}

TEST(FLStudioProtocol, FirstFreeSlotAndPickerDestination) {
    std::vector<DAWSlotState> onlyLast(9, fx("A"));
    EXPECT_EQ(FLStudioProtocol::firstFreeSlot(snapshotOf(onlyLast)), 9);
    onlyLast.push_back(fx("B"));
    EXPECT_THROW(FLStudioProtocol::firstFreeSlot(snapshotOf(onlyLast)), DAWInsertError);
    auto unknown = snapshotOf({});
    unknown.slots[5] = DAWSlotState::unknown();
    try {
        FLStudioProtocol::firstFreeSlot(unknown);
        ADD_FAILURE();
    } catch (const DAWInsertError& e) {
        EXPECT_EQ(e.kind(), K::unknownSlots);
    }

    const FLStudioEffectLocation open{3, 2};
    EXPECT_EQ(FLStudioProtocol::pickerDestination(snapshotOf({fx("A"), fx("B"), fx("C")}, open), false), 3);
    const auto fiveOccupied = snapshotOf({fx("A"), fx("B"), fx("C"), fx("D"), fx("E")}, open);
    EXPECT_EQ(FLStudioProtocol::pickerDestination(fiveOccupied, true), 5);
    EXPECT_EQ(failureText([&] { FLStudioProtocol::pickerDestination(fiveOccupied, false); }),
              "Slot 4 hinter dem geöffneten Effekt ist belegt. Klicke im Mixer auf den Kanal, um in Slot 6 "
              "einzusetzen. Die Kette ist unverändert.");
    const auto gapBefore = snapshotOf({DAWSlotState::empty(), fx("B"), fx("C")}, open);
    EXPECT_EQ(
        failureText([&] { FLStudioProtocol::pickerDestination(gapBefore, true); }),
        "Slot 4 hinter dem geöffneten Effekt ist frei. Der FL-Picker würde Slot 1 belegen. Klicke im Mixer "
        "auf den Kanal, um in Slot 1 einzusetzen. Die Kette ist unverändert.");
    std::vector<DAWSlotState> lastOpen(10, fx("A"));
    lastOpen[0] = DAWSlotState::empty();
    EXPECT_EQ(failureText([&] {
                  FLStudioProtocol::pickerDestination(snapshotOf(lastOpen, {{3, 9}}), true);
              }),
              "Hinter Slot 10 gibt es keinen weiteren Slot. Klicke im Mixer auf den Kanal, um in Slot 1 "
              "einzusetzen. Die Kette ist unverändert.");
    for (const FLStudioEffectLocation& wrong :
         {FLStudioEffectLocation{4, 0}, FLStudioEffectLocation{3, 5}, FLStudioEffectLocation{3, 10}}) {
        try {
            FLStudioProtocol::pickerDestination(snapshotOf({fx("A")}, wrong), true);
            ADD_FAILURE() << wrong.track << "/" << wrong.slot;
        } catch (const DAWInsertError& e) {
            EXPECT_EQ(e.kind(), K::changed);
        }
    }
}

TEST(FLStudioProtocol, ValidationOfUnchangedTracksAndInsertions) {
    const auto before = snapshotOf({fx("Limiter")}, FLStudioEffectLocation{3, 0});
    auto focusMoved = before;
    focusMoved.focusedEffect.reset();
    EXPECT_NO_THROW(FLStudioProtocol::validateUnchanged(before, focusMoved));
    EXPECT_NE(before, focusMoved);

    auto inserted = before;
    inserted.slots[1] = fx("PRO-Q 3");
    EXPECT_NO_THROW(FLStudioProtocol::validateInsertion(before, inserted, 1, {"Pro-Q 3"}));
    EXPECT_THROW(FLStudioProtocol::validateUnchanged(before, inserted), DAWInsertError);
    EXPECT_THROW(FLStudioProtocol::validateInsertion(before, inserted, 1, {}), DAWInsertError);
    auto otherCase = inserted;
    otherCase.slots[0] = fx("LIMITER");
    EXPECT_THROW(FLStudioProtocol::validateInsertion(before, otherCase, 1, {"Pro-Q 3"}), DAWInsertError);
    auto renamed = inserted;
    renamed.trackName = "Lead";
    EXPECT_THROW(FLStudioProtocol::validateInsertion(before, renamed, 1, {"Pro-Q 3"}), DAWInsertError);
    EXPECT_THROW(FLStudioProtocol::validateInsertion(before, inserted, 0, {"Limiter"}), DAWInsertError);
    EXPECT_TRUE(FLStudioProtocol::matches(fx("pro-q 3"), {"X", "Pro-Q 3"}));
    EXPECT_FALSE(FLStudioProtocol::matches(DAWSlotState::empty(), {"Pro-Q 3"}));
}
