/*
 * Builds a header, a divider and a stack with one slot per tool, then switches between the slots.
 * The constructor leaves the title, symbol and button text unset, so showTool() has to run before
 * the header shows anything. showTool() also remembers the tool and query, which lets event()
 * repeat the call when the palette changes and the coloured symbols must be drawn again.
 */
#include "Orrelin/MainWindow/Workspace/WorkspaceToolPanel.h"

#include "Orrelin/MainWindow/Window/MainWindowSlot.h"
#include "Orrelin/MainWindow/Workspace/WorkspaceToolInfo.h"
#include "Orrelin/StyleKit/Localized.h"
#include "Orrelin/StyleKit/PendingFeatureNote.h"
#include "Orrelin/StyleKit/Studio.h"
#include "Orrelin/StyleKit/StudioAppearance.h"
#include "Orrelin/StyleKit/SymbolIcons.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace qel {

namespace {
// Shared by the header's fixed height and the line in paintEvent(), which must meet at the same
// place.
constexpr int headerHeight = 58;
}

WorkspaceToolPanel::WorkspaceToolPanel(std::function<void()> back, QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QWidget(this);
    header->setFixedHeight(headerHeight);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(20, 12, 20, 12);
    row->setSpacing(12);
    symbol_ = new QLabel(header);
    symbol_->setFixedSize(20, 20);
    title_ = new QLabel(header);
    title_->setFont(Studio::font(17, QFont::DemiBold));
    back_ = new QPushButton(header);
    back_->setFlat(true);
    back_->setAccessibleName(localized(QStringLiteral("Zurück zur Pluginsuche")));
    back_->setToolTip(localized(QStringLiteral("Pluginübersicht öffnen und Suche fokussieren (Ctrl+1)")));
    // The callback moves into the connection, which owns it from then on; an empty one makes the
    // click do nothing.
    connect(back_, &QPushButton::clicked, this, [back = std::move(back)] {
        if (back)
            back();
    });
    row->addWidget(symbol_);
    row->addWidget(title_);
    row->addStretch();
    row->addWidget(back_);
    column->addWidget(header);

    auto* divider = new QWidget(this);
    // Reserves the row at y = 58 in which paintEvent() draws the border line.
    divider->setObjectName(QStringLiteral("divider"));
    divider->setFixedHeight(1);
    column->addWidget(divider);

    stack_ = new QStackedWidget(this);
    // All slots are created up front and live as long as the stack, so switching tools destroys no
    // view.
    for (const auto tool : allWorkspaceTools) {
        // data() alone is enough here because rawValue() returns string literals, which end in a
        // null character.
        auto* slot = new MainWindowSlot(QString::fromUtf8(WorkspaceToolInfo::rawValue(tool).data()), stack_);
        if (tool != WorkspaceTool::settings)
            slot->setPendingText(PendingFeatureNote::tool(WorkspaceToolInfo::rawValue(tool)));
        slots_[tool] = slot;
        stack_->addWidget(slot);
    }
    column->addWidget(stack_, 1);
}

void WorkspaceToolPanel::showTool(WorkspaceTool tool, const QString& query) {
    // Everything below is drawn in the current scheme, so an earlier palette change is settled
    // too.
    stale_ = false;
    tool_ = tool;
    query_ = query;
    const auto raw = WorkspaceToolInfo::rawValue(tool);
    title_->setText(localized(QString::fromUtf8(raw.data(), static_cast<qsizetype>(raw.size()))));
    back_->setText(query.isEmpty() ? localized(QStringLiteral("Plugins suchen")) : query);
    const auto scheme = StudioAppearance::scheme(this);
    // Rendered at the screen's pixel ratio and with the colour baked in, so the pixmap does not
    // follow a later change of scheme by itself.
    symbol_->setPixmap(QPixmap::fromImage(SymbolIcons::image(WorkspaceToolInfo::symbol(tool), 20,
                                                             Studio::primaryText.resolve(scheme),
                                                             QFont::DemiBold, devicePixelRatioF())));
    back_->setIcon(SymbolIcons::icon("magnifyingglass", Studio::muted.resolve(scheme)));
    // at() throws for a tool that allWorkspaceTools does not list, since the constructor made no
    // slot for it.
    stack_->setCurrentWidget(slots_.at(tool));
}

bool WorkspaceToolPanel::event(QEvent* event) {
    // The symbols are drawn in the colours of the scheme, which arrives with the root's palette.
    // Hidden, they are drawn when the panel next shows.
    if (event->type() == QEvent::PaletteChange) {
        if (isVisible())
            showTool(tool_, query_);
        else
            stale_ = true;
    } else if (event->type() == QEvent::Show && stale_) {
        // showTool() clears the flag, so showing the panel again without another palette change
        // draws nothing anew.
        showTool(tool_, query_);
    }
    // The base class still has to see the event, as it does the normal handling of showing and
    // palette changes.
    return QWidget::event(event);
}

void WorkspaceToolPanel::paintEvent(QPaintEvent*) {
    const auto scheme = StudioAppearance::scheme(this);
    QPainter painter(this);
    painter.fillRect(rect(), Studio::canvas.resolve(scheme));
    painter.fillRect(QRect(0, headerHeight, width(), 1), Studio::border.resolve(scheme));
}

} // namespace qel
