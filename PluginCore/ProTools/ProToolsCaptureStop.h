#pragma once
// Why an AAX capture in Pro Tools cannot go on; its text is shown to the user as it stands.

#include <optional>
#include <stdexcept>
#include <string>

namespace qel {

class ProToolsCaptureStop : public std::runtime_error {
public:
    explicit ProToolsCaptureStop(std::optional<std::string> description)
        : std::runtime_error(description.value_or(std::string())), errorDescription(std::move(description)) {}

    std::optional<std::string> errorDescription;
};

} // namespace qel
