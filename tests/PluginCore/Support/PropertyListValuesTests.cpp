#include "PluginCore/Support/PropertyList.h"

#include <gtest/gtest.h>

using namespace qel;

TEST(PropertyList, ReadsXMLWithEveryValueType) {
    const char* xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
  <key>CFBundleExecutable</key><string>Pro-Q 3 &amp; Co</string>
  <key>Count</key><integer>-5</integer>
  <key>Ratio</key><real>1.5</real>
  <key>Flag</key><true/>
  <key>Blob</key><data>AAEC</data>
  <key>When</key><date>2001-01-01T00:01:00Z</date>
  <key>AudioComponents</key>
  <array><dict><key>name</key><string>FabFilter: Pro-Q 3</string></dict></array>
</dict>
</plist>)";
    plist::Value v = plist::parse(xml);
    const plist::Dictionary* info = v.dictionary();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(*plist::findString(*info, "CFBundleExecutable"), "Pro-Q 3 & Co");
    EXPECT_EQ(*plist::find(*info, "Count")->integer(), -5);
    EXPECT_EQ(*plist::find(*info, "Ratio")->real(), 1.5);
    EXPECT_EQ(*plist::find(*info, "Flag")->boolean(), true);
    EXPECT_EQ(plist::find(*info, "Blob")->data()->bytes, std::string("\0\1\2", 3));
    EXPECT_EQ(plist::find(*info, "When")->date()->secondsSinceReference, 60.0);
    const plist::Array* components = plist::find(*info, "AudioComponents")->array();
    ASSERT_EQ(components->size(), 1u);
    EXPECT_EQ(*plist::findString(*(*components)[0].dictionary(), "name"), "FabFilter: Pro-Q 3");
    EXPECT_EQ(plist::findString(*info, "Count"), nullptr); // present, but no text
    EXPECT_EQ(plist::find(*info, "Missing"), nullptr);
}

TEST(PropertyList, ReadsBinaryPropertyLists) {
    // { "CFBundleVersion": 12 } in the binary format, written out by hand.
    std::string bytes = "bplist00";
    bytes += "\xD1\x01\x02"; // object 0 at 8: dictionary of one pair
    bytes += "\x5F\x10\x0F"
             "CFBundleVersion";          // object 1 at 11: ASCII string of 15
    bytes += std::string("\x10\x0C", 2); // object 2 at 29: integer 12
    bytes += "\x08\x0B\x1D";             // offset table at 31
    bytes += std::string(6, '\0') + "\x01\x01";
    bytes += std::string(7, '\0') + "\x03";
    bytes += std::string(8, '\0');
    bytes += std::string(7, '\0') + "\x1F";
    plist::Value v = plist::parse(bytes);
    ASSERT_NE(v.dictionary(), nullptr);
    EXPECT_EQ(*plist::find(*v.dictionary(), "CFBundleVersion")->integer(), 12);
}

TEST(PropertyList, RefusesGarbageAndTruncatedInput) {
    for (std::string bytes : {std::string(), std::string("hello"), std::string("<plist><dict><key>a</key>"),
                              std::string("bplist00\xFF\xFF"), std::string("{\"a\": 1}")})
        EXPECT_THROW(plist::parse(bytes), plist::PropertyListError) << bytes;
}

namespace {

void put(std::string& s, std::uint64_t v, int width) {
    for (int i = width - 1; i >= 0; --i)
        s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// A binary list of arrays only: object i refers to the objects listed in refs[i]; object 0 is the top.
std::string binaryGraph(const std::vector<std::vector<std::uint64_t>>& refs) {
    std::string b = "bplist00";
    std::vector<std::uint64_t> offsets;
    for (const auto& children : refs) {
        offsets.push_back(b.size());
        b.push_back(static_cast<char>(0xA0 | children.size()));
        for (auto child : children)
            put(b, child, 4);
    }
    std::uint64_t table = b.size();
    for (auto o : offsets)
        put(b, o, 4);
    b += std::string(6, '\0');
    b.push_back(4);
    b.push_back(4);
    put(b, refs.size(), 8);
    put(b, 0, 8);
    put(b, table, 8);
    return b;
}

std::string binaryChain(std::uint64_t objects, std::size_t refsPerObject) {
    std::vector<std::vector<std::uint64_t>> refs(objects);
    for (std::uint64_t i = 0; i + 1 < objects; ++i)
        refs[i].assign(refsPerObject, i + 1);
    return binaryGraph(refs);
}

std::string xmlNest(int levels) {
    std::string deep = "<plist>";
    for (int i = 0; i < levels; ++i)
        deep += "<array>";
    for (int i = 0; i < levels; ++i)
        deep += "</array>";
    return deep + "</plist>";
}

} // namespace

// A crafted Info.plist must cost one bundle its metadata, never the process its stack or memory.
TEST(PropertyList, RefusesDeepAndExpandingInput) {
    EXPECT_NO_THROW(plist::parse(xmlNest(500)));
    EXPECT_THROW(plist::parse(xmlNest(600)), plist::PropertyListError);
    EXPECT_THROW(plist::parse(xmlNest(200'000)), plist::PropertyListError);

    EXPECT_NO_THROW(plist::parse(binaryChain(500, 1)));
    EXPECT_THROW(plist::parse(binaryChain(600, 1)), plist::PropertyListError);
    EXPECT_THROW(plist::parse(binaryChain(150'000, 1)), plist::PropertyListError);
    // 2^40 nodes once every reference is copied out.
    EXPECT_THROW(plist::parse(binaryChain(40, 2)), plist::PropertyListError);
    EXPECT_NO_THROW(plist::parse(binaryChain(10, 2)));

    EXPECT_THROW(plist::parse(binaryGraph({{1}, {0}})), plist::PropertyListError);
    EXPECT_THROW(plist::parse(binaryGraph({{1}, {7}})), plist::PropertyListError); // no object 7
    EXPECT_EQ(plist::parse(binaryGraph({{1, 1}, {}})),
              plist::Value(plist::Array{plist::Array{}, plist::Array{}}));
}
