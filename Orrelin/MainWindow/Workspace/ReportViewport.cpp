/*
 * Shows a panel built by the caller's function in a vertical scroller. A resize recomputes the
 * layout from the viewport's size, builds a new panel if the width changed, then sizes the panel
 * to the layout.
 */
#include "Orrelin/MainWindow/Workspace/ReportViewport.h"

#include <QResizeEvent>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

namespace qel {

ReportViewportLayout ReportViewportLayout::forOffered(QSizeF offered) {
    // An offer of 609 by 550 gets content 600 high and scrolls; 610 by 550 stays 550 high and does
    // not.
    const double minimum = offered.width() < 610 ? 600 : 520;
    ReportViewportLayout layout;
    layout.content = QSizeF(offered.width(), std::max(offered.height(), minimum));
    layout.scrolls = layout.content.height() > offered.height();
    return layout;
}

ReportViewport::ReportViewport(std::function<QWidget*(double)> content, QWidget* parent)
    : QScrollArea(parent), content_(std::move(content)) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // place() sizes the panel itself, so the scroll area must not.
    setWidgetResizable(false);
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    viewport()->setAutoFillBackground(false);
}

ReportViewportLayout ReportViewport::currentLayout() const {
    return ReportViewportLayout::forOffered(QSizeF(viewport()->width(), viewport()->height()));
}

void ReportViewport::place() {
    const auto layout = currentLayout();
    // A change of height alone keeps the panel. setWidget() deletes the previous one, so no
    // pointer to a panel may be kept across a change of width. If the function returns null, the
    // old panel stays and is resized.
    if (content_ && (!widget() || builtWidth_ != layout.content.width())) {
        builtWidth_ = layout.content.width();
        if (QWidget* panel = content_(builtWidth_))
            setWidget(panel);
    }
    if (QWidget* panel = widget())
        panel->resize(static_cast<int>(std::lround(layout.content.width())),
                      static_cast<int>(std::lround(layout.content.height())));
}

void ReportViewport::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    place();
}

} // namespace qel
