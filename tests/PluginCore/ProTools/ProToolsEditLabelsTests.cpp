#include "PluginCore/ProTools/ProToolsMenuIdentity.h"

#include <gtest/gtest.h>

using namespace qel;
namespace Menu = ProToolsMenuIdentity;
using Strings = std::vector<std::string>;
using Kind = Menu::AudioTrackKind;

TEST(ProToolsEditLabels, SelectedTrackTitles) {
    const std::vector<std::pair<std::string, std::optional<Menu::SelectedAudioTrack>>> cases{
        {"Selected. Vox - Audio Track", Menu::SelectedAudioTrack{"Vox", Kind::audio}},
        {"Selected. Gtr - DI - Aux Input Track ", Menu::SelectedAudioTrack{"Gtr - DI", Kind::auxiliary}},
        {"Selected. Mix - Master Fader", Menu::SelectedAudioTrack{"Mix", Kind::master}},
        {"Selected. Keys - Inst Track", Menu::SelectedAudioTrack{"Keys", Kind::instrument}},
        {"Selected. Drums - Routing Folder Track", Menu::SelectedAudioTrack{"Drums", Kind::routingFolder}},
        {"Selected. Vox - audio track", std::nullopt}, // kind words are case-sensitive
        {"Selected. Vox - MIDI Track", std::nullopt},
        {"Vox - Audio Track", std::nullopt},
        {"Selected.  - Audio Track", std::nullopt},
        {"Selected. - Audio Track", std::nullopt}, // the separator begins inside the prefix
        {"Selected. Vox", std::nullopt},
    };
    for (const auto& [title, expected] : cases)
        EXPECT_EQ(Menu::selectedAudioTrack(title), expected) << title;
    EXPECT_EQ(Menu::selectedTrackName("Selected. Vox - MIDI Track"), "Vox");
    EXPECT_EQ(Menu::audioTrackKindFromRaw("routingFolder"), Kind::routingFolder);
    EXPECT_EQ(Menu::audioTrackKindFromRaw("Audio"), std::nullopt);
}

TEST(ProToolsEditLabels, ChannelFromPansAndPaths) {
    const std::string out = "Audio Output Path selector\n";
    const std::string in = "Audio Input Path selector\n";
    struct Case {
        const char* what;
        std::set<std::string> pans;
        Strings outputs, inputs;
        std::optional<std::string> expected;
    };
    const std::vector<Case> cases{
        {"mono pan on a stereo bus", {"panl"}, {out + "Bus 1-2 (Stereo)"}, {}, "Mono"},
        {"outputs disagree", {"panl"}, {out + "A (Stereo)", out + "B (5.1)"}, {}, std::nullopt},
        {"5.1 input beats stereo pans", {"panl", "panr"}, {out + "A (Stereo)"}, {in + "In 1-6 (5.1)"}, "5.1"},
        {"stereo pans", {"panl", "panr"}, {out + "A (Stereo)"}, {}, "Stereo"},
        {"no outputs, no pans", {}, {}, {}, std::nullopt},
        {"surround output", {}, {out + "Main (7.1.2) -> Monitors"}, {}, "7.1.2"},
        {"DAW-Format is no layout", {}, {out + "Main (DAW-Format)"}, {}, std::nullopt},
        {"unknown layout", {}, {out + "Main (Quad Wide)"}, {}, std::nullopt},
        {"no input assigned falls back", {}, {out + "Main (5.1)"}, {in + "no input"}, "5.1"},
    };
    for (const auto& c : cases) {
        const auto channel = Menu::channel(c.pans, c.outputs, c.inputs);
        EXPECT_EQ(channel ? std::optional(channel->rawValue) : std::nullopt, c.expected) << c.what;
    }
}

TEST(ProToolsEditLabels, SurroundLayoutAndSlotState) {
    const std::string out = "Audio Output Path selector\n";
    EXPECT_EQ(Menu::surroundLayout({out + "Atmos (7.1.2)"}), "7.1.2");
    EXPECT_EQ(Menu::surroundLayout({out + "A (5.1)", out + "B (Stereo)"}), "5.1");
    EXPECT_EQ(Menu::surroundLayout({out + "A (5.1)", out + "B (7.1)"}), std::nullopt);
    EXPECT_EQ(Menu::surroundLayout({out + "A (Stereo)"}), std::nullopt);

    using S = DAWSlotState;
    struct Case {
        std::optional<std::string> assignment, selector;
        bool dsp;
        S expected;
    };
    const std::vector<Case> cases{
        {std::nullopt, "unassigned", false, S::unknown()},
        {"", "unassigned", false, S::unknown()},
        {"Pro-Q 3", std::nullopt, false, S::occupied("Pro-Q 3")},
        {"unassigned", std::nullopt, false, S::unknown()},
        {"unassigned", "unassigned and open", false, S::empty()},
        {"unassigned", "open", false, S::unknown()},
        {"unassigned", "open", true, S::empty()},
        {"unassigned", "", true, S::empty()},
        {"unassigned", "busy", true, S::unknown()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Menu::slotState(c.assignment, c.selector, c.dsp), c.expected)
            << c.assignment.value_or("-") << "/" << c.selector.value_or("-") << c.dsp;
}
