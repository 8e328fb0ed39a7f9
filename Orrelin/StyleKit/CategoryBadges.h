#pragma once
// A one-line row of category badges, 24 points high, that scrolls sideways instead of wrapping and
// can act as category filters.

#include "Orrelin/StyleKit/CategoryBadge.h"

#include <QScrollArea>
#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qel {

class CategoryBadges {
public:
    using Select = std::function<void(const std::string&)>;

    CategoryBadges(std::vector<std::string> categories, Qt::Alignment alignment = Qt::AlignLeft,
                   Select onSelect = {}, bool compact = false,
                   std::optional<std::string> detail = std::nullopt);

    // Three or more badges in a compact row offered less than 180 points: no symbols, spacing 3.
    bool tight(qreal offeredWidth) const;
    qreal spacing(qreal offeredWidth) const { return tight(offeredWidth) ? 3 : 5; }
    std::vector<CategoryBadge> badges(qreal offeredWidth) const;
    // Present only when the detail holds text.
    std::optional<QString> detailText() const;
    bool selectable() const { return static_cast<bool>(onSelect_); }
    // "Nach " + the category's title + " filtern" for a selectable badge.
    QString accessibilityLabel(std::size_t index) const;
    void select(std::size_t index) const;

    const std::vector<std::string>& categories() const { return categories_; }

    struct Layout {
        std::vector<QRectF> badges;
        std::optional<QRectF> detail;
        qreal rowWidth = 0;     // of the badges and the detail
        qreal contentWidth = 0; // at least the offered width
    };
    Layout layout(qreal offeredWidth) const;

    static constexpr qreal height = 24;
    static QFont detailFont();

private:
    std::vector<std::string> categories_;
    Qt::Alignment alignment_;
    Select onSelect_;
    bool compact_;
    std::optional<std::string> detail_;
};

class CategoryBadgesWidget : public QScrollArea {
    Q_OBJECT
public:
    explicit CategoryBadgesWidget(CategoryBadges model, QWidget* parent = nullptr);
    const CategoryBadges& model() const { return model_; }
    // The layout at the width the row is offered now.
    CategoryBadges::Layout currentLayout() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    class Row;
    CategoryBadges model_;
    Row* row_;
};

} // namespace qel
