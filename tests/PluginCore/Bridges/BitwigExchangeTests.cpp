// The Bitwig exchange records: strict decoding, the heartbeat's freshness, the request text, the
// judging of receipts and the chain-diff confirmation of an insert.

#include "PluginCore/Bridges/Bitwig/BitwigExchange.h"
#include "PluginCore/Insert/DAWInsertError.h"
#include "PluginCore/Support/Json.h"

#include <gtest/gtest.h>
#include <random>

namespace qel::bitwig {
namespace {

const char* instanceText = "6f1c2a3b-4d5e-4f60-8172-93a4b5c6d7e8";

std::string status(std::string extra = {}) {
    return std::string(R"({"version":1,"instance":")") + instanceText +
           R"(","pid":4242,"time":1700000000000)" + extra + "}";
}

TEST(BitwigExchange, StatusDecodesWithOrWithoutTheRelativeInsertFlag) {
    auto plain = decodeStatus(status());
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->pid, 4242);
    EXPECT_FALSE(plain->supportsRelativeInsert.has_value());
    auto upper =
        decodeStatus(R"({"version":1,"instance":"6F1C2A3B-4D5E-4F60-8172-93A4B5C6D7E8","pid":1,"time":0,)"
                     R"("supportsRelativeInsert":true,"extra":[1,2]})");
    ASSERT_TRUE(upper);
    EXPECT_EQ(upper->instance, plain->instance);
    EXPECT_EQ(upper->supportsRelativeInsert, true);
    EXPECT_FALSE(decodeStatus("null"));
}

TEST(BitwigExchange, StatusRefusesMissingAndMistypedFields) {
    for (const char* text :
         {R"({"instance":"6f1c2a3b-4d5e-4f60-8172-93a4b5c6d7e8","pid":1,"time":0})",
          R"({"version":"1","instance":"6f1c2a3b-4d5e-4f60-8172-93a4b5c6d7e8","pid":1,"time":0})",
          R"({"version":1,"instance":"not-a-uuid","pid":1,"time":0})",
          R"({"version":1,"instance":"6f1c2a3b-4d5e-4f60-8172-93a4b5c6d7e8","pid":4294967296,"time":0})",
          R"({"version":1,"instance":"6f1c2a3b-4d5e-4f60-8172-93a4b5c6d7e8","pid":1,"time":1.5})",
          R"([1,2])"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(decodeStatus(text), DecodeError);
    }
    EXPECT_THROW(decodeStatus("{\"version\":1"), json::JsonError);
}

TEST(BitwigExchange, AHeartbeatCountsForLessThanThreeSecondsEitherWay) {
    Status s = *decodeStatus(status());
    double t = 1700000000.0;
    EXPECT_TRUE(isFresh(s, 4242, t + 2.9));
    EXPECT_FALSE(isFresh(s, 4242, t + 3.0));
    EXPECT_TRUE(isFresh(s, 4242, t - 2.9));
    EXPECT_FALSE(isFresh(s, 4242, t - 3.0));
    EXPECT_FALSE(isFresh(s, 4243, t));
    s.version = 2;
    EXPECT_FALSE(isFresh(s, 4242, t));
}

TEST(BitwigExchange, ThePrepareRequestHasSevenLinesAndNoFinalLineFeed) {
    Uuid instance = *Uuid::parse(instanceText);
    Uuid command = *Uuid::parse("AAAAAAAA-BBBB-4CCC-8DDD-EEEEEEEEEEEE");
    EXPECT_EQ(requestText(instance, command, expiry(1700000000.25), prepareVerb, std::nullopt,
                          "0123456789ABCDEF0123456789ABCDEF"),
              std::string("1\n") + instanceText +
                  "\naaaaaaaa-bbbb-4ccc-8ddd-eeeeeeeeeeee\n1700000004250\nprepare-relative\n-\n"
                  "0123456789ABCDEF0123456789ABCDEF");
    EXPECT_EQ(requestText(instance, command, 5, insertVerb, command, "C").substr(0, 2), "1\n");
    EXPECT_NE(requestText(instance, command, 5, insertVerb, command, "C")
                  .find("\naaaaaaaa-bbbb-4ccc-8ddd-eeeeeeeeeeee\nC"),
              std::string::npos);
}

Receipt receipt(std::string state) {
    Receipt r;
    r.version = 1;
    r.instance = *Uuid::parse(instanceText);
    r.pid = 4242;
    r.id = *Uuid::parse("aaaaaaaa-bbbb-4ccc-8ddd-eeeeeeeeeeee");
    r.state = std::move(state);
    r.cid = "CID";
    return r;
}

TEST(BitwigExchange, OnlyTheReceiptOfThisRequestAnswersIt) {
    Status s = *decodeStatus(status());
    Receipt r = receipt("prepared");
    EXPECT_TRUE(answers(r, s, r.id, "CID"));
    EXPECT_FALSE(answers(r, s, Uuid::random(), "CID"));
    EXPECT_FALSE(answers(r, s, r.id, "OTHER"));
    Receipt foreign = r;
    foreign.instance = Uuid::random();
    EXPECT_FALSE(answers(foreign, s, r.id, "CID"));
    Receipt otherPid = r;
    otherPid.pid = 1;
    EXPECT_FALSE(answers(otherPid, s, r.id, "CID"));
}

TEST(BitwigExchange, ReceiptStatesMapToTheirOutcomes) {
    using K = DAWInsertError::Kind;
    struct Case {
        const char* state;
        bool submitted;
        std::optional<K> kind; // none: success
        std::string text;
    };
    const std::vector<Case> cases = {
        {"prepared", false, std::nullopt, ""},
        {"confirmed", true, std::nullopt, ""},
        {"confirmed", false, K::unconfirmed, ""},
        {"prepared", true, K::unconfirmed, ""},
        {"selection", false, K::unavailable, selectionMessage()},
        {"device-selection", true, K::unavailable, deviceSelectionMessage()},
        {"full", false, K::noFreeSlot, ""},
        {"changed", true, K::changed, ""},
        {"surprise", true, K::unconfirmed, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.state) + (c.submitted ? " submitted" : " preparing"));
        if (!c.kind) {
            EXPECT_NO_THROW(judge(receipt(c.state), c.submitted));
            continue;
        }
        try {
            judge(receipt(c.state), c.submitted);
            ADD_FAILURE() << "no error";
        } catch (const DAWInsertError& e) {
            EXPECT_EQ(e.kind(), *c.kind);
            if (!c.text.empty()) {
                EXPECT_EQ(e.what(), c.text);
            }
        }
    }
    EXPECT_EQ(selectionMessage(),
              "Wähle in Bitwig genau eine Spur mit sichtbarer Gerätekette. In Projekten mit mehr "
              "als 64 Spuren ist die Auswahlprüfung hier nicht verfügbar.");
}

