#pragma once
// One piece of work over positions 0..count split into chunks, each on a thread of its own and
// the first in the calling thread. A thread that cannot be started leaves its chunk to the
// calling thread; every thread is joined before anything thrown in one of them is thrown again.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <future>
#include <system_error>
#include <thread>
#include <vector>

namespace qel::parallel {

// The most chunks any work is split into; 1 does all work in the calling thread, which is how the
// tests hold the threaded path to the plain one.
inline std::atomic<std::size_t>& mostChunks() {
    static std::atomic<std::size_t> most{8};
    return most;
}

// Chunks for `count` positions: at least `perChunk` positions each, at most one per core and
// never more than `most` or mostChunks().
inline std::size_t chunkCount(std::size_t count, std::size_t perChunk, std::size_t most = 4) {
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    return std::max<std::size_t>(
        1, std::min({cores, most, mostChunks().load(), perChunk ? count / perChunk : count}));
}

// The positions of each chunk but the last, which may hold fewer; chunk k starts at k times it.
inline std::size_t chunkSize(std::size_t count, std::size_t chunks) {
    return chunks <= 1 ? count : (count + chunks - 1) / chunks;
}

// Calls `work(from, to)` once per chunk of [0, count); chunks are contiguous and in order.
template <typename Work> void forChunks(std::size_t count, std::size_t chunks, Work&& work) {
    if (chunks <= 1 || count < 2) {
        work(std::size_t{0}, count);
        return;
    }
    const std::size_t size = chunkSize(count, chunks);
    std::vector<std::future<void>> started;
    std::vector<std::pair<std::size_t, std::size_t>> leftOver;
    for (std::size_t from = size; from < count; from += size) {
        const std::size_t to = std::min(from + size, count);
        try {
            started.push_back(std::async(std::launch::async, [&work, from, to] { work(from, to); }));
        } catch (const std::system_error&) {
            leftOver.emplace_back(from, to);
        }
    }
    std::exception_ptr failure;
    try {
        work(std::size_t{0}, std::min(size, count));
        for (const auto& [from, to] : leftOver)
            work(from, to);
    } catch (...) {
        failure = std::current_exception();
    }
    for (auto& task : started) {
        try {
            task.get();
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
    }
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace qel::parallel
