#pragma once
// Keeps the good pictures of every product and gives them back to the plug-ins that lost theirs:
// the pictures known per product live in "artwork-recovery.json", fed from the library, its
// previous generation and the last capture report; the review of captured pictures is carried in
// "capture-image-review-v2.json" so that each picture is read once.

#include "PluginCore/Model/Library.h"
#include "PluginCore/Model/PluginImage.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qel {

struct ArtworkRecovery {
    static constexpr const char* recoveryFileName = "artwork-recovery.json";
    static constexpr const char* reviewFileName = "capture-image-review-v2.json";
    static constexpr const char* captureReportFileName = "last-au-capture.json";
    static constexpr const char* restoredSource =
        "Lokales Produktbild · aus Aufnahmebericht wiederhergestellt";
    static constexpr std::size_t listLimit = 20;
    static constexpr std::size_t recoveryFileLimit = 10'000'000;
    static constexpr std::size_t reviewFileLimit = 5'000'000;
    static constexpr std::size_t reviewedBytesLimit = 5'000'000;

    struct Checks {
        // Whether the stored file of the picture is a usable picture.
        std::function<bool(const PluginImage& image)> usable;
        // The capture review of a picture's bytes: its warning, or none. Throws when it fails or
        // runs out of time; then nothing is kept and the picture is reviewed again next time.
        std::function<std::optional<std::string>(std::string_view bytes)> review;
    };

    struct Result {
        // Plug-in id -> its usable pictures, in order; only plug-ins with at least one.
        std::map<std::string, std::vector<PluginImage>> restored;
        // Picture file -> the review's warning, for pictures with one.
        std::map<std::string, std::string> warnings;
    };

    // The key under which a product's pictures are pooled: the plug-in id for an unknown maker,
    // the maker and family for a family member, else the key shared by the channel variants.
    static std::string productKey(const Plugin& plugin);

    // The file work of one restore: reads and rewrites both files in `directory` (0600). Any
    // thread; never throws.
    static Result run(const Library& snapshot, const std::filesystem::path& directory, const Checks& checks);

    // The live library with the result applied, leaving alone every plug-in whose cover changed
    // since the snapshot; absent when no plug-in's details changed. Never removes a picture.
    static std::optional<Library> apply(const Library& live, const Library& snapshot, const Result& result);
};

} // namespace qel
