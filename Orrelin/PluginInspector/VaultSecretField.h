#pragma once
// A masked credentials field with its paste and copy buttons. It never shows its text in clear;
// a copy goes to the pasteboard marked as a secret and is cleared 30 seconds later.

#include "Orrelin/StyleKit/Binding.h"

#include <QString>
#include <functional>
#include <string>

namespace qel {

class Pasteboard;
class Vault;

class VaultSecretField {
public:
    static constexpr double rowSpacing = 6;  // between caption and row
    static constexpr double itemSpacing = 8; // between the field and its buttons
    static constexpr const char* pasteTitle = "Einfügen";
    static constexpr const char* pasteSymbol = "clipboard";
    static constexpr const char* copyTitle = "Kopieren";
    static constexpr const char* copiedNotice =
        "Kopiert. Die unveränderte Zwischenablage wird nach 30 Sekunden geleert.";

    VaultSecretField(std::string title, Binding<std::string> text, Vault& vault, Pasteboard& pasteboard,
                     std::function<void(std::string notice)> setNotice);

    const std::string& title() const { return title_; }
    // The caption and the masked field's placeholder.
    QString caption() const;
    QString pasteAccessibilityLabel() const;
    QString copyAccessibilityLabel() const;

    std::string text() const { return text_.get(); }
    void setText(const std::string& text) { text_.set(text); }
    bool canCopy() const { return !text_.get().empty(); }

    // Replaces the whole text with the pasteboard's plain text; nothing without one.
    void paste();
    // Offers the text to the pasteboard for 30 seconds and says so.
    void copy();

private:
    std::string title_;
    Binding<std::string> text_;
    Vault& vault_;
    Pasteboard& pasteboard_;
    std::function<void(std::string)> setNotice_;
};

} // namespace qel
