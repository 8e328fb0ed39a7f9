#include "PluginCore/Bridges/Reaper/ReaperProtocol.h"
#include "PluginCore/Insert/DAWInsertError.h"
#include "support/ChildProcess.h"
#include "support/ReaperFixtures.h"
#include "support/TempDir.h"

#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <sstream>

using namespace qel;
using namespace qel::test::reaper;
using Kind = DAWInsertError::Kind;
using Message = ReaperProtocol::Message;

namespace {

template <class F> std::optional<DAWInsertError> errorOf(F&& f) {
    try {
        f();
    } catch (const DAWInsertError& e) {
        return e;
    }
    return std::nullopt;
}

Kind kindOf(const std::function<void()>& f) {
    auto e = errorOf(f);
    if (!e)
        ADD_FAILURE() << "no error";
    return e ? e->kind() : Kind::unavailable;
}

constexpr double now = 1'800'000'000.0;

} // namespace

TEST(ReaperCodec, EncodesSortedWithUpperCaseEscapes) {
    EXPECT_EQ(ReaperProtocol::encode({{"b", "x"}, {"a", "a b/é~-._"}}), "a\ta%20b%2F%C3%A9~-._\nb\tx\n");
    EXPECT_EQ(ReaperProtocol::encode({}), "");
}

TEST(ReaperCodec, EncodingAgreesWithPythonQuote) {
    const std::vector<std::string> values{"Plug\nin\tname", "50% ]] [[x]]", "C:\\a b/c?d=e&f#g",
                                          "Ünïcödé ☃ 𝄞",    "+-._~!*'()",   std::string("nul\0byte", 8)};
    test::TempDir dir;
    std::string script = "import sys, urllib.parse\n"
                         "for line in open(sys.argv[1], 'rb').read().split(b'\\n')[:-1]:\n"
                         "    print(urllib.parse.quote(bytes.fromhex(line.decode()), safe='-._~'))\n";
    std::string input;
    for (const auto& v : values) {
        static const char* hex = "0123456789abcdef";
        for (unsigned char c : v)
            input += {hex[c >> 4], hex[c & 15]};
        input += '\n';
    }
    auto in = dir.write("in.txt", input);
    auto py = dir.write("quote.py", script);
    auto result = test::runChild("/usr/bin/python3", {py.string(), in.string()});
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    std::string expected;
    for (std::size_t i = 0; i < values.size(); ++i)
        expected += "k" + std::to_string(i) + "\t";
    std::istringstream lines(result.out);
    std::string line;
    for (std::size_t i = 0; i < values.size(); ++i) {
        ASSERT_TRUE(std::getline(lines, line));
        Message m{{"k", values[i]}};
        EXPECT_EQ(ReaperProtocol::encode(m), "k\t" + line + "\n");
        m["protocol"] = "1";
        EXPECT_EQ(ReaperProtocol::decode(ReaperProtocol::encode(m), 1000).at("k"), values[i]);
    }
}

TEST(ReaperCodec, DecodeRejections) {
    const std::vector<std::pair<std::string, std::string>> bad{
        {"empty", ""},
        {"no final line feed", "protocol\t1"},
        {"line without tab", "protocol\t1\nabc\n"},
        {"hyphen in key", "protocol\t1\na-b\tx\n"},
        {"empty key", "protocol\t1\n\tx\n"},
        {"repeated key", "protocol\t1\na\tx\na\ty\n"},
        {"bad escape", "protocol\t1\na\t%zz\n"},
        {"truncated escape", "protocol\t1\na\tx%4\n"},
        {"escape to invalid UTF-8", "protocol\t1\na\t%FF\n"},
        {"raw invalid UTF-8", "protocol\t1\na\t\xC3\n"},
        {"no protocol", "a\tb\n"},
        {"other protocol", "protocol\t2\n"},
    };
    for (const auto& [what, bytes] : bad)
        EXPECT_EQ(kindOf([&] { ReaperProtocol::decode(bytes, 1000); }), Kind::reaperSetup) << what;
    EXPECT_EQ(kindOf([] { ReaperProtocol::decode("protocol\t1\n", 10); }), Kind::reaperSetup);
    EXPECT_NO_THROW(ReaperProtocol::decode("protocol\t1\n", 11));
}

TEST(ReaperCodec, DecodeAcceptsBlankLinesEmptyValuesAndRawText) {
    auto m = ReaperProtocol::decode("\nprotocol\t1\n\n\nempty\t\ntabs\ta\tb\nplus\ta+b c%41\n", 1000);
    EXPECT_EQ(m.at("empty"), "");
    EXPECT_EQ(m.at("tabs"), "a\tb");
    EXPECT_EQ(m.at("plus"), "a+b cA");
}

