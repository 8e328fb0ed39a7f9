/*
 * Times plug-in search over one generated library: building the index, the category hints, single
 * queries and the full criteria filter, with a plain substring scan of the names to compare. The
 * library and its index are function-local statics, built on first use and then shared read-only.
 * Each benchmark fetches what it needs before its timed loop, which keeps that construction out of
 * the measurement.
 */
#include "PluginCore/Classification/ProductHints.h"
#include "PluginCore/Model/Library.h"
#include "PluginCore/Model/PluginSearchCriteria.h"
#include "PluginCore/Search/LibraryLookup.h"
#include "PluginCore/Search/PluginSearchIndex.h"
#include "PluginCore/Search/PluginSearchMatch.h"

#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <string>
#include <vector>

namespace {

// 20,000 plug-ins of 300 makers with names, categories and tags like a large real library.
const qel::Library& syntheticLibrary() {
    static const qel::Library library = [] {
        using namespace qel;
        // The divisors 24, 10 and 6 below repeat the sizes of these three arrays. Change a list
        // and its divisors together, or the unchecked index can run past the end.
        static const std::array<const char*, 24> words{
            "Pro",   "Vintage", "Tape",  "Echo",   "Comp", "Bus",    "Glue",   "Room",
            "Hall",  "Plate",   "Q",     "Filter", "Verb", "Delay",  "Drive",  "Opto",
            "Space", "Chorus",  "Limit", "Gate",   "Tube", "Stereo", "Studio", "Master"};
        static const std::array<const char*, 10> categories{
            "EQ",         "Dynamik",    "Reverb",  "Delay",      "Harmonics",
            "Modulation", "Instrument", "Analyse", "Distortion", "Effekt"};
        static const std::array<const char*, 6> famous{"FabFilter", "Waves",           "Valhalla DSP",
                                                       "Soundtoys", "Universal Audio", "iZotope"};
        Library l;
        l.plugins.reserve(20000);
        for (int i = 0; i < 20000; ++i) {
            Plugin p;
            // Position 2000 gives "Hall-Filter 60" by "Valhalla DSP": 2000 % 24 = 8, 83 % 24 = 11,
            // 2000 % 97 = 60 and, for the maker, 200 % 6 = 2. The parts repeat together only after
            // 24 * 24 * 97 = 55,872 positions, so no two of the 20,000 names are equal.
            p.name = std::string(words[i % 24]) + "-" + words[(i / 24) % 24] + " " + std::to_string(i % 97);
            p.manufacturer = i % 10 == 0 ? famous[(i / 10) % 6] : "Maker " + std::to_string(i % 300);
            p.id = Plugin::identity(p.name + std::to_string(i), p.manufacturer);
            for (auto f : {PluginFormat::au, PluginFormat::vst3, PluginFormat::aax})
                p.installations.emplace_back("/Library/Audio/Plug-Ins/" + rawValue(f) + "/" + p.name, f,
                                             "1.0", "com.maker.plugin" + std::to_string(i),
                                             std::vector<std::string>{"x86_64", "arm64"});
            // Most categories come from the scan; the user has set some by hand.
            p.category = categories[i % 10];
            p.categories = std::vector<std::string>{categories[i % 10]};
            PluginDetails d;
            // Position 33 gets "Delay" and "Dynamik" (33 % 10 = 3, 11 % 10 = 1), position 0 gets
            // "EQ" twice.
            if (i % 3 == 0)
                d.categories = std::vector<std::string>{categories[i % 10], categories[(i / 3) % 10]};
            if (i % 4 == 0)
                d.tags = std::vector<std::string>{"mix", "bus", "vintage"};
            d.favorite = i % 7 == 0;
            // Uses the id as key, so it must come before the plug-in is moved from. Each plug-in
            // gets an entry, even one without categories, tags or favorite mark.
            l.details[p.id] = std::move(d);
            l.plugins.push_back(std::move(p));
        }
        return l;
    }();
    return library;
}

const qel::PluginSearchIndex& syntheticIndex() {
    // The initializer completes the library first, so at program exit the index is destroyed
    // before it.
    static const qel::PluginSearchIndex index(syntheticLibrary());
    return index;
}

// The argument ranges 0 to 3 below are positions in this list, so both change together. The first
// query spans maker and name, as in position 240, "Pro-Q 46" by FabFilter; neither word of the
// second occurs in the generated names, makers, categories or tags.
const std::array<const char*, 4> queries{"fabfilter pro q", "kompressor vca", "hall", "tape echo 42"};

void BM_SearchIndexBuild(benchmark::State& state) {
    const auto& library = syntheticLibrary();
    // The temporary index dies within the iteration, so its destruction is timed too.
    for (auto _ : state)
        benchmark::DoNotOptimize(qel::PluginSearchIndex(library));
    state.counters["plugins"] = static_cast<double>(library.plugins.size());
}
BENCHMARK(BM_SearchIndexBuild)->Unit(benchmark::kMillisecond);

// For comparison: the product hints' categories alone, which the index asks for every plug-in.
void BM_ProductHintsCategories(benchmark::State& state) {
    const auto& library = syntheticLibrary();
    const qel::PluginDetails none;
    for (auto _ : state)
        for (const auto& p : library.plugins) {
            auto d = library.details.find(p.id);
            benchmark::DoNotOptimize(
                qel::ProductHints::categories(p, d == library.details.end() ? none : d->second));
        }
}
BENCHMARK(BM_ProductHintsCategories)->Unit(benchmark::kMillisecond);

void BM_SearchQuery(benchmark::State& state) {
    const auto& index = syntheticIndex();
    const char* query = queries[static_cast<std::size_t>(state.range(0))];
    // Declared outside the loop so that the last iteration's count can be reported after it.
    std::size_t hits = 0;
    for (auto _ : state) {
        auto ids = index.matching(query);
        hits = ids.size();
        benchmark::DoNotOptimize(ids);
    }
    state.SetLabel(query);
    state.counters["hits"] = static_cast<double>(hits);
}
BENCHMARK(BM_SearchQuery)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

// For comparison: the whole query as one substring of each plug-in's name.
void BM_LinearNameScan(benchmark::State& state) {
    const auto& library = syntheticLibrary();
    std::vector<std::string> names;
    names.reserve(library.plugins.size());
    for (const auto& p : library.plugins)
        names.push_back(qel::Plugin::normalized(p.name));
    const char* query = queries[static_cast<std::size_t>(state.range(0))];
    std::size_t hits = 0;
    for (auto _ : state) {
        // Normalizing the query is part of the measured time, normalizing the names is not.
        const std::string wanted = qel::Plugin::normalized(query);
        // Holds pointers into the static library instead of copied ids. The names were filled in
        // library order, so one position serves both vectors.
        std::vector<const std::string*> found;
        for (std::size_t i = 0; i < names.size(); ++i)
            if (names[i].find(wanted) != std::string::npos)
                found.push_back(&library.plugins[i].id);
        hits = found.size();
        benchmark::DoNotOptimize(found);
    }
    state.SetLabel(query);
    state.counters["hits"] = static_cast<double>(hits);
}
BENCHMARK(BM_LinearNameScan)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

// The browser's whole filter pipeline for a typed query with a format filter, over the lookup the
// store keeps per library value: the flags per position the browser reads. Goal: at most three
// times the linear scan of the same query.
void BM_CriteriaMatching(benchmark::State& state) {
    const auto& library = syntheticLibrary();
    const auto& index = syntheticIndex();
    qel::PluginSearchCriteria criteria;
    criteria.query = queries[static_cast<std::size_t>(state.range(0))];
    criteria.format = qel::PluginFormat::vst3;
    // Made once per library value, as the store does.
    static const qel::LibraryLookup lookup(library);
    std::size_t hits = 0;
    for (auto _ : state) {
        const auto flags =
            qel::PluginSearchMatch::matchingPositions(criteria, library, index, {}, {}, lookup);
        // Counting walks the flags of all positions, not just the hits, and is timed with the
        // matching.
        hits = static_cast<std::size_t>(std::count(flags.begin(), flags.end(), 1));
        benchmark::DoNotOptimize(flags);
    }
    state.SetLabel(criteria.query);
    state.counters["hits"] = static_cast<double>(hits);
}
BENCHMARK(BM_CriteriaMatching)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

} // namespace
