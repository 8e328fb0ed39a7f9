// The health window's two computations at a large library's size: the findings over 20,000
// plug-ins (every installation's download mark read, copies resolved), and the usage count over a
// folder of 500 Live sets, read afresh and taken from the previous run's cache.

#include "PluginCore/Health/LibraryHealth.h"
#include "bench/SyntheticLibrary.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <filesystem>
#include <zlib.h>

using namespace qel;
namespace fs = std::filesystem;

namespace {

const std::vector<Plugin>& plugins() {
    static const std::vector<Plugin> list = [] {
        auto library = bench::syntheticLibrary(20000);
        // Some trouble to report: every 10th a copy elsewhere, every 7th Intel-only.
        for (std::size_t i = 0; i < library.plugins.size(); ++i) {
            auto& installations = library.plugins[i].installations;
            if (installations.empty())
                continue;
            if (i % 7 == 0)
                installations[0].architectures = {"x86_64"};
            if (i % 10 == 0) {
                Installation copy = installations[0];
                copy.path = "/Users/Shared/Old Plug-Ins/" + std::to_string(i) + "/" +
                            fs::path(copy.path).filename().string();
                installations.push_back(copy);
            }
        }
        return library.plugins;
    }();
    return list;
}

void HealthFindings(benchmark::State& state) {
    const auto& list = plugins();
    std::size_t findings = 0;
    for (auto _ : state) {
        auto result = LibraryHealth::inspect(list);
        findings = result.size();
        benchmark::DoNotOptimize(result);
    }
    state.counters["findings"] = static_cast<double>(findings);
}
BENCHMARK(HealthFindings)->Unit(benchmark::kMillisecond);

// 500 sets of 40 plug-ins each, drawn from 2,000 names.
fs::path setFolder() {
    const fs::path folder = fs::temp_directory_path() / "qel-bench-live-sets";
    if (fs::exists(folder / "done"))
        return folder;
    fs::remove_all(folder);
    for (int s = 0; s < 500; ++s) {
        const fs::path file =
            folder / ("Project " + std::to_string(s / 10)) / ("Set " + std::to_string(s) + ".als");
        fs::create_directories(file.parent_path());
        std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Ableton><LiveSet><Tracks>";
        for (int d = 0; d < 40; ++d) {
            const int p = (s * 37 + d * 53) % 2000;
            xml += "<AudioTrack><DeviceChain><PluginDevice><PluginDesc><VstPluginInfo><PlugName "
                   "Value=\"Plugin " +
                   std::to_string(p) +
                   "\"/></VstPluginInfo></PluginDesc></PluginDevice></DeviceChain></AudioTrack>";
        }
        xml += "</Tracks></LiveSet></Ableton>\n";
        gzFile out = gzopen(file.c_str(), "wb6");
        gzwrite(out, xml.data(), static_cast<unsigned>(xml.size()));
        gzclose(out);
    }
    std::fclose(std::fopen((folder / "done").c_str(), "w"));
    return folder;
}

void HealthLiveSetsRead(benchmark::State& state) {
    const fs::path folder = setFolder();
    for (auto _ : state) {
        auto run = LibraryHealth::scanAbletonFolder(folder, plugins(), {}, std::nullopt);
        benchmark::DoNotOptimize(run);
    }
}
BENCHMARK(HealthLiveSetsRead)->Unit(benchmark::kMillisecond);

void HealthLiveSetsCached(benchmark::State& state) {
    const fs::path folder = setFolder();
    const auto first = LibraryHealth::scanAbletonFolder(folder, plugins(), {}, std::nullopt);
    // Through the stored form, as the window reads it back.
    const std::string stored = first.cache.encoded();
    for (auto _ : state) {
        auto previous = LibraryHealth::AbletonCache::decode(stored);
        auto run = LibraryHealth::scanAbletonFolder(folder, plugins(), {}, previous);
        benchmark::DoNotOptimize(run);
    }
    state.counters["cacheBytes"] = static_cast<double>(stored.size());
}
BENCHMARK(HealthLiveSetsCached)->Unit(benchmark::kMillisecond);

} // namespace
