/*
 * Places a heading and an actions widget side by side or stacked, by setting their geometry
 * directly instead of using a QLayout. One calculation, frames, yields both rectangles for a given
 * width. The height reported to the surrounding layout and the geometry given to the children both
 * come from it, so the two agree as long as the children's size hints stay the same.
 */
#include "Orrelin/PluginInspector/InspectorTitleRow.h"

#include <QEvent>
#include <QResizeEvent>
#include <algorithm>

namespace qel {

InspectorTitleRow::InspectorTitleRow(QWidget* heading, QWidget* actions, std::function<int()> headingWidth,
                                     QWidget* parent)
    : QWidget(parent), heading_(heading), actions_(actions), headingWidth_(std::move(headingWidth)) {
    heading_->setParent(this);
    actions_->setParent(this);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Without this flag a surrounding layout would not ask heightForWidth, and the stacked form
    // would not get its extra height.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// The same sum as in fitsWide, so sizeHint names the narrowest width that still gives the wide
// row: heading 200 and actions 120 need 200 + 28 + 12 + 120 = 360.
int InspectorTitleRow::wideWidth() const {
    return headingWidth_() + 2 * wideSpacing + minimumGap + actions_->sizeHint().width();
}

InspectorTitleRow::Frames InspectorTitleRow::frames(int width) const {
    const QSize actions = actions_->sizeHint();
    const int headingWidth = headingWidth_();
    Frames f;
    if (fitsWide(headingWidth, actions.width(), width)) {
        const int headingHeight = heading_->hasHeightForWidth() ? heading_->heightForWidth(headingWidth)
                                                                : heading_->sizeHint().height();
        f.heading = QRect(0, 0, headingWidth, headingHeight);
        f.actions = QRect(width - actions.width(), 0, actions.width(), actions.height());
        return f;
    }
    const int headingHeight =
        heading_->hasHeightForWidth() ? heading_->heightForWidth(width) : heading_->sizeHint().height();
    f.heading = QRect(0, 0, width, headingHeight);
    const int actionsWidth = std::min(actions.width(), width);
    f.actions = QRect(width - actionsWidth, headingHeight + narrowSpacing, actionsWidth, actions.height());
    return f;
}

QSize InspectorTitleRow::sizeHint() const {
    const int width = wideWidth();
    return {width, heightForWidth(width)};
}

QSize InspectorTitleRow::minimumSizeHint() const {
    // The row shrinks to the actions; the heading wraps.
    return {actions_->minimumSizeHint().width(), heightForWidth(actions_->sizeHint().width())};
}

int InspectorTitleRow::heightForWidth(int width) const {
    const Frames f = frames(width);
    // QRect::bottom() is the last pixel row inside the rectangle, so a height of 30 at y 0 gives
    // 29 and needs the 1 added.
    return std::max(f.heading.bottom(), f.actions.bottom()) + 1;
}

void InspectorTitleRow::place() {
    const Frames f = frames(width());
    heading_->setGeometry(f.heading);
    actions_->setGeometry(f.actions);
}

void InspectorTitleRow::resizeEvent(QResizeEvent* event) {
    place();
    QWidget::resizeEvent(event);
}

bool InspectorTitleRow::event(QEvent* event) {
    if (event->type() == QEvent::LayoutRequest) {
        // A child's new size hint need not change this row's own size, so a resize event may not
        // follow and the children are placed here as well.
        updateGeometry();
        place();
    }
    return QWidget::event(event);
}

} // namespace qel
