// The inventory of a large library, its file at the reading limits and the comparison of two
// inventories of 32,000 entries each: all linear apart from sorting.

#include "PluginCore/Health/MacInventory.h"

#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

using namespace qel;

// 10,667 products in three formats each: about 32,000 installations.
std::vector<Plugin> library(int products, int shift) {
    std::vector<Plugin> plugins;
    for (int i = 0; i < products; ++i) {
        Plugin p;
        p.manufacturer = "Maker " + std::to_string(i % 300);
        p.name = "Product " + std::to_string(i + shift);
        p.id = Plugin::identity(p.name, p.manufacturer);
        for (auto f : {PluginFormat::au, PluginFormat::vst3, PluginFormat::aax}) {
            Installation installation("/Library/Audio/Plug-Ins/" + rawValue(f) + "/" + p.name, f,
                                      i % 7 ? "1.0" : "1.1", "com.maker.product" + std::to_string(i + shift),
                                      {"x86_64", "arm64"});
            if (f == PluginFormat::vst3 && i % 2)
                installation.processorCID = std::string(24, 'A') + [&] {
                    char hex[9];
                    std::snprintf(hex, sizeof hex, "%08X", static_cast<unsigned>(i + shift));
                    return std::string(hex);
                }();
            p.installations.push_back(std::move(installation));
        }
        plugins.push_back(std::move(p));
    }
    return plugins;
}

void BM_SnapshotOf32000Installations(benchmark::State& state) {
    const auto plugins = library(10'667, 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(MacInventory::snapshot("Studio", Date{0}, plugins));
}
BENCHMARK(BM_SnapshotOf32000Installations)->Unit(benchmark::kMillisecond);

// Pretty-printed, 24,000 entries come close to the byte limit; 32,000 would pass it.
void BM_DecodeAFileOf24000Entries(benchmark::State& state) {
    const std::string bytes =
        MacInventory::encode(MacInventory::snapshot("Studio", Date{0}, library(8'000, 0)));
    state.counters["bytes"] = static_cast<double>(bytes.size());
    for (auto _ : state)
        benchmark::DoNotOptimize(MacInventory::decode(bytes));
}
BENCHMARK(BM_DecodeAFileOf24000Entries)->Unit(benchmark::kMillisecond);

void BM_CompareTwoInventoriesOf32000Entries(benchmark::State& state) {
    // A tenth of the products differ between the two computers.
    const auto a = MacInventory::snapshot("A", Date{0}, library(10'667, 0));
    const auto b = MacInventory::snapshot("B", Date{0}, library(10'667, 1'000));
    for (auto _ : state)
        benchmark::DoNotOptimize(MacInventory::compare(a, b));
}
BENCHMARK(BM_CompareTwoInventoriesOf32000Entries)->Unit(benchmark::kMillisecond);

} // namespace
