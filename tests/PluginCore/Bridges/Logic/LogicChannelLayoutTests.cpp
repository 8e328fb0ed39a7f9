#include "PluginCore/Bridges/Logic/LogicChannelLayout.h"
#include "PluginCore/Insert/DAWInsertError.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace qel {
namespace {

using Kind = DAWInsertError::Kind;

LogicChannelControl control(std::int64_t id, std::string description, double y, bool plugin = false,
                            std::string help = {}, std::string value = {}) {
    return {id, description, help, description, std::move(value), y, plugin};
}
LogicChannelControl freeSlot(std::int64_t id, double y) {
    return control(id, "Audio-Plug-in", y, false, "Audioeffekt-Slot. Klicke.");
}
LogicChannelControl effect(std::int64_t id, double y, std::string name = "Channel EQ") {
    return {id, "Audio-Plug-in", "Audioeffekt-Slot. Klicke.", name, name, y, true};
}

// An audio track: format button, two effects, a free slot, a send and the output.
std::vector<LogicChannelControl> audioTrack(std::string format = "Mono") {
    return {control(0, "Name", 50),
            control(1, "Kanalmodus", 130, false, {}, std::move(format)),
            effect(2, 160),
            effect(3, 182, "Compressor"),
            freeSlot(4, 204),
            control(5, "Send", 500, false, "Send-Slot. Zuweisen."),
            control(6, "Output", 530, false, "Output-Slot. Ausgang.")};
}

Kind kindOf(const std::vector<LogicChannelControl>& controls) {
    try {
        LogicChannelLayout::resolve(controls);
    } catch (const DAWInsertError& error) {
        return error.kind();
    }
    ADD_FAILURE() << "resolved";
    return Kind::unavailable;
}

std::string messageOf(const std::vector<LogicChannelControl>& controls) {
    try {
        LogicChannelLayout::resolve(controls);
    } catch (const DAWInsertError& error) {
        return error.what();
    }
    return "resolved";
}

TEST(LogicChannelLayout, AnAudioTrackResolvesItsSlotsTopDownAndItsFormat) {
    auto controls = audioTrack();
    // Listed bottom first: the order of the list must not decide the slot order.
    std::swap(controls[2], controls[4]);
    auto layout = LogicChannelLayout::resolve(controls);
    EXPECT_EQ(layout.channel, DAWChannel::mono());
    EXPECT_EQ(layout.audio, (std::vector<std::int64_t>{2, 3, 4}));
    EXPECT_TRUE(layout.protectedSlots.empty());
}

TEST(LogicChannelLayout, TwoFreeSlotsBothCountAndTheUpperOneBoundsAnInstrumentSearch) {
    std::vector<LogicChannelControl> controls{control(0, "Kanalmodus", 130, false, {}, "Stereo"),
                                              freeSlot(1, 204), freeSlot(2, 160)};
    auto layout = LogicChannelLayout::resolve(controls);
    EXPECT_EQ(layout.audio, (std::vector<std::int64_t>{2, 1}));
    EXPECT_EQ(layout.channel, DAWChannel::stereo());
}

TEST(LogicChannelLayout, AnInstrumentTrackProtectsItsInstrumentAndMidiSlots) {
    std::vector<LogicChannelControl> controls{control(0, "MIDI-Plug-in", 75, true),
                                              control(1, "Instrument", 100, true),
                                              control(2, "Kanalmodus", 130, false, {}, "DAW-Format"),
                                              effect(3, 160),
                                              freeSlot(4, 182),
                                              control(5, "Balance", 560)};
    auto layout = LogicChannelLayout::resolve(controls);
    EXPECT_EQ(layout.channel, DAWChannel::stereo());
    EXPECT_EQ(layout.audio, (std::vector<std::int64_t>{3, 4}));
    EXPECT_EQ(layout.protectedSlots, (std::vector<std::int64_t>{0, 1}));

    controls.pop_back(); // no "Balance": the host-managed format says nothing
    EXPECT_EQ(messageOf(controls),
              "Logic: Dieses Kanalformat ist nicht eindeutig als Mono oder Stereo erkennbar.");
    // No plug-in at all between the MIDI slot and the free slot.
    controls.erase(controls.begin() + 1);
    controls.erase(controls.begin() + 2);
    EXPECT_EQ(messageOf(controls),
              "Logic: Lade zuerst ein Instrument und zeige dessen Audioeffekt-Slots an.");
}

TEST(LogicChannelLayout, StructuralRefusalsCarryTheirGermanTexts) {
    auto noFormat = audioTrack();
    noFormat.erase(noFormat.begin() + 1);
    EXPECT_EQ(messageOf(noFormat),
              "Logic: Der Eingang beziehungsweise Instrumenten-Slot lässt sich nicht eindeutig "
              "vom Audioeffektbereich trennen.");
    // An audio track never takes "DAW-Format" for stereo, "Balance" or not.
    auto hostManaged = audioTrack("DAW-Format");
    hostManaged.push_back(control(9, "Balance", 560));
    EXPECT_EQ(messageOf(hostManaged),
              "Logic: Dieses Kanalformat ist nicht eindeutig als Mono oder Stereo erkennbar.");
    // A folder stack, VCA or master strip: no empty audio slot with the slot help.
    std::vector<LogicChannelControl> folder{control(0, "Kanalmodus", 130, false, {}, "Stereo"),
                                            effect(1, 160), control(2, "Audio-Plug-in", 182)};
    EXPECT_EQ(messageOf(folder),
              "Dieser Logic-Channel-Strip zeigt keinen freien Audioeffekt-Slot. Ordner-Stacks, "
              "VCA und Master-Lautstärkeregler haben keine eigene Audioeffekt-Kette.");
}

TEST(LogicChannelLayout, ImplausibleStripsAreUnknownSlots) {
    auto controls = audioTrack();
    while (controls.size() < 511)
        controls.push_back(control(std::int64_t(controls.size()), "Fader", 600));
    EXPECT_NO_THROW(LogicChannelLayout::resolve(controls));
    controls.push_back(control(511, "Fader", 600));
    EXPECT_EQ(kindOf(controls), Kind::unknownSlots);

    auto nan = audioTrack();
    nan[0].y = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(kindOf(nan), Kind::unknownSlots);

    // Slot centres exactly 2.0 apart are one slot read twice; 2.01 apart are two.
    auto close = audioTrack();
    close[3].y = 162;
    EXPECT_EQ(kindOf(close), Kind::unknownSlots);
    close[3].y = 162.01;
    EXPECT_NO_THROW(LogicChannelLayout::resolve(close));

    // The only free slot lies below the first send: no free slot inside the area.
    std::vector<LogicChannelControl> below{control(0, "Kanalmodus", 130, false, {}, "Mono"), effect(1, 160),
                                           control(2, "Send", 300, false, "Send slot. Assign."),
                                           freeSlot(3, 320)};
    EXPECT_EQ(kindOf(below), Kind::unknownSlots);
}

TEST(LogicChannelLayout, OnlyTheFirstSendOrOutputBelowTheTopBoundsTheArea) {
    auto controls = audioTrack();
    controls.push_back(control(7, "Send", 100, false, "Send-Slot. Oben.")); // above the format button
    controls.push_back(effect(8, 520));                                     // below the first send
    auto layout = LogicChannelLayout::resolve(controls);
    EXPECT_EQ(layout.audio, (std::vector<std::int64_t>{2, 3, 4}));
    EXPECT_EQ(layout.protectedSlots, (std::vector<std::int64_t>{8}));

    std::vector<LogicChannelControl> open{control(0, "Channel Mode", 130, false, {}, "Stereo"),
                                          freeSlot(1, 900), effect(2, 700)};
    EXPECT_EQ(LogicChannelLayout::resolve(open).audio, (std::vector<std::int64_t>{2, 1}));
}

TEST(LogicChannelLayout, TrackNamesComeFromTheQuotes) {
    EXPECT_EQ(LogicChannelLayout::trackName("Spur 3 \u201EBass\u201C"), "Bass");
    EXPECT_EQ(LogicChannelLayout::trackName("Track 3 \"Bass\""), "Bass");
    EXPECT_EQ(LogicChannelLayout::trackName("Spur 3 \u201EDer \u201EBass\u201C\u201C"),
              "Der \u201EBass\u201C");
    EXPECT_EQ(LogicChannelLayout::trackName("Track 3 \"Bass"), std::nullopt);
    EXPECT_EQ(LogicChannelLayout::trackName("Track 3"), std::nullopt);
}

Installation au(std::optional<std::uint32_t> type, std::optional<std::uint32_t> sub,
                std::optional<std::uint32_t> maker) {
    return Installation("/Library/Audio/Plug-Ins/Components/X.component", PluginFormat::au, "1.0", "com.x",
                        {"arm64"}, std::nullopt, std::nullopt, type, sub, maker);
}

TEST(LogicChannelLayout, TheAudioUnitIdentityIsTheSingleStoredTriple) {
    Plugin plugin;
    plugin.name = "Pro-Q 3";
    plugin.installations = {
        Installation("/Library/Audio/Plug-Ins/VST3/X.vst3", PluginFormat::vst3, "1.0", "com.x", {"arm64"}),
        au(0x61756678, 0x46513350, 0x46616246)};
    EXPECT_EQ(LogicChannelLayout::installedAudioUnitIdentity(plugin),
              (MixerAudioUnit{0x61756678, 0x46513350, 0x46616246}));

    auto twoUnits = plugin;
    twoUnits.installations.push_back(au(0x61756678, 0x46513351, 0x46616246));
    EXPECT_EQ(LogicChannelLayout::installedAudioUnitIdentity(twoUnits), std::nullopt);

    auto zero = plugin;
    zero.installations = {au(0x61756678, 0x46513350, 0)};
    EXPECT_EQ(LogicChannelLayout::installedAudioUnitIdentity(zero), std::nullopt);
    EXPECT_FALSE(LogicChannelLayout::canVerifyDraggedAudioUnit(zero));

    // A missing code sends it to the bundle's property list, which does not exist here.
    auto unread = plugin;
    unread.installations = {au(0x61756678, std::nullopt, 0x46616246)};
    EXPECT_EQ(LogicChannelLayout::installedAudioUnitIdentity(unread), std::nullopt);
}

} // namespace
} // namespace qel
