// Seeded random input for the readers of outside data: they fail cleanly or parse, never crash.

#include "PluginCore/ProTools/ProToolsPlugInCache.h"
#include "PluginCore/ProTools/ProToolsProjectImport.h"
#include "PluginCore/ProTools/ProToolsSessionInventory.h"
#include "PluginCore/Support/Text.h"

#include <gtest/gtest.h>
#include <random>

using namespace qel;
using Import = ProToolsProjectImport;

namespace {

// Mutations of a valid sample: flipped bytes, cuts, repeats and inserted noise.
std::string mutated(const std::string& sample, std::mt19937& random) {
    std::string s = sample;
    std::uniform_int_distribution<int> kind(0, 4), byte(0, 255);
    const int steps = 1 + static_cast<int>(random() % 6);
    for (int i = 0; i < steps; ++i) {
        const std::size_t at = s.empty() ? 0 : random() % s.size();
        switch (kind(random)) {
        case 0:
            if (!s.empty())
                s[at] = static_cast<char>(byte(random));
            break;
        case 1:
            s.resize(at);
            break;
        case 2:
            s.insert(at, s.substr(at, random() % 64));
            break;
        case 3:
            s.insert(at, 1, static_cast<char>(byte(random)));
            break;
        default:
            s.insert(at, std::string(random() % 8, "\t\n:\xFF\x80"[random() % 5]));
            break;
        }
    }
    return s;
}

std::string noise(std::mt19937& random, std::size_t size) {
    std::string s(size, '\0');
    for (auto& c : s)
        c = static_cast<char>(random());
    return s;
}

} // namespace

TEST(ProToolsMalformedInput, ScriptingAnswers) {
    std::mt19937 random(20251);
    const std::string header = "\x10\x2A\x18\x03";
    const std::string good = Import::Wire::frame(Import::Wire::bytes(1, header) +
                                                 Import::Wire::bytes(2, R"({"session_name":"Mix A"})"));
    // A length prefix that claims far more than there is never allocates it.
    const std::string huge = Import::Wire::frame("\x12\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\x7F");
    for (int i = 0; i < 3000; ++i) {
        const std::string input = i % 10 == 0 ? noise(random, random() % 300)
                                  : i == 1    ? huge
                                              : mutated(good, random);
        try {
            const auto body = Import::request(Import::Command::sessionName, "s", json::Value::object(),
                                              [&](const std::string&) { return input; });
            EXPECT_TRUE(body.isObject());
        } catch (const Import::ImportError&) {
        }
    }
}

TEST(ProToolsMalformedInput, SessionInfoExports) {
    std::mt19937 random(7);
    const std::string sample =
        "SESSION NAME:\tSong\nPLUG-INS LISTING:\n"
        "MANUFACTURER\tPLUG-IN NAME\tVERSION\tFORMAT\tSTEMS\tNUMBER OF INSTANCES\n"
        "McDSP\tAPB L-18 Limiter\t7.0\tAAX Native\t7.1.2 / 7.1.2\t2 active, 1 inactive\n"
        "\tFilterBank E6\t7.0\tAAX Native\tMono / Mono\t1\nTRACK LISTING\n";
    const std::string utf16 = std::string("\xFF\xFE") + [&] {
        std::string out;
        for (char c : sample)
            out += std::string{c, '\0'};
        return out;
    }();
    for (int i = 0; i < 3000; ++i) {
        const std::string input =
            i % 10 == 0 ? noise(random, random() % 500) : mutated(i % 2 ? sample : utf16, random);
        try {
            const auto references = ProToolsSessionInventory::exportReferences(input);
            EXPECT_LE(references.size(), ProToolsSessionInventory::maxReferences);
            for (const auto& r : references)
                EXPECT_FALSE(r.name.empty());
        } catch (const ProToolsSessionInventory::ImportError&) {
        }
    }
}

TEST(ProToolsMalformedInput, PlugInCacheFiles) {
    std::mt19937 random(99);
    const std::string sample = "AAX plug-in cache\n\tfileName: Comp.aaxplugin\n\tplugin: 0\n\t\tname: Comp\n"
                               "\t\tMfgName: Acme\n\t\tmanufacturerID: ACME\n\t\tproductID: PROD\n"
                               "\t\tPlugInType: 1\n\t\tStemFormats.Input: 1\n\t\tCategory: 2\n";
    for (int i = 0; i < 3000; ++i) {
        const std::string input = i % 10 == 0 ? noise(random, random() % 500) : mutated(sample, random);
        for (const auto& entry : ProToolsPlugInCache::parse(input)) {
            EXPECT_FALSE(entry.name.empty());
            EXPECT_GE(entry.categoryMask, 0);
            EXPECT_LE(text::graphemeCount(entry.manufacturerID), 4u); // characters, not bytes
        }
    }
}
