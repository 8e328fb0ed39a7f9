#include "PluginCore/Bridges/Logic/LogicChannelLayout.h"
#include "PluginCore/Insert/DAWInsertError.h"
#include "support/logic/MixerPluginArchive.h"

#include <gtest/gtest.h>

namespace qel {
namespace {

using Kind = DAWInsertError::Kind;
using test::logic::MixerPluginArchive;
using Slots = std::vector<DAWSlotState>;

DAWSlotState on(std::string name) {
    return DAWSlotState::occupied(std::move(name));
}
const DAWSlotState off = DAWSlotState::empty();

DAWTrackSnapshot track(Slots slots, std::string channel = "Stereo") {
    return {"/Song.logicx|Song", "mixer:7:0", "Audio 1", 1, DAWChannel{std::move(channel)}, std::move(slots)};
}

DAWInsertPlan plan(Slots slots, int slot, std::string menuName, std::string maker = "Apple") {
    DAWInsertPlan p;
    p.target = DAWTarget::logic;
    p.menuName = std::move(menuName);
    p.pluginName = p.menuName;
    p.manufacturer = std::move(maker);
    p.snapshot = track(std::move(slots));
    p.slotIndex = slot;
    return p;
}

TEST(LogicChannelValidations, InsertedLabelsMatchNormalisedShortenedOnlyWithAConfirmedEditor) {
    struct Case {
        const char* label;
        const char* expected;
        std::optional<std::string> editor, checked;
        bool matches;
    } cases[] = {
        {"Pro-Q…", "Pro-Q 3", std::nullopt, std::nullopt, false},
        {"Pro-Q…", "Pro-Q 3", "Pro-Q 3", std::nullopt, false}, // stem "proq" is too short
        {"ChromaVerb…", "ChromaVerb Deluxe", "ChromaVerb Deluxe", std::nullopt, true},
        {"ChromaVerb…", "ChromaVerb Deluxe", "Other", std::nullopt, false},
        {"channel  eq", "Channel EQ", std::nullopt, std::nullopt, true},
        {"Something", "Channel EQ", std::nullopt, "Channel EQ", true},
        {"Something", "", std::nullopt, "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LogicChannelLayout::insertedLabelMatches(c.label, c.expected, c.editor, c.checked),
                  c.matches)
            << c.label << " / " << c.expected;
}

TEST(LogicChannelValidations, OnlyWavesMenuTitlesGetTheChannelWordSecondChance) {
    auto waves = plan({off}, 0, "H-Reverb", "Waves");
    EXPECT_TRUE(LogicChannelLayout::menuProductMatches("H-Reverb (Stereo)", waves, DAWInsertVariant::native));
    EXPECT_TRUE(LogicChannelLayout::menuProductMatches("H-Reverb", waves, DAWInsertVariant::native));
    auto other = plan({off}, 0, "H-Reverb", "FabFilter");
    EXPECT_FALSE(
        LogicChannelLayout::menuProductMatches("H-Reverb (Stereo)", other, DAWInsertVariant::native));
}

TEST(LogicChannelValidations, EditorLabelsNameTheProductAloneOrBeforeTheTrack) {
    EXPECT_TRUE(LogicChannelLayout::editorLabelMatches("Channel EQ", "Channel EQ", "Audio 1"));
    EXPECT_TRUE(LogicChannelLayout::editorLabelMatches("  Channel EQ Audio 1  ", "Channel EQ", "Audio 1"));
    EXPECT_TRUE(LogicChannelLayout::editorLabelMatches("Bypass Channel EQ Audio 1", "Channel EQ", "Audio 1"));
    EXPECT_FALSE(LogicChannelLayout::editorLabelMatches("XChannel EQ Audio 1", "Channel EQ", "Audio 1"));
}

TEST(LogicChannelValidations, AFocusedEditorOfAnotherChannelOrProjectIsRefusedByName) {
    EXPECT_NO_THROW(LogicChannelLayout::validateFocusedEditor("Channel EQ", "Audio 1", true, "Audio 1"));
    try {
        LogicChannelLayout::validateFocusedEditor("Channel EQ", "Audio 2", true, "Audio 1");
        FAIL();
    } catch (const DAWInsertError& error) {
        EXPECT_STREQ(error.what(),
                     "„Channel EQ“ ist auf „Audio 2“ geöffnet. Ausgewählt ist „Audio 1“. Wähle "
                     "„Audio 2“ zum Einsetzen hinter dem Effekt oder schliesse den Editor, um auf "
                     "„Audio 1“ einzusetzen.");
    }
    try {
        LogicChannelLayout::validateFocusedEditor("Channel EQ", "Audio 1", false, "Audio 1");
        FAIL();
    } catch (const DAWInsertError& error) {
        EXPECT_STREQ(error.what(),
                     "Das Projektfenster für „Channel EQ“ hat sich geändert. Wähle den gewünschten "
                     "Kanal in Logic erneut.");
    }
}

TEST(LogicChannelValidations, TheEditorSlotIsTheOnlyOneShowingTheProduct) {
    EXPECT_EQ(LogicChannelLayout::uniqueEditorSlot("Channel EQ", {on("Compressor"), on("Chan..."), off}), 1);
    EXPECT_EQ(LogicChannelLayout::uniqueEditorSlot("Channel EQ", {on("Channel EQ"), on("Channel EQ")}),
              std::nullopt);
    EXPECT_EQ(LogicChannelLayout::uniqueEditorSlot("Channel EQ", {on("Channel EQ"), DAWSlotState::unknown()}),
              std::nullopt);
    EXPECT_EQ(LogicChannelLayout::uniqueEditorSlot("Channel EQ", {off, on("channel   eq")}), 1);
    EXPECT_EQ(LogicChannelLayout::uniqueEditorSlot("  ", {on("Channel EQ")}), std::nullopt);
}

TEST(LogicChannelValidations, AMoveMustTakeExactlyTheLastEffectUpPastDistinctEffects) {
    auto before = track({on("A"), on("E"), on("B"), on("X"), off});
    auto after = track({on("A"), on("E"), on("X"), on("B"), off});
    EXPECT_TRUE(LogicChannelLayout::validatesMovedEffect(before, after, 3, 2));
    EXPECT_FALSE(LogicChannelLayout::validatesMovedEffect(before, before, 3, 3));
    EXPECT_FALSE(LogicChannelLayout::validatesMovedEffect(before, before, 3, 2)); // nothing moved
    auto gap = track({on("A"), off, on("B"), on("X"), off});
    EXPECT_FALSE(
        LogicChannelLayout::validatesMovedEffect(gap, track({on("X"), on("A"), off, on("B"), off}), 3, 0));
    auto twin = track({on("A"), on("X"), on("X"), off});
    EXPECT_FALSE(LogicChannelLayout::validatesMovedEffect(twin, twin, 2, 1));
    auto otherTrack = after;
    otherTrack.trackName = "Audio 2";
    EXPECT_FALSE(LogicChannelLayout::validatesMovedEffect(before, otherTrack, 3, 2));
}

TEST(LogicChannelValidations, AnAppendMustAddExactlyThePlannedPluginAndTouchNothingElse) {
    auto p = plan({on("Compressor"), off}, 1, "Channel EQ");
    std::vector<std::string> instrument{"Sampler|bypass=0"};
    std::map<std::string, std::vector<std::string>> others{{"1", {"Audio 2", "Mono"}}};
    auto good = track({on("Compressor"), on("Channel EQ"), off});
    EXPECT_NO_THROW(LogicChannelLayout::validateAppend(p, good, instrument, instrument, others, others,
                                                       std::nullopt, std::nullopt));
    auto expectUnconfirmed = [&](const DAWTrackSnapshot& after,
                                 const std::vector<std::string>& protectedAfter,
                                 const std::map<std::string, std::vector<std::string>>& otherAfter) {
        try {
            LogicChannelLayout::validateAppend(p, after, instrument, protectedAfter, others, otherAfter,
                                               std::nullopt, std::nullopt);
            ADD_FAILURE() << "accepted";
        } catch (const DAWInsertError& error) {
            EXPECT_EQ(error.kind(), Kind::unconfirmed);
        }
    };
    expectUnconfirmed(track({on("Compressor"), off}), instrument, others); // nothing new
    expectUnconfirmed(good, {"Sampler|bypass=1"}, others);                 // instrument touched
    expectUnconfirmed(good, instrument, {{"1", {"Audio 2", "Stereo"}}});   // another strip
    expectUnconfirmed(track({on("Compressor"), on("Channel EQ"), on("Channel EQ"), off}), instrument, others);
    expectUnconfirmed(track({on("Compre…"), on("Channel EQ"), off}), instrument, others);
    auto mono = good;
    mono.channel = DAWChannel::mono();
    expectUnconfirmed(mono, instrument, others);
}

TEST(LogicChannelValidations, ShortenedEarlierLabelsStillNameTheNewSlot) {
    auto p = plan({on("Compressor"), off}, 1, "Channel EQ");
    EXPECT_EQ(
        LogicChannelLayout::occupiedAfterLabelTruncation(p, track({on("Compre…"), on("Channel EQ"), off})),
        "Channel EQ");
    EXPECT_EQ(
        LogicChannelLayout::occupiedAfterLabelTruncation(p, track({on("Compressor"), on("Channel EQ"), off})),
        std::nullopt);
    EXPECT_EQ(
        LogicChannelLayout::occupiedAfterLabelTruncation(p, track({on("Limiter"), on("Channel EQ"), off})),
        std::nullopt);
    EXPECT_EQ(LogicChannelLayout::occupiedAfterLabelTruncation(p, track({on("Compre…"), off, off})),
              std::nullopt);
}

Plugin proQ() {
    Plugin plugin;
    plugin.name = "Pro-Q 3";
    plugin.manufacturer = "FabFilter";
    plugin.installations = {Installation("/Library/Audio/Plug-Ins/Components/Pro-Q 3.component",
                                         PluginFormat::au, "3.0", "com.fabfilter.Pro-Q.AU.3", {"arm64"},
                                         std::nullopt, std::nullopt, 0x61756678, 0x46513350, 0x46616246)};
    return plugin;
}

TEST(LogicChannelValidations, TheDraggedArchiveMustNameThisAudioUnitFromThisSlot) {
    MixerPluginArchive archive;
    archive.unit = {0x61756678, 0x46513350, 0x46616246};
    archive.index = 3;
    EXPECT_TRUE(LogicChannelLayout::matchesDraggedAudioUnit(archive.bytes(), proQ(), 3));
    EXPECT_FALSE(LogicChannelLayout::matchesDraggedAudioUnit(archive.bytes(), proQ(), 2));

    struct Case {
        const char* what;
        std::function<void(MixerPluginArchive&)> change;
    } cases[] = {
        {"index as a floating-point number", [](auto& a) { a.indexAsReal = true; }},
        {"class reference as a plain dictionary", [](auto& a) { a.classAsDictionary = true; }},
        {"another class", [](auto& a) { a.className = "MAMixerSendInfo"; }},
        {"another name", [](auto& a) { a.name = "sendSlot"; }},
        {"another Audio Unit", [](auto& a) { a.unit.subType = 0x46513351; }},
        {"codes not cross-wise", [](auto& a) { std::swap(a.unit.type, a.unit.subType); }},
        {"a zero code", [](auto& a) { a.unit.manufacturer = 0; }},
    };
    for (const auto& c : cases) {
        auto changed = archive;
        c.change(changed);
        EXPECT_FALSE(LogicChannelLayout::matchesDraggedAudioUnit(changed.bytes(), proQ(), 3)) << c.what;
    }
    EXPECT_FALSE(LogicChannelLayout::matchesDraggedAudioUnit({'n', 'o'}, proQ(), 3));
    std::vector<std::uint8_t> huge = archive.bytes();
    huge.resize(65537, ' ');
    EXPECT_FALSE(LogicChannelLayout::matchesDraggedAudioUnit(huge, proQ(), 3));
    archive.index = 15;
    EXPECT_FALSE(LogicChannelLayout::matchesDraggedAudioUnit(archive.bytes(), proQ(), 15));
}

} // namespace
} // namespace qel
