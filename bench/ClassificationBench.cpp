// Classification over a large library: comparison forms, product keys and category derivation.
// Product names and word splits are memoised process-wide (20,000 entries, emptied whole at the
// limit), so "Cold" runs see names the process has never seen, "Repeated" runs the same names again.
// Run one filter per process for clean memo state.

#include "PluginCore/Classification/PluginGrouping.h"
#include "PluginCore/Classification/ProductHints.h"
#include "PluginCore/Model/PluginCategory.h"
#include "PluginCore/Research/ManufacturerSources.h"

#include <array>
#include <benchmark/benchmark.h>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

using namespace qel;

constexpr std::size_t librarySize = 20000;

// 40 makers, which together with the 60 words below make 2,400 combinations. syntheticLibrary
// reads both sizes at run time, so entries can be added, but the worked numbers there then change.
const std::vector<std::string>& makers() {
    static const std::vector<std::string> list{
        "FabFilter",
        "Waves Audio",
        "Universal Audio",
        "Native Instruments GmbH",
        "Acustica Audio",
        "Plugin Alliance",
        "Sonnox",
        "iZotope",
        "Eventide",
        "Soundtoys",
        "Valhalla DSP",
        "u-he",
        "Arturia",
        "Softube AB",
        "Blue Cat Audio",
        "Klevgrand",
        "McDSP",
        "Tokyo Dawn Labs",
        "Kilohearts",
        "Brainworx",
        "Fuse Audio Labs",
        "Måag Audio",
        "Sonible",
        "D16 Group",
        "Black Salt Audio",
        "AIR Music Technology",
        "Avid",
        "Apple",
        "Slate Digital",
        "Lindell Audio",
        "Toneboosters",
        "MeldaProduction",
        "Antares",
        "Tonstudio Zürich",
        "Nembrini Audio",
        "Audio Damage",
        "Cableguys",
        "Goodhertz",
        "XLN Audio",
        "LEWITT",
    };
    return list;
}

const std::vector<std::string>& words() {
    static const std::vector<std::string> list{
        "Pro-Q",
        "Pro-C",
        "Saturn",
        "Tape Delay",
        "Vintage Comp",
        "Plate Reverb",
        "Room",
        "Chorus",
        "Flanger",
        "De-Noise",
        "Limiter",
        "Bus Compressor",
        "EQ",
        "Analyzer",
        "Synth",
        "Piano",
        "Gate",
        "Transient Shaper",
        "Exciter",
        "Echo",
        "Spring Reverb",
        "Phaser",
        "Tuner",
        "Meter",
        "Stereo Imager",
        "Clarity Vx Pro",
        "API 560",
        "SSL Comp",
        "Celestial ZL",
        "Space Replicator",
        "Saturator",
        "Ozone",
        "Neutron",
        "Decapitator",
        "EchoBoy",
        "SuperTapDelay",
        "EQAnalyzer",
        "MultiBand Dynamics",
        "Channel Strip",
        "Preamp",
        "Vocal Rider",
        "Pitch Shifter",
        "Brusfri",
        "RX Breath Control",
        "Drum Bus",
        "Sub Bass",
        "Reel Tape",
        "Console",
        "Deesser",
        "Expander",
        "Vibrato",
        "Tremolo",
        "Arpeggiator",
        "MIDI Filter",
        "Headphone Lab",
        "Spectrum",
        "Loudness",
        "Crossfeed",
        "Dual Comp",
        "Kinetic Drive",
    };
    return list;
}

// Non-ASCII product words for a few names; they take ICU's folding path.
const std::array<std::string, 6>& foreignWords() {
    static const std::array<std::string, 6> list{"Größe Hall",      "Réverbération", "Échos",
                                                 "Ünterwelt Drive", "Ærø Comp",      "空間 Reverb"};
    return list;
}

// The details travel beside the plug-in because only the display categories need them; the other
// measured functions read the plug-in alone.
struct Entry {
    Plugin plugin;
    PluginDetails details;
};

