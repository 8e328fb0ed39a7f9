#include "PluginCore/Support/Json.h"

#include <benchmark/benchmark.h>

static void BM_JsonRoundTrip(benchmark::State& state) {
    qel::json::Value doc = qel::json::Value::object();
    for (int i = 0; i < 1000; ++i) {
        qel::json::Value item = qel::json::Value::object();
        item.set("name", "Plugin " + std::to_string(i));
        item.set("price", qel::json::Value::numberFromText("19.990"));
        doc.set("k" + std::to_string(i), std::move(item));
    }
    for (auto _ : state) {
        auto text = qel::json::write(doc);
        benchmark::DoNotOptimize(qel::json::parse(text));
    }
}
BENCHMARK(BM_JsonRoundTrip);
