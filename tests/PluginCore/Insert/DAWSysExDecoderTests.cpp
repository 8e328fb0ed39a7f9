#include "PluginCore/Insert/DAWSysExDecoder.h"
#include "support/SimulatedMidiNetwork.h"

#include <gtest/gtest.h>
#include <random>

using namespace qel;

namespace {

std::string feedback(char tag, const std::string& body) {
    return std::string("\xF0\x7DQEL") + tag + body + "\xF7";
}

std::vector<std::string> decode(DAWSysExProtocol protocol, const std::string& bytes) {
    DAWSysExDecoder decoder(protocol);
    return decoder.receive(bytes);
}

using Bodies = std::vector<std::string>;

} // namespace

TEST(DAWSysExDecoder, KeepsAPartialFrameBetweenCalls) {
    DAWSysExDecoder decoder(DAWSysExProtocol::cubase);
    std::string frame = feedback('D', R"({"ok":true})");
    EXPECT_TRUE(decoder.receive(frame.substr(0, 4)).empty());
    EXPECT_TRUE(decoder.receive(frame.substr(4, 6)).empty());
    EXPECT_EQ(decoder.receive(frame.substr(10)), Bodies{R"({"ok":true})"});
    EXPECT_TRUE(decoder.buffer().empty());
    EXPECT_EQ(decoder.header(), "\xF0\x7DQELD");
}

TEST(DAWSysExDecoder, StreamCases) {
    struct Case {
        const char* what;
        DAWSysExProtocol protocol;
        std::string bytes;
        Bodies bodies;
    };
    std::string a = R"({"a":1})", b = R"({"b":[2]})";
    const Case cases[] = {
        {"clock inside a frame",
         DAWSysExProtocol::cubase,
         "\xF0\x7DQ\xF8"
         "ELD" +
             a + "\xF7",
         {a}},
        {"note-on inside aborts", DAWSysExProtocol::cubase, "\xF0\x7DQELD{\"a\"\x90:1}\xF7", {}},
        {"unfinished frame then a whole one", DAWSysExProtocol::cubase, "\xF0\x7D" + feedback('D', b), {b}},
        {"Nuendo frame to a Cubase decoder", DAWSysExProtocol::cubase, feedback('O', a), {}},
        {"command tag is not feedback", DAWSysExProtocol::cubase, feedback('C', a), {}},
        {"Nuendo decoder", DAWSysExProtocol::nuendo, feedback('D', a) + feedback('O', b), {b}},
        {"FL Studio feedback", DAWSysExProtocol::flStudio, feedback('1', a), {a}},
        {"array body", DAWSysExProtocol::cubase, feedback('D', "[1]"), {}},
        {"empty body", DAWSysExProtocol::cubase, feedback('D', ""), {}},
        {"body not JSON", DAWSysExProtocol::cubase, feedback('D', "{a}"), {}},
        {"other maker", DAWSysExProtocol::cubase, "\xF0\x7EQELD" + a + "\xF7", {}},
        {"bytes outside frames",
         DAWSysExProtocol::cubase,
         "\x90\x40\x7F" + a + "\xF7" + feedback('D', a),
         {a}},
        {"two frames in one call",
         DAWSysExProtocol::studioPro,
         feedback('G', a) + "\xFE" + feedback('G', b),
         {a, b}},
        {"song position aborts", DAWSysExProtocol::cubase, "\xF0\x7DQELD{\xF2}\xF7" + feedback('D', a), {a}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(decode(c.protocol, c.bytes), c.bodies) << c.what;
}

TEST(DAWSysExDecoder, FrameLimitIs65536Bytes) {
    auto frameOfSize = [](std::size_t size) {
        std::string body = "{\"k\":\"" + std::string(size - 7 - 8, 'x') + "\"}";
        return feedback('D', body);
    };
    DAWSysExDecoder decoder(DAWSysExProtocol::cubase);
    std::string largest = frameOfSize(65536);
    ASSERT_EQ(largest.size(), 65536u);
    EXPECT_EQ(decoder.receive(largest).size(), 1u);
    EXPECT_TRUE(decoder.receive(frameOfSize(65537)).empty());
    // After a dropped frame the decoder waits for the next F0: the rest of the flood is ignored.
    std::string flood = "\xF0\x7DQELD{\"k\":\"" + std::string(200000, 'x') + "\"}\xF7";
    EXPECT_TRUE(decoder.receive(flood).empty());
    EXPECT_LE(decoder.buffer().capacity(), 65536u);
    EXPECT_EQ(decoder.receive(feedback('D', "{}")), Bodies{"{}"});
}

// A table of frames, good and bad, sent as one stream cut at random places with real-time bytes
// between and inside the pieces: exactly the good bodies come out, in order, and the decoder
// never holds more than a frame's limit.
TEST(DAWSysExDecoder, RandomSplitsWithRealTimeBytesYieldExactlyTheValidFrames) {
    std::vector<std::pair<std::string, bool>> table = {
        {feedback('D', R"({"a":1})"), true},
        {feedback('D', "{\"k\":\"" + std::string(70000, 'x') + "\"}"), false}, // oversized
        {feedback('D', R"({"name":"M\u00FCller"})"), true},
        {std::string("\xF0\x7DQELD{\"open\":"), false}, // unterminated
        {feedback('D', "{\"k\":\"\x80\"}"), false},     // not 7-bit
        {feedback('O', R"({"nuendo":true})"), false},   // wrong tag
        {feedback('C', R"({"command":true})"), false},  // wrong direction
        {feedback('D', "{\"big\":\"" + std::string(4000, 'y') + "\"}"), true},
        {feedback('D', "[1,2]"), false},
        {feedback('D', "{}"), true},
    };
    for (unsigned seed = 1; seed <= 40; ++seed) {
        std::mt19937 random(seed);
        std::shuffle(table.begin(), table.end(), random);
        std::string stream;
        Bodies expected;
        for (const auto& [frame, valid] : table) {
            stream += frame;
            if (valid)
                expected.push_back(frame.substr(6, frame.size() - 7));
        }
        test::SimulatedMidiNetwork::Delivery delivery;
        delivery.splitSeed = seed;
        delivery.interleaveRealTime = true;
        auto packets =
            test::SimulatedMidiNetwork::cut(test::MidiBytes(stream.begin(), stream.end()), delivery);
        ASSERT_GT(packets.size(), 2u);

        DAWSysExDecoder decoder(DAWSysExProtocol::cubase);
        Bodies got;
        for (const auto& packet : packets) {
            auto bodies = decoder.receive(std::string(packet.begin(), packet.end()));
            got.insert(got.end(), bodies.begin(), bodies.end());
            ASSERT_LE(decoder.buffer().capacity(), 65536u);
        }
        EXPECT_EQ(got, expected) << "seed " << seed;
    }
}
