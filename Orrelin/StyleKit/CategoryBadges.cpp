/*
 * Lays out a strip of category badges with an optional detail text, and shows it in an area that
 * scrolls sideways. The model computes badges and rectangles from the offered width; the inner row
 * uses them for painting, clicks, cursor and tooltips. All of these must use the viewport's width,
 * or the hit areas drift from what is drawn. Badge positions match indices in the category list,
 * and a click hands the category at that index to the callback.
 */
#include "Orrelin/StyleKit/CategoryBadges.h"

#include "Orrelin/StyleKit/Studio.h"
#include "Orrelin/StyleKit/StudioAppearance.h"

#include <QFontMetricsF>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <QWheelEvent>
#include <utility>

namespace qel {

CategoryBadges::CategoryBadges(std::vector<std::string> categories, Qt::Alignment alignment, Select onSelect,
                               bool compact, std::optional<std::string> detail)
    : categories_(std::move(categories)), alignment_(alignment), onSelect_(std::move(onSelect)),
      compact_(compact), detail_(std::move(detail)) {}

// Symbols are dropped when a compact strip has three or more badges and less than 180 to fill; two
// badges keep theirs at any width.
bool CategoryBadges::tight(qreal offeredWidth) const {
    return compact_ && categories_.size() >= 3 && offeredWidth < 180;
}

std::vector<CategoryBadge> CategoryBadges::badges(qreal offeredWidth) const {
    std::vector<CategoryBadge> list;
    const bool noSymbols = tight(offeredWidth);
    for (const auto& name : categories_)
        list.emplace_back(name, false, false, noSymbols);
    return list;
}

std::optional<QString> CategoryBadges::detailText() const {
    if (!detail_ || detail_->empty())
        return std::nullopt;
    return QString::fromStdString(*detail_);
}

// Speaks of filtering when the badges can be selected, otherwise gives the bare title. An index
// out of range throws here, whereas select ignores it.
QString CategoryBadges::accessibilityLabel(std::size_t index) const {
    const auto title = QString::fromStdString(category::title(category::resolve(categories_.at(index))));
    if (!selectable())
        return title;
    return QStringLiteral("Nach ") + title + QStringLiteral(" filtern");
}

void CategoryBadges::select(std::size_t index) const {
    // Passes on the name as the caller supplied it, not the resolved category.
    if (onSelect_ && index < categories_.size())
        onSelect_(categories_[index]);
}

QFont CategoryBadges::detailFont() {
    return Studio::font(10, QFont::Medium, true);
}

// Places the items from left to right, starting at 0, then shifts the whole row if there is room
// to spare. Badges of 40 and 50 with a gap of 6 make a row of 96: offered 200, it moves by 52 when
// centred or 104 when right-aligned; offered 80, it stays at 0 and the content is 96 wide, so it
// scrolls.
CategoryBadges::Layout CategoryBadges::layout(qreal offeredWidth) const {
    Layout result;
    const qreal gap = spacing(offeredWidth);
    qreal x = 0;
    for (const auto& badge : badges(offeredWidth)) {
        const auto size = badge.size();
        if (!result.badges.empty())
            x += gap;
        result.badges.emplace_back(QPointF(x, (height - size.height()) / 2), size);
        x += size.width();
    }
    if (auto text = detailText()) {
        QFontMetricsF metrics(detailFont());
        if (!result.badges.empty())
            x += gap;
        const qreal width = metrics.horizontalAdvance(*text);
        result.detail = QRectF(x, (height - metrics.height()) / 2, width, metrics.height());
        x += width;
    }
    result.rowWidth = x;
    result.contentWidth = qMax(offeredWidth, x);
    // A row narrower than the strip is placed by the alignment.
    qreal offset = 0;
    if (x < offeredWidth) {
        if (alignment_ & Qt::AlignHCenter)
            offset = (offeredWidth - x) / 2;
        else if (alignment_ & Qt::AlignRight)
            offset = offeredWidth - x;
    }
    if (offset > 0) {
        for (auto& rect : result.badges)
            rect.translate(offset, 0);
        if (result.detail)
            result.detail->translate(offset, 0);
    }
    return result;
}

class CategoryBadgesWidget::Row : public QWidget {
public:
    // Without mouse tracking, move events would arrive only while a button is held and the cursor
    // would not change on hover.
    explicit Row(CategoryBadgesWidget* owner) : QWidget(owner), owner_(owner) { setMouseTracking(true); }

