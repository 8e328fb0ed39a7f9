#pragma once
// Running a helper tool of the project check and collecting its output within a limit.

#include "PluginCore/Support/BoundedProcess.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qel {

struct ProjectInput {
    // Runs the executable with the arguments; `input` (at most 4,095 bytes) is its standard input.
    // Throws ProjectPluginReader::ReadError tooLarge (input or output above the limit), invalid(format)
    // for a non-zero exit status, std::system_error when it cannot be started or the deadline passed.
    static std::string output(const std::string& executable, const std::vector<std::string>& arguments,
                              std::size_t limit, std::string_view format,
                              const std::optional<std::string>& input,
                              const std::optional<process::Deadline>& deadline = std::nullopt);
};

} // namespace qel
