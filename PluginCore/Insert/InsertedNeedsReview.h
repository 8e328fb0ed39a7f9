#pragma once
// An insert that happened but that the bridge could not confirm: the user should look. Its
// description is the text as it stands.

#include <stdexcept>
#include <string>

namespace qel {

class InsertedNeedsReview : public std::runtime_error {
public:
    explicit InsertedNeedsReview(const std::string& text) : std::runtime_error(text) {}
    std::string text() const { return what(); }
};

} // namespace qel
