// The Mixbus line format, the mixer state, the plug-in candidates and the placement rules.

#include "PluginCore/Bridges/Mixbus/MixbusProtocol.h"
#include "PluginCore/Insert/DAWInsertError.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>

namespace qel::mixbus {
namespace {

using K = Processor::Kind;

// Covers the tab-separated line protocol from raw bytes up to the insert decision. Text is split
// into lines and unescaped fields, parseState() turns these into routes with their processors, and
// place() or windowAnchor() picks a position in such a route. After an insert, confirm() compares
// the route before and after. Failures arrive as DAWInsertError, whose kind or message the tests
// compare, so a reworded message breaks them.
TEST(MixbusProtocol, EscapesControlBytesAndBackslashAndRoundTrips) {
    // An escape is a backslash and the byte's value in three decimal digits: tab is 009, line feed
    // 010, backslash 092, and DEL 127.
    EXPECT_EQ(escape("a\tb\nc\\d\x7f"), "a\\009b\\010c\\092d\\127");
    EXPECT_EQ(escape("Bäss"), "Bäss");
    // The second field holds a literal backslash followed by 009. Were the backslash not escaped
    // itself, reading the field back would turn these four characters into a tab.
    for (const std::string& field :
         {std::string("a\tb\nc\\d"), std::string("\r\x01\\009"), std::string("Ünï ☃")})
        EXPECT_EQ(unescape(escape(field)), field);
}

TEST(MixbusProtocol, UnescapeKeepsWhatIsNoEscape) {
    // 300 does not fit in a byte, so the text stays as it is.
    EXPECT_EQ(unescape("\\300"), "\\300");
    EXPECT_EQ(unescape("ab\\09"), "ab\\09");
    EXPECT_EQ(unescape("\\0a9x"), "\\0a9x");
    // The first backslash is followed by another one and not by digits, so it stays. The second
    // starts a valid escape for a backslash, which makes two in the result.
    EXPECT_EQ(unescape("\\\\092"), "\\\\");
    EXPECT_EQ(unescape("\\255"), "\xEF\xBF\xBD") << "a lone byte 0xFF is no UTF-8";
}

TEST(MixbusProtocol, LinesDropEmptyLinesAndKeepEmptyFields) {
    // Splitting at tabs comes before unescaping. That is why the escaped tab in the proc line ends
    // up inside its field and does not start a new one.
    auto got = lines("id\tx\n\nroute\t\tname\t\nproc\ta\\009b\r\nend\n");
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[1], (Line{"route", "", "name", ""}));
    EXPECT_EQ(got[2], (Line{"proc", "a\tb\r"})) << "CR belongs to the field";
    EXPECT_EQ(got[3], (Line{"end"}));
    EXPECT_EQ(requestText({{"id", "x"}, {"candidate", "VST2", "A\tB"}}), "id\tx\ncandidate\tVST2\tA\\009B\n");
}

TEST(MixbusProtocol, StateKeepsOnlyWellFormedLinesInOrder) {
    // A proc line needs a known kind letter, enough fields and a route line before it, which drops
    // Early, Odd kind, Orphan and the short line. The r2 line without a name is dropped as well,
    // while the later one with a surplus field counts.
    State s = parseState(lines("id\t1\n"
                               "proc\tr1\tx\tp\tEarly\n"
                               "route\tr1\tVocals\n"
                               "proc\tr1\tx\tp\tComp\n"
                               "proc\tr1\tx\tq\tOdd kind\n"
                               "proc\tr9\tx\tp\tOrphan\n"
                               "proc\tr1\tx\tf\n"
                               "route\tr2\n"
                               "route\tr2\tBus\textra\n"
                               "proc\tr2\tx\tf\tFader\n"
                               "selected\tr2\n"
                               "selected\n"
                               "end\n"));
    ASSERT_EQ(s.routes.size(), 2u);
    EXPECT_EQ(s.routes[0], (Route{"r1", "Vocals", {{K::plugin, "Comp"}}}));
    EXPECT_EQ(s.routes[1], (Route{"r2", "Bus", {{K::fader, "Fader"}}}));
    EXPECT_EQ(s.selected, std::vector<std::string>{"r2"});
    // The signature writes the kind letter and name of the processors in their order, so a changed
    // order gives a different signature.
    EXPECT_EQ((Route{"r", "n", {{K::strip, "A"}, {K::plugin, "B"}, {K::fader, "C"}}}).signature(),
              "s:A|p:B|f:C");
}

// Random damage to a valid response: the reader never fails and never grows beyond its input.
TEST(MixbusProtocol, MalformedTruncatedAndHugeResponsesAreReadSafely) {
    const std::string valid = "id\tabc\nroute\tr1\tVox \\009 Ä\nproc\tr1\t0\tp\tComp\\010X\nselected\tr1\n"
                              "inserted\t0\t1\tComp X\nerror\tmissing\nend\n";
    // The C++ standard fixes this engine's sequence for a given seed. Drawing with % and not
    // through a distribution, whose results may differ between libraries, keeps the damage the
    // same on each run.
    std::mt19937 random(977);
    // Separators, the backslash, digits and some letters hit the structure of the lines. The last
    // three bytes are not valid UTF-8 when they stand alone.
    const std::string alphabet = "\t\n\\0123456789prsfo\r\x80\xff\xc3";
    for (int round = 0; round < 5000; ++round) {
        std::string text = valid;
        for (int e = 0, n = 1 + static_cast<int>(random() % 8); e < n; ++e) {
            // The position may equal the size, which is a valid place to truncate or insert. The +
            // 1 also keeps the modulus above zero once the text is empty.
            std::size_t at = random() % (text.size() + 1);
            switch (random() % 4) {
            case 0:
                text.resize(at);
                break;
            case 1:
                // Writing another character at the position just past the end would be undefined
                // behaviour, so this round then changes nothing.
                if (at < text.size())
                    text[at] = alphabet[random() % alphabet.size()];
                break;
            case 2:
                text.insert(at, 1, alphabet[random() % alphabet.size()]);
                break;
            default:
                if (at < text.size())
                    text.erase(at, 1);
                break;
            }
        }
        std::vector<Line> read = lines(text);
        // Counts the bytes in the fields alone, without tabs and line breaks.
        std::size_t bytes = 0;
        for (const Line& l : read)
            for (const std::string& f : l)
                bytes += f.size();
        // One replacement character (3 bytes) per input byte at the very most.
        EXPECT_LE(bytes, 3 * text.size());
        // The damaged lines are dropped: the state holds nothing that no whole line of the text said.
        const auto said = [&](const std::vector<std::string>& wanted) {
            // Compares the start of a line, so surplus fields at its end do not matter, just as in
            // parseState().
            for (const Line& l : read)
                if (l.size() >= wanted.size() && std::equal(wanted.begin(), wanted.end(), l.begin()))
                    return true;
            return false;
        };
        const State state = parseState(read);
        for (const Route& route : state.routes) {
            EXPECT_TRUE(said({"route", route.id, route.name})) << text;
            for (const Processor& p : route.processors)
                EXPECT_TRUE(std::any_of(read.begin(), read.end(), [&](const Line& l) {
                    // The third field is ignored. Any matching line will do, wherever it stands,
                    // so this check proves neither the order of the processors nor that the route
                    // line came first.
                    return l.size() >= 5 && l[0] == "proc" && l[1] == route.id &&
                           Processor::kindFromLetter(l[3]) == p.kind && l[4] == p.name;
                })) << text;
        }
        for (const std::string& id : state.selected)
            EXPECT_TRUE(said({"selected", id})) << text;
    }
    // n tabs separate n + 1 empty fields, so a response of the maximum size still gives one very
    // wide line.
    const std::string huge(static_cast<std::size_t>(maxResponseBytes), '\t');
    EXPECT_EQ(lines(huge).at(0).size(), huge.size() + 1);
    EXPECT_TRUE(lines(std::string(100000, '\n')).empty());
}

// Everything but the format and the processorCID is constant, so differences between candidates
// come from these two.
Installation inst(PluginFormat f, std::optional<std::string> cid = std::nullopt) {
    Installation i("/p", f, "1", "com.acme", {"arm64"});
    i.processorCID = std::move(cid);
    return i;
}

TEST(MixbusProtocol, CandidatesComeAsAUThenVST3ThenVST2WithoutDuplicates) {
    Plugin p;
    p.name = "Comp X";
    Installation au = inst(PluginFormat::au);
    au.componentType = fourCharCode("aufx");
    au.componentSubType = fourCharCode("cmpx");
    au.componentManufacturer = fourCharCode("Acme");
    // The list is deliberately out of the expected order. The two VST3 entries differ in letter
    // case alone and become one upper-case candidate.
    p.installations = {inst(PluginFormat::vst3, "0123456789abcdef0123456789ABCDEF"), au,
                       inst(PluginFormat::vst3, "0123456789ABCDEF0123456789abcdef"), inst(PluginFormat::vst)};
    EXPECT_EQ(candidates(p), (std::vector<Candidate>{{"AU", "aufx-cmpx-Acme"},
                                                     {"VST3", "0123456789ABCDEF0123456789ABCDEF"},
                                                     {"VST2", "Comp X"}}));

    Plugin fallback;
    fallback.name = "Odd";
    // Type and subtype are set but the manufacturer is not. Without all three codes the candidate
    // falls back to the plug-in's name.
    Installation noMaker = inst(PluginFormat::au);
    noMaker.componentType = 1;
    noMaker.componentSubType = 2;
    // A bundle reference yields no candidate, which is why no VST2 entry appears below.
    Installation reference = inst(PluginFormat::vst);
    reference.isBundleReference = true;
    // 31 characters are one short of the 32 in the valid identifiers above, so the VST3 candidate
    // uses the name. The AAX installation adds nothing.
    fallback.installations = {noMaker, inst(PluginFormat::vst3, std::string(31, 'A')), reference,
                              inst(PluginFormat::aax)};
    EXPECT_EQ(candidates(fallback), (std::vector<Candidate>{{"AU", "Odd"}, {"VST3", "Odd"}}));
}

// The id is fixed to r1. Tests that need a second route build it directly.
Route route(std::vector<Processor> processors, std::string name = "Vocals") {
    return Route{"r1", std::move(name), std::move(processors)};
}

TEST(MixbusProtocol, PlacementFollowsTheAnchorTheLastPluginOrTheFader) {
    Route r = route({{K::strip, "Trim"}, {K::plugin, "A"}, {K::plugin, "B"}, {K::fader, "Fader"}});
    // Without an anchor the place is behind the last plug-in: B has index 2, so 3. pluginSlot()
    // then counts the plug-ins before that place, A and B, and leaves out the strip processor.
    EXPECT_EQ(place(r, std::nullopt), 3);
    EXPECT_EQ(pluginSlot(r, 3), 2);
    EXPECT_EQ(place(r, 1), 2);
    EXPECT_EQ(pluginSlot(r, 2), 1);
    // With no plug-in on the route, the fader's own index is the place, which puts the new one in
    // front of it.
    EXPECT_EQ(place(route({{K::strip, "Trim"}, {K::fader, "Fader"}}), std::nullopt), 1);
    // -1 means that there is neither a plug-in nor a fader to go by. pluginSlot() treats it as the
    // end of the list and counts every plug-in.
    EXPECT_EQ(place(route({}), std::nullopt), -1);
    EXPECT_EQ(place(route({{K::strip, "Trim"}}), std::nullopt), -1);
    EXPECT_EQ(pluginSlot(r, -1), 2);
    // Index 0 is the strip processor, 3 the fader, 4 lies past the end and -1 before the start. An
    // anchor must point at a plug-in, otherwise the route counts as changed.
    for (int bad : {0, 3, 4, -1}) {
        try {
            place(r, bad);
            ADD_FAILURE() << bad;
        } catch (const DAWInsertError& e) {
            EXPECT_EQ(e.kind(), DAWInsertError::Kind::changed);
        }
    }
}

// Returns the message of a DAWInsertError, or a text that matches none of the expected messages
// when nothing was thrown. Exceptions of other types pass through and fail the test.
std::string failure(auto&& f) {
    try {
        f();
    } catch (const DAWInsertError& e) {
        return e.what();
    }
    return "no error";
}

TEST(MixbusProtocol, WindowTitlesAndTheSelectionChooseTheRoute) {
    State s;
    s.routes = {route({{K::plugin, "A"}, {K::plugin, "B"}}),
                Route{"r2", "Bus", {{K::plugin, "A"}, {K::plugin, "A"}}}};
    // What follows the plug-in's name may be a bracketed addition, but the name itself must end
    // there: Bx is not B, so one match remains.
    EXPECT_EQ(windowAnchor({"Vocals: B (by Acme)", "Mixer", "Vocals: Bx"}, s), (Anchor{"r1", 1}));
    EXPECT_EQ(windowAnchor({"Vocals: A [1]"}, s), (Anchor{"r1", 0}));
    // No matching window is no error. It gives an empty anchor, and the caller can turn to the
    // selection.
    EXPECT_FALSE(windowAnchor({"Editor"}, s));
    const std::string several =
        "In Mixbus sind mehrere Plugin-Fenster offen, oder ein Plugin kommt auf der Spur "
        "mehrfach vor. Lass nur das Fenster des Plugins offen, hinter dem du einsetzen "
        "möchtest.";
    // The bus holds A twice, so a single window title cannot say which of the two is meant.
    EXPECT_EQ(failure([&] { windowAnchor({"Bus: A"}, s); }), several);
    EXPECT_EQ(failure([&] { windowAnchor({"Vocals: A", "Vocals: B"}, s); }), several);

    // Ids without a route are ignored before counting. With r1, gone and r2 the message below
    // therefore speaks of 2 tracks, and with gone alone the selection counts as empty.
    s.selected = {"gone", "r2"};
    EXPECT_EQ(selectedRoute(s).id, "r2");
    s.selected = {"r1", "gone", "r2"};
    EXPECT_EQ(failure([&] { selectedRoute(s); }), "In Mixbus sind 2 Spuren ausgewählt. Wähle genau eine Spur "
                                                  "oder öffne das Fenster des Plugins, hinter "
                                                  "dem du einsetzen möchtest.");
    s.selected = {"gone"};
    EXPECT_EQ(
        failure([&] { selectedRoute(s); }),
        "Wähle in Mixbus eine Spur oder einen Bus aus. Vellumo setzt den Effekt hinter das letzte Plugin des "
        "Kanals.");
}

TEST(MixbusProtocol, ConfirmationNeedsTheOldListPlusThisPluginAtThePlace) {
    Route before = route({{K::strip, "Trim"}, {K::plugin, "A"}, {K::plugin, "B"}, {K::fader, "F"}});
    Route after =
        route({{K::strip, "Trim"}, {K::plugin, "A"}, {K::plugin, "New"}, {K::plugin, "B"}, {K::fader, "F"}});
    // The place 2 is an index among all processors, the result 1 an index among plug-ins: A is 0,
    // New is 1.
    EXPECT_EQ(confirm(before, after, 2, "New"), 1);
    EXPECT_FALSE(confirm(before, after, 3, "New")) << "one place further";
    EXPECT_FALSE(confirm(before, after, 2, "Other"));
    // B already stands at place 2 with the right name. Without a list grown by one entry this is
    // no proof of an insert.
    EXPECT_FALSE(confirm(before, before, 2, "B"));
    EXPECT_FALSE(confirm(before, after, 9, "New"));
    // New is at the right place here, but taking it out leaves B before A, which is not the old
    // list.
    Route reordered =
        route({{K::strip, "Trim"}, {K::plugin, "B"}, {K::plugin, "New"}, {K::plugin, "A"}, {K::fader, "F"}});
    EXPECT_FALSE(confirm(before, reordered, 2, "New"));
}

TEST(MixbusProtocol, ErrorCodesAndSnapshotsCarryTheNames) {
    EXPECT_EQ(failure([] { throwForCode("missing", "Comp X", "Vocals"); }),
              "Mixbus kennt «Comp X» nicht. Prüfe unter «Window → Plugin Manager», ob es gescannt und nicht "
              "ausgeblendet ist.");
    EXPECT_EQ(failure([] { throwForCode("refused", "Comp X", "Vocals"); }),
              "Mixbus hat «Comp X» an dieser Stelle von «Vocals» abgelehnt.");
    // An unknown code is not swallowed: it appears unchanged in the message.
    EXPECT_EQ(failure([] { throwForCode("busy", "Comp X", "Vocals"); }), "Mixbus meldet einen Fehler: busy");
    Route r = route({{K::plugin, "A"}, {K::fader, "F"}});
    // The fader takes no slot. With false one empty slot follows the plug-ins, with true the list
    // ends at the last plug-in.
    EXPECT_EQ(snapshot(r, 77, false).slots,
              (std::vector<DAWSlotState>{DAWSlotState::occupied("A"), DAWSlotState::empty()}));
    EXPECT_EQ(snapshot(r, 77, true).slots, std::vector<DAWSlotState>{DAWSlotState::occupied("A")});
    EXPECT_EQ(snapshot(r, 77, true).sessionID, "77");
}

} // namespace
} // namespace qel::mixbus
