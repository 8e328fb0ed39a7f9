// The Digital Performer bridge's plain rules: slot letters, where a new effect goes, the selection-list
// entries and the effects-window header.

#include "PluginCore/Bridges/DigitalPerformer/DigitalPerformerSlots.h"
#include "PluginCore/Insert/DAWInsertError.h"

#include <gtest/gtest.h>

namespace qel::dp {
namespace {

Plugin au(std::string name, std::string maker = "Acme") {
    Plugin p;
    p.id = Plugin::identity(name, maker);
    p.name = std::move(name);
    p.manufacturer = std::move(maker);
    p.installations.push_back(
        Installation("/au/" + p.name + ".component", PluginFormat::au, "1", "com.acme", {}));
    return p;
}

std::string failure(auto&& f) {
    try {
        f();
    } catch (const DAWInsertError& e) {
        return e.kind() == DAWInsertError::Kind::unavailable ? std::string(e.what())
                                                             : "kind " + std::to_string(int(e.kind()));
    }
    return "no error";
}

TEST(DigitalPerformerSlots, LettersRunFromAToZThenCount) {
    EXPECT_EQ(letter(0), "A");
    EXPECT_EQ(letter(25), "Z");
    EXPECT_EQ(letter(26), "27");
    EXPECT_EQ((Slots{{"Comp", "", "EQ", ""}}).lastOccupied(), 2);
    EXPECT_EQ((Slots{{"", ""}}).lastOccupied(), std::nullopt);
}

TEST(DigitalPerformerSlots, PlacesBehindTheLastInsertOrTheAnchor) {
    struct Case {
        std::vector<std::string> names;
        std::optional<int> anchor;
        Placement expected;
    } cases[] = {
        {{"Comp", "", ""}, std::nullopt, Placement::direct(1)},
        {{"Comp", "EQ", "", "Verb"}, std::nullopt, Placement::direct(2)},
        {{"", ""}, std::nullopt, Placement::direct(0)},
        {{"Comp", ""}, 0, Placement::direct(1)},
        {{"Comp", "EQ", ""}, 0, Placement::shift(1, 2)},
        {{"Comp", "EQ", "Gate", "", ""}, 0, Placement::shift(1, 3)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(placement(Slots{c.names}, c.anchor, "Bass"), c.expected)
            << c.names.size() << " " << c.anchor.value_or(-1);
}

TEST(DigitalPerformerSlots, RefusesFullTracksAndEmptyAnchors) {
    const std::string full =
        "«Bass» hat keinen freien Insert-Platz. Zeige im Mixing Board mehr Insert-Zeilen an oder "
        "entferne einen Effekt.";
    EXPECT_EQ(failure([] { placement(Slots{{"Comp", "EQ"}}, std::nullopt, "Bass"); }), full);
    EXPECT_EQ(failure([] { placement(Slots{}, std::nullopt, "Bass"); }), full);
    EXPECT_EQ(failure([] {
                  placement(Slots{{"Comp", "EQ"}}, 0, "Bass");
              }),
              "Hinter Insert A («Comp») ist auf «Bass» kein Platz mehr frei, auf den die folgenden Effekte "
              "nachrücken könnten. Entferne einen Effekt oder schliesse das Effektfenster, um am Ende "
              "einzusetzen.");
    const std::string emptyB =
        "Insert B von «Bass» ist leer. Öffne das Effektfenster eines belegten Inserts oder "
        "schliesse es, um am Ende einzusetzen.";
    EXPECT_EQ(failure([] { placement(Slots{{"Comp", ""}}, 1, "Bass"); }), emptyB);
    EXPECT_EQ(failure([] {
                  placement(Slots{{"Comp", ""}}, 5, "Bass");
              }),
              "Insert F von «Bass» ist leer. Öffne das Effektfenster eines belegten Inserts oder schliesse "
              "es, um am "
              "Ende einzusetzen.");
}

TEST(DigitalPerformerSlots, ParsesSelectionListEntries) {
    EXPECT_EQ(parseEntry("AU: Echo (stereo)"), (Entry{"AU", "Echo", "stereo"}));
    EXPECT_EQ(parseEntry("AU: Echo (Mono) (stereo)"), (Entry{"AU", "Echo (Mono)", "stereo"}));
    EXPECT_EQ(parseEntry(":  ()"), (Entry{"", "", ""}));
    for (const char* bad : {"Echo (AU: x)", "AU Echo (stereo)", "AU: Echo (stereo", "AU: Echo"})
        EXPECT_EQ(parseEntry(bad), std::nullopt) << bad;
}

TEST(DigitalPerformerSlots, ChoosesTheOneAudioUnitEntry) {
    EXPECT_EQ(choose(au("Echo"), {"AU: Echo (mono)", "AU: Echo (5.1)"}), 0);
    EXPECT_EQ(choose(au("Echo"), {"VST: Echo (stereo)", "AU: ECHO (stereo)"}), 1);
    EXPECT_EQ(choose(au("Echo"), {"AU: Echo (5.1)"}), 0);
    EXPECT_EQ(failure([] {
                  choose(au("Echo"), {"AU: Echo (mono)", "AU: Echo (stereo)"});
              }),
              "kind " + std::to_string(int(DAWInsertError::Kind::ambiguous)));
    EXPECT_EQ(failure([] {
                  choose(au("Echo"), {"AU: Echo (5.1)", "AU: Echo (7.1)"});
              }),
              "kind " + std::to_string(int(DAWInsertError::Kind::ambiguous)));
    EXPECT_EQ(failure([] { choose(au("Echo"), {"VST: Echo (stereo)"}); }),
              "Digital Performer bietet «Echo» für diesen Insert nicht an. Prüfe in DP unter «Setup → Audio "
              "Plug-in Manager», ob das Audio Unit aktiviert ist.");
}

TEST(DigitalPerformerSlots, ReadsTheInsertOfTheHeaderFromExactlyOneLine) {
    struct Case {
        std::vector<std::string> lines;
        std::optional<int> index;
    } cases[] = {
        {{"Insert C", "Vocals"}, 2},
        {{"  Insert   Z  "}, 25},
        {{"Insert C", "Insert D"}, std::nullopt},
        {{"Insert C", "Insert C"}, std::nullopt},
        {{"insert c"}, std::nullopt},
        {{"Insert C Pro"}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseHeader(c.lines), c.index) << (c.lines.empty() ? "" : c.lines.front());
}

} // namespace
} // namespace qel::dp
