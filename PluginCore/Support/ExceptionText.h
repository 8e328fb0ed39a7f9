#pragma once
// The text of a caught failure, for log lines and messages that name what went wrong.

#include <exception>
#include <string>
#include <utility>

namespace qel {

// The failure's what() when it is a std::exception, else `otherwise`.
inline std::string exceptionText(const std::exception_ptr& failure, std::string otherwise) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {
        return otherwise;
    }
}

} // namespace qel
