#pragma once
// The interface pictures that VST 3 plug-ins ship inside their bundles, as snapshot files named
// after the class ID ("<32 hex digits>_snapshot[_2.0x].png" in Contents/Resources/Snapshots). Only
// finds the files; never reads their pixels. Follows no symbolic link, looks into no deactivated
// plug-in folder and takes only small, regular files.

#include "PluginCore/Model/Plugin.h"

#include <filesystem>
#include <vector>

namespace qel {

struct LocalPluginArtwork {
    static constexpr std::size_t maxEntriesPerBundle = 512;
    static constexpr std::uintmax_t maxSnapshotBytes = 5'000'000;
    static constexpr std::uintmax_t maxModuleInfoBytes = 2'000'000;
    static constexpr std::size_t maxPerBundle = 4;
    static constexpr std::size_t maxInAll = 8;

    // The snapshot files of the plug-in's VST 3 bundles, higher scale first, at most 4 a bundle
    // and 8 in all. A bundle whose pictures cannot be told apart by class gives none. Never throws.
    static std::vector<std::filesystem::path> candidates(const Plugin& plugin);
};

} // namespace qel