// A library of unique maker and name pairs; each generation gives names no other generation has.
std::vector<Entry> syntheticLibrary(std::size_t count, int generation = 0) {
    static const std::array<const char*, 8> suffixes{"",      " (Mono)", " (Stereo)", "_AAX",
                                                     " VST3", " (AU)",   " Mono",     ""};
    static const std::array<const char*, 6> scanned{"Effekt", "EQ",        "Dynamics",
                                                    "Reverb", "Sonstiges", "Delay"};
    const auto& makerList = makers();
    const auto& wordList = words();
    // After this many entries the maker and word pairs start over, and the number in the name has
    // to tell them apart.
    const std::size_t combos = makerList.size() * wordList.size();

    std::vector<Entry> out;
    out.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::string& maker = makerList[i % makerList.size()];
        // The word advances once per full round of makers. Index 2443 is round 61 and maker 3,
        // "Native Instruments GmbH", with word 61 % 60 = 1, "Pro-C".
        std::string word = wordList[(i / makerList.size()) % wordList.size()];
        // Strikes once per 40 entries, so 500 of 20,000 names carry a non-ASCII word. Index 2443
        // takes foreign word 61 % 6 = 1 and becomes "Réverbération Pro-C".
        if (i % 40 == 3)
            word = foreignWords()[(i / 40) % foreignWords().size()] + " " + word;
        // Generation 0 uses 1 to 9 for 20,000 entries and generation 1 starts at 11. The step of
        // 10 keeps generations apart up to 24,000 entries; with more, the numbers would run into
        // the next generation. Index 2443 gets 2443 / 2400 + 1 = 2.
        const std::string number = std::to_string(i / combos + 1 + 10 * static_cast<std::size_t>(generation));

        std::string name = word + " " + number;
        if (i % 5 == 0)
            name = maker + " " + name;
        // Makers are told apart by their canonical key, not by the spelling in the list. An entry
        // whose maker matches but whose index fails the second test still gets one of the shared
        // suffixes.
        const std::string makerKey = ManufacturerSources::canonicalKey(maker);
        if (makerKey == "waves" && i % 3 == 0)
            name += i % 2 ? " (m)" : " (s)";
        else if (makerKey == "acusticaaudio" && i % 4 == 0)
            name += " x64";
        else
            name += suffixes[(i / 7) % suffixes.size()];

        Entry e;
        e.plugin.name = std::move(name);
        e.plugin.manufacturer = maker;
        // The identity is taken from the finished name, suffix included, and from e.plugin.name
        // because the local string has been moved from.
        e.plugin.id = Plugin::identity(e.plugin.name, maker);
        e.plugin.installations.emplace_back(
            "/Library/Audio/Plug-Ins/Components/" + e.plugin.name + ".component", PluginFormat::au, "1.0",
            "com." + makerKey + ".plugin" + std::to_string(i), std::vector<std::string>{"arm64", "x86_64"});
        if (i % 3 == 0)
            e.plugin.category = scanned[i % scanned.size()];
        if (i % 10 == 0)
            e.details.proToolsCategories = std::vector<std::string>{"Dynamik", "Effekt"};
        out.push_back(std::move(e));
    }
    return out;
}

void perName(benchmark::State& state, std::size_t count) {
    // The framework expects the total over all iterations and derives names per second from it: 3
    // passes over 20,000 names are 60,000 items.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * count));
}

void BM_Normalized(benchmark::State& state) {
    const auto library = syntheticLibrary(librarySize);
    // Building the library lies outside this loop. DoNotOptimize keeps the compiler from dropping
    // calls whose results are otherwise unused.
    for (auto _ : state)
        for (const auto& e : library)
            benchmark::DoNotOptimize(Plugin::normalized(e.plugin.name));
    perName(state, library.size());
}
BENCHMARK(BM_Normalized)->Unit(benchmark::kMillisecond);

void BM_NormalizedNonASCII(benchmark::State& state) {
    // In UTF-8 each byte of a non-ASCII character is 0x80 or higher. The bytes are read as
    // unsigned char because a signed char would be negative there and the test would never
    // succeed.
    std::vector<std::string> names;
    for (const auto& e : syntheticLibrary(librarySize))
        for (unsigned char c : e.plugin.name)
            if (c >= 0x80) {
                names.push_back(e.plugin.name);
                // One such byte is enough; without the break a name would be added once for each
                // of them.
                break;
            }
    // Shows how many names passed the filter, since the time of one iteration means little without
    // it.
    state.counters["names"] = static_cast<double>(names.size());
    for (auto _ : state)
        for (const auto& name : names)
            benchmark::DoNotOptimize(Plugin::normalized(name));
    perName(state, names.size());
}
BENCHMARK(BM_NormalizedNonASCII)->Unit(benchmark::kMicrosecond);

