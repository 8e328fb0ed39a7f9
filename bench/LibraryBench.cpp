#include "PluginCore/Model/LibraryFile.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>

namespace {

// A library the size of a large real one: 20,000 plug-ins, each with details.
qel::Library syntheticLibrary() {
    using namespace qel;
    Library l;
    for (int i = 0; i < 20000; ++i) {
        Plugin p;
        p.name = "Plugin " + std::to_string(i);
        p.manufacturer = "Maker " + std::to_string(i % 300);
        p.id = Plugin::identity(p.name, p.manufacturer);
        for (auto f : {PluginFormat::au, PluginFormat::vst3, PluginFormat::aax})
            p.installations.emplace_back("/Library/Audio/Plug-Ins/" + rawValue(f) + "/" + p.name, f, "1.0." + std::to_string(i),
                                         "com.maker.plugin" + std::to_string(i),
                                         std::vector<std::string>{"x86_64", "arm64"});
        p.category = "EQ";
        PluginDetails d;
        d.favorite = i % 7 == 0;
        d.notes = "Notizen zu " + p.name;
        d.tags = std::vector<std::string>{"mix", "bus"};
        d.quote = MarketQuote(Money(*Decimal::parse("49.90"), "CHF"), "https://maker.example/p", p.name,
                              Date{700000000.0 + i});
        d.addImage(PluginImage(p.id + "-cover.png", std::string("capture"), std::nullopt));
        l.details[p.id] = d;
        l.plugins.push_back(std::move(p));
    }
    return l;
}

void BM_LibraryEncode(benchmark::State& state) {
    auto library = syntheticLibrary();
    for (auto _ : state) benchmark::DoNotOptimize(library.encoded());
}
BENCHMARK(BM_LibraryEncode)->Unit(benchmark::kMillisecond);

void BM_LibraryDecode(benchmark::State& state) {
    auto text = syntheticLibrary().encoded();
    state.counters["bytes"] = static_cast<double>(text.size());
    for (auto _ : state) benchmark::DoNotOptimize(qel::Library::decode(text));
}
BENCHMARK(BM_LibraryDecode)->Unit(benchmark::kMillisecond);

void BM_LibrarySaveAndLoad(benchmark::State& state) {
    auto library = syntheticLibrary();
    auto folder = std::filesystem::temp_directory_path() / ("qel-bench-" + std::to_string(::getpid()));
    for (auto _ : state) {
        qel::LibraryFile::save(folder, library);
        benchmark::DoNotOptimize(qel::LibraryFile::load(folder));
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_LibrarySaveAndLoad)->Unit(benchmark::kMillisecond);

}  // namespace
