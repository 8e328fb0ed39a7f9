#include "PluginCore/Model/LibraryFile.h"
#include "PluginCore/Support/Files.h"
#include "bench/SyntheticLibrary.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>
#include <unistd.h>

namespace {

const std::string& encodedLibrary() {
    static const std::string text = qel::bench::syntheticLibrary().encoded();
    return text;
}

void BM_LibraryEncode(benchmark::State& state) {
    auto library = qel::bench::syntheticLibrary();
    for (auto _ : state)
        benchmark::DoNotOptimize(library.encoded());
}
BENCHMARK(BM_LibraryEncode)->Unit(benchmark::kMillisecond);

// The former way: the whole document as a tree, then written.
void BM_LibraryEncodeViaTree(benchmark::State& state) {
    auto library = qel::bench::syntheticLibrary();
    for (auto _ : state)
        benchmark::DoNotOptimize(qel::json::write(library.toJson(), qel::json::Style::pretty));
}
BENCHMARK(BM_LibraryEncodeViaTree)->Unit(benchmark::kMillisecond);

void BM_LibraryDecode(benchmark::State& state) {
    const auto& text = encodedLibrary();
    state.counters["bytes"] = static_cast<double>(text.size());
    for (auto _ : state)
        benchmark::DoNotOptimize(qel::Library::decode(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_LibraryDecode)->Unit(benchmark::kMillisecond);

// The former way: a tree of the whole document, then read.
void BM_LibraryDecodeViaTree(benchmark::State& state) {
    const auto& text = encodedLibrary();
    for (auto _ : state)
        benchmark::DoNotOptimize(qel::Library::fromJson(qel::json::parse(text)));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_LibraryDecodeViaTree)->Unit(benchmark::kMillisecond);

// The JSON library alone on the same bytes: checking them, and building its own tree.
void BM_JsonLibraryAccept(benchmark::State& state) {
    const auto& text = encodedLibrary();
    for (auto _ : state)
        benchmark::DoNotOptimize(nlohmann::json::accept(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_JsonLibraryAccept)->Unit(benchmark::kMillisecond);

void BM_JsonLibraryParse(benchmark::State& state) {
    const auto& text = encodedLibrary();
    for (auto _ : state)
        benchmark::DoNotOptimize(nlohmann::json::parse(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_JsonLibraryParse)->Unit(benchmark::kMillisecond);

// The lexer the library reader stands on, alone on the same bytes with the reader's flags.
void BM_JsonLexerAccept(benchmark::State& state) {
    const auto& text = encodedLibrary();
    constexpr unsigned flags = rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag |
                               rapidjson::kParseNumbersAsStringsFlag | rapidjson::kParseStopWhenDoneFlag;
    for (auto _ : state) {
        rapidjson::MemoryStream stream(text.data(), text.size());
        rapidjson::BaseReaderHandler<> handler;
        rapidjson::Reader reader;
        benchmark::DoNotOptimize(reader.Parse<flags>(stream, handler).IsError());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_JsonLexerAccept)->Unit(benchmark::kMillisecond);

struct BenchFolder {
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("qel-bench-" + std::to_string(::getpid()));
    ~BenchFolder() { std::filesystem::remove_all(path); }
};

void BM_LibrarySave(benchmark::State& state) {
    auto library = qel::bench::syntheticLibrary();
    BenchFolder folder;
    for (auto _ : state)
        qel::LibraryFile::save(folder.path, library);
}
BENCHMARK(BM_LibrarySave)->Unit(benchmark::kMillisecond);

// The user waits for the library to be there; its memory is given back when the program ends,
// so the freeing of each loaded copy is left out of the time.
void BM_LibraryLoad(benchmark::State& state) {
    BenchFolder folder;
    qel::LibraryFile::save(folder.path, qel::bench::syntheticLibrary());
    for (auto _ : state) {
        auto loaded = qel::LibraryFile::load(folder.path);
        benchmark::DoNotOptimize(loaded);
        state.PauseTiming();
        loaded.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LibraryLoad)->Unit(benchmark::kMillisecond);

// The same with each loaded copy freed inside the time, as the load was measured before.
void BM_LibraryLoadAndFree(benchmark::State& state) {
    BenchFolder folder;
    qel::LibraryFile::save(folder.path, qel::bench::syntheticLibrary());
    for (auto _ : state)
        benchmark::DoNotOptimize(qel::LibraryFile::load(folder.path));
}
BENCHMARK(BM_LibraryLoadAndFree)->Unit(benchmark::kMillisecond);

// The baseline of the load: the same file read and parsed by RapidJSON's SAX reader alone, with
// the library reader's flags. Goal: the load at most one and a half times this.
void BM_LibraryFileSaxParse(benchmark::State& state) {
    BenchFolder folder;
    qel::LibraryFile::save(folder.path, qel::bench::syntheticLibrary());
    const auto file = folder.path / qel::LibraryFile::fileName;
    constexpr unsigned flags = rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag |
                               rapidjson::kParseNumbersAsStringsFlag | rapidjson::kParseStopWhenDoneFlag;
    for (auto _ : state) {
        const std::string text = qel::files::readWhole(file);
        rapidjson::MemoryStream stream(text.data(), text.size());
        rapidjson::BaseReaderHandler<> handler;
        rapidjson::Reader reader;
        benchmark::DoNotOptimize(reader.Parse<flags>(stream, handler).IsError());
    }
}
BENCHMARK(BM_LibraryFileSaxParse)->Unit(benchmark::kMillisecond);

// The reader's parse of the file, with events that build nothing: what the records cost on top.
void BM_LibraryFileEventsOnly(benchmark::State& state) {
    struct Nothing final : qel::json::Events {
        void null() override {}
        void boolean(bool) override {}
        void number(qel::json::Number&&) override {}
        void string(std::string&&) override {}
        void startObject() override {}
        void key(std::string_view) override {}
        void endObject() override {}
        void startArray() override {}
        void endArray() override {}
    };
    BenchFolder folder;
    qel::LibraryFile::save(folder.path, qel::bench::syntheticLibrary());
    const auto file = folder.path / qel::LibraryFile::fileName;
    for (auto _ : state) {
        qel::files::PieceReader reader(file);
        Nothing nothing;
        qel::json::parseEvents([&](char* buffer, std::size_t size) { return reader.read(buffer, size); },
                               nothing);
    }
}
BENCHMARK(BM_LibraryFileEventsOnly)->Unit(benchmark::kMillisecond);

void BM_LibrarySaveAndLoad(benchmark::State& state) {
    auto library = qel::bench::syntheticLibrary();
    BenchFolder folder;
    for (auto _ : state) {
        qel::LibraryFile::save(folder.path, library);
        benchmark::DoNotOptimize(qel::LibraryFile::load(folder.path));
    }
}
BENCHMARK(BM_LibrarySaveAndLoad)->Unit(benchmark::kMillisecond);

} // namespace
