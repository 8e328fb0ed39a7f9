#include "PluginCore/Support/Text.h"
#include "PluginCore/Support/UTF8Prefix.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace qel::text;

namespace {

// Bytes on either side of every boundary the UTF-8 rules draw.
const std::vector<unsigned char> edgeBytes = {0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF,
                                              0xC0, 0xC1, 0xC2, 0xDF, 0xE0, 0xE1, 0xEC, 0xED, 0xEE,
                                              0xEF, 0xF0, 0xF1, 0xF3, 0xF4, 0xF5, 0xFF};

// The length as the ICU check gives it: the longest well-formed prefix.
std::size_t longestWellFormed(const std::string& s) {
    for (std::size_t l = s.size() + 1; l-- > 0;)
        if (isValidUTF8(std::string_view(s).substr(0, l)))
            return l;
    return 0;
}

// Whether some continuation bytes make the rest well-formed.
bool completable(const std::string& rest) {
    const std::vector<std::string> tails = {"\x80",     "\xBF",         "\x80\x80",
                                            "\xBF\xBF", "\x80\x80\x80", "\xBF\xBF\xBF"};
    for (const auto& tail : tails)
        if (isValidUTF8(rest + tail))
            return true;
    return false;
}

} // namespace

// The fast check gives what the ICU check gives, for every short sequence of edge bytes, and with a
// run of ASCII before it that takes the fast paths.
TEST(UTF8Prefix, AgreesWithTheFullCheck) {
    for (const std::string& lead : {std::string(), std::string(37, 'a')}) {
        std::vector<std::string> texts;
        for (unsigned char a : edgeBytes) {
            texts.push_back(lead + static_cast<char>(a));
            for (unsigned char b : edgeBytes) {
                texts.push_back(lead + static_cast<char>(a) + static_cast<char>(b));
                for (unsigned char c : edgeBytes)
                    texts.push_back(lead + static_cast<char>(a) + static_cast<char>(b) +
                                    static_cast<char>(c));
            }
        }
        texts.push_back(lead + "\xF0\x9F\x8E\x9B" + "x");
        texts.push_back(lead + "\xF4\x8F\xBF\xBF" + "\xF4\x90\x80\x80");
        for (const auto& text : texts) {
            const UTF8Prefix prefix = wellFormedUTF8Prefix(text);
            const std::size_t expected = longestWellFormed(text);
            ASSERT_EQ(prefix.length, expected) << testing::PrintToString(text);
            ASSERT_EQ(prefix.cutOff, expected < text.size() && completable(text.substr(expected)))
                << testing::PrintToString(text);
        }
    }
}
