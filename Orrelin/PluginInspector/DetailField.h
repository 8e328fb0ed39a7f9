#pragma once
// A labelled single-line text field of the inspector: a caption over a borderless field bound to
// a text that the caller owns. Every keystroke goes straight through the binding; the caller
// decides when the value is saved.

#include "Orrelin/StyleKit/Binding.h"

#include <QString>
#include <string>

namespace qel {

class DetailField {
public:
    static constexpr double rowSpacing = 6; // between caption and field
    static constexpr double height = 34;
    static constexpr double horizontalInset = 10;

    // An empty placeholder makes the title the prompt.
    DetailField(std::string title, std::string placeholder, Binding<std::string> text);

    // The caption above the field, also its accessibility label.
    QString caption() const;
    QString accessibilityLabel() const { return caption(); }
    // Shown while the field is empty.
    QString prompt() const;

    std::string text() const { return text_.get(); }
    void setText(const std::string& text) { text_.set(text); }

    const std::string& title() const { return title_; }
    const std::string& placeholder() const { return placeholder_; }

private:
    std::string title_;
    std::string placeholder_;
    Binding<std::string> text_;
};

} // namespace qel
