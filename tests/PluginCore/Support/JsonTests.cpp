#include "PluginCore/Support/Json.h"
#include "PluginCore/Support/JsonInteger.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace qel::json;

namespace {

// What the reader makes of a text: its compact form, or its message.
std::string outcomeOf(const std::function<void(TreeBuilder&)>& parse) {
    TreeBuilder tree;
    try {
        parse(tree);
    } catch (const JsonError& e) {
        return e.what();
    }
    return "accepted: " + write(tree.take(), Style::compact);
}

// The text handed over `piece` bytes at a time.
ReadBytes inPieces(const std::string& text, std::size_t piece, std::size_t& at) {
    return [&text, piece, &at](char* buffer, std::size_t size) {
        const std::size_t n = std::min({piece, size, text.size() - at});
        std::copy_n(text.data() + at, n, buffer);
        at += n;
        return n;
    };
}

} // namespace

TEST(Json, NumbersKeepTheirExactText) {
    Value v =
        parse(R"({"a": 19.990, "b": 12345678901234567890123456789.123456789, "c": -0.0, "d": 1e3, "e": 42})");
    EXPECT_EQ(v.at("a").asNumber().text, "19.990");
    EXPECT_EQ(v.at("b").asNumber().text, "12345678901234567890123456789.123456789");
    EXPECT_FALSE(v.at("d").asNumber().isInteger);
    EXPECT_TRUE(v.at("e").asNumber().isInteger);
    EXPECT_EQ(write(v, Style::compact),
              R"({"a":19.990,"b":12345678901234567890123456789.123456789,"c":-0.0,"d":1e3,"e":42})");
}

TEST(Json, WritesSortedKeysAtEveryLevelAndEscapesSlash) {
    Value v = Value::object();
    v.set("zeta", 1);
    v.set("alpha", Value::object()).set("y", "a/b");
    v.asObject()["alpha"].set("b", Value::array());
    v.set("mid", Array{Value("x\n\"q\"\\"), Value(true), Value(nullptr)});
    EXPECT_EQ(write(v, Style::compact),
              R"({"alpha":{"b":[],"y":"a\/b"},"mid":["x\n\"q\"\\",true,null],"zeta":1})");
    EXPECT_EQ(write(v, Style::pretty),
              "{\n  \"alpha\" : {\n    \"b\" : [],\n    \"y\" : \"a\\/b\"\n  },\n"
              "  \"mid\" : [\n    \"x\\n\\\"q\\\"\\\\\",\n    true,\n    null\n  ],\n"
              "  \"zeta\" : 1\n}");
}

TEST(Json, RoundTripsUnicodeAndControlCharacters) {
    Value v("Crème \x01 Brûlée — 🎛");
    std::string text = write(v);
    EXPECT_EQ(text, "\"Crème \\u0001 Brûlée — 🎛\"");
    EXPECT_EQ(parse(text), v);
    EXPECT_EQ(parse(R"("\u00e9\ud83c\udf9b")").asString(), "é🎛");
}

TEST(Json, EscapesExactlyTheBytesOfTheStoredForm) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"plain ASCII ~\x7f", "\"plain ASCII ~\x7f\""},
        {"\b\f\n\r\t", R"("\b\f\n\r\t")"},
        {std::string("\x00\x1f", 2), R"("\u0000\u001f")"},
        {"/Library/Audio/", R"("\/Library\/Audio\/")"},
        {"\"\\", R"("\"\\")"},
        {"", R"("")"},
        // Ill-formed UTF-8 is repaired and the rest still escaped; well-formed stays as it is.
        {"a\xff/\"", "\"a\xEF\xBF\xBD\\/\\\"\""},
        {"\xC3\xA9/", "\"\xC3\xA9\\/\""},
    };
    for (const auto& [text, written] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(write(Value(text)), written);
        std::string out;
        Writer(out).string(text);
        EXPECT_EQ(out, written);
    }
}

TEST(Json, DoublesRoundTripExactly) {
    for (double d : {0.0, 1.5, 788918400.123456, -3.25e-7, 1e20, 123456789.0}) {
        Value v(d);
        EXPECT_EQ(parse(write(v)).asDouble(), d) << write(v);
    }
    EXPECT_EQ(write(Value(700000000.0)), "700000000");
}

