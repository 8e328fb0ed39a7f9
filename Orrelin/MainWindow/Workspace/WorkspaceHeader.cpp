/*
 * Paints a tool's title and a search-like back button as one custom widget, without child widgets.
 * The model supplies the texts and picks one of three layouts from measured text widths; the
 * widget measures, paints and handles the mouse. Painting, hovering and clicking all derive the
 * button's place from backRect(), so what is drawn and what reacts stay the same. The layout is
 * worked out anew on each request, so a new tool, query or width needs no cached geometry
 * refreshed.
 */
#include "Orrelin/MainWindow/Workspace/WorkspaceHeader.h"

#include "Orrelin/MainWindow/Workspace/WorkspaceToolInfo.h"
#include "Orrelin/StyleKit/Localized.h"
#include "Orrelin/StyleKit/Studio.h"
#include "Orrelin/StyleKit/StudioAppearance.h"
#include "Orrelin/StyleKit/SymbolIcons.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace qel {

namespace {

constexpr int titleSymbolSize = 20;
constexpr int titleSymbolSpacing = 8;

QFont titleFont() {
    return Studio::font(17, QFont::DemiBold);
}
QFont headlineFont() {
    return Studio::font(13, QFont::DemiBold);
}
QFont backFont() {
    return Studio::font(13);
}
QFont captionFont() {
    return Studio::font(11);
}

} // namespace

// The raw value doubles as the key for the translation. It is a view, so its length is passed
// along with its data.
QString WorkspaceHeaderModel::title() const {
    const auto raw = WorkspaceToolInfo::rawValue(tool_);
    return localized(QString::fromUtf8(raw.data(), static_cast<qsizetype>(raw.size())));
}

std::string WorkspaceHeaderModel::symbol() const {
    return std::string(WorkspaceToolInfo::symbol(tool_));
}

// Only the placeholder is translated; the user's own query is shown as typed.
QString WorkspaceHeaderModel::backText() const {
    return query_.isEmpty() ? localized(QStringLiteral("Plugins suchen")) : query_;
}

WorkspaceHeaderModel::Layout WorkspaceHeaderModel::layoutFor(double width, double titleWithSymbolWidth,
                                                             double wideBackWidth, double narrowBackWidth) {
    // Takes off both outer paddings and two spacings, 2 * 20 + 2 * 12 = 64. With a title of 200, a
    // wide button of 300 and a narrow one of 90, a header of 564 has room for 500 and gets the
    // wide button. At 563 the narrow one is chosen, down to 354, and below that the symbol goes
    // too.
    const double room = width - 2 * horizontalPadding - 2 * spacing;
    if (titleWithSymbolWidth + wideBackWidth <= room)
        return {true, true};
    if (titleWithSymbolWidth + narrowBackWidth <= room)
        return {true, false};
    // Returned without a check that it fits, so the title's rectangle has to give way when
    // painting.
    return {false, false};
}

WorkspaceHeader::WorkspaceHeader(WorkspaceTool tool, QString query, std::function<void()> back,
                                 QWidget* parent)
    : QWidget(parent), model_(tool, std::move(query)), back_(std::move(back)) {
    // Without tracking, move events arrive only while a mouse button is held, and hovering would
    // go unnoticed.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(model_.title());
    setToolTip(QString());
}

void WorkspaceHeader::setTool(WorkspaceTool tool, QString query) {
    model_ = WorkspaceHeaderModel(tool, std::move(query));
    setAccessibleName(model_.title());
    update();
}

// The two variants differ in font as well: 17 with the symbol, 13 without. The fonts must match
// those paintEvent() sets, or the chosen layout would not fit the drawn text.
double WorkspaceHeader::titleWidth(bool withSymbol) const {
    if (!withSymbol)
        return QFontMetricsF(headlineFont()).horizontalAdvance(model_.title());
    return titleSymbolSize + titleSymbolSpacing +
           QFontMetricsF(titleFont()).horizontalAdvance(model_.title());
}

// Adds up the same parts, in the same order, that paintEvent() steps through; a gap changed in one
// place must change in the other. The wide button reserves a fixed 158 for the query, so its width
// is 20 + 158 + 10 + key + 10 + 13 = 211 plus the key text, however long the query is.
double WorkspaceHeader::backWidth(bool wide) const {
    using M = WorkspaceHeaderModel;
    if (wide)
        return 2 * M::backPadding + M::queryWidth + M::backSpacing +
               QFontMetricsF(captionFont()).horizontalAdvance(M::backKey) + M::backSpacing + M::symbolSize;
    return 2 * M::backPadding + M::symbolSize + 6 +
           QFontMetricsF(backFont()).horizontalAdvance(localized(M::narrowBackText()));
}

WorkspaceHeaderModel::Layout WorkspaceHeader::currentLayout() const {
    return WorkspaceHeaderModel::layoutFor(width(), titleWidth(true), backWidth(true), backWidth(false));
}

QRect WorkspaceHeader::backRect() const {
    // Rounded up so that the integer rectangle is never narrower than the measured content.
    const int w = static_cast<int>(std::ceil(backWidth(currentLayout().wideBack)));
    return {width() - WorkspaceHeaderModel::horizontalPadding - w,
            (height() - WorkspaceHeaderModel::backHeight) / 2, w, WorkspaceHeaderModel::backHeight};
}

