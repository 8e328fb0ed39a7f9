// The library window's lists over a large library: read again from the memo, computed cold,
// after a change of one filter and after typing one more character of the search.

#include "Orrelin/MainWindow/Content/ContentViewSettings.h"
#include "Orrelin/MainWindow/Content/ContentViewState.h"
#include "Orrelin/MainWindow/Content/LibraryQuery.h"
#include "Orrelin/MainWindow/Search/FilterBindings.h"
#include "Orrelin/MainWindow/Sidebar/SidebarContent.h"
#include "Orrelin/Store/LibraryWriter.h"
#include "Orrelin/Store/Store.h"
#include "Orrelin/Support/Scheduler.h"
#include "Platform/Linux/SystemClock.h"
#include "PluginCore/Search/PluginSearchMatch.h"

#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <array>
#include <benchmark/benchmark.h>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace qel;

// 20,000 plug-ins of 400 makers, each in two or three formats, with categories from the scan,
// some set by hand, favourites, ratings, a few hidden ones and some system components.
Library syntheticLibrary() {
    static const std::array<const char*, 32> words{
        "Pro",    "Vintage", "Tape",  "Echo",  "Comp",  "Bus",   "Glue",   "Room",  "Hall", "Plate", "Q",
        "Filter", "Verb",    "Delay", "Drive", "Opto",  "Space", "Chorus", "Limit", "Gate", "Tube",  "Stereo",
        "Studio", "Master",  "Mono",  "Phase", "Shift", "Crush", "Air",    "Punch", "Warm", "Spread"};
    static const std::array<const char*, 12> categories{
        "EQ",         "Dynamik", "Reverb",     "Delay",  "Harmonics", "Modulation",
        "Instrument", "Analyse", "Distortion", "Effekt", "MIDI",      "Restaurierung"};
    static const std::array<const char*, 10> famous{
        "FabFilter", "Waves",           "Valhalla DSP",  "Soundtoys",          "Universal Audio",
        "iZotope",   "Plugin Alliance", "Slate Digital", "Native Instruments", "Arturia"};
    static const std::array<PluginFormat, 4> formats{PluginFormat::au, PluginFormat::vst3, PluginFormat::aax,
                                                     PluginFormat::vst};
    std::mt19937 random(20000);
    Library library;
    library.plugins.reserve(20000);
    for (int i = 0; i < 20000; ++i) {
        Plugin p;
        const bool system = i % 97 == 0;
        p.manufacturer = system       ? "Apple"
                         : i % 8 == 0 ? famous[random() % famous.size()]
                                      : "Maker " + std::to_string(random() % 390);
        p.name = (system ? std::string("ASAF ") : std::string()) + words[random() % words.size()] + " " +
                 words[random() % words.size()] + " " + std::to_string(i % 113);
        p.id = Plugin::identity(p.name + " " + std::to_string(i), p.manufacturer);
        const std::size_t first = random() % formats.size();
        const std::size_t count = 2 + random() % 2;
        for (std::size_t f = 0; f < count; ++f) {
            const PluginFormat format = formats[(first + f) % formats.size()];
            p.installations.emplace_back("/Library/Audio/Plug-Ins/" + rawValue(format) + "/" + p.name, format,
                                         "1.0", "com.maker.plugin" + std::to_string(i),
                                         std::vector<std::string>{"x86_64", "arm64"});
        }
        const char* category = categories[random() % categories.size()];
        p.category = category;
        p.categories = std::vector<std::string>{category};
        PluginDetails details;
        bool hasDetails = false;
        if (i % 5 == 0) {
            details.categories = std::vector<std::string>{category, categories[random() % categories.size()]};
            hasDetails = true;
        }
        if (i % 9 == 0) {
            details.favorite = true;
            hasDetails = true;
        }
        if (i % 6 == 0) {
            details.rating = static_cast<std::int64_t>(1 + random() % 5);
            hasDetails = true;
        }
        if (i % 150 == 0) {
            details.visibility = LibraryVisibility::hidden;
            hasDetails = true;
        }
        if (hasDetails)
            library.details[p.id] = std::move(details);
        library.plugins.push_back(std::move(p));
    }
    return library;
}