TEST(BitwigExchange, ReceiptDecodesSnapshotsAndRefusesBrokenDevices) {
    const std::string head =
        std::string(R"({"version":1,"instance":")") + instanceText +
        R"(","pid":7,"id":"aaaaaaaa-bbbb-4ccc-8ddd-eeeeeeeeeeee","state":"prepared","cid":"C")";
    auto bare = decodeReceipt(head + "}");
    ASSERT_TRUE(bare);
    EXPECT_FALSE(bare->before);
    EXPECT_FALSE(bare->index);
    auto full =
        decodeReceipt(head + R"(,"index":1,"before":{"project":"P","channel":"c1","name":"Bass",)"
                             R"("kind":"audio","devices":[{"position":0,"name":"EQ+","type":"audio-effect",)"
                             R"("preset":"","enabled":true,"plugin":false}]},"after":null})");
    ASSERT_TRUE(full);
    ASSERT_TRUE(full->before);
    EXPECT_EQ(full->before->devices.at(0).name, "EQ+");
    EXPECT_FALSE(full->after);
    EXPECT_EQ(full->index, 1);
    EXPECT_THROW(decodeReceipt(head + R"(,"before":{"project":"P","channel":"c","name":"n","kind":"k",)"
                                      R"("devices":[{"position":0,"name":"X"}]}})"),
                 DecodeError);
    EXPECT_THROW(decodeReceipt(head + R"(,"index":"1"})"), DecodeError);
}

// Random damage to valid files: every outcome is a value or one of the two decoding errors.
TEST(BitwigExchange, MalformedTruncatedAndHugeFilesAreRefusedCleanly) {
    const std::string valid =
        std::string(R"({"version":1,"instance":")") + instanceText +
        R"(","pid":7,"id":"aaaaaaaa-bbbb-4ccc-8ddd-eeeeeeeeeeee","state":"confirmed",)"
        R"("cid":"C","index":0,"before":{"project":"P","channel":"c","name":"n","kind":"k",)"
        R"("devices":[]},"after":{"project":"P","channel":"c","name":"n","kind":"k",)"
        R"("devices":[{"position":0,"name":"Comp X","type":"audio-effect","preset":"",)"
        R"("enabled":true,"plugin":true}]}})";
    ASSERT_TRUE(decodeReceipt(valid));
    // Refused: an exception of the decoder's two kinds; a reading that is no receipt fails here.
    auto refused = [](const std::string& text) {
        try {
            return !decodeReceipt(text) && !decodeStatus(text);
        } catch (const DecodeError&) {
            return true;
        } catch (const json::JsonError&) {
            return true;
        }
    };
    // Every cut-off copy of the receipt is refused.
    for (std::size_t length = 0; length < valid.size(); ++length)
        EXPECT_TRUE(refused(valid.substr(0, length))) << length;

    std::mt19937 random(20240517);
    const std::string alphabet = "{}[]\",:0123456789-.eE truefalsnul\\\x01\xff";
    for (int round = 0; round < 3000; ++round) {
        std::string text = valid;
        // A control byte or an invalid UTF-8 byte dropped into the text can never be read.
        bool broken = false;
        int edits = 1 + static_cast<int>(random() % 6);
        for (int e = 0; e < edits; ++e) {
            std::size_t at = random() % (text.size() + 1);
            switch (random() % 4) {
            case 0:
                broken = broken || at < text.size();
                text = text.substr(0, at);
                break;
            case 1:
                if (at < text.size()) {
                    text[at] = alphabet[random() % alphabet.size()];
                    broken = broken || text[at] == '\x01' || text[at] == '\xff';
                }
                break;
            case 2: {
                const char c = alphabet[random() % alphabet.size()];
                text.insert(at, 1, c);
                broken = broken || c == '\x01' || c == '\xff';
                break;
            }
            default:
                if (at < text.size())
                    text.erase(at, 1);
                break;
            }
        }
        const bool wasRefused = refused(text);
        if (broken && text != valid) {
            EXPECT_TRUE(wasRefused) << text;
        }
    }
    EXPECT_TRUE(refused(std::string(100000, '[')));
    EXPECT_TRUE(refused("[" + std::string(200000, '1') + "]"));
    EXPECT_TRUE(refused(R"({"version":1e999999,"pid":-99999999999999999999999})"));
}

