#include "PluginCore/ProTools/ProToolsDSP.h"

#include <gtest/gtest.h>

using namespace qel;
using DSP = ProToolsDSP;
using Strings = std::vector<std::string>;

namespace {

Plugin plugin(PluginFormat format) {
    Plugin p;
    p.id = "id-1";
    p.name = "Comp";
    p.manufacturer = "Acme";
    p.installations.emplace_back("/Plug-Ins/Comp", format, "1.0", "com.acme.comp", Strings{"arm64"});
    return p;
}

PluginDetails manual(std::optional<bool> dsp) {
    PluginDetails d;
    d.manualDSP = dsp;
    return d;
}

} // namespace

TEST(ProToolsDSP, FilterRawValuesAndTitles) {
    EXPECT_EQ(DSP::filterFromRaw("all"), DSP::Filter::all);
    EXPECT_EQ(DSP::filterFromRaw("dsp"), DSP::Filter::dsp);
    EXPECT_EQ(DSP::filterFromRaw("native"), DSP::Filter::native);
    EXPECT_EQ(DSP::filterFromRaw("Native"), std::nullopt);
    EXPECT_EQ(DSP::shortTitle(DSP::Filter::all), "AAX Native & DSP");
    EXPECT_EQ(DSP::title(DSP::Filter::dsp), "AAX mit DSP");
    EXPECT_EQ(DSP::title(DSP::Filter::native), "AAX ohne DSP");
    EXPECT_EQ(DSP::rawValue(DSP::Switch::recordEnable), "recordEnable");
}

TEST(ProToolsDSP, ManualFlagDecidesBeforeTheHostList) {
    const std::set<std::string> listed{"id-1"};
    const Plugin aax = plugin(PluginFormat::aax);
    const Plugin vst3 = plugin(PluginFormat::vst3);
    const PluginDetails no = manual(false), yes = manual(true), unset = manual(std::nullopt);

    EXPECT_FALSE(DSP::supportsDSP(aax, &no, listed));
    EXPECT_TRUE(DSP::supportsDSP(vst3, &yes, {}));
    EXPECT_TRUE(DSP::supportsDSP(aax, &unset, listed));
    EXPECT_TRUE(DSP::supportsDSP(aax, nullptr, listed));
    EXPECT_FALSE(DSP::supportsDSP(aax, nullptr, {}));
    EXPECT_FALSE(DSP::supportsDSP(vst3, nullptr, listed)); // the host list counts for AAX only
}

TEST(ProToolsDSP, EngineFilter) {
    const std::set<std::string> listed{"id-1"};
    const Plugin aax = plugin(PluginFormat::aax);
    const Plugin vst3 = plugin(PluginFormat::vst3);
    const PluginDetails no = manual(false), yes = manual(true);
    struct Case {
        const char* what;
        const Plugin& plugin;
        const PluginDetails* details;
        const std::set<std::string>& host;
        bool all, dsp, native;
    };
    const std::set<std::string> none;
    const Case cases[] = {
        {"listed AAX", aax, nullptr, listed, true, true, false},
        {"unlisted AAX", aax, nullptr, none, true, false, true},
        {"no AAX", vst3, nullptr, listed, true, false, true},
        {"no AAX, manual yes", vst3, &yes, none, true, true, false},
        {"listed AAX, manual no", aax, &no, listed, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(DSP::matches(DSP::Filter::all, c.plugin, c.details, c.host), c.all);
        EXPECT_EQ(DSP::matches(DSP::Filter::dsp, c.plugin, c.details, c.host), c.dsp);
        EXPECT_EQ(DSP::matches(DSP::Filter::native, c.plugin, c.details, c.host), c.native);
    }
}

TEST(ProToolsDSP, KindOfControl) {
    const std::pair<const char*, std::optional<DSP::Switch>> cases[] = {
        {"NATIVE MODE", DSP::Switch::dspMode},
        {"Track DSP Mode", DSP::Switch::dspMode},
        {"dsp-mode button", DSP::Switch::dspMode},
        {"DSP Safe", DSP::Switch::dspMode},
        {"Track Record Enable", DSP::Switch::recordEnable},
        {"record enable", DSP::Switch::recordEnable},
        {"Native Mode Switch", std::nullopt},
        {"DSPX", std::nullopt},
        {"Solo", std::nullopt},
    };
    for (const auto& [label, expected] : cases) {
        SCOPED_TRACE(label);
        EXPECT_EQ(DSP::kind(label), expected);
        EXPECT_EQ(DSP::isModeControl(label), expected.has_value());
    }
}

TEST(ProToolsDSP, StateOfControl) {
    using V = DSP::ControlValue;
    struct Case {
        const char* title;
        V value;
        const char* description;
        std::optional<bool> expected;
    };
    const Case cases[] = {
        {"native MODE", V{1.0}, "on", false}, // native mode reads off whatever its value
        {"DSP Mode disabled", V{1.0}, "", false},
        {"DSP Mode Enabled", V{0.0}, "", true},
        {"DSP Mode", V{1.0}, "", true},
        {"DSP Mode", V{0.0}, "on", false}, // a number decides before any word
        {"DSP Mode", V{0.5}, "", false},   // its integer value
        {"DSP Mode", V{-2.0}, "", true},
        {"Track Record Enable", V{}, "not armed", false}, // off words come first
        {"Track Record Enable", V{std::string("On")}, "", true},
        {"Track Record Enable", V{std::string("Off")}, "", false},
        {"Track Record Enable", V{std::string("ON-AIR")}, "", true}, // "on" as a word of its own
        {"Track Record Enable", V{std::string("online")}, "", std::nullopt},
        {"Track Record Enable", V{}, "Selected", true},
        {"Track Record Enable unarmed", V{}, "", false},
        {"Track Record Enable (armed)", V{}, "", true},
        {"Track Record Enable on", V{}, "", true}, // the title ends in " on"
        {"Track Record Enable", V{}, "Record", std::nullopt},
        {"DSP Mode", V{}, "", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.title) + " / " + c.description);
        EXPECT_EQ(DSP::isOn(c.title, c.value, c.description), c.expected);
    }
}