struct Fixture {
    QTemporaryDir folder;
    QSettings settings{folder.filePath("settings.conf"), QSettings::IniFormat};
    platform::linux_impl::SystemClock clock;
    QtScheduler scheduler;
    std::unique_ptr<Store> store;
    ContentViewSettings view{settings};
    SortKeyCache sortKeys;

    LibraryQuery query(const ContentViewState& state) {
        LibraryQuerySources sources;
        sources.sortKeys = &sortKeys;
        return LibraryQuery(state, view, *store, sources);
    }

    Fixture() {
        store = std::make_unique<Store>(StoreContext{clock, scheduler, LibraryWriter::shared(), {}},
                                        std::filesystem::path(folder.filePath("library").toStdString()),
                                        settings, true);
        store->document().setLibrary(syntheticLibrary());
        store->hosts().setInstalledDAWs({DAWTarget::proTools, DAWTarget::logic, DAWTarget::reaper});
        store->queries().currentSearchIndex();
    }

    // Empties the memo and makes every matching cache miss: the installed DAWs load every format,
    // so "myDAWs" and "all" select the same plug-ins through different criteria. The search index
    // and the library stay as they are.
    void emptyCaches(ContentViewState& state) {
        store->queries().derivedResults().clear();
        state.section = state.section == "all" ? "myDAWs" : "all";
    }

    void dropDerived(std::initializer_list<std::string_view> prefixes) {
        for (auto it = store->queries().derivedResults().begin();
             it != store->queries().derivedResults().end();) {
            bool drop = false;
            for (auto prefix : prefixes)
                drop = drop || it->first.starts_with(prefix);
            it = drop ? store->queries().derivedResults().erase(it) : std::next(it);
        }
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

ContentViewState browsingState() {
    ContentViewState state;
    state.selectedCategories = {"Dynamik"};
    return state;
}

// Everything one view update of the browser reads.
void readLists(const LibraryQuery& query) {
    benchmark::DoNotOptimize(query.visiblePlugins());
    benchmark::DoNotOptimize(query.scoped());
    benchmark::DoNotOptimize(query.filtered());
    benchmark::DoNotOptimize(query.categoriesInScope());
    benchmark::DoNotOptimize(query.makers());
}

void FromMemo(benchmark::State& run) {
    auto& f = fixture();
    const ContentViewState state = browsingState();
    const LibraryQuery query = f.query(state);
    readLists(query);
    for (auto _ : run)
        readLists(query);
    run.counters["results"] = static_cast<double>(query.filtered()->size());
}
BENCHMARK(FromMemo)->Unit(benchmark::kMillisecond);

void Cold(benchmark::State& run) {
    auto& f = fixture();
    ContentViewState state = browsingState();
    state.sort = run.range(0) == 0 ? "Hersteller" : "Name";
    const LibraryQuery query = f.query(state);
    for (auto _ : run) {
        run.PauseTiming();
        f.emptyCaches(state);
        if (run.range(1) != 0)
            f.sortKeys.clear();
        run.ResumeTiming();
        readLists(query);
    }
}
// freshKeys: also without the window's sort keys, as in the first update after the start.
BENCHMARK(Cold)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"nameSort", "freshKeys"})
    ->Unit(benchmark::kMillisecond);

// One list at a time from empty caches, with the lists it is made from.
void ColdList(benchmark::State& run) {
    auto& f = fixture();
    ContentViewState state = browsingState();
    const LibraryQuery query = f.query(state);
    for (auto _ : run) {
        run.PauseTiming();
        f.emptyCaches(state);
        run.ResumeTiming();
        switch (run.range(0)) {
        case 0:
            benchmark::DoNotOptimize(query.visiblePlugins());
            break;
        case 1:
            benchmark::DoNotOptimize(query.scoped());
            break;
        case 2:
            benchmark::DoNotOptimize(query.filtered());
            break;
        case 3:
            benchmark::DoNotOptimize(query.makers());
            break;
        default:
            benchmark::DoNotOptimize(query.categoriesInScope());
            break;
        }
    }
}
BENCHMARK(ColdList)->DenseRange(0, 4)->ArgNames({"list"})->Unit(benchmark::kMillisecond);

