#include "Orrelin/PluginInspector/InspectorCategoryChips.h"

#include <QMouseEvent>
#include <QResizeEvent>
#include <algorithm>

namespace qel {

namespace {

class Chip final : public CategoryBadgeWidget {
public:
    Chip(const std::string& category, InspectorCategoryChips::Select select, QWidget* parent)
        : CategoryBadgeWidget(CategoryBadge(category), parent), category_(category),
          select_(std::move(select)) {
        if (select_) {
            setCursor(Qt::PointingHandCursor);
            setAccessibleName(QStringLiteral("Nach ") + badge().help() + QStringLiteral(" filtern"));
        }
    }

protected:
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && select_)
            select_(category_);
    }

private:
    std::string category_;
    InspectorCategoryChips::Select select_;
};

} // namespace

InspectorCategoryChips::InspectorCategoryChips(const std::vector<std::string>& categories, Select select,
                                               QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("category-chips"));
    for (const auto& category : categories)
        chips_.push_back(new Chip(category, select, this));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

std::vector<QRect> InspectorCategoryChips::frames(int width) const {
    std::vector<QRect> result;
    int x = 0, y = 0, lineHeight = 0;
    for (QWidget* chip : chips_) {
        const QSize size = chip->sizeHint();
        // A chip that does not fit starts a new line; one wider than the row stands alone.
        if (x > 0 && x + size.width() > width) {
            x = 0;
            y += lineHeight + lineSpacing;
            lineHeight = 0;
        }
        result.emplace_back(QPoint(x, y), size);
        x += size.width() + spacing;
        lineHeight = std::max(lineHeight, size.height());
    }
    return result;
}

QSize InspectorCategoryChips::sizeHint() const {
    int width = 0;
    for (QWidget* chip : chips_)
        width += chip->sizeHint().width() + (width ? spacing : 0);
    return {width, heightForWidth(width)};
}

QSize InspectorCategoryChips::minimumSizeHint() const {
    int widest = 0;
    for (QWidget* chip : chips_)
        widest = std::max(widest, chip->sizeHint().width());
    return {widest, heightForWidth(widest)};
}

int InspectorCategoryChips::heightForWidth(int width) const {
    int bottom = 0;
    for (const QRect& frame : frames(width))
        bottom = std::max(bottom, frame.bottom() + 1);
    return bottom;
}

void InspectorCategoryChips::resizeEvent(QResizeEvent* event) {
    const auto placed = frames(event->size().width());
    for (std::size_t i = 0; i < chips_.size(); ++i)
        chips_[i]->setGeometry(placed[i]);
    QWidget::resizeEvent(event);
}

} // namespace qel