TEST(ProToolsDSP, TrackModeFromControls) {
    using V = DSP::ControlValue;
    EXPECT_EQ(DSP::trackMode({{"Solo", V{1.0}, ""}, {"Mute", V{}, "off"}}), DSP::TrackMode::unknown());

    const auto mode = DSP::trackMode({
        {"Solo", V{1.0}, ""},
        {"Track Record Enable", V{std::string("armed")}, ""}, // on: any on wins
        {"Track Record Enable", V{0.0}, ""},                  // off
        {"Track Record\nEnable", V{}, "Record"},              // undecided: only a raw line
        {"DSP Mode", V{0.0}, ""},
        {"Native Mode", V{1.0}, "button"},
    });
    EXPECT_EQ(mode.recordArmed, true);
    EXPECT_EQ(mode.dspMode, false);
    EXPECT_FALSE(mode.runsOnCard());
    EXPECT_EQ(mode.raw,
              (Strings{"Track Record Enable = armed", "Track Record Enable = 0",
                       "Track Record | Enable = – (Record)", "DSP Mode = 0", "Native Mode = 1 (button)"}));

    const auto onlyUndecided = DSP::trackMode({{"Track Record Enable", V{}, "Record"}});
    EXPECT_EQ(onlyUndecided.recordArmed, std::nullopt);
    EXPECT_EQ(onlyUndecided.raw, Strings{"Track Record Enable = – (Record)"});
    EXPECT_TRUE(DSP::trackMode({{"DSP Mode", V{1.0}, ""}, {"Native Mode", V{}, ""}}).runsOnCard());
}

TEST(ProToolsDSP, BlockedMessages) {
    DSP::TrackMode armedOnCard{true, true, {}};
    DSP::TrackMode onCard{true, false, {}};
    DSP::TrackMode off{false, true, {}};
    struct Case {
        DSP::TrackMode mode;
        bool knownNative;
        const char* expected;
    };
    const Case cases[] = {
        {armedOnCard, true,
         "«Comp X» gibt es nur als AAX Native, nicht als AAX DSP. «Lead Vox» ist aufnahmebereit und läuft im "
         "DSP-Modus. Dort lädt Pro Tools nur AAX-DSP-Plugins. Hebe die Aufnahmebereitschaft auf oder wähle "
         "ein "
         "DSP-Plugin. Der Slot blieb unverändert."},
        {onCard, false,
         "Pro Tools bietet «Comp X» auf «Lead Vox» nicht an. «Lead Vox» läuft im DSP-Modus. Wähle ein "
         "DSP-Plugin "
         "oder schalte den DSP-Modus der Spur aus. Der Slot blieb unverändert."},
        {DSP::TrackMode::unknown(), false,
         "Pro Tools bietet «Comp X» auf «Lead Vox» nicht an. Prüfe den DSP-Modus und die "
         "Aufnahmebereitschaft. Auf "
         "DSP-Spuren und bei HDX ohne Hybrid Engine lädt Pro Tools nur AAX-DSP-Plugins. Der Slot blieb "
         "unverändert."},
        {off, true,
         "«Comp X» gibt es nur als AAX Native, nicht als AAX DSP. Prüfe den DSP-Modus und die "
         "Aufnahmebereitschaft. Auf DSP-Spuren und bei HDX ohne Hybrid Engine lädt Pro Tools nur "
         "AAX-DSP-Plugins. "
         "Der Slot blieb unverändert."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DSP::blockedMessage("Comp X", "Lead Vox", c.mode, c.knownNative), c.expected);
}