TEST(Json, MalformedInputThrows) {
    for (const char* bad : {"", "{", "{\"a\":}", "[1,]", "{\"a\":1} x", "tru", "{'a':1}", "01"}) {
        EXPECT_THROW(parse(bad), JsonError) << bad;
    }
}

// Text from outside that is no UTF-8, or that decodes to no UTF-8, never reaches a reader.
TEST(Json, IllFormedTextRefusesTheDocument) {
    using namespace std::string_view_literals;
    for (std::string_view bad :
         {"\"\\udc00\""sv, "\"\\ud800\""sv, "\"\\ud800\\u0041\""sv, "\"\xff\""sv, "\"\xc0\xaf\""sv,
          "\"\xed\xa0\x80\""sv, "\"a\x01\""sv, "{\"a\":1}\0"sv, "[1]\0[2]"sv, "\"a\0b\""sv}) {
        EXPECT_THROW(parse(bad), JsonError) << testing::PrintToString(std::string(bad));
    }
    EXPECT_EQ(parse(R"("a\u0000b")").asString(), "a\0b"sv);
    EXPECT_EQ(parse(" [1] \r\n\t").asArray().size(), 1u);
}

// Read a piece at a time, wherever the pieces end: an escape cut in two is still seen.
TEST(Json, TextReadInPiecesRefusesWhatTheWholeTextRefuses) {
    const auto piecewise = [](const std::string& text, std::size_t piece) {
        std::size_t at = 0;
        TreeBuilder tree;
        parseEvents(inPieces(text, piece, at), tree);
        return tree.take();
    };
    const std::string padding(65535 - 2, 'x'); // puts the backslash last in the first piece of 65536
    for (const std::string& bad : std::vector<std::string>{"[\"" + padding + "\\udc00\"]", "{\"\\udc00\": 1}",
                                                           "[\"a\", \"b\\udfff\"]", "[\"\\ud800\\u0041\"]"}) {
        for (std::size_t piece : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{65536}}) {
            SCOPED_TRACE(piece);
            EXPECT_THROW(piecewise(bad, piece), JsonError) << bad.substr(0, 20);
        }
    }
    for (std::size_t piece : {std::size_t{1}, std::size_t{65536}}) {
        EXPECT_EQ(piecewise(R"(["\ud83d\ude00", "\u00e9", "\/"])", piece), parse(R"(["😀", "é", "/"])"));
        EXPECT_EQ(piecewise("[\"" + padding + "\\u00e9\"]", piece), parse("[\"" + padding + "é\"]"));
    }
}

// The piece reader checks UTF-8 as the pieces arrive, not string by string: wherever the pieces
// end, it accepts what the whole text's reader accepts and refuses the rest with the same message.
TEST(Json, TextReadInPiecesChecksUTF8AsTheWholeTextDoes) {
    const std::string far(65536 - 3, ' '); // puts what follows across the end of the first piece
    const std::vector<std::string> cases = {
        "[\"Cr\xC3\xA8me \xF0\x9F\x8E\x9B\", {\"\xE2\x80\x94\": \"\xED\x9F\xBF\"}]",
        "[\"" + far + "\xE2\x80\x94\"]",
        "\xFF",
        "  \xC3",
        "[\"a\xFF\"]",
        "[\"a\xE2\x82\"]",
        "[\"\xE2\x82",
        "[\"a\xC0\xAF\"]",
        "[\"\xED\xA0\x80\"]",
        "[\"\xF4\x90\x80\x80\"]",
        "{\"k\xFF\": 1}",
        "{\xFF: 1}",
        "{\"k\" \xFF 1}",
        "{\"k\": \xFF}",
        "{\"k\": 1 \xFF}",
        "[1, \xFF]",
        "[1 \xFF]",
        "[\xC3\xA9]",
        "[tr\xFF]",
        "[-\xFF]",
        "[1.\xFF]",
        "[\"\\\xFF\"]",
        "[\"\\u00\xFF\"]",
        "[\"\\ud800\xFF\"]",
        "[1] \xFF",
        "[1] x \xFF",
        "[1 2, \"\xFF\"]",
        "[\"a\n\xFF\"]",
        "[\"" + far + "\xE2\x82\"]",
        "[\"" + far + "\xE2\x82",
        "[\"" + far + "\xFF\"]",
    };
    for (const auto& text : cases) {
        SCOPED_TRACE(testing::PrintToString(text.size() > 40 ? text.substr(text.size() - 20) : text));
        const std::string whole = outcomeOf([&](TreeBuilder& tree) { parseEvents(text, tree); });
        for (std::size_t piece :
             {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{5}, std::size_t{65536}}) {
            std::size_t at = 0;
            const std::string pieces =
                outcomeOf([&](TreeBuilder& tree) { parseEvents(inPieces(text, piece, at), tree); });
            EXPECT_EQ(pieces, whole) << piece;
        }
    }
}