// Every iteration on names the memo has never held.
template <typename Work> void coldRun(benchmark::State& state, Work work) {
    // The three callers pass functions of one type, so they share a single instantiation and this
    // counter, and none meets names another has used. A lambda would get its own instantiation,
    // whose counter starts at 1000 again and repeats names. Starting at 1000 also stays clear of
    // generation 0, used by repeatedRun.
    static int generation = 1000; // across runs of the benchmark too
    for (auto _ : state) {
        // Building 20,000 entries is kept out of the measured time.
        state.PauseTiming();
        auto library = syntheticLibrary(librarySize, generation++);
        state.ResumeTiming();
        for (const auto& e : library)
            work(e);
    }
    perName(state, librarySize);
}

// One untimed pass fills the memo, then the same names again.
template <typename Work> void repeatedRun(benchmark::State& state, Work work) {
    const auto library = syntheticLibrary(static_cast<std::size_t>(state.range(0)));
    std::unordered_set<std::string> keys;
    // The separator keeps pairs distinct: without it "AB" with "C" and "A" with "BC" would give
    // the same key.
    for (const auto& e : library)
        keys.insert(e.plugin.manufacturer + "\x1F" + e.plugin.name);
    // The number of distinct maker and name pairs, to be held against the memo's limit when
    // reading the times.
    state.counters["memoKeys"] = static_cast<double>(keys.size());
    for (const auto& e : library)
        work(e);
    for (auto _ : state)
        for (const auto& e : library)
            work(e);
    perName(state, library.size());
}

void productKey(const Entry& e) {
    // Kept as a plain function, like the two after it, so that coldRun is instantiated once for
    // all three.
    benchmark::DoNotOptimize(PluginGrouping::key(e.plugin));
}
void namedFunctions(const Entry& e) {
    benchmark::DoNotOptimize(category::namedFunctions(e.plugin.name, e.plugin.manufacturer));
}
void displayCategories(const Entry& e) {
    benchmark::DoNotOptimize(ProductHints::categories(e.plugin, e.details));
}

void BM_ProductKeyCold(benchmark::State& state) {
    coldRun(state, productKey);
}
BENCHMARK(BM_ProductKeyCold)->Unit(benchmark::kMillisecond);
// 20,001 names are one more than the memo holds: every pass empties it again.
void BM_ProductKeyRepeated(benchmark::State& state) {
    repeatedRun(state, productKey);
}
BENCHMARK(BM_ProductKeyRepeated)->Arg(librarySize)->Arg(librarySize + 1)->Unit(benchmark::kMillisecond);

void BM_NamedFunctionsCold(benchmark::State& state) {
    coldRun(state, namedFunctions);
}
BENCHMARK(BM_NamedFunctionsCold)->Unit(benchmark::kMillisecond);
void BM_NamedFunctionsRepeated(benchmark::State& state) {
    repeatedRun(state, namedFunctions);
}
BENCHMARK(BM_NamedFunctionsRepeated)->Arg(librarySize)->Unit(benchmark::kMillisecond);

// Typed and stored category names as the user's lists and the hosts hold them.
void BM_CategoryResolve(benchmark::State& state) {
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < librarySize; ++i) {
        // Taken in turn for the first three forms; the fourth form ignores it.
        auto c = category::allCases[i % category::allCases.size()];
        switch (i % 4) {
        case 0:
            texts.push_back(rawValue(c));
            break;
        case 1:
            texts.push_back(category::title(c));
            break;
        case 2:
            texts.push_back(category::abbreviation(c));
            break;
        default:
            // A quarter of the texts arrive here, half of them as one fixed phrase and half as
            // text with its own number: index 3 gives "Hallraum Größe" and index 7 "unknown 7".
            // That makes 2,500 repeats of one text and 2,500 different ones.
            texts.push_back(i % 8 == 3 ? "Hallraum Größe" : "unknown " + std::to_string(i));
            break;
        }
    }
    for (auto _ : state)
        for (const auto& t : texts)
            benchmark::DoNotOptimize(category::resolve(t));
    perName(state, texts.size());
}
BENCHMARK(BM_CategoryResolve)->Unit(benchmark::kMillisecond);

// The card's category names, every rule of precedence included.
void BM_DisplayCategoriesCold(benchmark::State& state) {
    coldRun(state, displayCategories);
}
BENCHMARK(BM_DisplayCategoriesCold)->Unit(benchmark::kMillisecond);
void BM_DisplayCategoriesRepeated(benchmark::State& state) {
    // Runs on generation 0, whose names no cold run uses, so the untimed first pass is what
    // prepares the memo for them.
    repeatedRun(state, displayCategories);
}
BENCHMARK(BM_DisplayCategoriesRepeated)->Arg(librarySize)->Unit(benchmark::kMillisecond);

} // namespace
