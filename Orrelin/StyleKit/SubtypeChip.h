#pragma once
// One plug-in sub-type (compressor, parametric EQ, ...) as a toggle-like capsule in the colours of
// dynamics or EQ; an active chip swaps ink and tint.

#include "Orrelin/StyleKit/AdaptiveColor.h"
#include "Orrelin/StyleKit/CategoryPalette.h"
#include "PluginCore/Model/PluginCategory.h"

#include <QFont>
#include <QSizeF>
#include <QString>
#include <QWidget>
#include <cstddef>
#include <functional>

class QPainter;

namespace qel {

class SubtypeChip {
public:
    // What the chip needs of a sub-type: its place in the sub-type order, title, facet and explanation.
    struct Subtype {
        std::size_t place;
        QString title;
        bool circuit;
        QString explanation;
    };

    SubtypeChip(Subtype type, bool active, std::function<void()> action = {});

    // The first eleven sub-types (compressor to vari-mu) are dynamics, the others EQ.
    PluginCategory paletteCategory() const;
    static PluginCategory paletteCategory(std::size_t place);
    bool showsCircuitSymbol() const { return type_.circuit; }
    const QString& title() const { return type_.title; }
    bool active() const { return active_; }

    struct Colors {
        QColor text;
        QColor fill;
        QColor border;
    };
    Colors colors(ColorScheme scheme) const;

    const QString& help() const { return type_.explanation; }
    // The explanation, and ", Filter aktiv" after it for an active chip that is a button.
    QString accessibilityLabel() const;
    bool isButton() const { return static_cast<bool>(action_); }
    void press() const;

    QSizeF size() const;
    void paint(QPainter& painter, const QPointF& topLeft, ColorScheme scheme) const;

    static QFont textFont();
    static constexpr qreal symbolSize = 8;
    static constexpr qreal spacing = 4;
    static constexpr qreal horizontalPadding = 9;
    static constexpr qreal verticalPadding = 4;

private:
    Subtype type_;
    bool active_;
    std::function<void()> action_;
};

class SubtypeChipWidget : public QWidget {
    Q_OBJECT
public:
    explicit SubtypeChipWidget(SubtypeChip chip, QWidget* parent = nullptr);
    const SubtypeChip& chip() const { return chip_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    SubtypeChip chip_;
};

} // namespace qel
