#pragma once
// "library.json" in the library folder, with its one-generation backup "library.previous.json".

#include "PluginCore/Model/Library.h"

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

namespace qel {

class LibraryFileError : public std::runtime_error {
public:
    enum class Kind { unreadable, saveFailed };
    LibraryFileError(Kind kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}
    Kind kind() const { return kind_; }

private:
    Kind kind_;
};

struct LibraryFile {
    static constexpr const char* fileName = "library.json";
    static constexpr const char* previousFileName = "library.previous.json";

    // The stored library; absent when there is no file yet. A damaged or refused file throws
    // LibraryFileError(unreadable) and is left untouched.
    static std::optional<Library> load(const std::filesystem::path& folder);
    // What Library::decode gives for the file read a piece at a time, read on several threads where
    // it has the written form (LibraryFileDecoder); a missing or unreadable file throws files::FileError.
    static Library decodeFile(const std::filesystem::path& file);

    // Keeps the current file as "library.previous.json" (0600), then replaces "library.json"
    // atomically (0600) in a 0700 folder. On any failure "library.json" stays as it was.
    static void save(const std::filesystem::path& folder, const Library& library);

    // Removes the temporary files of saves that were killed before their rename. Only for the one
    // writer of the folder, while none of its saves is under way.
    static void removeAbandonedTemporaries(const std::filesystem::path& folder);
};

} // namespace qel
