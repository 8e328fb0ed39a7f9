#pragma once
// Folding a library backup into the running library. The running library's own entries always
// win: the backup only adds what is missing and fills a few detail fields that are still empty.

#include "PluginCore/Model/Library.h"

namespace qel {

struct LibraryBackup {
    // The current library with the backup's missing entries added. Plug-ins, disabled plug-ins,
    // retakes, the schema version and the last scan date are the current ones. Pure; never fails.
    static Library merging(const Library& backup, const Library& current);
};

} // namespace qel
