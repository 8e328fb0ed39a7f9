#pragma once
// Reads a library file on several threads. The file as Library::encoded() writes it is cut at the
// lines where its plug-ins and details begin; the pieces are read by the document's own reader at
// once and joined in order. A file in any other form, or one with any fault, is read once more from
// the start by the plain reader, so every answer, refusal and message is the plain reader's.

#include "PluginCore/Model/Library.h"

#include <cstddef>
#include <filesystem>
#include <optional>

namespace qel {

struct LibraryFileDecoder {
    struct Options {
        // About this much of a list goes to one thread at a time.
        std::size_t chunkSize = 128 * 1024;
        // 0: by the machine's processors, at most six. Below two the file is read in one go.
        unsigned workers = 0;
    };

    // What Library::decode gives for the file read a piece at a time, with its errors (files::FileError,
    // json::JsonError, UnsupportedSchemaVersion).
    static Library decode(const std::filesystem::path& file);
    static Library decode(const std::filesystem::path& file, const Options& options);
    // The threaded read alone: absent when the file is not in the written form, a piece fails, or no
    // thread can be had. Never an answer the plain reader would not give.
    static std::optional<Library> decodeInParallel(const std::filesystem::path& file, const Options& options);
};

} // namespace qel
