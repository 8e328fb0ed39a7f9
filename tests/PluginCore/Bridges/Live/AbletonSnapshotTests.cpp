#include "LiveFixtures.h"
#include "PluginCore/Insert/DAWInsertError.h"

#include <gtest/gtest.h>

using namespace qel;
using namespace qel::livefixtures;
using K = DAWInsertError::Kind;

namespace {

std::optional<K> failure(const AbletonSnapshot& snapshot) {
    try {
        snapshot.validate();
        return std::nullopt;
    } catch (const DAWInsertError& e) {
        return e.kind();
    }
}

// A device nested `depth` levels below the track, each level one rack with one chain.
AbletonDevice nested(int depth, int& nextID, bool innermostHasChain) {
    AbletonDevice d = device(std::to_string(nextID++));
    if (depth == 0) {
        if (innermostHasChain)
            d.chains.push_back({std::to_string(nextID++), {}});
        return d;
    }
    AbletonChain chain{std::to_string(nextID++), {}};
    chain.devices.push_back(nested(depth - 1, nextID, innermostHasChain));
    d.chains.push_back(std::move(chain));
    return d;
}

} // namespace

TEST(AbletonSnapshot, Identifiers) {
    for (const char* good : {"1", "42", "9223372036854775807"})
        EXPECT_TRUE(AbletonSnapshot::identity(good)) << good;
    for (const char* bad : {"", "0", "007", "5a", "+5", "-5", " 5", "9223372036854775808",
                            "99999999999999999999", "\xEF\xBC\x95"})
        EXPECT_FALSE(AbletonSnapshot::identity(bad)) << bad;
}

TEST(AbletonSnapshot, TrackChecksGiveSelection) {
    struct Case {
        const char* what;
        void (*change)(AbletonSnapshot&);
    };
    const Case cases[] = {
        {"song id 0", [](AbletonSnapshot& s) { s.song = "0"; }},
        {"track id with sign", [](AbletonSnapshot& s) { s.track = "-3"; }},
        {"empty name", [](AbletonSnapshot& s) { s.name.clear(); }},
        {"1025 bytes", [](AbletonSnapshot& s) { s.name = std::string(1025, 'a'); }},
        {"400 three-byte characters",
         [](AbletonSnapshot& s) {
             s.name.clear();
             for (int i = 0; i < 400; ++i)
                 s.name += "\xE2\x82\xAC";
         }},
        {"none selected", [](AbletonSnapshot& s) { s.selected_count = 0; }},
        {"two selected", [](AbletonSnapshot& s) { s.selected_count = 2; }},
        {"midi kind", [](AbletonSnapshot& s) { s.kind = "midi"; }},
        {"kind in capitals", [](AbletonSnapshot& s) { s.kind = "Audio"; }},
        // Stage 1 runs before the walk, so a bad device does not turn this into unknownSlots.
        {"65 devices",
         [](AbletonSnapshot& s) {
             s.devices = devices(65);
             s.devices[0].kind = 3;
         }},
    };
    for (const auto& c : cases) {
        auto s = track(devices(2));
        c.change(s);
        EXPECT_EQ(failure(s), K::selection) << c.what;
    }
    auto ok = track(devices(64));
    ok.name = std::string(1024, 'n');
    EXPECT_EQ(failure(ok), std::nullopt);
    for (const char* kind : {"audio", "instrument", "group", "return", "master"}) {
        auto s = track();
        s.kind = kind;
        EXPECT_EQ(failure(s), std::nullopt) << kind;
    }
}

TEST(AbletonSnapshot, DeviceTreeChecksGiveUnknownSlots) {
    struct Case {
        const char* what;
        void (*change)(AbletonSnapshot&);
    };
    const Case cases[] = {
        {"kind 3", [](AbletonSnapshot& s) { s.devices[1].kind = 3; }},
        {"kind 5", [](AbletonSnapshot& s) { s.devices[1].kind = 5; }},
        {"empty class name", [](AbletonSnapshot& s) { s.devices[0].class_name.clear(); }},
        {"long device name", [](AbletonSnapshot& s) { s.devices[0].name = std::string(1025, 'd'); }},
        {"device id 0", [](AbletonSnapshot& s) { s.devices[0].id = "0"; }},
        {"two devices one id", [](AbletonSnapshot& s) { s.devices[1].id = s.devices[0].id; }},
        {"chain id of a device",
         [](AbletonSnapshot& s) {
             s.devices[1].chains.push_back({s.devices[0].id, {}});
         }},
        {"same id in two chains",
         [](AbletonSnapshot& s) {
             s.devices[0].chains.push_back({"900", {device("901")}});
             s.devices[1].chains.push_back({"902", {device("901")}});
         }},
    };
    for (const auto& c : cases) {
        auto s = track(devices(2));
        c.change(s);
        EXPECT_EQ(failure(s), K::unknownSlots) << c.what;
    }
}

