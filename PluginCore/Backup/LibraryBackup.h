#pragma once
// Folding a library backup into the running library. The running library's own entries always
// win: the backup only adds what is missing and fills a few detail fields that are still empty.

#include "PluginCore/Model/Library.h"

#include <cstddef>
#include <string_view>

namespace qel {

struct LibraryBackup {
    static constexpr std::size_t maxFileBytes = 20'000'000;
    static constexpr std::size_t maxDetails = 20'000;
    static constexpr std::size_t maxPlugins = 20'000;
    static constexpr std::size_t maxPurchases = 50'000;

    // The library document of a backup file's bytes, as stored, once every limit holds. Throws
    // BackupError when the bytes are too many or a limit or rule is broken, and the JSON reader's
    // own error when they are no library document.
    static Library decode(std::string_view bytes);

    // The current library with the backup's missing entries added. Plug-ins, disabled plug-ins,
    // retakes, the schema version and the last scan date are the current ones. Pure; never fails.
    static Library merging(const Library& backup, const Library& current);
};

} // namespace qel