    // Returns nothing for a point in a gap or on the detail text. The row starts at the layout's
    // origin, so its own coordinates can be compared directly.
    std::optional<std::size_t> badgeAt(const QPointF& point) const {
        const auto layout = owner_->currentLayout();
        for (std::size_t i = 0; i < layout.badges.size(); ++i)
            if (layout.badges[i].contains(point))
                return i;
        return std::nullopt;
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const auto scheme = StudioAppearance::scheme(this);
        const auto& model = owner_->model_;
        const auto layout = owner_->currentLayout();
        // Must be built for the same width as the layout, since the loop pairs both lists by
        // index.
        const auto badges = model.badges(owner_->viewport()->width());
        QPainter painter(this);
        for (std::size_t i = 0; i < badges.size(); ++i)
            badges[i].paint(painter, layout.badges[i].topLeft(), scheme);
        if (layout.detail) {
            painter.setFont(CategoryBadges::detailFont());
            painter.setPen(Studio::muted.resolve(scheme));
            painter.drawText(*layout.detail, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                             *model.detailText());
        }
    }

    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton)
            return;
        if (auto index = badgeAt(event->position()))
            owner_->model_.select(*index);
    }

    void mouseMoveEvent(QMouseEvent* event) override {
        const bool overBadge = owner_->model_.selectable() && badgeAt(event->position()).has_value();
        setCursor(overBadge ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }

    bool event(QEvent* event) override {
        if (event->type() == QEvent::ToolTip) {
            auto* help = static_cast<QHelpEvent*>(event);
            const auto layout = owner_->currentLayout();
            QString tip;
            // The help text depends on the category alone, so a badge with default flags is enough
            // here.
            if (auto index = badgeAt(help->pos()))
                tip = CategoryBadge(owner_->model_.categories()[*index]).help();
            else if (layout.detail && layout.detail->contains(help->pos()))
                tip = *owner_->model_.detailText();
            if (tip.isEmpty())
                QToolTip::hideText();
            else
                QToolTip::showText(help->globalPos(), tip, this);
            return true;
        }
        return QWidget::event(event);
    }

private:
    CategoryBadgesWidget* owner_;
};

CategoryBadgesWidget::CategoryBadgesWidget(CategoryBadges model, QWidget* parent)
    : QScrollArea(parent), model_(std::move(model)), row_(new Row(this)) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFixedHeight(static_cast<int>(CategoryBadges::height));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The row keeps the size that resizeEvent gives it, which may be wider than the viewport.
    setWidgetResizable(false);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    // Moves the row under the viewport, which is why the row keeps its own pointer to the owner.
    setWidget(row_);
    // Must follow setWidget, which turns the background fill on.
    row_->setAutoFillBackground(false);
    QStringList names;
    for (std::size_t i = 0; i < model_.categories().size(); ++i)
        names << model_.accessibilityLabel(i);
    setAccessibleDescription(names.join(QStringLiteral(", ")));
    // A placeholder width until the first resize event supplies the real one.
    row_->resize(1, static_cast<int>(CategoryBadges::height));
}

CategoryBadges::Layout CategoryBadgesWidget::currentLayout() const {
    return model_.layout(viewport()->width());
}

void CategoryBadgesWidget::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    const auto layout = currentLayout();
    // Never narrower than the viewport, so an aligned row has the space its offset needs.
    row_->resize(qCeil(layout.contentWidth), static_cast<int>(CategoryBadges::height));
}

void CategoryBadgesWidget::wheelEvent(QWheelEvent* event) {
    // The row only scrolls sideways; a vertical wheel moves it too.
    const auto delta = event->angleDelta();
    const int step = delta.x() != 0 ? delta.x() : delta.y();
    // One usual wheel notch of 120 moves the row by 30 pixels. The hidden scroll bar still holds
    // the position and limits it to its range.
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() - step / 4);
    // Accepted even at either end, so a surrounding scroll area does not move as well.
    event->accept();
}

} // namespace qel