TEST(AbletonSnapshot, TreeLimits) {
    // 256 devices in all, only two of them on the track; one more fails.
    auto rack = [](int first, int count) {
        AbletonDevice d = device(std::to_string(first));
        d.chains.push_back({std::to_string(first + 1), devices(count, first + 2)});
        return d;
    };
    auto full = track({rack(1000, 127), rack(2000, 127)});
    EXPECT_EQ(failure(full), std::nullopt);
    full.devices[1].chains[0].devices.push_back(device("5000"));
    EXPECT_EQ(failure(full), K::unknownSlots);

    int id = 1;
    EXPECT_EQ(failure(track({nested(8, id, false)})), std::nullopt);
    id = 1;
    EXPECT_EQ(failure(track({nested(8, id, true)})), K::unknownSlots);
}

TEST(AbletonSnapshot, TrackSnapshotSlots) {
    auto two = track({device("1", "A"), device("2", "B")});
    const auto snapshot = two.trackSnapshot("INST-1");
    EXPECT_EQ(snapshot.sessionID, "INST-1:17");
    EXPECT_EQ(snapshot.trackID, "42");
    EXPECT_EQ(snapshot.trackName, "Vocals");
    EXPECT_EQ(snapshot.selectedTrackCount, 1);
    EXPECT_EQ(snapshot.channel.rawValue, "DAW-Format");
    const std::vector<DAWSlotState> expected{DAWSlotState::occupied("A"), DAWSlotState::occupied("B"),
                                             DAWSlotState::empty()};
    EXPECT_EQ(snapshot.slots, expected);
    EXPECT_EQ(track().trackSnapshot("I").slots, std::vector<DAWSlotState>{DAWSlotState::empty()});
    const auto full = track(devices(64)).trackSnapshot("I").slots;
    ASSERT_EQ(full.size(), 64u);
    EXPECT_TRUE(full.back().isOccupied());
    // Chains do not become slots.
    auto racked = track({device("1", "Rack")});
    racked.devices[0].chains.push_back({"2", {device("3", "Inner")}});
    EXPECT_EQ(racked.trackSnapshot("I").slots.size(), 2u);
}

TEST(AbletonSnapshot, JsonRoundTripAndStrictKeys) {
    auto s = track({device("1", "Rack")});
    s.devices[0].chains.push_back({"2", {device("3", "Inner", 1)}});
    const auto text = json::write(s.toJson(), json::Style::compact);
    EXPECT_EQ(AbletonSnapshot::fromJson(json::parse(text)), s);

    const auto withoutKey = [&](const char* path) {
        auto v = json::parse(text);
        if (std::string(path) == "chains")
            v.asObject().at("devices").asArray()[0].asObject().erase("chains");
        else if (std::string(path) == "inner kind")
            v.asObject()
                .at("devices")
                .asArray()[0]
                .asObject()
                .at("chains")
                .asArray()[0]
                .asObject()
                .at("devices")
                .asArray()[0]
                .set("kind", "1");
        else if (std::string(path) == "null name")
            v.set("name", nullptr);
        else
            v.asObject().erase(path);
        return v;
    };
    for (const char* broken : {"song", "devices", "selected_count", "chains", "inner kind", "null name"})
        EXPECT_THROW(AbletonSnapshot::fromJson(withoutKey(broken)), json::JsonError) << broken;
    // Unknown keys are ignored; a canonically equivalent name decodes equal.
    auto extra = json::parse(text);
    extra.set("colour", 3);
    extra.set("name", "Vocals");
    EXPECT_EQ(AbletonSnapshot::fromJson(extra), s);
    auto decomposed = json::parse(text);
    decomposed.set("name", "Cafe\xCC\x81");
    auto composedName = json::parse(text);
    composedName.set("name", "Caf\xC3\xA9");
    EXPECT_EQ(AbletonSnapshot::fromJson(decomposed), AbletonSnapshot::fromJson(composedName));
}

TEST(AbletonCatalogEntry, OptionalKeys) {
    const auto entry = AbletonCatalogEntry::fromJson(
        json::parse(R"({"uri":"query:Plugins#VST3:Acme:Verb","name":"Verb","vendor":"Acme","format":"VST3",)"
                    R"("ambiguous":null})"));
    EXPECT_EQ(entry.ambiguous, std::nullopt);
    EXPECT_EQ(entry.module_path, std::nullopt);
    EXPECT_EQ(entry.device_id, std::nullopt);
    EXPECT_EQ(entry.module_fingerprint, std::nullopt);
    EXPECT_EQ(json::write(entry.toJson(), json::Style::compact),
              R"({"format":"VST3","name":"Verb","uri":"query:Plugins#VST3:Acme:Verb","vendor":"Acme"})");
    EXPECT_THROW(AbletonCatalogEntry::fromJson(json::parse(R"({"uri":"u","name":"n","vendor":"v"})")),
                 json::JsonError);
    EXPECT_THROW(AbletonCatalogEntry::fromJson(
                     json::parse(R"({"uri":"u","name":"n","vendor":"v","format":"AU","ambiguous":1})")),
                 json::JsonError);
}
