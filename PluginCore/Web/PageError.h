#pragma once
// The error of fetching product pages and their pictures, with its German message.

#include <optional>
#include <stdexcept>
#include <string>

namespace qel {

class PageError : public std::runtime_error {
public:
    enum class Kind { http, invalidURL, response, tooLarge, noProduct };

    // Any case but `http`, which carries its status.
    explicit PageError(Kind kind);
    static PageError http(int status);

    Kind kind() const { return kind_; }
    // The HTTP status of an `http` error.
    std::optional<int> status() const { return status_; }

    bool operator==(const PageError& other) const { return kind_ == other.kind_ && status_ == other.status_; }

private:
    PageError(Kind kind, std::optional<int> status);
    Kind kind_;
    std::optional<int> status_;
};

} // namespace qel