// The stages of a cold scope on their own, for reading the figures above.
void Stage(benchmark::State& run) {
    auto& f = fixture();
    const Library& library = f.store->document().library();
    const ContentViewState state = browsingState();
    const LibraryQuery query = f.query(state);
    PluginRefs all;
    for (const auto& p : library.plugins)
        all.push_back(&p);
    const auto criteria = query.criteria("");
    const auto& index = f.store->queries().currentSearchIndex();
    for (auto _ : run) {
        switch (run.range(0)) {
        case 0: {
            std::size_t shown = 0;
            for (const auto& p : library.plugins)
                shown += library.showsInBrowser(p, false) ? 1 : 0;
            benchmark::DoNotOptimize(shown);
            break;
        }
        case 1:
            benchmark::DoNotOptimize(PluginSearchMatch::matchingIDs(criteria, library, index, {}, {}));
            break;
        case 2:
            benchmark::DoNotOptimize(
                PluginSearchMatch::matchingIDs(PluginSearchCriteria(), library, index, {}, {}));
            break;
        default: {
            sortOrder::Accessors accessors;
            accessors.sortKey = [&f](const std::string& text) -> const std::string& {
                return f.sortKeys.key(text);
            };
            benchmark::DoNotOptimize(
                sortOrder::sortedReferences(PluginSortOrder::manufacturer, all, accessors));
            break;
        }
        }
    }
}
BENCHMARK(Stage)->DenseRange(0, 3)->ArgNames({"visibleMatchAllSort"})->Unit(benchmark::kMillisecond);

void AfterCategoryChange(benchmark::State& run) {
    auto& f = fixture();
    ContentViewState state = browsingState();
    const LibraryQuery query = f.query(state);
    readLists(query);
    for (auto _ : run) {
        run.PauseTiming();
        f.dropDerived({"filtered:"});
        run.ResumeTiming();
        filters::toggleCategory(state, "EQ");
        readLists(query);
    }
}
BENCHMARK(AfterCategoryChange)->Unit(benchmark::kMillisecond);

void AfterFormatChange(benchmark::State& run) {
    auto& f = fixture();
    ContentViewState state = browsingState();
    const LibraryQuery query = f.query(state);
    readLists(query);
    bool vst3 = false;
    for (auto _ : run) {
        run.PauseTiming();
        f.dropDerived({"scoped:", "filtered:", "categories:"});
        run.ResumeTiming();
        vst3 = !vst3;
        filters::writeFormat(state, vst3 ? "VST3" : ContentViewState::allFormats);
        readLists(query);
    }
}
BENCHMARK(AfterFormatChange)->Unit(benchmark::kMillisecond);

void AfterOneMoreCharacter(benchmark::State& run) {
    auto& f = fixture();
    ContentViewState state = browsingState();
    state.filteredSearch = "com";
    const LibraryQuery query = f.query(state);
    readLists(query);
    bool longer = false;
    for (auto _ : run) {
        run.PauseTiming();
        f.dropDerived({"scoped:", "filtered:", "categories:"});
        run.ResumeTiming();
        longer = !longer;
        state.filteredSearch = longer ? "comp" : "com";
        readLists(query);
    }
}
BENCHMARK(AfterOneMoreCharacter)->Unit(benchmark::kMillisecond);

// One rebuild of the sidebar: its counts over the visible plug-ins, the maker filter and one row
// per maker; cold (right after a library change) and from the memo (after a change of the
// window's state).
void SidebarRebuild(benchmark::State& run) {
    auto& f = fixture();
    const ContentViewState state;
    const LibraryQuery query = f.query(state);
    const bool cold = run.range(0) == 1;
    readLists(query);
    SidebarContent::rows(SidebarInput::from(query, f.view));
    std::size_t rows = 0;
    for (auto _ : run) {
        if (cold) {
            run.PauseTiming();
            f.store->queries().derivedResults().clear();
            readLists(query);
            run.ResumeTiming();
        }
        auto built = SidebarContent::rows(SidebarInput::from(query, f.view));
        rows = built.size();
        benchmark::DoNotOptimize(built);
    }
    run.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(SidebarRebuild)->Arg(0)->Arg(1)->ArgNames({"cold"})->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fixture().store.reset();
    return 0;
}
