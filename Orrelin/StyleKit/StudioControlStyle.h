#pragma once
// Check boxes, radio buttons and plain push buttons drawn in the studio palette of the scheme
// their window shows, so they keep their contrast on the dark canvas too.

#include <QProxyStyle>

namespace qel {

class StudioControlStyle final : public QProxyStyle {
public:
    // One style for the whole application; the widgets do not own it.
    static StudioControlStyle& shared();

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    // Menus are windows of their own: they take the scheme of the widget they open from.
    using QProxyStyle::polish;
    void polish(QWidget* widget) override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;

    // The colours of an indicator in one scheme: its ring and fill, on or off.
    struct IndicatorColors {
        QColor ring;
        QColor fill;
        QColor mark;
    };
    static IndicatorColors indicatorColors(bool dark, bool on, bool enabled);
};

} // namespace qel
