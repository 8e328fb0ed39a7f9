#pragma once
// The library file of a folder read, decoded and consolidated on a thread of its own, so that the
// start does other work meanwhile; the store takes the outcome as if it had read the file itself.
// Nothing thrown on that thread leaves it: failures come back as values and are thrown again
// where the store's own read would have thrown them.

#include "Orrelin/Store/LibraryQueries.h"
#include "PluginCore/Model/Library.h"

#include <exception>
#include <filesystem>
#include <functional>
#include <future>
#include <optional>

namespace qel {

class LibraryPreload {
public:
    struct Outcome {
        // Absent when the folder holds no library file (a first start) or on a failure.
        std::optional<Library> library;
        // From opening, reading or decoding the file: the store reports it as a load failure.
        std::exception_ptr readFailure;
        // From consolidating the decoded library: not a load failure.
        std::exception_ptr otherFailure;
        // The queries' memos over `library`, when asked for and they could be built.
        std::optional<LibraryQueries::Prepared> prepared;
    };

    // The same steps in the calling thread; with `prepare`, the queries' memos as well, which the
    // start needs at once (without it they are built when first asked for).
    static Outcome load(const std::filesystem::path& folder, bool prepare = false);

    // Starts reading `folder`'s library file.
    explicit LibraryPreload(std::filesystem::path folder);
    // Waits for a read still under way.
    ~LibraryPreload();
    LibraryPreload(const LibraryPreload&) = delete;
    LibraryPreload& operator=(const LibraryPreload&) = delete;

    const std::filesystem::path& folder() const { return folder_; }
    // Whether the read is still under way on its thread: take() would wait.
    bool reading() const;
    // Work for the calling thread that take() runs first while the read is under way, in place of
    // waiting idle; it should stop soon once reading() turns false.
    void whileWaiting(std::function<void()> work) { whileWaiting_ = std::move(work); }
    // Waits for the read and hands over its outcome. Without a thread to read on, or once handed
    // over, it reads in the calling thread.
    Outcome take();

private:
    std::filesystem::path folder_;
    std::future<Outcome> outcome_;
    std::function<void()> whileWaiting_;
};

} // namespace qel
