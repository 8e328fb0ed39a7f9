#include "PluginCore/Support/PropertyList.h"
#include "support/PropertyListBuilder.h"
#include "support/PropertyListWriter.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace qel;
using qel::test::plistBytes;
using qel::test::PlistForm;

namespace {

void appendBigEndian(std::string& out, std::uint64_t value, int width) {
    for (int i = width - 1; i >= 0; --i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A binary list by hand, for shapes no writer makes: object i is an array of the given object
// numbers; one text object "x" follows the arrays. Object 0 is the top.
std::string handMadeBinary(const std::vector<std::vector<std::uint32_t>>& arrays) {
    std::string out = "bplist00";
    std::vector<std::uint64_t> offsets;
    for (const auto& refs : arrays) {
        offsets.push_back(out.size());
        if (refs.size() < 15) {
            out.push_back(static_cast<char>(0xA0 | refs.size()));
        } else {
            out.push_back(static_cast<char>(0xAF));
            out.push_back(static_cast<char>(0x12));
            appendBigEndian(out, refs.size(), 4);
        }
        for (auto r : refs)
            appendBigEndian(out, r, 4);
    }
    offsets.push_back(out.size());
    out += "\x51x";
    std::uint64_t table = out.size();
    for (auto o : offsets)
        appendBigEndian(out, o, 4);
    out.append(6, '\0');
    out.push_back(4); // offset width
    out.push_back(4); // reference width
    appendBigEndian(out, offsets.size(), 8);
    appendBigEndian(out, 0, 8);
    appendBigEndian(out, table, 8);
    return out;
}

// Arrays nested `depth` deep around one text.
std::vector<std::vector<std::uint32_t>> chain(std::uint32_t depth) {
    std::vector<std::vector<std::uint32_t>> arrays;
    for (std::uint32_t i = 0; i < depth; ++i)
        arrays.push_back({i + 1});
    return arrays;
}

std::string nestedXml(std::size_t depth, const std::string& before = "") {
    std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + before;
    for (std::size_t i = 0; i < depth; ++i)
        s += "<array>";
    s += "<string>x</string>";
    for (std::size_t i = 0; i < depth; ++i)
        s += "</array>";
    return s + "</plist>";
}

} // namespace

TEST(PropertyList, ReadsTheSameTreeFromXmlAndBinary) {
    plist::Dictionary inner{{"empty", plist::Array{}}};
    plist::Dictionary top{
        {"text", "Grüße: Pro-Q 3"},
        {"integer", 65536},
        {"large", std::int64_t{4294967295}},
        {"real", 1.5},
        {"yes", true},
        {"no", false},
        {"bytes", plist::Data{std::string("\0\x01\xff", 3)}},
        {"when", Date::fromSecondsSinceReference(700000000)},
        {"list", plist::Array{1, "two", plist::Value(inner)}},
    };
    plist::Value expected(top);
    for (auto form : {PlistForm::xml, PlistForm::binary}) {
        SCOPED_TRACE(form == PlistForm::xml ? "xml" : "binary");
        plist::Value read = plist::parse(plistBytes(expected, form));
        EXPECT_EQ(read, expected);
        const auto& d = *read.dictionary();
        ASSERT_NE(plist::findString(d, "text"), nullptr);
        EXPECT_EQ(*plist::findString(d, "text"), "Grüße: Pro-Q 3");
        EXPECT_EQ(plist::findString(d, "integer"), nullptr); // present, but no text
        EXPECT_EQ(plist::find(d, "missing"), nullptr);
        ASSERT_NE(plist::find(d, "list"), nullptr);
        EXPECT_EQ(plist::find(d, "list")->array()->size(), 3u);
        EXPECT_EQ(plist::find(d, "list")->dictionary(), nullptr);
    }
}

TEST(PropertyList, DatesCountFrom2001AndIntegersKeepTheirSign) {
    plist::Value v = plist::parse("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                                  "<key>when</key><date>2001-01-01T00:01:40Z</date><key>below</"
                                  "key><integer>-5</integer></dict></plist>");
    EXPECT_EQ(*plist::find(*v.dictionary(), "when")->date(), Date::fromSecondsSinceReference(100));
    EXPECT_EQ(*plist::find(*v.dictionary(), "below")->integer(), -5);
}

TEST(PropertyList, RefusesWhatIsNoPropertyList) {
    std::string binary = plistBytes(plist::Value(plist::Dictionary{{"a", 1}}), PlistForm::binary);
    for (const std::string& bytes :
         {std::string(), std::string("not a property list"), std::string("{\"a\": 1}"),
          binary.substr(0, binary.size() - 5), std::string("bplist00") + std::string(40, '\xff')}) {
        EXPECT_THROW(plist::parse(bytes), plist::PropertyListError) << bytes.size();
    }
}

TEST(PropertyList, BoundsNestingInBothForms) {
    EXPECT_NO_THROW(plist::parse(handMadeBinary(chain(plist::maxDepth))));
    EXPECT_THROW(plist::parse(handMadeBinary(chain(plist::maxDepth + 1))), plist::PropertyListError);
    EXPECT_NO_THROW(plist::parse(nestedXml(plist::maxDepth)));
    EXPECT_THROW(plist::parse(nestedXml(plist::maxDepth + 1)), plist::PropertyListError);
    // Container tags inside a comment are no nesting.
    std::string comment = "<!--";
    for (int i = 0; i < 600; ++i)
        comment += "<array>";
    EXPECT_NO_THROW(plist::parse(nestedXml(3, comment + "-->")));
}

TEST(PropertyList, RefusesSharedReferencesThatExpandBeyondTheLimit) {
    // Each array refers twice to the next: 40 levels would expand to 2^41 values.
    std::vector<std::vector<std::uint32_t>> doubling;
    for (std::uint32_t i = 0; i < 40; ++i)
        doubling.push_back({i + 1, i + 1});
    EXPECT_THROW(plist::parse(handMadeBinary(doubling)), plist::PropertyListError);

    // A list that refers to itself.
    EXPECT_THROW(plist::parse(handMadeBinary({{0}})), plist::PropertyListError);
    // References past the last object.
    EXPECT_THROW(plist::parse(handMadeBinary({{7}})), plist::PropertyListError);

    // Sharing one text many times, as property-list writers do, is fine.
    plist::Value shared = plist::parse(handMadeBinary({std::vector<std::uint32_t>(1000, 1)}));
    ASSERT_NE(shared.array(), nullptr);
    EXPECT_EQ(shared.array()->size(), 1000u);
    EXPECT_EQ(*shared.array()->back().string(), "x");
}

TEST(PropertyList, ATextWithANulIsLeftOutAndForeignBytesBecomeReplacementCharacters) {
    using namespace std::string_literals;
    const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">";
    // The binary form stores texts outside ASCII as UTF-16, so "Ä\0x" keeps its U+0000 there.
    plist::Dictionary withNul{
        {"bad", "\xC3\x84\0x"s}, {"good", "ok"}, {"list", plist::Array{"a", "\xC3\x84\0"s, "b"}}};
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"XML", head + "<dict><key>bad</key><string>A\0x</string><key>good</key><string>ok</string>"
                       "<key>list</key><array><string>a</string><string>\0</string><string>b</string></array>"
                       "</dict></plist>"s},
        {"binary", test::plistfile::binary(withNul)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        plist::Value read = plist::parse(c.bytes);
        const auto& d = *read.dictionary();
        EXPECT_EQ(plist::find(d, "bad"), nullptr);
        EXPECT_EQ(*plist::findString(d, "good"), "ok");
        EXPECT_EQ(*plist::find(d, "list"), plist::Value(plist::Array{"a", "b"}));
    }
    // A key cannot be left out alone; a list with a NUL in a key is unreadable as a whole.
    EXPECT_THROW(plist::parse(test::plistfile::binary(plist::Dictionary{{"\xC3\x84\0"s, 1}})),
                 plist::PropertyListError);
    EXPECT_THROW(plist::parse(head + "<string>A\0</string></plist>"s), plist::PropertyListError);

    plist::Value foreign = plist::parse(
        head + "<dict><key>K\xE9y</key><string>M\xFCller \xF0\x9F\x8E\x9B</string></dict></plist>");
    EXPECT_EQ(foreign,
              plist::Value(plist::Dictionary{{"K\xEF\xBF\xBDy", "M\xEF\xBF\xBDller \xF0\x9F\x8E\x9B"}}));
}
