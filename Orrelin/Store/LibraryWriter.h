#pragma once
// Writes library documents off the UI thread, one at a time, in the order they were asked for.
// A document that waits for its turn is replaced by a newer one for the same file, so a burst of
// saves costs one write. Failures come back to the UI thread.

#include "PluginCore/Model/Library.h"

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qel {

class LibraryWriter {
public:
    // Called on the UI thread with the failure's German description.
    using Failure = std::function<void(const std::string& description)>;
    // Called on the UI thread once the write that carries the document has ended: true when the
    // file now holds it (or a newer document that replaced it in the queue).
    using Written = std::function<void(bool stored)>;
    // The file steps; throws on failure.
    using Storer = std::function<void(const Library& library, const std::filesystem::path& target)>;

    // The one writer of the process, created on first use and never torn down.
    static LibraryWriter& shared();

    explicit LibraryWriter(Storer storer = &LibraryWriter::store);
    ~LibraryWriter();
    LibraryWriter(const LibraryWriter&) = delete;
    LibraryWriter& operator=(const LibraryWriter&) = delete;

    // Records the document for the file and queues a write unless one is already waiting for it.
    // The failure callback of the write that queued the work item is the one that is called.
    void write(Library library, const std::filesystem::path& target, Failure failed, Written written = {});

    // Keeps the file as "library.previous.json", then replaces it atomically, both 0600. The
    // target is the "library.json" of a library folder.
    static void store(const Library& library, const std::filesystem::path& target);

    // Returns when every work item queued before the call has finished. Never call it from a
    // work item.
    void flush();

private:
    void run();
    void enqueue(std::function<void()> item);

    Storer storer_;

    std::mutex pendingLock_;
    struct Pending {
        Library library;
        std::vector<Written> written;
    };
    std::map<std::filesystem::path, Pending> pending_;

    std::mutex queueLock_;
    std::condition_variable queueChanged_;
    std::deque<std::function<void()>> queue_;
    bool stopping_ = false;
    std::thread worker_;
};

} // namespace qel