// Malformed, truncated and oversized input: the decoder either refuses with reaperSetup or
// gives a dictionary that encodes back within the cap; nothing else escapes.
TEST(ReaperCodec, SurvivesRandomisedInput) {
    std::mt19937 random(20261227);
    Message valid{{"protocol", "1"}, {"fxname", "VST3: Comp % ]] (Maker)"}, {"path", "/a b/\n\tc"}};
    for (int i = 0; i < 40; ++i)
        valid["slot." + std::to_string(i) + ".name"] = std::string(i, 'x') + "é";
    const std::string seed = ReaperProtocol::encode(valid);
    const std::string alphabet = std::string("\t\n%%%.ab_Z09+-\xC3\xA9\xFF\x80 ", 20);
    int accepted = 0;
    for (int round = 0; round < 4000; ++round) {
        std::string bytes = seed;
        switch (round % 4) {
        case 0:
            bytes.resize(random() % (bytes.size() + 1));
            break;
        case 1:
            for (int n = 0; n < 1 + static_cast<int>(random() % 6); ++n)
                bytes[random() % bytes.size()] = alphabet[random() % alphabet.size()];
            break;
        case 2:
            bytes.insert(random() % bytes.size(),
                         std::string(random() % 3000, alphabet[random() % alphabet.size()]));
            break;
        default:
            bytes.clear();
            for (int n = static_cast<int>(random() % 500); n > 0; --n)
                bytes.push_back(alphabet[random() % alphabet.size()]);
        }
        const std::size_t cap = 2048;
        try {
            auto m = ReaperProtocol::decode(bytes, cap);
            ++accepted;
            EXPECT_LE(bytes.size(), cap);
            EXPECT_EQ(m.at("protocol"), "1");
            std::size_t total = 0;
            for (const auto& [k, v] : m)
                total += k.size() + v.size();
            EXPECT_LE(total, bytes.size());
        } catch (const DAWInsertError& e) {
            EXPECT_EQ(e.kind(), Kind::reaperSetup);
        }
    }
    EXPECT_GT(accepted, 0);
}

TEST(ReaperCatalog, Entries) {
    Message c{{"protocol", "1"},         {"instance", "I1"},
              {"count", "+2"},           {"fx.0.name", "VST3: A (M)"},
              {"fx.0.ident", "/a.vst3"}, {"fx.1.name", "AU: B (M)"},
              {"fx.1.ident", "B"}};
    auto list = ReaperProtocol::effects(c, "I1");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1], (ReaperProtocol::Effect{"AU: B (M)", "B"}));
    EXPECT_EQ(kindOf([&] { ReaperProtocol::effects(c, "I2"); }), Kind::reaperSetup);
    for (auto [key, text] :
         std::vector<std::pair<std::string, std::optional<std::string>>>{{"count", "20001"},
                                                                         {"count", "-1"},
                                                                         {"count", "2x"},
                                                                         {"fx.1.ident", std::nullopt},
                                                                         {"fx.0.name", ""}}) {
        Message broken = c;
        if (text)
            broken[key] = *text;
        else
            broken.erase(key);
        EXPECT_EQ(kindOf([&] { ReaperProtocol::effects(broken, "I1"); }), Kind::reaperSetup) << key;
    }
    EXPECT_TRUE(ReaperProtocol::effects({{"instance", "I1"}, {"count", "0"}}, "I1").empty());
}

TEST(ReaperSnapshot, BuildsTheSharedSnapshot) {
    auto s = ReaperProtocol::snapshot(status(now - 2.9, slots(2)), now);
    EXPECT_EQ(s.sessionID, "I1|P1");
    EXPECT_EQ(s.trackID, "T1");
    EXPECT_EQ(s.trackName, "Vox");
    EXPECT_EQ(s.selectedTrackCount, 1);
    EXPECT_EQ(s.channel, DAWChannel::stereo());
    EXPECT_EQ(s.slots, (std::vector<DAWSlotState>{DAWSlotState::occupied("VST3: Old 0 (Maker)"),
                                                  DAWSlotState::occupied("VST3: Old 1 (Maker)"),
                                                  DAWSlotState::empty()}));
    auto master = status(now + 2);
    master["kind"] = "master";
    master.erase("name");
    s = ReaperProtocol::snapshot(master, now);
    EXPECT_EQ(s.trackName, "Spur");
    EXPECT_EQ(s.slots, std::vector<DAWSlotState>{DAWSlotState::empty()});
    s = ReaperProtocol::snapshot(status(now, slots(128)), now);
    EXPECT_EQ(s.slots.size(), 128u);
    EXPECT_TRUE(s.slots.back().isOccupied());
}

