#include "Orrelin/Store/LibraryPreload.h"

#include "PluginCore/Classification/PluginGrouping.h"
#include "PluginCore/Model/LibraryFile.h"
#include "PluginCore/Support/Files.h"

#include <chrono>
#include <system_error>
#include <utility>

namespace qel {

namespace fs = std::filesystem;

LibraryPreload::Outcome LibraryPreload::load(const fs::path& folder, bool prepare) {
    Outcome outcome;
    const fs::path file = folder / LibraryFile::fileName;
    std::error_code error;
    if (!fs::exists(fs::symlink_status(file, error)))
        return outcome; // a first start: the first save creates the file
    Library loaded;
    try {
        // A piece at a time: the records, not the bytes as well, are what fill the memory.
        loaded = LibraryFile::decodeFile(file);
    } catch (...) {
        outcome.readFailure = std::current_exception();
        return outcome;
    }
    try {
        // A stored library keeps every id it holds.
        PluginGrouping::consolidateStored(loaded);
    } catch (...) {
        outcome.otherFailure = std::current_exception();
        return outcome;
    }
    outcome.library = std::move(loaded);
    if (prepare) {
        try {
            outcome.prepared = LibraryQueries::Prepared::of(*outcome.library);
        } catch (...) {
            // Left to the queries, which build them when asked as they always could.
            outcome.prepared.reset();
        }
    }
    return outcome;
}

LibraryPreload::LibraryPreload(fs::path folder) : folder_(std::move(folder)) {
    try {
        outcome_ = std::async(std::launch::async, &LibraryPreload::load, folder_, true);
    } catch (const std::system_error&) {
        // No thread to be had: the store reads the file itself.
    }
}

LibraryPreload::~LibraryPreload() {
    if (outcome_.valid())
        outcome_.wait();
}

bool LibraryPreload::reading() const {
    return outcome_.valid() && outcome_.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
}

LibraryPreload::Outcome LibraryPreload::take() {
    if (!outcome_.valid())
        return load(folder_);
    if (auto work = std::exchange(whileWaiting_, nullptr); work && reading())
        work();
    return outcome_.get();
}

} // namespace qel
