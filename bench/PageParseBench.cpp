// Parsing a hostile 5 MB product page: thousands of tags that never close, so every pattern that
// reads up to a closing tag would scan the rest of the page from each of them.

#include "PluginCore/Web/ProductPage.h"

#include <benchmark/benchmark.h>
#include <string>

namespace {

std::string unclosedPage() {
    std::string html =
        "<html><head><title>Comp 3</title><meta property=\"og:title\" content=\"Comp 3\"></head><body>";
    const std::string piece =
        "<article class=\"card\"><main><p>Comp 3 <a href=\"/plugins/comp-3\"><script "
        "type=\"application/ld+json\">{\"@type\":\"Product\",\"name\":\"Comp 3\"<div "
        "id=\"list-data\"><span class=\"shop-price\">€ <img src=\"/shots/comp-3.png\" alt=\"Comp 3\">";
    while (html.size() + piece.size() < 5'000'000)
        html += piece;
    html.resize(5'000'000, ' ');
    return html;
}

void BM_ParseUnclosedFiveMegabytePage(benchmark::State& state) {
    const std::string html = unclosedPage();
    const qel::URL source = *qel::URL::parse("https://www.waves.com/plugins/comp-3");
    for (auto _ : state) {
        auto products = qel::ProductPage::parse(html, source, std::string("Comp 3"));
        benchmark::DoNotOptimize(products);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(html.size()));
}
BENCHMARK(BM_ParseUnclosedFiveMegabytePage)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
