#include "PluginCore/ProjectCheck/ProjectPluginReader.h"
#include "PluginCore/ProjectCheck/SteinbergProjectPlugIns.h"

#include <gtest/gtest.h>

using namespace qel;
using PPI = ProjectPluginInventory;
using Error = ProjectPluginReader::ReadError;

namespace {

std::string be32(std::uint32_t v) {
    return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

std::string head(const std::string& text) {
    return be32(static_cast<std::uint32_t>(text.size() + 1)) + text + std::string(1, '\0');
}

// A string value as the format stores it: length, text, a zero byte and the byte-order mark.
std::string value(const std::string& text, bool bom = true) {
    const std::string body = text + (bom ? std::string("\0\xEF\xBB\xBF", 4) : std::string("\0\0\0\0", 4));
    return be32(static_cast<std::uint32_t>(body.size())) + body;
}

std::string record(const std::string& classID, const std::string& name, std::uint32_t count = 3,
                   bool bom = true) {
    return head("Plugin") + std::string("\x00\x02\x00\x06", 4) + be32(count) + head("Plugin UID") +
           std::string("\x00\x02\x00\x06\x00\x00\x00\x01", 8) + head("GUID") + std::string("\x00\x08", 2) +
           value(classID) + head("Plugin Name") + std::string("\x00\x08", 2) + value(name, bom);
}

// The RIF2 container around the records, its length field off by `skew`.
std::string project(const std::string& records, int skew = 0) {
    const std::string body = "NUNDROOT" + std::string(8, '\x01') + records;
    const std::uint64_t length = body.size() + 12 - 16 + static_cast<std::uint64_t>(skew);
    std::string out = "RIF2";
    for (int shift = 56; shift >= 0; shift -= 8)
        out.push_back(char(length >> shift));
    return out + body;
}

std::optional<Error> error(const std::string& bytes) {
    try {
        SteinbergProjectPlugIns::read(bytes, "T", "Cubase");
    } catch (const Error& e) {
        return e;
    }
    return std::nullopt;
}

} // namespace

TEST(SteinbergProjectPlugIns, ReadsTheRecordsOfAGeneratedProject) {
    const std::string guid = "{01234567-89ab-cdef-0123-456789abcdef}";
    const std::string bytes =
        project("junk" + record(guid, "Pro-Q 3") + record(guid, "Pro-Q 3") + record(guid, "Bad", 3, false) +
                record(guid, "Two", 2) + record(guid, "Many", 161) + record("nonsense", "X"));
    const auto p = SteinbergProjectPlugIns::read(bytes, "Mix", "Nuendo");
    EXPECT_EQ(p.source, "Nuendo");
    EXPECT_EQ(p.coverage, std::string(SteinbergProjectPlugIns::coverage));
    ASSERT_EQ(p.references.size(), 1u);
    EXPECT_EQ(p.references[0].name, "Pro-Q 3");
    EXPECT_EQ(p.references[0].classID, "0123456789ABCDEF0123456789ABCDEF");
    EXPECT_EQ(p.references[0].occurrences, std::nullopt);
    EXPECT_TRUE(p.references[0].reviewIfUnmatched);
    EXPECT_EQ(p.unreadable, 2); // the name without byte-order mark, the class id that is none
    EXPECT_FALSE(p.totalOccurrences());
}

TEST(SteinbergProjectPlugIns, RefusesDamagedFiles) {
    const std::string one = record("0123456789ABCDEF0123456789ABCDEF", "A");
    EXPECT_EQ(error(project(one).substr(0, 27)), Error::invalid("Cubase"));
    const auto empty = project("");
    EXPECT_EQ(empty.size(), 28u);
    EXPECT_EQ(error(empty), Error::invalid("Cubase")); // no record
    EXPECT_EQ(error(project(one, 1)), Error::invalid("Cubase"));
    EXPECT_EQ(error(project(one, -1)), Error::invalid("Cubase"));
    std::string wrongSignature = project(one);
    wrongSignature[0] = 'X';
    EXPECT_EQ(error(wrongSignature), Error::invalid("Cubase"));
    EXPECT_EQ(error(project(one)), std::nullopt);
}