TEST(Json, StrictAccessors) {
    Value v = parse(R"({"s":"x","n":null,"i":-5,"u":4294967295,"big":4294967296,"f":1.5,
                       "huge":9223372036854775808,"arr":["a",1]})");
    EXPECT_EQ(requiredString(v, "s"), "x");
    EXPECT_THROW(requiredString(v, "n"), JsonError); // null counts as missing
    EXPECT_THROW(requiredString(v, "missing"), JsonError);
    EXPECT_FALSE(optionalString(v, "n").has_value());
    EXPECT_FALSE(optionalString(v, "missing").has_value());
    EXPECT_THROW(optionalString(v, "i"), JsonError); // wrong type is a failure, not absence
    EXPECT_EQ(optionalUInt32(v, "u"), 4294967295u);
    EXPECT_THROW(optionalUInt32(v, "big"), JsonError);
    EXPECT_THROW(optionalUInt32(v, "i"), JsonError);
    EXPECT_THROW(optionalUInt32(v, "f"), JsonError);
    EXPECT_EQ(optionalInt64(v, "i"), -5);
    EXPECT_THROW(optionalInt64(v, "huge"), JsonError);
    EXPECT_EQ(requiredDouble(v, "i"), -5.0);
    EXPECT_THROW(requiredStringArray(v, "arr"), JsonError);
    try {
        requiredBool(v, "s");
        FAIL();
    } catch (const JsonError& e) {
        EXPECT_NE(std::string(e.what()).find("\"s\""), std::string::npos); // the error names the key
    }
}

TEST(Json, NumberFromTextRefusesNonNumbers) {
    EXPECT_EQ(write(Value::numberFromText("19.990")), "19.990");
    for (const char* bad : {"", "1.", ".5", "+1", "1,5", "NaN", "0x10", "1e"})
        EXPECT_THROW(Value::numberFromText(bad), JsonError) << bad;
}

// The piece reader reads the writer's escaped slashes itself and runs another way through the
// text than the whole text's reader: wherever the pieces end, both give the same value or the
// same message.
TEST(Json, TextReadInPiecesReadsAndRefusesAsTheWholeTextDoes) {
    const std::string far(65536 - 4, ' '); // puts what follows across the end of the first piece
    const std::vector<std::string> cases = {
        R"(["\/", "\/\/", "a\/b\/c", "\/Library\/Audio\/", "x\/"])",
        R"({"a\/b": "c\/d", "e": ["\/"]})",
        R"(["a\/b\n", "\/\u00e9\/", "\/\"\/", "a\/b\\"])",
        R"({"a\/b": 1, "a/b": 2})",
        "[\"" + far + "\\/\\/\"]",
        "[\"" + far + "a\\/\"]",
        "[\"" + far + "\\/a\\/\\/b\"]",
        "[\"a\\/\x01\"]",
        "[\"a\\/\\x\"]",
        "[\"a\\/",
        "[\"a\\/b",
        "",
        "   ",
        "{",
        "[",
        "[1",
        "[1,",
        "{\"a\"",
        "{\"a\":",
        "{\"a\":}",
        "{\"a\" 1}",
        "{\"a\":1,}",
        "{\"a\":1 \"b\":2}",
        "{1:2}",
        "[1,]",
        "[1 2]",
        "[,1]",
        "]",
        " }",
        ",",
        ":1",
        "t]",
        "[]]",
        "{\"a\":1} x",
        "{\"a\":1}}",
        "tru",
        "nul",
        "{'a':1}",
        "01",
        "-",
        "1.",
        "1e",
        "[1e5, -0.5, 12345678901234567890, true, false, null, {}, []]",
        "\"text\"",
        "[\"" + far + "\"]",
        "{\"" + far + "\": [1, 2]}",
        std::string(512, '[') + std::string(512, ']'),
        std::string(513, '[') + std::string(513, ']'),
        std::string(256, '[') + "{\"a\":" + std::string(300, '[') + "1",
    };
    for (const auto& text : cases) {
        SCOPED_TRACE(testing::PrintToString(text.size() > 40 ? text.substr(text.size() - 20) : text));
        const std::string whole = outcomeOf([&](TreeBuilder& tree) { parseEvents(text, tree); });
        for (std::size_t piece :
             {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{5}, std::size_t{65536}}) {
            std::size_t at = 0;
            EXPECT_EQ(outcomeOf([&](TreeBuilder& tree) { parseEvents(inPieces(text, piece, at), tree); }),
                      whole)
                << piece;
        }
    }
    EXPECT_EQ(outcomeOf([](TreeBuilder& tree) {
                  std::size_t at = 0;
                  const std::string text = R"({"a\/b": ["c\/\/d", "\/"]})";
                  parseEvents(inPieces(text, 65536, at), tree);
              }),
              R"(accepted: {"a\/b":["c\/\/d","\/"]})");
}

