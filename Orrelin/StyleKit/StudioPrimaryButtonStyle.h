#pragma once
// The look of primary buttons: dark text on the brand orange, dimmed while pressed; muted text on the
// raised fill when disabled.

#include "Orrelin/StyleKit/AdaptiveColor.h"

#include <QPushButton>
#include <string>

namespace qel {

struct StudioPrimaryButtonStyle {
    struct Look {
        AdaptiveColor text;
        AdaptiveColor background;
        qreal backgroundOpacity;
        bool operator==(const Look&) const = default;
    };
    // A disabled button has no pressed state.
    static Look look(bool enabled, bool pressed);

    static constexpr int horizontalPadding = 14;
    static constexpr int verticalPadding = 9;
    static constexpr int cornerRadius = 7;
    static QFont font();
};

// A push button drawn in the primary style.
class StudioPrimaryButton : public QPushButton {
    Q_OBJECT
public:
    explicit StudioPrimaryButton(const QString& text, QWidget* parent = nullptr);

    // A system symbol drawn before the label in the label's colour; empty for none.
    void setSymbol(std::string name);
    const std::string& symbol() const { return symbol_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    static constexpr qreal symbolSpacing = 6;
    std::string symbol_;
};

} // namespace qel
