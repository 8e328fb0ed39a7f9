// The fixed tables of the host's own effects.

#include "PluginCore/Model/Plugin.h"
#include "PluginCore/Scanning/BuiltInPlugins.h"

namespace qel {

namespace {

struct LogicRow {
    const char* categories;
    std::vector<const char*> names;
};

std::vector<std::string> splitCategories(std::string_view text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        std::size_t bar = text.find('|', start);
        out.emplace_back(
            text.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start));
        if (bar == std::string_view::npos)
            return out;
        start = bar + 1;
    }
}

} // namespace

const std::vector<BuiltInPlugins::LogicEntry>& BuiltInPlugins::logicEntries() {
    static const std::vector<LogicEntry> entries = [] {
        const std::vector<LogicRow> rows = {
            {"EQ", {"Channel EQ", "Linear Phase EQ", "Match EQ", "Single Band EQ", "Graphic EQ"}},
            {"EQ|Harmonics", {"Vintage Console EQ", "Vintage Graphic EQ", "Vintage Tube EQ"}},
            {"Dynamik",
             {"Compressor", "Multipressor", "Expander", "Noise Gate", "DeEsser 2", "Adaptive Limiter",
              "Limiter", "Enveloper"}},
            {"Distortion|Harmonics",
             {"Distortion", "Distortion II", "Clip Distortion", "Overdrive", "Bitcrusher", "Phase Distortion",
              "Amp Designer", "Bass Amp Designer", "Pedalboard"}},
            {"Harmonics", {"Exciter", "SubBass"}},
            {"Reverb", {"ChromaVerb", "Space Designer", "SilverVerb", "EnVerb", "PlatinumVerb"}},
            {"Delay", {"Tape Delay", "Stereo Delay", "Sample Delay", "Delay Designer", "Echo"}},
            {"Modulation",
             {"Chorus", "Flanger", "Phaser", "Tremolo", "Rotor Cabinet", "Ringshifter", "Modulation Delay",
              "Spreader", "Stereo Spread", "Step FX", "Phat FX", "AutoFilter", "Spectral Gate"}},
            {"Instrument",
             {"Alchemy",
              "Sculpture",
              "Retro Synth",
              "Sampler",
              "Quick Sampler",
              "Drum Synth",
              "Drum Machine Designer",
              "ES1",
              "ES2",
              "ES E",
              "ES M",
              "ES P",
              "EFM1",
              "EVOC 20 PolySynth",
              "Vintage B3",
              "Vintage Clav",
              "Vintage Electric Piano",
              "Vintage Mellotron",
              "Klopfgeist",
              "Ultrabeat"}},
            {"MIDI",
             {"Arpeggiator", "Chord Trigger", "Modulator", "Note Repeater", "Transposer", "Modifier",
              "Randomizer", "Scripter", "Velocity Processor"}},
            {"Analyse", {"MultiMeter", "Loudness Meter", "BPM Counter", "Tuner", "Correlation Meter"}},
            {"Monitoring", {"Gain", "Direction Mixer", "Test Oscillator", "Binaural Post Processing"}},
            {"Effekt",
             {"Pitch Shifter", "Vocal Transformer", "Pitch Correction", "EVOC 20 Filterbank", "Fuzz-Wah"}},
        };
        std::vector<LogicEntry> out;
        for (const LogicRow& row : rows)
            for (const char* name : row.names)
                out.push_back({name, splitCategories(row.categories)});
        return out;
    }();
    return entries;
}

const std::map<std::string, BuiltInPlugins::AAXSuite, std::less<>>& BuiltInPlugins::aaxSuites() {
    static const std::map<std::string, AAXSuite, std::less<>> suites = {
        {"com.avid.plugin.dynamicsiii",
         {{"Dynamics III", "Dynamics 3"},
          "Dynamik",
          {"Dyn3 Compressor/Limiter", "Dyn3 Expander/Gate", "Dyn3 De-Esser"}}},
        {"com.avid.plugin.eqiii", {{"EQ III"}, "EQ", {"EQ3 1-Band", "EQ3 7-Band"}}},
    };
    return suites;
}

const std::map<std::string, std::vector<std::string>, std::less<>>& BuiltInPlugins::avidNames() {
    static const std::map<std::string, std::vector<std::string>, std::less<>> names = [] {
        const std::vector<std::pair<std::vector<const char*>, std::vector<std::string>>> rows = {
            {{"EQ3", "EQ III 1-Band", "EQ III 7-Band"}, {"EQ"}},
            {{"BF-76", "BF76", "Maxim"}, {"Dynamik"}},
            {{"Channel Strip"}, {"EQ", "Dynamik"}},
            {{"D-Verb", "DVerb"}, {"Reverb"}},
            {{"Mod Delay III", "ModDelayIII", "TimeAdjuster", "Time Adjuster"}, {"Delay"}},
            {{"SansAmp PSA-1", "SansAmp PSA1", "Eleven Lite", "Lo-Fi", "LoFi", "Recti-Fi", "RectiFi"},
             {"Distortion", "Harmonics"}},
            {{"Sci-Fi", "SciFi"}, {"Modulation"}},
            {{"Trim", "Click II", "ClickII", "Signal Generator", "SignalGenerator", "Dither", "POW-r Dither",
              "Down Mixer"},
             {"Monitoring"}},
        };
        std::map<std::string, std::vector<std::string>, std::less<>> out;
        // The first name to give a key keeps it.
        for (const auto& [rowNames, categories] : rows)
            for (const char* name : rowNames)
                out.emplace(Plugin::normalized(name), categories);
        for (const auto& [bundleID, suite] : aaxSuites()) {
            for (const std::string& term : suite.searchTerms)
                out.emplace(Plugin::normalized(term), std::vector{suite.category});
            for (const std::string& module : suite.modules)
                out.emplace(Plugin::normalized(module), std::vector{suite.category});
        }
        return out;
    }();
    return names;
}

} // namespace qel
