#pragma once
// One plug-in category as a coloured capsule: its abbreviation (or title when expanded) and, unless
// compact, its symbol, in the category's ink on its tint.

#include "Orrelin/StyleKit/AdaptiveColor.h"
#include "Orrelin/StyleKit/CategoryPalette.h"
#include "PluginCore/Model/PluginCategory.h"

#include <QFont>
#include <QMarginsF>
#include <QSizeF>
#include <QString>
#include <QWidget>
#include <optional>
#include <string>

class QPainter;

namespace qel {

class CategoryBadge {
public:
    // `category` in any form the category resolution accepts; a name that fits none shows as "Sonstiges".
    explicit CategoryBadge(std::string category, bool expanded = false, bool active = false,
                           bool compact = false);

    PluginCategory category() const { return resolved_; }
    CategoryPalette palette(ColorScheme scheme) const;
    // None when compact.
    std::optional<std::string> symbol() const;
    QString text() const;
    QMarginsF padding() const;
    // The ring is always drawn, invisible when not active, so both states have one size.
    qreal ringOpacity() const { return active_ ? 0.7 : 0.0; }
    // Help text and accessibility label: the category's title.
    QString help() const;

    QSizeF size() const;
    void paint(QPainter& painter, const QPointF& topLeft, ColorScheme scheme) const;

    static QFont textFont();
    static QFont symbolFont();
    static constexpr qreal spacing = 5;
    static constexpr qreal symbolSize = 10;

private:
    PluginCategory resolved_;
    bool expanded_;
    bool active_;
    bool compact_;
};

class CategoryBadgeWidget : public QWidget {
    Q_OBJECT
public:
    explicit CategoryBadgeWidget(CategoryBadge badge, QWidget* parent = nullptr);
    const CategoryBadge& badge() const { return badge_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CategoryBadge badge_;
};

} // namespace qel
