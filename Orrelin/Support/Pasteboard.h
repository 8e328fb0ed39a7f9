#pragma once
// The general pasteboard, as the store copies plug-in names for a DAW's plug-in search and the
// vault copies a secret for a while.

#include <QMetaObject>
#include <cstdint>
#include <memory>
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
    // Plain text marked for clipboard managers as a secret they must not keep or show.
    virtual bool setSecretString(const std::string& text) = 0;
    // Grows at every change of the content, by this program or any other.
    virtual std::uint64_t changeCount() const = 0;
};

// The clipboard of the running Qt application; needs a QGuiApplication.
class SystemPasteboard final : public Pasteboard {
public:
    SystemPasteboard() = default;
    ~SystemPasteboard() override;
    SystemPasteboard(const SystemPasteboard&) = delete;
    SystemPasteboard& operator=(const SystemPasteboard&) = delete;

    void clear() override;
    bool setString(const std::string& text) override;
    std::optional<std::string> string() const override;
    bool setSecretString(const std::string& text) override;
    std::uint64_t changeCount() const override;

    // The clipboard's mark of a secret, as KDE's and other clipboard managers read it.
    static constexpr const char* secretHintType = "x-kde-passwordManagerHint";

private:
    // Counts the clipboard's changes from the first use on.
    void follow() const;
    mutable std::shared_ptr<std::uint64_t> changes_;
    mutable QMetaObject::Connection connection_;
};

} // namespace qel
