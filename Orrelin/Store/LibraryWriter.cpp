#include "Orrelin/Store/LibraryWriter.h"

#include "PluginCore/Model/LibraryFile.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <cassert>
#include <exception>
#include <future>

namespace qel {

namespace fs = std::filesystem;

namespace {

thread_local bool onWriterThread = false;

std::string describeFailure(const fs::path& target, const std::exception& error) {
    return "Die Datei „" + target.filename().string() + "“ konnte nicht gesichert werden. (" + error.what() +
           ")";
}

} // namespace

LibraryWriter& LibraryWriter::shared() {
    // Kept for the life of the process: termination waits for it through flush().
    static LibraryWriter* writer = new LibraryWriter();
    return *writer;
}

LibraryWriter::LibraryWriter(Storer storer) : storer_(std::move(storer)), worker_([this] { run(); }) {}

LibraryWriter::~LibraryWriter() {
    {
        std::lock_guard lock(queueLock_);
        stopping_ = true;
    }
    queueChanged_.notify_all();
    worker_.join();
}

void LibraryWriter::write(Library library, const fs::path& target, Failure failed, Written written) {
    bool waiting = false;
    {
        std::lock_guard lock(pendingLock_);
        auto found = pending_.find(target);
        waiting = found != pending_.end();
        if (waiting) {
            found->second.library = std::move(library);
        } else {
            found = pending_.emplace(target, Pending{std::move(library), {}}).first;
        }
        if (written)
            found->second.written.push_back(std::move(written));
    }
    if (waiting)
        return; // the queued work item writes the newest document
    enqueue([this, target, failed = std::move(failed)] {
        std::optional<Pending> document;
        {
            std::lock_guard lock(pendingLock_);
            auto found = pending_.find(target);
            if (found != pending_.end()) {
                document = std::move(found->second);
                pending_.erase(found);
            }
        }
        if (!document)
            return;
        bool stored = true;
        try {
            storer_(document->library, target);
        } catch (const std::exception& error) {
            stored = false;
            std::string description = describeFailure(target, error);
            if (auto* application = QCoreApplication::instance())
                QMetaObject::invokeMethod(
                    application, [failed, description] { failed(description); }, Qt::QueuedConnection);
        }
        if (document->written.empty())
            return;
        if (auto* application = QCoreApplication::instance())
            QMetaObject::invokeMethod(
                application,
                [written = std::move(document->written), stored] {
                    for (const auto& tell : written)
                        tell(stored);
                },
                Qt::QueuedConnection);
    });
}

void LibraryWriter::store(const Library& library, const fs::path& target) {
    if (target.filename() != LibraryFile::fileName)
        throw std::invalid_argument(target.string() + " is not a library file");
    LibraryFile::save(target.parent_path(), library);
}

void LibraryWriter::flush() {
    assert(!onWriterThread);
    std::promise<void> done;
    auto finished = done.get_future();
    enqueue([&done] { done.set_value(); });
    finished.wait();
}

void LibraryWriter::enqueue(std::function<void()> item) {
    {
        std::lock_guard lock(queueLock_);
        queue_.push_back(std::move(item));
    }
    queueChanged_.notify_one();
}

void LibraryWriter::run() {
    onWriterThread = true;
    for (;;) {
        std::function<void()> item;
        {
            std::unique_lock lock(queueLock_);
            queueChanged_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (queue_.empty())
                return; // stopping, with nothing left to write
            item = std::move(queue_.front());
            queue_.pop_front();
        }
        item();
    }
}

} // namespace qel
