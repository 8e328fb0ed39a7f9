#include "PluginCore/Support/FinderSteps.h"

#include "PluginCore/Support/ParallelChunks.h"
#include "PluginCore/Support/Text.h"

#include <mutex>
#include <string>
#include <utility>

namespace qel::text {

namespace {

// The texts, each after its length, so that two lists give one joined text only when equal.
std::string joined(const std::vector<std::string_view>& texts) {
    std::size_t size = 0;
    for (auto text : texts)
        size += text.size() + sizeof(std::size_t);
    std::string out;
    out.reserve(size);
    for (auto text : texts) {
        const std::size_t length = text.size();
        out.append(reinterpret_cast<const char*>(&length), sizeof length);
        out.append(text);
    }
    return out;
}

} // namespace

std::vector<signed char> finderSteps(const std::vector<std::string_view>& texts) {
    // Never destroyed: workers still sorting while the process exits must not find them gone.
    static auto* mutex = new std::mutex();
    static auto* last = new std::pair<std::string, std::vector<signed char>>();
    std::string key = joined(texts);
    {
        std::lock_guard lock(*mutex);
        if (last->first == key)
            return last->second;
    }
    // The collation is the dear part: long lists compare their pieces on several threads, each
    // piece up to its first step down, and the pieces are joined up to the first step down.
    const std::size_t pairs = texts.empty() ? 0 : texts.size() - 1;
    const std::size_t chunks = parallel::chunkCount(pairs, 1000);
    std::vector<std::vector<signed char>> pieces(chunks);
    const std::size_t size = parallel::chunkSize(pairs, chunks);
    parallel::forChunks(pairs, chunks, [&](std::size_t from, std::size_t to) {
        std::vector<signed char>& piece = pieces[size ? from / size : 0];
        piece.reserve(to - from);
        for (std::size_t i = from + 1; i <= to; ++i) {
            const int c = finderCompare(texts[i - 1], texts[i]);
            piece.push_back(static_cast<signed char>(c < 0 ? -1 : (c > 0 ? 1 : 0)));
            if (c > 0)
                break;
        }
    });
    std::vector<signed char> steps;
    steps.reserve(pairs);
    for (const auto& piece : pieces) {
        steps.insert(steps.end(), piece.begin(), piece.end());
        if (!piece.empty() && piece.back() > 0)
            break;
    }
    std::lock_guard lock(*mutex);
    *last = {std::move(key), steps};
    return steps;
}

} // namespace qel::text