Device dev(std::int64_t pos, std::string name, bool plugin = true, std::string type = "audio-effect") {
    return Device{pos, std::move(name), std::move(type), "Init", true, plugin};
}

Snapshot chain(std::vector<Device> devices) {
    return Snapshot{"Song", "ch-1", "Bass", "audio", std::move(devices)};
}

Plugin compX() {
    Plugin p;
    p.name = "Comp X";
    p.manufacturer = "Acme";
    return p;
}

TEST(BitwigExchange, TheTrackSnapshotListsTheDevicesThenOneEmptySlot) {
    Uuid instance = *Uuid::parse(instanceText);
    DAWTrackSnapshot t = chain({dev(0, "EQ"), dev(1, "Delay")}).trackSnapshot(instance);
    EXPECT_EQ(t.sessionID, "6F1C2A3B-4D5E-4F60-8172-93A4B5C6D7E8");
    EXPECT_EQ(t.trackID, "ch-1");
    EXPECT_EQ(t.trackName, "Bass");
    EXPECT_EQ(t.selectedTrackCount, 1);
    EXPECT_EQ(t.slots, (std::vector<DAWSlotState>{DAWSlotState::occupied("EQ"),
                                                  DAWSlotState::occupied("Delay"), DAWSlotState::empty()}));
}

TEST(BitwigExchange, TheChainDiffConfirmsExactlyOneNewEffectAtTheIndex) {
    const Snapshot before = chain({dev(0, "EQ"), dev(1, "Delay")});
    const Snapshot good = chain({dev(0, "EQ"), dev(1, "Comp X"), dev(2, "Delay")});
    EXPECT_TRUE(before.confirmsInsert(good, 1, compX()));

    Snapshot offDifferentPreset = good;
    offDifferentPreset.devices[1].enabled = false;
    offDifferentPreset.devices[1].preset = "Anything";
    EXPECT_TRUE(before.confirmsInsert(offDifferentPreset, 1, compX()))
        << "the new device's state is not checked";

    struct Case {
        const char* what;
        Snapshot after;
        std::int64_t index;
    };
    Snapshot presetChanged = good;
    presetChanged.devices[2].preset = "Other";
    Snapshot switchedOff = good;
    switchedOff.devices[0].enabled = false;
    Snapshot notPlugin = good;
    notPlugin.devices[1].plugin = false;
    Snapshot instrument = good;
    instrument.devices[1].type = "instrument";
    Snapshot renamedTrack = good;
    renamedTrack.name = "Bass 2";
    Snapshot wrongName = good;
    wrongName.devices[1].name = "Limiter";
    Snapshot badPosition = good;
    badPosition.devices[2].position = 7;
    const std::vector<Case> refused = {
        {"at another place", good, 2},
        {"an existing device's preset changed", presetChanged, 1},
        {"an existing device switched off", switchedOff, 1},
        {"the new device is no plug-in", notPlugin, 1},
        {"the new device is no audio effect", instrument, 1},
        {"the track changed", renamedTrack, 1},
        {"another plug-in", wrongName, 1},
        {"a moved device reports its old position", badPosition, 1},
        {"nothing was added", before, 1},
        {"index outside the new chain", good, 3},
        {"negative index", good, -1},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(before.confirmsInsert(c.after, c.index, compX()));
    }
    EXPECT_TRUE(chain({}).confirmsInsert(chain({dev(0, "Comp X")}), 0, compX()));
}

} // namespace
} // namespace qel::bitwig