TEST(ReaperSnapshot, Refusals) {
    const std::string selection = "REAPER: Wähle genau eine Spur oder den Master. Andere Spuren dürfen nicht "
                                  "gleichzeitig ausgewählt sein.";
    struct Case {
        const char* what;
        std::function<void(Message&)> change;
        Kind kind;
        std::string text = {};
    };
    const std::vector<Case> cases{
        {"3 s old", [](Message& m) { m["heartbeat"] = std::to_string(now - 3.0); }, Kind::reaperSetup},
        {"exponent heartbeat", [](Message& m) { m["heartbeat"] = "1.8e9"; }, Kind::reaperSetup},
        {"revision 1", [](Message& m) { m["bridge_revision"] = "1"; }, Kind::reaperSetup},
        {"no project", [](Message& m) { m.erase("project"); }, Kind::reaperSetup},
        {"no selected", [](Message& m) { m.erase("selected"); }, Kind::unavailable, selection},
        {"empty track", [](Message& m) { m["track"] = ""; }, Kind::unavailable, selection},
        {"mono", [](Message& m) { m["channels"] = "1"; }, Kind::unavailable,
         "REAPER: Vorerst werden Spuren mit zwei Audiokanälen unterstützt."},
        {"no kind", [](Message& m) { m.erase("kind"); }, Kind::unknownSlots},
        {"count 129", [](Message& m) { m["count"] = "129"; }, Kind::noFreeSlot},
        {"empty tree", [](Message& m) { m["slot.1.tree"] = ""; }, Kind::unknownSlots},
        {"same guid",
         [](Message& m) {
             m["slot.1.guid"] = m["slot.0.guid"];
             m["chain"] = "{S0}|{S0}|{S2}";
         },
         Kind::unknownSlots},
        {"chain order", [](Message& m) { m["chain"] = "{S1}|{S0}|{S2}"; }, Kind::unknownSlots},
        {"tree too long",
         [](Message& m) {
             m["slot.0.tree"] = std::string(24'000, 't');
             m["tree"] = m["slot.0.tree"] + "|t1|t2";
         },
         Kind::unknownSlots},
    };
    for (const auto& c : cases) {
        auto m = status(now, slots(3));
        c.change(m);
        auto e = errorOf([&] { ReaperProtocol::snapshot(m, now); });
        ASSERT_TRUE(e) << c.what;
        EXPECT_EQ(e->kind(), c.kind) << c.what;
        if (!c.text.empty()) {
            EXPECT_EQ(e->what(), c.text) << c.what;
        }
    }
}

TEST(ReaperSnapshot, InsertionIndex) {
    auto m = status(now, slots(3));
    EXPECT_EQ(ReaperProtocol::insertionIndex(m), 3);
    m["anchor_guid"] = "{S1}";
    EXPECT_EQ(ReaperProtocol::insertionIndex(m), 2);
    m["anchor_guid"] = "{nope}";
    EXPECT_EQ(kindOf([&] { ReaperProtocol::insertionIndex(m); }), Kind::changed);
    m["anchor_guid"] = "";
    EXPECT_EQ(kindOf([&] { ReaperProtocol::insertionIndex(m); }), Kind::changed);
    m.erase("anchor_guid");
    m["count"] = "128";
    EXPECT_EQ(kindOf([&] { ReaperProtocol::insertionIndex(m); }), Kind::noFreeSlot);
    m["count"] = "1";
    m.erase("anchor_placement");
    EXPECT_EQ(kindOf([&] { ReaperProtocol::insertionIndex(m); }), Kind::reaperSetup);
}

TEST(ReaperIdentity, ShellMembers) {
    EXPECT_TRUE((ReaperProtocol::Effect{"VST3: S (M)", "/L/S.VST3<-12"}.isVST3ShellMember()));
    EXPECT_TRUE((ReaperProtocol::Effect{"VST3i: S (M)", "S.vst3<7"}.isVST3ShellMember()));
    EXPECT_FALSE((ReaperProtocol::Effect{"VST3: S (M)", "S.vst3"}.isVST3ShellMember()));
    EXPECT_FALSE((ReaperProtocol::Effect{"VST: S (M)", "S.vst3<7"}.isVST3ShellMember()));
}

TEST(ReaperIdentity, BundledVSTIDs) {
    const std::string module = "/Applications/REAPER.app/Contents/Plugins/FX/reaeq.vst.dylib";
    ReaperProtocol::Effect eq{"VST: ReaEQ (Cockos)", module};
    auto p = plugin("ReaEQ", "Cockos", {installation(module, PluginFormat::reaper, "ReaEQ", {}, 1919247729)});
    EXPECT_EQ(eq.bundledVSTID(p), 1919247729);
    p.installations.push_back(installation(module, PluginFormat::reaper, "ReaEQ", {}, 1919247729));
    EXPECT_EQ(eq.bundledVSTID(p), 1919247729);
    p.installations.push_back(installation(module, PluginFormat::reaper, "ReaEQ", {}, 5));
    EXPECT_EQ(kindOf([&] { eq.bundledVSTID(p); }), Kind::ambiguous);
    EXPECT_EQ((ReaperProtocol::Effect{"VST3: ReaEQ (Cockos)", module}.bundledVSTID(p)), std::nullopt);
    EXPECT_EQ((ReaperProtocol::Effect{"VST: ReaComp (Cockos)", module}.bundledVSTID(p)), std::nullopt);
}

TEST(ReaperIdentity, ShellClassIDs) {
    ReaperProtocol::Effect member{"VST3: Part (M)", "/L/Shell.vst3<3"};
    auto p =
        plugin("Part", "M",
               {installation("/L/Shell.vst3", PluginFormat::vst3, {}, "{0123456789abcdef0123456789ABCDEF}"),
                installation("/L/Other.vst3", PluginFormat::vst3, {}, "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF")});
    EXPECT_EQ(member.registeredShellCID(p), "0123456789ABCDEF0123456789ABCDEF");
    // No installation at the bundle: all VST3 installations count, and they disagree.
    ReaperProtocol::Effect elsewhere{"VST3: Part (M)", "/X/Shell.vst3<3"};
    EXPECT_EQ(kindOf([&] { elsewhere.registeredShellCID(p); }), Kind::ambiguous);
    p.installations[0].processorCID = "not a cid";
    EXPECT_EQ(kindOf([&] { member.registeredShellCID(p); }), Kind::ambiguous);
    EXPECT_EQ((ReaperProtocol::Effect{"VST3: Part (M)", "/L/Shell.vst3"}.registeredShellCID(p)),
              std::nullopt);
}

TEST(ReaperIdentity, NativeIdentity) {
    const std::string cid = "0123456789ABCDEF0123456789ABCDEF";
    ReaperProtocol::Effect vst{"VST: Comp (M)", "/L/Comp.vst"};
    ReaperProtocol::Effect vst3{"VST3: Comp (M)", "/L/Comp.vst3"};
    ReaperProtocol::Effect shell{"VST3: Comp (M)", "/L/S.vst3<4"};
    ReaperProtocol::Effect au{"AU: Comp (M)", "Comp"};
    struct Case {
        std::string native;
        const ReaperProtocol::Effect* effect;
        std::optional<std::string> cid;
        std::optional<std::int64_t> vstID;
        bool expected;
    };
    const std::vector<Case> cases{
        {"/L/Comp.vst<42", &vst, {}, 42, true},
        {"/L/Comp.vst<43", &vst, {}, 42, false},
        {"/L/Comp.vst", &vst, {}, 42, false},
        {"/L/Comp.vst<43", &vst, {}, {}, true},
        {"/L/Comp.vst<4x", &vst, {}, {}, false},
        {"/L/Comp.vst3<1{" + cid, &vst3, {}, {}, true},
        {"/L/Comp.vst3<1{" + cid, &vst3, "{" + cid + "}", {}, true},
        {"/L/Comp.vst3<1{" + std::string(32, 'F'), &vst3, cid, {}, false},
        {"/L/Comp.vst3{" + cid, &vst3, {}, {}, false},
        {"/L/S.vst3<4{" + cid, &shell, cid, {}, true},
        {"/L/S.vst3<4<1{" + cid, &shell, {}, {}, false},
        {"/L/Comp.vst3", &vst3, "bad", {}, false},
        {"Comp", &au, {}, {}, true},
        {"Comp<1", &au, {}, {}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReaperProtocol::matchesNativeIdentity(c.native, *c.effect, c.cid, c.vstID), c.expected)
            << c.native;
}
