#include "PluginCore/ProjectCheck/ProjectInput.h"

#include "PluginCore/ProjectCheck/ProjectPluginReader.h"

#include <cerrno>
#include <system_error>

namespace qel {

std::string ProjectInput::output(const std::string& executable, const std::vector<std::string>& arguments,
                                 std::size_t limit, std::string_view format,
                                 const std::optional<std::string>& input,
                                 const std::optional<process::Deadline>& deadline) {
    process::Options options;
    options.inputLimit = 4095;
    options.outputLimit = limit;
    options.chunkSize = 131072;
    options.deadline = deadline;
    process::Result result;
    try {
        result = process::run(executable, arguments, input, options);
    } catch (const process::ProcessError& error) {
        switch (error.reason()) {
        case process::ProcessError::Reason::inputTooLarge:
        case process::ProcessError::Reason::outputTooLarge:
            throw ProjectPluginReader::ReadError::tooLarge();
        case process::ProcessError::Reason::timedOut:
            throw std::system_error(ETIMEDOUT, std::generic_category(), error.what());
        case process::ProcessError::Reason::launch:
        case process::ProcessError::Reason::io:
            throw std::system_error(error.code(), std::generic_category(), error.what());
        }
        throw;
    }
    if (result.exitStatus != 0)
        throw ProjectPluginReader::ReadError::invalid(std::string(format));
    return std::move(result.output);
}

} // namespace qel
