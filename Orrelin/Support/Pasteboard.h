#pragma once
// The general pasteboard, as the store copies plug-in names for a DAW's plug-in search.

#include <optional>
#include <string>

namespace qel {

class Pasteboard {
public:
    virtual ~Pasteboard() = default;
    virtual void clear() = 0;
    // False when the text could not be written.
    virtual bool setString(const std::string& text) = 0;
    // The plain text on the pasteboard, absent when there is none.
    virtual std::optional<std::string> string() const = 0;
};

// The clipboard of the running Qt application; needs a QGuiApplication.
class SystemPasteboard final : public Pasteboard {
public:
    void clear() override;
    bool setString(const std::string& text) override;
    std::optional<std::string> string() const override;
};

} // namespace qel
