#pragma once
// Bounded reading for the project readers: a whole regular file within a limit, or the output of a
// helper tool within a limit.

#include "PluginCore/Support/BoundedProcess.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qel {

struct ProjectInput {
    // The bytes of a regular file of at most `limit` bytes. Throws ProjectPluginReader::ReadError
    // invalid("diese Datei") for anything but a regular file, tooLarge above the limit (also when
    // the file grew while it was read), std::filesystem::filesystem_error as the file system reports.
    static std::string file(const std::filesystem::path& path, std::size_t limit);
    // Runs the executable with the arguments; `input` (at most 4,095 bytes) is its standard input.
    // Throws ProjectPluginReader::ReadError tooLarge (input or output above the limit), invalid(format)
    // for a non-zero exit status, std::system_error when it cannot be started or the deadline passed.
    static std::string output(const std::string& executable, const std::vector<std::string>& arguments,
                              std::size_t limit, std::string_view format,
                              const std::optional<std::string>& input,
                              const std::optional<process::Deadline>& deadline = std::nullopt);
};

} // namespace qel
