#include "PluginCore/Classification/PluginGrouping.h"

#include <benchmark/benchmark.h>

namespace {

using namespace qel;

// One product in up to three formats, as a scan reports it; every fifth product under a slightly
// different name than the library knows, so that it has to find its old id by product key.
Plugin scannedPlugin(int i, bool renamed) {
    Plugin p;
    p.manufacturer = "Maker " + std::to_string(i % 300);
    p.name = (renamed ? p.manufacturer + " Product " : "Product ") + std::to_string(i);
    p.id = Plugin::identity(p.name, p.manufacturer);
    for (auto f : {PluginFormat::au, PluginFormat::vst3, PluginFormat::aax})
        p.installations.emplace_back(
            "/Library/Audio/Plug-Ins/" + rawValue(f) + "/Product " + std::to_string(i), f, "1.0",
            "com.maker.product" + std::to_string(i), std::vector<std::string>{"x86_64", "arm64"});
    p.category = "EQ";
    p.categories = std::vector<std::string>{"EQ", "Dynamik"};
    return p;
}

Library libraryOf(int count) {
    Library library;
    for (int i = 0; i < count; ++i) {
        Plugin p = scannedPlugin(i, false);
        if (i % 3 == 0) {
            PluginDetails d;
            d.notes = "Notizen " + std::to_string(i);
            library.details[p.id] = d;
        }
        library.plugins.push_back(std::move(p));
    }
    for (int i = 0; i < 500; ++i)
        library.purchases.emplace_back(
            "Kauf", Money(Decimal(10), "CHF"), Date{},
            std::vector<std::string>{library.plugins[static_cast<std::size_t>(i * 7)].id});
    return library;
}

std::vector<Plugin> scanOf(int count) {
    std::vector<Plugin> scan;
    for (int i = 0; i < count; ++i)
        scan.push_back(scannedPlugin(i, i % 5 == 0));
    return scan;
}

void BM_ReplacingInventory(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const auto library = libraryOf(count);
    const auto scan = scanOf(count);
    for (auto _ : state)
        benchmark::DoNotOptimize(PluginGrouping::replacingInventory(scan, library));
}
BENCHMARK(BM_ReplacingInventory)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_ConsolidateOnLoad(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const auto library = libraryOf(count);
    for (auto _ : state) {
        state.PauseTiming();
        Library copy = library;
        state.ResumeTiming();
        PluginGrouping::consolidateStored(copy);
        benchmark::DoNotOptimize(copy.plugins.data());
    }
}
BENCHMARK(BM_ConsolidateOnLoad)->Arg(20000)->Unit(benchmark::kMillisecond);

} // namespace
