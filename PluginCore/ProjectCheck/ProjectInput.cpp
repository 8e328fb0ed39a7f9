#include "PluginCore/ProjectCheck/ProjectInput.h"

#include "PluginCore/ProjectCheck/ProjectPluginReader.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace qel {

std::string ProjectInput::file(const std::filesystem::path& path, std::size_t limit) {
    const auto status = std::filesystem::status(path);
    if (!std::filesystem::exists(status))
        throw std::filesystem::filesystem_error("Die Datei existiert nicht.", path,
                                                std::make_error_code(std::errc::no_such_file_or_directory));
    if (!std::filesystem::is_regular_file(status))
        throw ProjectPluginReader::ReadError::invalid("diese Datei");
    const auto size = std::filesystem::file_size(path);
    if (size > limit)
        throw ProjectPluginReader::ReadError::tooLarge();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw std::filesystem::filesystem_error("Die Datei kann nicht geöffnet werden.", path,
                                                std::error_code(errno, std::generic_category()));
    // Up to one byte past the limit, so a file that grew since its size was taken is noticed.
    const std::size_t most = limit == std::string::npos ? limit : limit + 1;
    std::string data;
    data.reserve(static_cast<std::size_t>(std::min<std::uintmax_t>(size + 1, most)));
    std::size_t got = 0;
    char buffer[65536];
    while (got < most) {
        const auto n = ::read(fd, buffer, std::min(sizeof buffer, most - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            throw std::filesystem::filesystem_error("Die Datei kann nicht gelesen werden.", path,
                                                    std::error_code(error, std::generic_category()));
        }
        if (n == 0)
            break;
        data.append(buffer, static_cast<std::size_t>(n));
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (got > limit)
        throw ProjectPluginReader::ReadError::tooLarge();
    return data;
}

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