TEST(Json, RefusesNestingDeeperThan512Levels) {
    std::string ok = std::string(512, '[') + std::string(512, ']');
    EXPECT_NO_THROW(parse(ok));
    std::string deep = std::string(1000000, '[') + std::string(1000000, ']');
    EXPECT_THROW(parse(deep), JsonError);
    // Whatever the handler: a reader that went one level deeper per container would run off the
    // end of the stack.
    struct Nothing final : Events {
        void null() override {}
        void boolean(bool) override {}
        void number(Number&&) override {}
        void string(std::string&&) override {}
        void startObject() override {}
        void key(std::string_view) override {}
        void endObject() override {}
        void startArray() override {}
        void endArray() override {}
    } nothing;
    for (const std::string& text : {deep, std::string(1000000, '[')}) {
        std::size_t at = 0;
        try {
            parseEvents(inPieces(text, 65536, at), nothing);
            ADD_FAILURE() << "accepted";
        } catch (const JsonError& e) {
            EXPECT_STREQ(e.what(), "JSON nested deeper than 512 levels");
        }
        EXPECT_THROW(parseEvents(text, nothing), JsonError);
    }
}

TEST(Json, AKeyNamedTwiceRefusesTheDocumentUnlessTheCallerKeepsTheLast) {
    for (const char* twice :
         {R"({"a":1,"a":2})", R"({"x":{"b":[],"c":0,"b":[1]}})", R"([{"k":"1","k":"1"}])"})
        EXPECT_THROW(parse(twice), JsonError) << twice;
    EXPECT_EQ(parse(R"({"a":1,"a":2})", DuplicateKeys::keepLast).at("a").asInt64(), 2);
    // The same key in sibling objects is no repetition.
    EXPECT_NO_THROW(parse(R"([{"a":1},{"a":2}])"));
}

TEST(Json, TheWriterNeverWritesIllFormedUTF8) {
    Value v = Value::object();
    v.set("Caf\xE9", "M\xFCller \xC3\x28 \xF0\x9F\x8E\x9B \xED\xA0\x80");
    const std::string text = write(v, Style::compact);
    EXPECT_EQ(text, "{\"Caf\xEF\xBF\xBD\":\"M\xEF\xBF\xBDller \xEF\xBF\xBD( \xF0\x9F\x8E\x9B "
                    "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\"}");
    EXPECT_NO_THROW(parse(text));
}

TEST(Json, OptionalIntegerTakesOnlyWholeNumbersWithin64Bits) {
    const Value v =
        parse(R"({"one": 1, "negative": -7, "largest": 9223372036854775807, "beyond": 9223372036854775808,
        "fraction": 1.0, "exponent": 1e3, "text": "1", "flag": true, "nothing": null})");
    EXPECT_EQ(optionalInteger(v.find("one")), 1);
    EXPECT_EQ(optionalInteger(v.find("negative")), -7);
    EXPECT_EQ(optionalInteger(v.find("largest")), INT64_MAX);
    for (const char* key : {"beyond", "fraction", "exponent", "text", "flag", "nothing", "absent"})
        EXPECT_EQ(optionalInteger(v.find(key)), std::nullopt) << key;
    EXPECT_EQ(optionalInteger(nullptr), std::nullopt);
}
