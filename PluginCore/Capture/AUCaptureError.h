#pragma once
// The error of all capture code, with its German message.

#include <stdexcept>
#include <string>
#include <string_view>

namespace qel {

class AUCaptureError : public std::runtime_error {
public:
    enum class Kind { failed, unsupported, missingHelper, timeout, cancelled, unsuitable };

    // Any case but `failed`, which carries its own text.
    explicit AUCaptureError(Kind kind);
    static AUCaptureError failed(std::string message);

    Kind kind() const { return kind_; }
    // The German text of a case without a message of its own.
    static const std::string& message(Kind kind);

    bool operator==(const AUCaptureError& other) const {
        return kind_ == other.kind_ && std::string_view(what()) == other.what();
    }

private:
    AUCaptureError(Kind kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}
    Kind kind_;
};

} // namespace qel