QSize WorkspaceHeader::sizeHint() const {
    using M = WorkspaceHeaderModel;
    // The ideal size is that of the widest layout; the height is 34 + 2 * 12 = 58.
    return {static_cast<int>(2 * M::horizontalPadding + 2 * M::spacing + titleWidth(true) + backWidth(true)),
            M::backHeight + 2 * M::verticalPadding};
}

QSize WorkspaceHeader::minimumSizeHint() const {
    // A minimum width of zero lets a parent layout squeeze the header below its ideal width, which
    // is what brings the narrower variants into use.
    return {0, sizeHint().height()};
}

void WorkspaceHeader::pressBack() {
    if (back_)
        back_();
}

void WorkspaceHeader::mousePressEvent(QMouseEvent* event) {
    // Acts on the press, not the release, and only for the left button inside the back button's
    // rectangle.
    if (event->button() == Qt::LeftButton && backRect().contains(event->position().toPoint()))
        pressBack();
}

void WorkspaceHeader::mouseMoveEvent(QMouseEvent* event) {
    const bool over = backRect().contains(event->position().toPoint());
    // Tooltip, cursor and repaint change only when the pointer crosses the button's edge, not on
    // every move.
    if (over != hovered_) {
        hovered_ = over;
        setToolTip(over ? localized(WorkspaceHeaderModel::backHelp) : QString());
        setCursor(over ? Qt::PointingHandCursor : Qt::ArrowCursor);
        update();
    }
}

void WorkspaceHeader::leaveEvent(QEvent*) {
    // Leaving the widget sends no further move event, so the highlight has to be dropped here.
    hovered_ = false;
    update();
}

void WorkspaceHeader::paintEvent(QPaintEvent*) {
    using M = WorkspaceHeaderModel;
    const auto scheme = StudioAppearance::scheme(this);
    const auto layout = currentLayout();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor text = Studio::primaryText.resolve(scheme);
    const QColor muted = Studio::muted.resolve(scheme);
    const qreal middle = height() / 2.0;

    qreal x = M::horizontalPadding;
    if (layout.titleWithSymbol) {
        SymbolIcons::paint(painter,
                           QRectF(x, middle - titleSymbolSize / 2.0, titleSymbolSize, titleSymbolSize),
                           model_.symbol(), text, QFont::DemiBold);
        x += titleSymbolSize + titleSymbolSpacing;
        painter.setFont(titleFont());
    } else {
        painter.setFont(headlineFont());
    }
    painter.setPen(text);
    const QRect back = backRect();
    // The title ends one spacing before the button. In a very narrow header that difference turns
    // negative, hence the clamp to zero.
    painter.drawText(QRectF(x, 0, std::max<qreal>(0, back.left() - M::spacing - x), height()),
                     Qt::AlignVCenter | Qt::AlignLeft, model_.title());

    // The field chrome of the style kit, compact.
    QColor fill = Studio::raised.resolve(scheme);
    if (hovered_)
        fill = fill.lighter(scheme == ColorScheme::dark ? 120 : 103);
    QPainterPath chrome;
    // Moving the outline in by half a unit centres the 1-wide pen inside the rectangle, so the
    // border is not cut at its edge.
    chrome.addRoundedRect(QRectF(back).adjusted(0.5, 0.5, -0.5, -0.5), 9, 9);
    painter.fillPath(chrome, fill);
    painter.setPen(QPen(Studio::border.resolve(scheme), 1));
    painter.drawPath(chrome);

    qreal bx = back.left() + M::backPadding;
    const qreal by = back.center().y() + 0.5;
    painter.setPen(muted);
    if (layout.wideBack) {
        painter.setFont(backFont());
        // Elided to the width that backWidth() reserves, so a long query cannot run into the key
        // hint beside it.
        const QString query =
            QFontMetricsF(backFont()).elidedText(model_.backText(), Qt::ElideRight, M::queryWidth);
        painter.drawText(QRectF(bx, back.top(), M::queryWidth, back.height()),
                         Qt::AlignVCenter | Qt::AlignLeft, query);
        bx += M::queryWidth + M::backSpacing;
        painter.setFont(captionFont());
        const qreal keyWidth = QFontMetricsF(captionFont()).horizontalAdvance(M::backKey);
        painter.drawText(QRectF(bx, back.top(), keyWidth + 1, back.height()),
                         Qt::AlignVCenter | Qt::AlignLeft, M::backKey);
        // In the wide variant the magnifier comes last, after the key hint; in the narrow one it
        // leads.
        bx += keyWidth + M::backSpacing;
        SymbolIcons::paint(painter, QRectF(bx, by - M::symbolSize / 2.0, M::symbolSize, M::symbolSize),
                           "magnifyingglass", muted, QFont::Medium);
    } else {
        SymbolIcons::paint(painter, QRectF(bx, by - M::symbolSize / 2.0, M::symbolSize, M::symbolSize),
                           "magnifyingglass", muted, QFont::Medium);
        bx += M::symbolSize + 6;
        painter.setFont(backFont());
        painter.drawText(QRectF(bx, back.top(), back.right() - bx, back.height()),
                         Qt::AlignVCenter | Qt::AlignLeft, localized(M::narrowBackText()));
    }
}

} // namespace qel
