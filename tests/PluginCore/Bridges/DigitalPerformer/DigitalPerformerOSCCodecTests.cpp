// Digital Performer's OSC framing and coding: the byte layouts, the refusals of broken messages, and a
// randomised run of malformed, truncated and oversized packets.

#include "PluginCore/Bridges/DigitalPerformer/DigitalPerformerOSCCodec.h"

#include <gtest/gtest.h>
#include <random>

namespace qel::dposc {
namespace {

std::string bytes(std::initializer_list<int> list) {
    std::string out;
    for (int b : list)
        out.push_back(char(b));
    return out;
}

Failure failureOf(std::string_view body) {
    try {
        decode(body);
    } catch (const OSCError& e) {
        return e.failure();
    }
    ADD_FAILURE() << "decoded";
    return Failure::connect;
}

TEST(DigitalPerformerOSCCodec, EncodesTheLayoutsOfTheExamples) {
    EXPECT_EQ(encode("/API_Version/Get", {}),
              bytes({0, 0, 0, 0x18}) + "/API_Version/Get" + bytes({0, 0, 0, 0, 0x2C, 0, 0, 0}));
    EXPECT_EQ(encode("/a", {Value::int32(1), Value::float32(0.5f), Value::string("x")}),
              bytes({0, 0, 0, 0x18, 0x2F, 0x61, 0,    0, 0x2C, 0x69, 0x66, 0x73, 0, 0,
                     0, 0, 0, 0,    0,    1,    0x3F, 0, 0,    0,    0x78, 0,    0, 0}));
    EXPECT_EQ(pad("abc").size(), 4u);
    EXPECT_EQ(pad("abcd"), std::string("abcd") + bytes({0, 0, 0, 0}));
    EXPECT_EQ(pad(""), bytes({0, 0, 0, 0}));
}

TEST(DigitalPerformerOSCCodec, DecodesWhatItEncodes) {
    const std::vector<Value> arguments{Value::int32(-2), Value::string("AU: Echo (stereo)"),
                                       Value::float32(-1.25f), Value::string(""), Value::string("Grüße")};
    const std::string packet = encode("/TrackList/1/InsertList/1/EffectSelList/SelList_Ready", arguments);
    const Message m = decode(std::string_view(packet).substr(4));
    EXPECT_EQ(m.address, "/TrackList/1/InsertList/1/EffectSelList/SelList_Ready");
    EXPECT_EQ(m.arguments, arguments);
    EXPECT_EQ(decode(bytes({0x2F, 0, 0, 0, 0x2C, 0, 0, 0})), (Message{"/", {}}));
    // A negative int on the wire, and bytes after the last argument.
    EXPECT_EQ(decode(std::string("/n") + bytes({0, 0, 0x2C, 0x69, 0, 0, 0xFF, 0xFF, 0xFF, 0xFE, 9, 9, 9, 9}))
                  .arguments,
              std::vector<Value>{Value::int32(-2)});
}

TEST(DigitalPerformerOSCCodec, RefusesBrokenMessages) {
    struct Case {
        const char* what;
        std::string body;
    } cases[] = {
        {"no zero byte after the address", "/abc"},
        {"padding past the end", std::string("/abcd") + bytes({0})},
        {"invalid UTF-8", std::string("/\xC3\x28") + bytes({0}) + "," + bytes({0, 0, 0})},
        {"no leading comma", std::string("/a") + bytes({0, 0}) + "i" + bytes({0, 0, 0, 0, 0, 0, 1})},
        {"a blob tag", std::string("/a") + bytes({0, 0}) + ",b" + bytes({0, 0, 0, 0, 0, 4})},
        {"an int cut short", std::string("/a") + bytes({0, 0}) + ",i" + bytes({0, 0, 0, 1})},
        {"a float cut short", std::string("/a") + bytes({0, 0}) + ",f" + bytes({0, 0})},
        {"a string without its zero", std::string("/a") + bytes({0, 0}) + ",s" + bytes({0, 0}) + "abcd"},
        {"no tag string", std::string("/a") + bytes({0, 0})},
    };
    for (const auto& c : cases)
        EXPECT_EQ(failureOf(c.body), Failure::malformed) << c.what;
}

TEST(DigitalPerformerOSCCodec, ChecksTheLengthFieldBeforeTheBody) {
    auto length = [](std::uint32_t v) {
        const unsigned char h[4] = {(unsigned char)(v >> 24), (unsigned char)(v >> 16),
                                    (unsigned char)(v >> 8), (unsigned char)v};
        return checkedLength(h, maximumMessage);
    };
    for (std::uint32_t bad : {0u, 4u, 10u, 4'194'308u, 0xFFFFFFFCu})
        EXPECT_THROW(length(bad), OSCError) << bad;
    EXPECT_EQ(length(8), 8u);
    EXPECT_EQ(length(4'194'304u), 4'194'304u);
}

TEST(DigitalPerformerOSCCodec, FailuresCompareByCaseAndNameTheRequestInGerman) {
    const OSCError late(Failure::timeout, "/TrackList/Get");
    EXPECT_EQ(late, OSCError(Failure::timeout));
    EXPECT_FALSE(late == OSCError(Failure::closed));
    EXPECT_STREQ(late.what(),
                 "Digital Performer hat bei «/TrackList/Get» nicht rechtzeitig geantwortet. Bitte in "
                 "DP prüfen und erneut versuchen.");
    EXPECT_EQ(OSCError(Failure::malformed).naming("/A").address(), "/A");
    EXPECT_EQ(OSCError(Failure::malformed, "/B").naming("/A").address(), "/B");
}

// Random mutations of valid messages: every outcome is a message or a clean refusal, and a decoded
// message never holds more than its input.
TEST(DigitalPerformerOSCCodec, SurvivesRandomisedMalformedTruncatedAndOversizedInput) {
    std::mt19937 random(20261227);
    const std::string seeds[] = {
        encode("/TrackList/3/InsertList/2/EffectSelList/SelList_Ready",
               {Value::int32(5), Value::int32(2), Value::int32(2), Value::string("AU: Echo (stereo)"),
                Value::string("AU: Verb (mono)")}),
        encode("/a", {Value::int32(1), Value::float32(0.5f), Value::string("x")}),
        encode("/API_Version/Get", {}),
    };
    int decoded = 0, refused = 0;
    for (int round = 0; round < 20000; ++round) {
        std::string body = seeds[round % 3].substr(4);
        switch (random() % 4) {
        case 0: // flip bytes
            for (int k = 0, n = 1 + int(random() % 4); k < n; ++k)
                body[random() % body.size()] = char(random());
            break;
        case 1: // cut short
            body.resize(random() % body.size());
            break;
        case 2: // a long run of tags with nothing behind them
            body = std::string("/x") + bytes({0, 0}) + "," + std::string(4096, "ifs"[random() % 3]) +
                   bytes({0, 0, 0});
            break;
        default: // noise
            body.assign(random() % 64, '\0');
            for (auto& c : body)
                c = char(random());
        }
        try {
            const Message m = decode(body);
            std::size_t held = m.address.size();
            for (const auto& a : m.arguments)
                held += a.asString() ? a.asString()->size() + 4 : 4;
            EXPECT_LE(held, body.size());
            ++decoded;
        } catch (const OSCError& e) {
            EXPECT_EQ(e.failure(), Failure::malformed);
            ++refused;
        }
    }
    EXPECT_GT(refused, 0);
    EXPECT_GT(decoded, 0);
}

} // namespace
} // namespace qel::dposc
