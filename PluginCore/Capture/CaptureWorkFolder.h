#pragma once
// The private folder of one helper run and its files. The application creates the folder and
// writes "request.json"; the helper writes the stage, the picture, its categories or its error.
// Plug-in code runs inside the helper, so every result is opened without following links, must
// be a regular file, and its size is taken from the open descriptor before anything is read.

#include "PluginCore/Capture/AUCaptureRequest.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qel {

struct CaptureWorkFolder {
    static constexpr std::string_view namePrefix = "QEL-AU-";
    static constexpr const char* requestFile = "request.json";
    static constexpr const char* stageFile = "capture-stage.json";
    static constexpr const char* pictureFile = "capture.png";
    static constexpr const char* categoriesFile = "categories.json";
    static constexpr const char* errorFile = "error.json";

    // The largest file of each kind that is read at all.
    static constexpr std::size_t stageLimit = 128;
    static constexpr std::size_t pictureLimit = 5'000'000;
    static constexpr std::size_t categoriesLimit = 3'999;
    static constexpr std::size_t errorLimit = 31'999;

    // Creates "QEL-AU-" + a new upper-case UUID inside `temporary` with permissions 0700. Fails
    // (files::FileError) when the name exists already: a folder planted there is never used.
    static std::filesystem::path create(const std::filesystem::path& temporary);
    // Removes the folder and everything in it, links as links; a failure is ignored.
    static void remove(const std::filesystem::path& folder) noexcept;

    // The application's side.
    static void writeRequest(const std::filesystem::path& folder, const AUCaptureRequest& request);
    // The bytes of a result file within its limit; none when missing, a link, no regular file,
    // larger or unreadable.
    static std::optional<std::string> readResult(const std::filesystem::path& file, std::size_t limit);
    // The library categories of "categories.json", unknown names dropped, order and repetitions
    // kept; none when the file is missing or rejected.
    static std::optional<std::vector<std::string>> readCategories(const std::filesystem::path& folder);
    // The helper's German failure text; none when missing or rejected.
    static std::optional<std::string> readErrorText(const std::filesystem::path& folder);
    // The bytes of "capture.png" within its limit (whether they decode is the caller's question).
    static std::optional<std::string> readPicture(const std::filesystem::path& folder);

    // The helper's side; failures of the categories are ignored, the others throw files::FileError.
    static AUCaptureRequest readRequest(const std::filesystem::path& folder);
    static void writeErrorText(const std::filesystem::path& folder, const std::string& text);
    static void writeCategories(const std::filesystem::path& folder,
                                const std::vector<std::string>& categories);
};

} // namespace qel
