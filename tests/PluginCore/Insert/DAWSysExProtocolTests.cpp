#include "PluginCore/Insert/DAWSysExProtocol.h"
#include "PluginCore/Support/CocoaFileError.h"
#include "PluginCore/Support/Json.h"

#include <gtest/gtest.h>

using namespace qel;
using Code = CocoaFileError::Code;

namespace {

std::string frameOf(char tag, const std::string& body) {
    return std::string("\xF0\x7DQEL") + tag + body + "\xF7";
}

Code failureOf(DAWSysExProtocol protocol, const std::string& json) {
    try {
        sysex::command(protocol, json);
    } catch (const CocoaFileError& error) {
        return error.code();
    }
    ADD_FAILURE() << "accepted: " << json.substr(0, 40);
    return Code::fileReadCorruptFile;
}

// A JSON object of exactly `size` bytes whose one string is made of `filler`.
std::string objectOfSize(std::size_t size, const std::string& filler = "x") {
    std::string json = "{\"k\":\"";
    while (json.size() + filler.size() + 2 <= size)
        json += filler;
    json.append(size - json.size() - 2, 'x');
    return json + "\"}";
}

} // namespace

TEST(DAWSysExProtocol, TagsPerProtocolAndDirection) {
    struct Case {
        DAWSysExProtocol protocol;
        char command, feedback;
    };
    for (auto [protocol, command, feedback] :
         {Case{DAWSysExProtocol::flStudio, '2', '1'}, Case{DAWSysExProtocol::cubase, 'C', 'D'},
          Case{DAWSysExProtocol::nuendo, 'N', 'O'}, Case{DAWSysExProtocol::studioPro, 'F', 'G'}}) {
        EXPECT_EQ(sysex::rawValue(protocol), command);
        EXPECT_EQ(sysex::feedbackTag(protocol), feedback);
        EXPECT_EQ(sysex::protocolFromRaw(command), protocol);
    }
    int accepted = 0;
    for (int raw = 0; raw < 256; ++raw)
        accepted += sysex::protocolFromRaw(static_cast<std::uint8_t>(raw)).has_value();
    EXPECT_EQ(accepted, 4); // feedback tags and other bytes are no protocol
    EXPECT_FALSE(sysex::protocolFromRaw('D'));
}

TEST(DAWSysExProtocol, FramesAnObjectWithTheCommandTag) {
    EXPECT_EQ(sysex::command(DAWSysExProtocol::cubase, R"({"op":"insert","slot":3})"),
              frameOf('C', R"({"op":"insert","slot":3})"));
    EXPECT_EQ(sysex::command(DAWSysExProtocol::flStudio, "{}"), frameOf('2', "{}"));
}

TEST(DAWSysExProtocol, WritesNonASCIIAsUTF16Escapes) {
    std::string umlaut = sysex::command(DAWSysExProtocol::nuendo, "{\"name\":\"M\xC3\xBCller\"}");
    EXPECT_EQ(umlaut, frameOf('N', R"({"name":"M\u00FCller"})"));
    std::string emoji = sysex::command(DAWSysExProtocol::studioPro, "{\"e\":\"\xF0\x9F\x98\x80\"}");
    EXPECT_EQ(emoji, frameOf('F', R"({"e":"\uD83D\uDE00"})"));
    // Every byte between the frame's ends is 7-bit, and the receiver's parser gets the text back.
    for (std::size_t i = 1; i + 1 < emoji.size(); ++i)
        EXPECT_LT(static_cast<unsigned char>(emoji[i]), 0x80);
    std::string body = umlaut.substr(6, umlaut.size() - 7);
    EXPECT_EQ(json::parse(body), json::parse("{\"name\":\"M\xC3\xBCller\"}"));
}

TEST(DAWSysExProtocol, SizeLimits) {
    std::string largest = objectOfSize(4096);
    ASSERT_EQ(largest.size(), 4096u);
    EXPECT_EQ(sysex::command(DAWSysExProtocol::flStudio, largest).size(), 4103u);
    EXPECT_EQ(failureOf(DAWSysExProtocol::flStudio, objectOfSize(4097)), Code::fileReadCorruptFile);
    // Within the input limit, but the escapes make it longer than a frame may carry.
    std::string umlauts = objectOfSize(4000, "\xC3\xBC");
    EXPECT_EQ(failureOf(DAWSysExProtocol::cubase, umlauts), Code::fileReadTooLarge);
    // Each ü (2 bytes) becomes 6: 681 of them and two more bytes fill the limit exactly.
    std::string filled = "{\"k\":\"" + std::string(4096 - 8 - 6 * 681, 'x');
    for (int i = 0; i < 681; ++i)
        filled += "\xC3\xBC";
    filled += "\"}";
    EXPECT_EQ(sysex::command(DAWSysExProtocol::cubase, filled).size(), 4103u);
}

TEST(DAWSysExProtocol, RefusesAnythingButAUTF8Object) {
    for (const std::string& input : {std::string("[1]"), std::string("\"text\""), std::string("42"),
                                     std::string("{\"a\":"), std::string(""), std::string("{\"a\":1} x"),
                                     std::string("{\"a\":\"\xFF\"}"), std::string("{\"a\":\"\xC3\"}")})
        EXPECT_EQ(failureOf(DAWSysExProtocol::cubase, input), Code::fileReadCorruptFile) << input;
}
