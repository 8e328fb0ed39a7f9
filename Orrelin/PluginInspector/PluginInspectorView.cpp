/*
 * Lays the inspector out as a tab bar above one scrolling column of gallery, header and four
 * sections. Signals of the inspector and the store queue a single refresh, which rebuilds the
 * header and the installations only when their compared values differ, while the link fields stay
 * and are updated in place. Edits go back through callbacks into the inspector or the store. The
 * tab bar asks InspectorNavigation to jump; the navigation scrolls through scrollTo and hears the
 * section positions as the scroll bar moves. Labels carry colour roles, which applyColors turns
 * into colours after each refresh.
 */
#include "Orrelin/PluginInspector/PluginInspectorView.h"

#include "Orrelin/InsertFeedback/DAWInsertBanner.h"
#include "Orrelin/Maintenance/ManufacturerCollectionLink.h"
#include "Orrelin/Maintenance/Placement/PluginPlacementActions.h"
#include "Orrelin/PluginInspector/DetailBlockView.h"
#include "Orrelin/PluginInspector/DetailField.h"
#include "Orrelin/PluginInspector/DetailFieldView.h"
#include "Orrelin/PluginInspector/InspectorCategoryChips.h"
#include "Orrelin/PluginInspector/InspectorHeader.h"
#include "Orrelin/PluginInspector/InspectorTitleRow.h"
#include "Orrelin/PluginInspector/InstallationBlock.h"
#include "Orrelin/PluginInspector/LinksBlock.h"
#include "Orrelin/PluginInspector/PluginInspector.h"
#include "Orrelin/Store/InsertUnavailableSummary.h"
#include "Orrelin/Store/Store.h"
#include "Orrelin/StyleKit/CategoryBadge.h"
#include "Orrelin/StyleKit/CategoryBadges.h"
#include "Orrelin/StyleKit/FormatLabel.h"
#include "Orrelin/StyleKit/InlineSection.h"
#include "Orrelin/StyleKit/Localized.h"
#include "Orrelin/StyleKit/PendingFeatureNote.h"
#include "Orrelin/StyleKit/StarRating.h"
#include "Orrelin/StyleKit/Studio.h"
#include "Orrelin/StyleKit/StudioAppearance.h"
#include "Orrelin/StyleKit/StudioField.h"
#include "Orrelin/StyleKit/SubtypeChip.h"
#include "Orrelin/StyleKit/SymbolIcons.h"
#include "Orrelin/StyleKit/TextRoles.h"
#include "Orrelin/Support/Pasteboard.h"

#include <QAbstractButton>
#include <QDesktopServices>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <algorithm>

namespace qel {

namespace {

// Labels carry the palette entry they are drawn in; the view colours them for its scheme.
constexpr const char* roleProperty = TextRoles::property;

// Stores only the role, not a colour. The colour arrives with the next applyColors, which refresh
// runs at its end, so a label added outside a refresh keeps its default colour until then.
QLabel* label(const QString& text, const QFont& font, const char* role = "primary", bool wrap = false,
              QWidget* parent = nullptr) {
    auto* l = new QLabel(text, parent);
    l->setFont(font);
    l->setProperty(roleProperty, role);
    l->setWordWrap(wrap);
    // Ignored takes the text's own width out of the layout's reckoning, so a long text wraps in
    // the width on offer instead of widening the column.
    if (wrap)
        l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Minimum);
    return l;
}

QFont caption(QFont::Weight weight = QFont::Normal) {
    QFont font = Studio::caption();
    font.setWeight(weight);
    return font;
}

QFont callout() {
    return Studio::font(12);
}

// Unknown and missing names fall through to the primary text colour, so a mistyped role shows as
// ordinary text. "divider" is not known here, because applyColors treats those lines separately.
AdaptiveColor colorOf(const QVariant& role) {
    const QString name = role.toString();
    if (name == QLatin1String("muted"))
        return Studio::muted;
    if (name == QLatin1String("accent"))
        return Studio::accent;
    if (name == QLatin1String("orange"))
        return Studio::brandOrange;
    return Studio::primaryText;
}

// A system symbol drawn in the colour of its role.
class SymbolView : public QWidget {
public:
    SymbolView(std::string symbol, const char* role, qreal size, QWidget* parent = nullptr)
        : QWidget(parent), symbol_(std::move(symbol)), role_(role), size_(size) {
        // The box is 2 points larger than the symbol's size both ways: size 12 gives a fixed
        // square of 14.
        setFixedSize(static_cast<int>(size + 2), static_cast<int>(size + 2));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The scheme is looked up while painting, so a symbol needs no pass of applyColors to
        // follow a change between light and dark.
        SymbolIcons::paint(painter, QRectF(rect()), symbol_,
                           colorOf(role_).resolve(StudioAppearance::scheme(this)), QFont::DemiBold);
    }

private:
    std::string symbol_;
    // Kept as a bare pointer, so the text must outlive the widget; the callers here pass string
    // literals.
    const char* role_;
    qreal size_;
};

// A borderless link-style button: its title in caption or callout type, in the accent colour.
class LinkButton : public QAbstractButton {
public:
    LinkButton(const QString& title, const QFont& font, std::function<void()> action,
               QWidget* parent = nullptr)
        : QAbstractButton(parent) {
        setText(title);
        setFont(font);
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(title);
        // An empty function is accepted, and a click then does nothing.
        connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] {
            if (action)
                action();
        });
    }
    QSize sizeHint() const override {
        // QAbstractButton has no size of its own for a text, so it is measured here, with 2 points
        // spare in width and 4 in height.
        return QFontMetrics(font()).size(Qt::TextSingleLine, text()) + QSize(2, 4);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QFont shown = font();
        // The underline is set on a copy of the font for this one paint. Setting it on the
        // widget's own font would trigger another font change and repaint from within painting.
        // The enter and leave handlers below ask for the repaint that makes the line come and go
        // with the pointer.
        shown.setUnderline(underMouse());
        painter.setFont(shown);
        painter.setPen(Studio::accent.resolve(StudioAppearance::scheme(this)));
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, text());
    }
    void enterEvent(QEnterEvent*) override { update(); }
    void leaveEvent(QEvent*) override { update(); }
};

// A small button on the raised fill, as the inspector's secondary buttons are drawn.
class SmallButton : public QPushButton {
public:
    SmallButton(const QString& title, QWidget* parent = nullptr) : QPushButton(title, parent) {
        setFont(caption(QFont::Medium));
        setCursor(Qt::PointingHandCursor);
        setFlat(true);
    }
    QSize sizeHint() const override {
        // The text is drawn centred, so this leaves 10 points on either side of it and 5 above and
        // below for the rounded shape.
        return QFontMetrics(font()).size(Qt::TextSingleLine, text()) + QSize(20, 10);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const ColorScheme scheme = StudioAppearance::scheme(this);
        QPainterPath shape;
        // Moved in by half a point on each edge, so the 1-point border lies wholly inside the
        // widget; drawn on the edge itself, its outer half would be cut off.
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        // This paint replaces the style's own, including its pressed look, so the fill changes
        // here while the button is held down.
        painter.fillPath(shape, Studio::raised.resolve(scheme, isDown() ? 0.6 : 1.0));
        painter.strokePath(shape, QPen(Studio::border.resolve(scheme), 1));
        painter.setPen(isEnabled() ? Studio::primaryText.resolve(scheme)
                                   : Studio::muted.resolve(scheme, 0.6));
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
};

// A borderless menu: its title in caption type and a small chevron; the menu stays the caller's.
class MenuButton : public QToolButton {
public:
    MenuButton(const QString& title, QWidget* parent = nullptr) : QToolButton(parent) {
        setText(title);
        setAccessibleName(title);
        setFont(caption(QFont::Medium));
        // A press opens the menu straight away; the button has no action of its own beside it.
        setPopupMode(QToolButton::InstantPopup);
        setCursor(Qt::PointingHandCursor);
        // The menu is a child of the button, so it goes when clear() removes the button. Callers
        // fill it through menu().
        setMenu(new QMenu(this));
    }
    QSize sizeHint() const override {
        return QFontMetrics(font()).size(Qt::TextSingleLine, text()) + QSize(22, 8);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const ColorScheme scheme = StudioAppearance::scheme(this);
        const QColor ink = isEnabled() ? Studio::accent.resolve(scheme) : Studio::muted.resolve(scheme, 0.5);
        painter.setPen(ink);
        // The text ends 14 points before the right edge. The chevron starts 12 before it and is 8
        // wide, which leaves a gap of 2 after the text and 4 at the edge. The 22 points in
        // sizeHint are these 14 plus 8 spare.
        painter.drawText(rect().adjusted(0, 0, -14, 0), Qt::AlignLeft | Qt::AlignVCenter, text());
        SymbolIcons::paint(painter, QRectF(width() - 12, height() / 2.0 - 4, 8, 8), "chevron.down", ink,
                           QFont::DemiBold);
    }
};

// The installations block lies on the surface colour, inset by 16 points.
class SurfaceView : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // Paints only the rounded ground. The inset comes from the margins of the layout that the
    // inspector view puts on this widget.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 12, 12);
        painter.fillPath(shape, Studio::surface.resolve(StudioAppearance::scheme(this)));
    }
};

// One cell of the category grid: the category's badge, active when assigned.
class CategoryCellButton : public QAbstractButton {
public:
    CategoryCellButton(const LinksBlock::CategoryCell& cell, QWidget* parent) : QAbstractButton(parent) {
        setCursor(Qt::PointingHandCursor);
        setCell(cell);
    }
    // Called by the constructor and then by every refresh of the links. The button itself stays,
    // and so does its click handler, which captured the category's name when the grid was built; a
    // button must therefore keep the same category for life.
    void setCell(const LinksBlock::CategoryCell& cell) {
        cell_ = cell;
        setAccessibleName(QString::fromStdString(cell.title));
        setAccessibleDescription(localized(cell.accessibilityValue));
        setChecked(cell.active);
        update();
    }
    const LinksBlock::CategoryCell& cell() const { return cell_; }
    QSize sizeHint() const override {
        // A short name still takes 102 points, which evens out the grid's columns. The 2 extra
        // points are one on each side of the badge and match its origin at (1, 1) in paintEvent.
        const QSizeF size = CategoryBadge(cell_.name, false, cell_.active, false).size();
        return QSize(std::max(102, static_cast<int>(size.width()) + 2), static_cast<int>(size.height()) + 2);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        CategoryBadge(cell_.name, false, cell_.active, false)
            .paint(painter, QPointF(1, 1), StudioAppearance::scheme(this));
    }

private:
    LinksBlock::CategoryCell cell_;
};

} // namespace

// The order of building matters. The tab bar takes a reference to the navigation, so the
// navigation comes first, and its scroll callback uses scroll_, so it must not be called before
// the scroll area exists. refresh comes last because it fills widgets that everything above has
// created.
PluginInspectorView::PluginInspectorView(Store& store, PluginInspector& inspector, PluginInspectorSlots parts,
                                         bool reduceMotion, QWidget* parent)
    : QWidget(parent), store_(store), inspector_(inspector), slots_(std::move(parts)) {
    // Empty slots get a default here, so the rest of the class calls openAddress and reveal
    // without checking them.
    if (!slots_.openAddress)
        slots_.openAddress = [](const std::string& url) {
            QDesktopServices::openUrl(QUrl(QString::fromStdString(url)));
        };
    if (!slots_.reveal)
        slots_.reveal = [](const std::string& path) {
            // Opens the folder that holds the installation, not the installation itself: for
            // "/a/b/c.vst3" that is "/a/b".
            QDesktopServices::openUrl(
                QUrl::fromLocalFile(QFileInfo(QString::fromStdString(path)).absolutePath()));
        };
    navigation_ = std::make_unique<InspectorNavigation>(
        inspector_,
        [this](const std::string& anchor, std::chrono::milliseconds animation) {
            scrollTo(anchor, animation);
        },
        slots_.dropVaultUnlock, reduceMotion);

    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->setSpacing(0);
    tabBar_ = new InspectorTabBar(inspector_, *navigation_, this);
    frame->addWidget(tabBar_);
    auto* divider = new QWidget(this);
    divider->setFixedHeight(1);
    divider->setProperty(roleProperty, "divider");
    frame->addWidget(divider);

    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    // With no horizontal bar, the content has to fit the width. The vertical bar always shows, so
    // the viewport keeps its width when blocks grow or shrink and the texts do not wrap anew
    // because a bar came or went.
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    content_ = new QWidget;
    content_->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // 1. The gallery, at the very top.
    column->addWidget(slots_.gallery ? slots_.gallery : new QWidget);

    // 2. The header.
    header_ = new QWidget;
    // Only what is inside this layout is replaced by rebuildHeader. The header widget itself
    // stays, so its place in the scrolling column never changes.
    headerColumn_ = new QVBoxLayout(header_);
    headerColumn_->setContentsMargins(22, 22, 22, 22);
    headerColumn_->setSpacing(12);
    column->addWidget(header_);

    // 3.-6. The sections.
    installations_ = new SurfaceView;
    installationsColumn_ = new QVBoxLayout(installations_);
    installationsColumn_->setContentsMargins(16, 16, 16, 16);
    installationsColumn_->setSpacing(InlineSection::spacing);
    // Indexed by each section's index, so the order here must match InspectorSections. The
    // catalogue and the credentials fall back to a note when the caller gives no widget.
    // buildLinks runs at this point and sets the notes editor, the fields and the category cells
    // that refreshLinks needs.
    QWidget* contents[4] = {
        installations_,
        slots_.catalogue ? slots_.catalogue : new PendingFeatureNote(PendingFeatureNote::catalogue()),
        buildLinks(),
        slots_.credentials ? slots_.credentials : new PendingFeatureNote(PendingFeatureNote::credentials())};
    for (const InspectorSection& entry : InspectorSections::all) {
        auto* section = new QWidget;
        // The anchor doubles as the object name, which is how anchorOffset finds the section to
        // scroll to.
        section->setObjectName(QString::fromStdString(InspectorSections::anchor(entry.index)));
        auto* outer = new QVBoxLayout(section);
        // The first section adds no space above, since the header already ends with a margin of
        // 22. The others start 32 below the one before, and the last leaves 24 at the bottom.
        outer->setContentsMargins(22, entry.index == 0 ? 0 : 32, 22, entry.index == 3 ? 24 : 0);
        outer->setSpacing(16);
        outer->addWidget(label(localized(entry.title), Studio::font(20, QFont::DemiBold)));
        outer->addWidget(contents[entry.index]);
        outer->addStretch(1);
        // A scroll bar ends where the content ends, so a short last section would stop well below
        // the top of the viewport. The extra height gives a jump to it more room to scroll.
        if (entry.index == 3)
            section->setMinimumHeight(static_cast<int>(
                InspectorSections::lastSectionMinimumHeight(inspector_.inputs().maximumGalleryHeight)));
        sections_[static_cast<std::size_t>(entry.index)] = section;
        column->addWidget(section);
    }
    column->addStretch(1);
    // The sections take the width the inspector has, never more: a row that needs more is
    // squeezed inside its section instead of pushing the whole inspector, the header and its
    // insert feedback with it, past the window's edge.
    content_->setSizePolicy(QSizePolicy::Ignored, content_->sizePolicy().verticalPolicy());
    scroll_->setWidget(content_);
    frame->addWidget(scroll_, 1);

    // Fires for scrolling by hand and for each step of scrollTo's animation alike, so the
    // navigation hears about both.
    connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { navigation_->positionsChanged(sectionPositions()); });
    connect(&inspector_, &PluginInspector::changed, this, &PluginInspectorView::scheduleRefresh);
    // What the header, the installations and the links show: the library, the busy gate's parts,
    // the product overview under way and Pro Tools' host data. Nothing else redraws them.
    const auto follow = [this](auto* area, auto signal) {
        // Generic in sender and signal, because each part of the store is a class of its own. They
        // all end in the same queued refresh, so it does not matter how many of them fire for one
        // change.
        connect(area, signal, this, &PluginInspectorView::scheduleRefresh);
    };
    follow(&store_.document(), &LibraryDocument::libraryChanged);
    follow(&store_.scans(), &ScanCoordination::scanningChanged);
    follow(&store_.busy(), &BusyStates::placementBusyChanged);
    follow(&store_.busy(), &BusyStates::importingProToolsCategoriesChanged);
    follow(&store_.captures(), &Captures::auBatchRunningChanged);
    follow(&store_.captures(), &Captures::capturingPluginIDChanged);
    follow(&store_.research(), &Research::lookingUpChanged);
    follow(&store_.research(), &Research::overviewPluginIDsChanged);
    follow(&store_.hosts(), &HostData::hostLayoutsChanged);
    follow(&store_.hosts(), &HostData::hostDSPChanged);
    // Run directly instead of queued, so the view has its content and colours before it is first
    // shown.
    refresh();
}

PluginInspectorView::~PluginInspectorView() = default;

// This and the three accessors below reach through field views that buildLinks creates once, so
// the pointers they return stay the same across refreshes.
QLineEdit* PluginInspectorView::tagsField() const {
    return tags_->edit();
}
QLineEdit* PluginInspectorView::websiteField() const {
    return website_->edit();
}
QLineEdit* PluginInspectorView::updateField() const {
    return update_->edit();
}
QLineEdit* PluginInspectorView::licenseField() const {
    return license_->edit();
}

// The cast holds because buildLinks puts only CategoryCellButton objects into cells_. An unknown
// name gives null.
QWidget* PluginInspectorView::categoryCell(const std::string& name) const {
    for (QWidget* cell : cells_)
        if (static_cast<CategoryCellButton*>(cell)->cell().name == name)
            return cell;
    return nullptr;
}

InspectorSectionPositions::Value PluginInspectorView::sectionPositions() const {
    InspectorSectionPositions::Value positions;
    const int offset = scroll_->verticalScrollBar()->value();
    for (const InspectorSection& entry : InspectorSections::all) {
        const QWidget* section = sections_[static_cast<std::size_t>(entry.index)];
        // A section's y counts from the top of the content; less the scroll offset it counts from
        // the top of the viewport. A section at 900 lies at 50 when scrolled to 850 and at -50
        // when scrolled to 950.
        InspectorSectionPositions::reduce(positions,
                                          {{entry.index, static_cast<double>(section->y() - offset)}});
    }
    return positions;
}

// The top anchor belongs to no section and means the very start of the content, gallery included.
// An unknown anchor gives -1, which no section's offset can be confused with and which scrollTo
// ignores.
int PluginInspectorView::anchorOffset(const std::string& anchor) const {
    if (anchor == InspectorSections::topAnchor)
        return 0;
    for (QWidget* section : sections_)
        if (section->objectName() == QString::fromStdString(anchor))
            return section->y();
    return -1;
}

bool PluginInspectorView::scrolling() const {
    return animation_ && animation_->state() == QAbstractAnimation::Running;
}

void PluginInspectorView::scrollTo(const std::string& anchor, std::chrono::milliseconds animation) {
    const int target = anchorOffset(anchor);
    if (target < 0)
        return;
    QScrollBar* bar = scroll_->verticalScrollBar();
    // A scroll still under way is stopped first; otherwise both animations would set the bar in
    // turn and it would jump between their values.
    if (animation_)
        animation_->stop();
    if (animation.count() == 0) {
        // The bar limits the value to its range, so a target past the last possible position ends
        // at the bottom.
        bar->setValue(target);
        return;
    }
    animation_ = new QVariantAnimation(this);
    // Starts from where the bar is now, so a jump that interrupts another carries on from the
    // point it had reached.
    animation_->setStartValue(bar->value());
    animation_->setEndValue(target);
    animation_->setDuration(static_cast<int>(animation.count()));
    animation_->setEasingCurve(QEasingCurve::OutCubic);
    // The bar is the context object of the connection, so no step reaches it once it is gone.
    connect(animation_, &QVariantAnimation::valueChanged, bar,
            [bar](const QVariant& value) { bar->setValue(value.toInt()); });
    animation_->start(QAbstractAnimation::DeleteWhenStopped);
}

// Comes each time the view is shown, not just the first time, so opened() is called again after
// the view was hidden.
void PluginInspectorView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // After the first layout pass, like the yield before the initial scroll.
    QMetaObject::invokeMethod(
        this, [this] { navigation_->opened(); }, Qt::QueuedConnection);
}

void PluginInspectorView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // applyColors sets palettes on children only, never on this widget, so it does not bring this
    // event about again.
    if (event->type() == QEvent::PaletteChange)
        applyColors();
}

void PluginInspectorView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Studio::canvas.resolve(StudioAppearance::scheme(this)));
}

// Reads scroll_, content_ and notes_, so it must not run before the constructor has built them.
// Label roles are resolved anew on each call, which makes it right both for a changed scheme and
// for labels that a rebuild has just added.
void PluginInspectorView::applyColors() {
    const ColorScheme scheme = StudioAppearance::scheme(this);
    for (QLabel* l : findChildren<QLabel*>()) {
        const QVariant role = l->property(roleProperty);
        // Labels without a role, such as those inside widgets the caller supplied, keep the
        // palette they have.
        if (!role.isValid())
            continue;
        QPalette palette = l->palette();
        palette.setColor(QPalette::WindowText, colorOf(role).resolve(scheme));
        l->setPalette(palette);
    }
    for (QWidget* w : findChildren<QWidget*>())
        if (w->property(roleProperty).toString() == QLatin1String("divider")) {
            // A plain QWidget shows its palette's Window colour only when it fills its background
            // itself.
            w->setAutoFillBackground(true);
            QPalette palette = w->palette();
            palette.setColor(QPalette::Window, Studio::muted.resolve(scheme, 0.25));
            w->setPalette(palette);
        }
    // The viewport fills its own background, so the canvas this widget paints does not show
    // through it; it needs the same colour in its palette.
    QPalette canvas = scroll_->viewport()->palette();
    canvas.setColor(QPalette::Window, Studio::canvas.resolve(scheme));
    scroll_->viewport()->setPalette(canvas);
    content_->setPalette(canvas);
    QPalette editor = notes_->palette();
    // The editor draws with Base and Text, not with the Window and WindowText entries that the
    // labels and grounds use.
    editor.setColor(QPalette::Base, Studio::canvas.resolve(scheme));
    editor.setColor(QPalette::Text, Studio::primaryText.resolve(scheme));
    notes_->setPalette(editor);
    update();
}

void PluginInspectorView::scheduleRefresh() {
    // True from the first signal until the refresh starts, so a burst of ten signals before the
    // event loop runs again leads to one refresh.
    if (std::exchange(refreshPending_, true))
        return;
    // Menus and buttons of the rebuilt blocks may be the ones that asked for the change.
    QMetaObject::invokeMethod(
        this, [this] { refresh(); }, Qt::QueuedConnection);
}

void PluginInspectorView::refresh() {
    // Cleared before the work, so a change that arises during the rebuild queues another refresh
    // instead of being swallowed.
    refreshPending_ = false;
    rebuildHeader();
    rebuildInstallations();
    refreshLinks();
    tabBar_->update();
    // Has to come after the rebuilds: labels they create carry only a role until this runs.
    applyColors();
}

namespace {

// Empties a layout and everything nested in it, but keeps the layout itself for refilling.
void clear(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // deleteLater waits for the event loop, so the widget is hidden at once; otherwise the
            // old and the new content would lie over each other until then. Deleting it directly
            // would be wrong for a button or menu whose handler is still running.
            widget->hide();
            widget->deleteLater();
        } else if (QLayout* inner = item->layout()) {
            // Widgets in a nested layout belong to the surrounding widget, not to that layout, so
            // deleting the layout alone would leave them standing.
            clear(inner);
        }
        // takeAt hands the item over to the caller. For a nested layout the item is the layout
        // itself, so this deletes it too, after its content has been cleared above.
        delete item;
    }
}

// Returned without a parent; the caller must add it to a layout or set it on a widget, which then
// owns it. The margins are zero explicitly because a layout set directly on a widget, like the one
// for the primary actions, would otherwise take the style's margins.
QHBoxLayout* row(int spacing) {
    auto* r = new QHBoxLayout;
    r->setSpacing(spacing);
    r->setContentsMargins(0, 0, 0, 0);
    return r;
}

} // namespace

// Keeps the button's enabled state and tooltip in step with the insert controller for as long as
// the button lives. The same function runs once now and then whenever the controller notifies its
// observers, so the first state and later ones follow one rule.
void PluginInspectorView::followInsertAvailability(QPushButton* button, const Plugin& plugin) {
    InsertController& controller = store_.dawInsertion();
    Store* store = &store_;
    // A notification can still arrive when the button has been deleted. The guarded pointer is
    // null by then, and the update returns before it touches anything.
    QPointer<QPushButton> shown(button);
    auto update = [shown, store, plugin] {
        if (!shown)
            return;
        const InsertController& insertion = store->dawInsertion();
        const auto categories = [store](const Plugin& p) { return store->queries().categories(p); };
        const auto targets = insertion.fittingTargets({plugin}, categories);
        // While an insert is under way the button is disabled although targets exist; the tooltip
        // still names the target then.
        shown->setEnabled(!targets.empty() && !insertion.progress().busy);
        // There are three cases: without a fitting target the tooltip gives the reason, with a
        // target chosen automatically it names that one, and with several but no automatic choice
        // it asks the user to switch to the one that is meant.
        if (targets.empty()) {
            shown->setToolTip(
                QString::fromStdString(insertUnavailableSummary(insertion, {plugin}, categories)));
        } else if (auto target = insertion.automaticTarget(targets)) {
            shown->setToolTip(QStringLiteral("In ") + QString::fromStdString(daw::title(*target)) +
                              QStringLiteral(" einsetzen. ") +
                              QString::fromStdString(daw::insertPlacementHint(*target)));
        } else {
            shown->setToolTip(QStringLiteral("Mehrere DAWs sind offen. Wechsle kurz in die Ziel-DAW."));
        }
    };
    update();
    const std::size_t observation = controller.observe(update);
    // Each rebuild of the header makes a new insert button and a new observer. Without this, the
    // observers of the deleted buttons would pile up in the controller.
    connect(button, &QObject::destroyed, this,
            [&controller, observation] { controller.unobserve(observation); });
}

void PluginInspectorView::rebuildHeader() {
    InspectorHeader header = InspectorHeader::of(store_, inspector_);
    // An equal header keeps all its widgets, and with them an open menu or selected text. It also
    // means that whatever is drawn below has to be part of InspectorHeader's comparison; a value
    // read from elsewhere would not show its changes.
    if (shownHeader_ == header)
        return;
    shownHeader_ = header;
    clear(headerColumn_);
    // The handlers below outlive this function, so they capture this plug-in and the store's
    // address by value, not references to locals.
    const Plugin plugin = inspector_.plugin();

    // Title row: the heading and the primary actions.
    auto* headingBody = new QWidget;
    headingBody->setObjectName(QStringLiteral("heading"));
    auto* heading = new QVBoxLayout(headingBody);
    heading->setContentsMargins(0, 0, 0, 0);
    heading->setSpacing(6);
    QLabel* name = label(QString::fromStdString(header.heading.name), Studio::font(26, QFont::Bold));
    name->setTextInteractionFlags(Qt::TextSelectableByMouse);
    name->setObjectName(QStringLiteral("heading-name"));
    // A name wider than the inspector wraps once the actions have gone below it.
    name->setWordWrap(true);
    heading->addWidget(name);
    auto* makerRowBody = new QWidget;
    auto* makerRow = row(12);
    makerRowBody->setLayout(makerRow);
    makerRow->addWidget(new ManufacturerCollectionLink(QString::fromStdString(header.heading.manufacturer),
                                                       inspector_.inputs().browseManufacturer));
    Store* store = &store_;
    // The click only hands the new rating to the store. What the stars show comes from the header
    // value, so a rebuild has to bring the stored rating back here.
    auto* stars = new StarRatingWidget(StarRating(header.heading.rating, 13, true, [store, plugin](int n) {
        InspectorHeading::setRating(*store, plugin, n);
    }));
    stars->setEnabled(header.heading.ratingEditable);
    stars->setObjectName(QStringLiteral("rating"));
    makerRow->addWidget(stars);
    makerRow->addStretch(1);
    heading->addWidget(makerRowBody);
    auto* actionsBody = new QWidget;
    actionsBody->setObjectName(QStringLiteral("primary-actions"));
    auto* actions = row(8);
    actionsBody->setLayout(actions);
    auto* favorite = new SmallButton(header.favorite ? localized("Favorit") : localized("Als Favorit"));
    favorite->setObjectName(QStringLiteral("favorite"));
    connect(favorite, &QPushButton::clicked, this,
            [store, plugin] { InspectorHeader::toggleFavorite(*store, plugin); });
    // Aligned to the top, so the buttons keep to the first line when a long name beside them
    // wraps.
    actions->addWidget(favorite, 0, Qt::AlignTop);
    auto* copy = new SmallButton(localized("Namen kopieren"));
    connect(copy, &QPushButton::clicked, this, [store, plugin] {
        SystemPasteboard pasteboard;
        store->copyName(plugin.name, pasteboard);
    });
    actions->addWidget(copy, 0, Qt::AlignTop);
    // The same flag decides about the button here and about the feedback row further down, so the
    // two appear together or not at all.
    if (header.allowsInsertion) {
        auto* insert = new SmallButton(localized("Einsetzen"));
        insert->setObjectName(QStringLiteral("insert"));
        connect(insert, &QPushButton::clicked, this, [store, plugin] {
            // As the card's insert: the same availability, the same refusal.
            if (auto reason = store->insertBlockedReason()) {
                store->notices().setStatus(*reason);
                return;
            }
            store->dawInsertion().insertFromArtwork(
                {plugin}, [store](const Plugin& shown) { return store->queries().categories(shown); });
        });
        followInsertAvailability(insert, plugin);
        actions->addWidget(insert, 0, Qt::AlignTop);
    }
    // The function tells the title row how wide the heading would like to be. It uses two raw
    // pointers, which stay valid because both widgets sit inside headingBody, which is handed to
    // the same row.
    auto* titleRow = new InspectorTitleRow(headingBody, actionsBody, [name, makerRowBody] {
        // The label lays its text out with its own metrics: a little room keeps it on one line.
        const QFontMetrics metrics(name->font());
        // The wider of the name on one line and the maker row. A text's advance and its bounding
        // box can differ where letters overhang, so the larger counts: a name of 300 asks for 304,
        // and a maker row of 250 beside it changes nothing.
        return std::max(
            std::max(metrics.horizontalAdvance(name->text()), metrics.boundingRect(name->text()).width()) + 4,
            makerRowBody->sizeHint().width());
    });
    titleRow->setObjectName(QStringLiteral("title-row"));
    headerColumn_->addWidget(titleRow);
    // Where a one-click insert would go, and the insert message about this plug-in: a row of its
    // own across the inspector, growing with its text.
    if (header.allowsInsertion)
        headerColumn_->addWidget(
            new PluginInsertFeedback(store_.dawInsertion(), plugin, [store](const Plugin& shown) {
                return store->queries().categories(shown);
            }));

    // Categories and formats.
    auto* categories = row(10);
    const auto browse = inspector_.inputs().browseCategory;
    // Every category shows: the badges take further lines when the inspector is narrow.
    categories->addWidget(new InspectorCategoryChips(header.categories, browse), 1);
    // The badges take the stretch, so the formats keep their own width and stay level with the
    // first line of badges.
    for (const std::string& format : header.formats)
        categories->addWidget(new FormatLabel(QString::fromStdString(format)), 0, Qt::AlignTop);
    headerColumn_->addLayout(categories);

    if (!header.subtypes.empty()) {
        auto* chips = row(6);
        for (const PluginSubtype type : header.subtypes) {
            // The enumerator's number goes into the chip as its first value, so it depends on the
            // order in which the subtypes are declared.
            const auto place = static_cast<std::size_t>(type);
            chips->addWidget(
                new SubtypeChipWidget(SubtypeChip({place, QString::fromStdString(subtype::title(type)),
                                                   subtype::facet(type) == subtype::Facet::circuit,
                                                   QString::fromStdString(subtype::explanation(type))},
                                                  false)));
        }
        chips->addStretch(1);
        headerColumn_->addLayout(chips);
    }

    // Management.
    auto* management = row(8);
    management->setObjectName(QStringLiteral("management"));
    // Used by two of the branches below with the title from the header. The entries are filled
    // once, while the header is being built.
    auto placementMenu = [store, plugin](const std::string& title) {
        auto* menu = new MenuButton(QString::fromStdString(title));
        menu->setObjectName(QStringLiteral("placement"));
        PluginPlacementActions::fillEntries(*menu->menu(), *store, {plugin});
        return menu;
    };
    // One of three sets of controls: activate gets the placement menu alone, reveal puts a button
    // in front of it, and everything else gets the slot menu, when there is one, and the manage
    // menu.
    if (header.management == InspectorHeader::Management::activate) {
        management->addWidget(placementMenu(header.placementLabel));
    } else if (header.management == InspectorHeader::Management::reveal) {
        auto* reveal = new SmallButton(localized(header.revealTitle.c_str()));
        reveal->setObjectName(QStringLiteral("reveal"));
        connect(reveal, &QPushButton::clicked, this,
                [store, plugin] { InspectorHeader::reveal(*store, plugin); });
        management->addWidget(reveal);
        management->addWidget(placementMenu(header.placementLabel));
    } else {
        auto* column = new QVBoxLayout;
        column->setSpacing(8);
        if (slots_.insertFeedback)
            column->addWidget(slots_.insertFeedback);
        if (header.slotMenu) {
            auto* slotMenu = new MenuButton(localized(ProToolsSlotMenu::title));
            slotMenu->setObjectName(QStringLiteral("slot-menu"));
            slotMenu->setEnabled(header.slotMenu->enabled);
            // A copy for the menu's handlers, since the header is a local value and is gone when
            // an entry is chosen.
            const auto categoriesOfPlugin = header.categories;
            for (const auto& item : header.slotMenu->items)
                slotMenu->menu()->addAction(QString::fromStdString(item.title), this,
                                            [store, plugin, categoriesOfPlugin, slot = item.slot] {
                                                ProToolsSlotMenu::choose(*store, plugin, categoriesOfPlugin,
                                                                         slot);
                                            });
            column->addWidget(slotMenu, 0, Qt::AlignLeft);
        }
        auto* manage = new MenuButton(localized(PluginManageMenu::title));
        manage->setObjectName(QStringLiteral("manage-menu"));
        QMenu* menu = manage->menu();
        menu->addAction(localized(PluginManageMenu::hideTitle), this,
                        [store, plugin] { PluginManageMenu::hideInLibrary(*store, plugin); });
        PluginPlacementActions::fill(*menu, *store, {plugin}, PluginManageMenu::placementLabel);
        menu->addSeparator();
        QMenu* refreshMenu = menu->addMenu(localized(PluginManageMenu::refreshTitle));
        // manageMenu is read here without a check, so InspectorHeader must fill it whenever the
        // management is neither activate nor reveal.
        refreshMenu->setEnabled(header.manageMenu->refreshEnabled);
        // Copied out of the inputs for the two handlers. The caller may leave it empty, so they
        // test it when clicked; the entries show either way, depending only on the header's flags.
        const auto retake = inspector_.inputs().retakeArtwork;
        if (header.manageMenu->retakePlugins)
            refreshMenu->addAction(localized(PluginManageMenu::retakePluginsTitle), this, [retake, plugin] {
                if (retake)
                    retake(ScanMode::plugins, {plugin.id});
            });
        if (header.manageMenu->retakeAAX)
            refreshMenu->addAction(localized(PluginManageMenu::retakeAAXTitle), this, [retake, plugin] {
                if (retake)
                    retake(ScanMode::aax, {plugin.id});
            });
        refreshMenu->addAction(localized(PluginManageMenu::makerImagesTitle), this,
                               [store, plugin] { PluginManageMenu::reloadMakerImages(*store, plugin); });
        if (header.manageMenu->captureAU) {
            // The single capture of this plug-in's interface, in its own window.
            QAction* capture = menu->addAction(localized(PluginManageMenu::captureTitle), this,
                                               [store, plugin] { store->openCaptureWindow(plugin); });
            capture->setObjectName(QStringLiteral("capture-au"));
            capture->setEnabled(header.manageMenu->captureEnabled);
        }
        column->addWidget(manage, 0, Qt::AlignLeft);
        management->addLayout(column);
    }
    management->addStretch(1);
    headerColumn_->addLayout(management);

    const auto open = slots_.openAddress;
    // The address is copied into the handler because the header is local. open can be called
    // unchecked, since the constructor has given it a default.
    auto link = [open](const InspectorHeader::Link& l, const QFont& font) {
        return new LinkButton(localized(l.title.c_str()), font, [open, url = l.url] { open(url); });
    };
    if (header.profile) {
        auto* profile = new QVBoxLayout;
        profile->setSpacing(5);
        profile->addWidget(label(QString::fromStdString(header.profile->text), callout(), "primary", true));
        profile->addWidget(link(header.profile->link, Studio::caption()));
        headerColumn_->addLayout(profile);
    }

    // At most one form is drawn. The summary's link is optional and tested, while the maker link
    // is read without a test, so the header must set it together with that case.
    switch (header.description) {
    case InspectorHeader::Description::summary: {
        QLabel* summary = label(QString::fromStdString(header.summary), Studio::font(15), "primary", true);
        summary->setObjectName(QStringLiteral("summary"));
        // Keeps the lines from growing too long to read when the inspector is wide; below 740 the
        // text follows the inspector's width.
        summary->setMaximumWidth(740);
        summary->setTextInteractionFlags(Qt::TextSelectableByMouse);
        summary->setContentsMargins(0, 7, 0, 0);
        headerColumn_->addWidget(summary);
        if (header.summaryLink)
            headerColumn_->addWidget(link(*header.summaryLink, Studio::caption()), 0, Qt::AlignLeft);
        break;
    }
    case InspectorHeader::Description::loading: {
        auto* loading = row(8);
        loading->addWidget(new SymbolView("hourglass", "muted", 12));
        loading->addWidget(label(localized(InspectorHeader::loadingText), callout(), "muted"));
        loading->addStretch(1);
        headerColumn_->addLayout(loading);
        break;
    }
    case InspectorHeader::Description::makerLink:
        headerColumn_->addWidget(link(*header.makerLink, callout()), 0, Qt::AlignLeft);
        break;
    case InspectorHeader::Description::none:
        break;
    }

    // At most one kind of price line is drawn, again chosen by the header and not worked out from
    // the values here.
    switch (header.priceLine) {
    case InspectorHeader::PriceLine::partOf: {
        auto* partOf = row(6);
        partOf->addWidget(new SymbolView("checkmark.seal", "accent", 12));
        partOf->addWidget(label(QString::fromStdString(header.priceText), callout(), "accent"));
        partOf->addStretch(1);
        headerColumn_->addLayout(partOf);
        break;
    }
    // Both cases share one row: the price text always shows, followed by a link and a detail only
    // where the header has them.
    case InspectorHeader::PriceLine::free:
    case InspectorHeader::PriceLine::quote: {
        auto* price = row(10);
        price->addWidget(
            label(localized(header.priceText.c_str()), Studio::font(17, QFont::DemiBold), "accent"));
        if (header.priceLink)
            price->addWidget(link(*header.priceLink, Studio::caption()));
        if (!header.priceDetail.empty())
            price->addWidget(label(QString::fromStdString(header.priceDetail), Studio::caption(), "muted"));
        price->addStretch(1);
        headerColumn_->addLayout(price);
        break;
    }
    case InspectorHeader::PriceLine::collection:
        // The link is read without a test, so a collection line needs a header whose priceLink is
        // set. In the row above it may be missing.
        headerColumn_->addWidget(link(*header.priceLink, callout()), 0, Qt::AlignLeft);
        break;
    case InspectorHeader::PriceLine::none:
        break;
    }
}

void PluginInspectorView::rebuildInstallations() {
    const Plugin plugin = inspector_.plugin();
    InstallationBlock block = InstallationBlock::of(store_, plugin);
    // As in the header, an equal block keeps its widgets, which here also keeps opened details
    // open. Anything drawn below must therefore take part in the block's comparison.
    if (shownInstallations_ == block)
        return;
    shownInstallations_ = block;
    clear(installationsColumn_);
    Store* store = &store_;

    auto* heading = row(6);
    heading->addWidget(new SymbolView(InstallationBlock::symbol, "primary", 13));
    heading->addWidget(label(localized(InstallationBlock::title), Studio::font(12, QFont::Medium)));
    heading->addStretch(1);
    installationsColumn_->addLayout(heading);

    // Adds one line with a symbol, a text and an optional menu straight to the installations'
    // column, so calling it fixes the place of the line. The on flag only chooses the accent or
    // the muted colour of the symbol.
    auto overrideRow = [this](const std::string& symbol, bool on, const std::string& text,
                              const std::string& help, MenuButton* menu, const char* name) {
        auto* line = row(8);
        line->addWidget(new SymbolView(symbol, on ? "accent" : "muted", 11), 0, Qt::AlignTop);
        QLabel* summary = label(localized(text.c_str()), Studio::caption(), "muted", true);
        summary->setObjectName(QString::fromUtf8(name));
        summary->setToolTip(localized(help.c_str()));
        line->addWidget(summary, 1);
        if (menu)
            line->addWidget(menu, 0, Qt::AlignTop);
        installationsColumn_->addLayout(line);
    };

    // Stays null when the layouts come from the cache. overrideRow then leaves the menu out, so
    // the line only informs and offers no choice.
    MenuButton* trackMenu = nullptr;
    if (!block.trackLayouts.fromCache) {
        trackMenu = new MenuButton(localized(TrackLayoutRow::menuTitle));
        trackMenu->setObjectName(QStringLiteral("track-menu"));
        for (const auto& item : TrackLayoutRow::menuItems())
            trackMenu->menu()->addAction(localized(item.title), this, [store, plugin, value = item.value] {
                TrackLayoutRow::choose(*store, plugin, value);
            });
    }
    overrideRow(block.trackLayouts.symbol, block.trackLayouts.multichannel, block.trackLayouts.text,
                block.trackLayouts.help, trackMenu, "track-summary");
    // Without a DSP value there is no line at all, unlike the track layouts, whose line always
    // shows.
    if (block.dsp) {
        auto* dspMenu = new MenuButton(localized(ProToolsDSPRow::menuTitle));
        dspMenu->setObjectName(QStringLiteral("dsp-menu"));
        for (const auto& item : ProToolsDSPRow::menuItems())
            dspMenu->menu()->addAction(localized(item.title), this, [store, plugin, value = item.value] {
                ProToolsDSPRow::choose(*store, plugin, value);
            });
        overrideRow(block.dsp->symbol, block.dsp->dsp, block.dsp->text, block.dsp->help, dspMenu,
                    "dsp-summary");
    }
    if (block.showsLogicNote)
        installationsColumn_->addWidget(
            label(localized(InstallationBlock::logicNote), Studio::caption(), "muted", true));
    if (block.noInstallations)
        installationsColumn_->addWidget(
            label(localized(InstallationBlock::noInstallationsText), Studio::font(13), "muted"));

    const auto reveal = slots_.reveal;
    for (const InstallationRow& installation : block.rows) {
        auto* entry = new QVBoxLayout;
        entry->setSpacing(10);
        entry->setContentsMargins(0, 5, 0, 5);
        auto* first = row(8);
        first->addWidget(new FormatLabel(QString::fromStdString(installation.format)));
        QLabel* version =
            label(QString::fromStdString(installation.version), Studio::font(14, QFont::Medium));
        version->setTextInteractionFlags(Qt::TextSelectableByMouse);
        first->addWidget(version);
        first->addStretch(1);
        first->addWidget(
            label(QString::fromStdString(installation.architecture), Studio::caption(), "muted"));
        entry->addLayout(first);
        if (installation.waveShell) {
            auto* shell = row(6);
            shell->addWidget(new SymbolView("link", "muted", 11));
            shell->addWidget(
                label(localized(InstallationRow::waveShellText), Studio::caption(), "muted", true), 1);
            entry->addLayout(shell);
        }
        if (installation.channelVariant)
            entry->addWidget(
                label(QString::fromStdString(*installation.channelVariant), Studio::caption(), "muted"));
        // Built as a separate widget because the InlineSection below takes it as its body, apart
        // from the lines above, which always show.
        auto* detailsBody = new QWidget;
        auto* details = new QVBoxLayout(detailsBody);
        details->setContentsMargins(0, 8, 0, 0);
        details->setSpacing(8);
        QLabel* path = label(QString::fromStdString(installation.path), Studio::caption(), "muted", true);
        path->setTextInteractionFlags(Qt::TextSelectableByMouse);
        details->addWidget(path);
        if (installation.architectureNames)
            details->addWidget(
                label(QString::fromStdString(*installation.architectureNames), Studio::caption(), "muted"));
        if (installation.warning) {
            auto* warning = row(6);
            warning->addWidget(new SymbolView("info.circle", "orange", 11), 0, Qt::AlignTop);
            warning->addWidget(
                label(QString::fromStdString(*installation.warning), Studio::caption(), "orange", true), 1);
            details->addLayout(warning);
        }
        auto* show = new SmallButton(localized(InstallationRow::revealTitle));
        // The captured path is the installation's text, not the label of the same name above. It
        // is copied because the rows belong to a local block.
        connect(show, &QPushButton::clicked, this, [reveal, path = installation.path] { reveal(path); });
        details->addWidget(show, 0, Qt::AlignLeft);
        auto* section = new InlineSection(localized(InstallationRow::detailsTitle), detailsBody);
        section->headingLabel()->setFont(Studio::caption());
        // This label was made by the section, not by label(), so it needs its role here;
        // applyColors then colours it along with the others.
        section->headingLabel()->setProperty(roleProperty, "primary");
        entry->addWidget(section);
        installationsColumn_->addLayout(entry);
        // Whether a line follows is decided in the block, so this loop does not need to know which
        // row is the last.
        if (installation.divider) {
            auto* divider = new QWidget;
            divider->setFixedHeight(1);
            divider->setProperty(roleProperty, "divider");
            installationsColumn_->addWidget(divider);
        }
    }
    installationsColumn_->addWidget(
        label(localized(InstallationBlock::closingHint), Studio::caption(), "muted"));
}

// Runs once, from the constructor. The widgets made here stay for the view's life and refreshLinks
// only changes what they show, so the cursor, the focus and an opened section survive a refresh.
// Texts that depend on state start empty and are filled by the constructor's first refresh.
QWidget* PluginInspectorView::buildLinks() {
    auto* block = new QWidget;
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(18);
    PluginInspector* inspector = &inspector_;

    // Notes.
    auto* notes = new DetailBlockView(QString::fromUtf8(LinksBlock::notesTitle), LinksBlock::notesSymbol);
    notes_ = new QPlainTextEdit;
    notes_->setObjectName(QStringLiteral("notes"));
    notes_->setFrameShape(QFrame::NoFrame);
    notes_->setMinimumHeight(160);
    notes_->setAccessibleName(localized(LinksBlock::notesAccessibilityLabel));
    notes_->document()->setDocumentMargin(8);
    // Set before the connection below is made, so filling the editor for the first time does not
    // count as an edit of the draft.
    notes_->setPlainText(QString::fromStdString(inspector_.draft().notes));
    connect(notes_, &QPlainTextEdit::textChanged, this, [this, inspector] {
        // Changes that refreshLinks makes to the editor also raise this signal. Without the flag
        // they would be written back to the draft as if the user had typed them.
        if (!updatingFields_)
            LinksBlock::setNotes(*inspector, notes_->toPlainText().toStdString());
    });
    notes->body()->addWidget(notes_);
    notes->body()->addWidget(label(localized(LinksBlock::notesHint), Studio::caption(), "muted", true));
    auto* state = row(6);
    state->addWidget(new SymbolView(NotesSaveState::symbol, "muted", 11));
    notesState_ = label(QString(), Studio::caption(), "muted");
    notesState_->setObjectName(QStringLiteral("notes-state"));
    state->addWidget(notesState_);
    state->addStretch(1);
    saveNow_ = new SmallButton(localized(NotesSaveState::saveButtonTitle));
    // Saves at once instead of waiting for the autosave. persist then emits changed, and the
    // refresh that follows updates the state line and hides this button if nothing is left to
    // save.
    connect(saveNow_, &QPushButton::clicked, this, [inspector] { inspector->persist(); });
    state->addWidget(saveNow_);
    notes->body()->addLayout(state);
    column->addWidget(notes);

    // Tags.
    tags_ = new DetailFieldView(
        DetailField(LinksBlock::tagsTitle, LinksBlock::tagsPlaceholder,
                    {[inspector] { return inspector->tagText(); },
                     [inspector](const std::string& text) { inspector->setTagText(text); }}));
    column->addWidget(tags_);

    // Categories.
    auto* categoriesBody = new QWidget;
    auto* categoriesColumn = new QVBoxLayout(categoriesBody);
    categoriesColumn->setContentsMargins(0, 0, 0, 0);
    categoriesColumn->setSpacing(10);
    categoriesColumn->addWidget(
        label(localized(LinksBlock::categoriesHint), Studio::caption(), "muted", true));
    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(10);
    grid->setHorizontalSpacing(8);
    // Used only to build the grid, for the number, order and first state of the cells; later
    // states come from refreshLinks.
    const LinksBlock initial = LinksBlock::of(inspector_);
    constexpr int columns = 4;
    for (std::size_t i = 0; i < initial.categories.size(); ++i) {
        auto* cell = new CategoryCellButton(initial.categories[i], categoriesBody);
        // The name is copied, as initial ends with this function. The handler passes the name
        // rather than the cell's state, so the inspector's current assignment decides what the
        // click does.
        connect(cell, &QAbstractButton::clicked, this, [inspector, name = initial.categories[i].name] {
            LinksBlock::toggleCategory(*inspector, name);
        });
        // Filled row by row with four to a row: cell 5 goes to row 1, column 1.
        grid->addWidget(cell, static_cast<int>(i) / columns, static_cast<int>(i) % columns, Qt::AlignLeft);
        // Kept in the order of the categories, because refreshLinks pairs cells and categories by
        // their position.
        cells_.push_back(cell);
    }
    categoriesColumn->addLayout(grid);
    auto* assignment = row(8);
    assignment_ = label(QString(), Studio::caption(), "muted");
    assignment_->setObjectName(QStringLiteral("assignment"));
    assignment->addWidget(assignment_);
    assignment->addStretch(1);
    automatic_ = new SmallButton(localized(LinksBlock::automaticTitle));
    connect(automatic_, &QPushButton::clicked, this,
            [inspector] { LinksBlock::assignAutomatically(*inspector); });
    assignment->addWidget(automatic_);
    categoriesColumn->addLayout(assignment);
    column->addWidget(new InlineSection(localized(LinksBlock::categoriesTitle), categoriesBody));

    // Links.
    auto* linksBody = new QWidget;
    auto* linksColumn = new QVBoxLayout(linksBody);
    linksColumn->setContentsMargins(0, 0, 0, 0);
    linksColumn->setSpacing(10);
    const auto open = slots_.openAddress;
    // The first function reads the draft and the second writes an edit into it. Both go through
    // the inspector each time, because setDraft replaces the draft as a whole and a reference to
    // an old text would not be reliable.
    website_ = new DetailFieldView(
        DetailField(LinksBlock::websiteTitle, LinksBlock::urlPlaceholder,
                    {[inspector] { return inspector->draft().website; },
                     [inspector](const std::string& text) { LinksBlock::setWebsite(*inspector, text); }}));
    linksColumn->addWidget(website_);
    websiteLink_ =
        new LinkButton(localized(LinksBlock::websiteLinkTitle), Studio::caption(), [inspector, open] {
            // Worked out at the click, so it opens the address the draft holds now, even if a
            // queued refresh has not run yet. If the field no longer holds a usable address,
            // nothing happens.
            if (auto url = LinksBlock::of(*inspector).websiteLink)
                open(*url);
        });
    linksColumn->addWidget(websiteLink_, 0, Qt::AlignLeft);
    update_ = new DetailFieldView(
        DetailField(LinksBlock::updateTitle, LinksBlock::urlPlaceholder,
                    {[inspector] { return inspector->draft().updateURL; },
                     [inspector](const std::string& text) { LinksBlock::setUpdateURL(*inspector, text); }}));
    linksColumn->addWidget(update_);
    updateLink_ =
        new LinkButton(localized(LinksBlock::updateLinkTitle), Studio::caption(), [inspector, open] {
            if (auto url = LinksBlock::of(*inspector).updateLink)
                open(*url);
        });
    linksColumn->addWidget(updateLink_, 0, Qt::AlignLeft);
    license_ = new DetailFieldView(DetailField(
        LinksBlock::licenseTitle, LinksBlock::licensePlaceholder,
        {[inspector] { return inspector->draft().licenseReference; },
         [inspector](const std::string& text) { LinksBlock::setLicenseReference(*inspector, text); }}));
    linksColumn->addWidget(license_);
    auto* iLok = new SmallButton(localized(LinksBlock::iLokTitle));
    Store* store = &store_;
    connect(iLok, &QPushButton::clicked, this, [store] { store->openILok(); });
    linksColumn->addWidget(iLok, 0, Qt::AlignLeft);
    column->addWidget(new InlineSection(localized(LinksBlock::linksTitle), linksBody));
    return block;
}

void PluginInspectorView::refreshLinks() {
    const LinksBlock block = LinksBlock::of(inspector_);
    updatingFields_ = true;
    // Compared first because setPlainText moves the cursor to the start and drops the undo
    // history. While the user types, the draft already equals the editor's text, so the editor is
    // left alone.
    if (notes_->toPlainText() != QString::fromStdString(inspector_.draft().notes))
        notes_->setPlainText(QString::fromStdString(inspector_.draft().notes));
    updatingFields_ = false;
    // A field with the focus is skipped, so a value that differs from what is being typed is not
    // put under the cursor. It catches up with the first refresh after it has lost the focus.
    for (DetailFieldView* field : {tags_, website_, update_, license_})
        if (!field->edit()->hasFocus())
            field->follow();
    notesState_->setText(localized(block.notes.text.c_str()));
    saveNow_->setVisible(block.notes.offersSave);
    // Relies on LinksBlock::of giving at least as many categories as when the grid was built, and
    // in the same order. If the list could change while the view is open, the grid would have to
    // be rebuilt instead.
    for (std::size_t i = 0; i < cells_.size(); ++i)
        static_cast<CategoryCellButton*>(cells_[i])->setCell(block.categories[i]);
    assignment_->setText(QString::fromStdString(block.assignmentText));
    automatic_->setVisible(block.offersAutomatic);
    // The link appears only while the field holds a public address, so it comes and goes as the
    // user edits the field above it.
    websiteLink_->setVisible(block.websiteLink.has_value());
    updateLink_->setVisible(block.updateLink.has_value());
}

// --- Tab bar ---

InspectorTabBar::InspectorTabBar(PluginInspector& inspector, InspectorNavigation& navigation, QWidget* parent)
    : QWidget(parent), inspector_(inspector), navigation_(navigation) {
    // An ignored width lets the bar become narrower than its icon row, which is what makes room
    // for the narrower variants.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    setMouseTracking(true);
    // update has several overloads, so the one without arguments has to be picked by name. The bar
    // keeps no copy of the current section; it reads it while painting.
    connect(&inspector_, &PluginInspector::changed, this, qOverload<>(&QWidget::update));
}

namespace {
QFont tabFont() {
    return Studio::font(12, QFont::Medium);
}
constexpr double tabSpacing = 4;
constexpr double barInsetX = 16;
constexpr double barInsetY = 8;
// Comes to 36, so with the inset of 8 above and below the whole bar is 52 high.
constexpr double tabHeight = 12 + 2 * 10 + 4;
} // namespace

// The natural width: the title and 5 points on either side, and with icons another 12 for the
// symbol and 5 for the gap after it. A title of 60 takes 70, or 87 with its icon. paintEvent uses
// the same 17, so the two must change together.
double InspectorTabBar::tabWidth(int index, bool icons) const {
    const QString title = localized(InspectorSections::all[static_cast<std::size_t>(index)].tabTitle);
    double width = QFontMetricsF(tabFont()).horizontalAdvance(title) + 2 * 5;
    if (icons)
        width += 12 + 5;
    return width;
}

double InspectorTabBar::rowWidth(bool icons) const {
    double width = 0;
    for (const InspectorSection& entry : InspectorSections::all)
        width += tabWidth(entry.index, icons);
    // There is one gap fewer than there are tabs: four tabs of 70 make 280 and three gaps of 4
    // make 292.
    return width + tabSpacing * (InspectorSections::all.size() - 1);
}

// Worked out from the current width on every call. Painting, clicks and tooltips all ask here, so
// they cannot disagree about which variant is showing.
InspectorSections::TabBar InspectorTabBar::variant() const {
    const double available = width() - 2 * barInsetX;
    return InspectorSections::tabBar(available, rowWidth(true), rowWidth(false));
}

QRectF InspectorTabBar::tabRect(int index) const {
    const bool icons = variant() == InspectorSections::TabBar::iconTabs;
    // The tabs share the width, each at least its natural width.
    const double available = width() - 2 * barInsetX - tabSpacing * (InspectorSections::all.size() - 1);
    // The natural widths without their gaps are taken from the space, and the rest is shared
    // equally. For tabs of 70 in a bar of 600, 556 are available and 280 needed, so each tab gains
    // 69. The limit at zero keeps tabs from shrinking below their natural width. The 3 and the 4
    // stand for four sections and have to follow a change in their number.
    const double extra = std::max(0.0, (available - (rowWidth(icons) - tabSpacing * 3)) / 4);
    double x = barInsetX;
    // Each tab starts after the widths and gaps of those before it. In the same example the tabs
    // are 139 wide, so the second starts at 16 + 139 + 4 = 159.
    for (int i = 0; i < index; ++i)
        x += tabWidth(i, icons) + extra + tabSpacing;
    return QRectF(x, barInsetY, tabWidth(index, icons) + extra, tabHeight);
}

// Asks for room for the widest variant, the tabs with icons.
QSize InspectorTabBar::sizeHint() const {
    return QSize(static_cast<int>(rowWidth(true) + 2 * barInsetX),
                 static_cast<int>(tabHeight + 2 * barInsetY));
}

QSize InspectorTabBar::minimumSizeHint() const {
    // Far below the width of the tabs, so the bar does not stop a narrow inspector from shrinking;
    // the height stays fixed.
    return QSize(120, sizeHint().height());
}

void InspectorTabBar::pick(int index) {
    navigation_.jump(index);
}

void InspectorTabBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ColorScheme scheme = StudioAppearance::scheme(this);
    painter.fillRect(rect(), Studio::surface.resolve(scheme));
    painter.setFont(tabFont());
    const auto bar = variant();
    // The narrow variant draws a single field with the current section and returns, so none of the
    // tab drawing below applies to it.
    if (bar == InspectorSections::TabBar::picker) {
        const QRectF field(barInsetX, barInsetY, width() - 2 * barInsetX, tabHeight);
        StudioField::paintChrome(painter, field, scheme);
        // The tab is a plain number that setTab does not check, so it is limited to 0 to 3 before
        // it serves as an index.
        const InspectorSection& current =
            InspectorSections::all[static_cast<std::size_t>(std::clamp(inspector_.tab(), 0, 3))];
        SymbolIcons::paint(painter, QRectF(field.left() + 10, field.center().y() - 6, 12, 12),
                           current.tabSymbol, Studio::accent.resolve(scheme), QFont::Medium);
        painter.setPen(Studio::primaryText.resolve(scheme));
        // The 28 points on the left are the symbol's inset of 10, its width of 12 and a gap of 6.
        // The same on the right keeps the text clear of the chevron.
        painter.drawText(field.adjusted(28, 0, -28, 0), Qt::AlignLeft | Qt::AlignVCenter,
                         localized(InspectorSections::pickerTitle) + QStringLiteral(": ") +
                             localized(current.tabTitle));
        SymbolIcons::paint(painter, QRectF(field.right() - 20, field.center().y() - 4, 8, 8), "chevron.down",
                           Studio::muted.resolve(scheme), QFont::DemiBold);
        return;
    }
    const bool icons = bar == InspectorSections::TabBar::iconTabs;
    for (const InspectorSection& entry : InspectorSections::all) {
        const QRectF tab = tabRect(entry.index);
        const bool selected = entry.index == inspector_.tab();
        if (selected) {
            QPainterPath shape;
            shape.addRoundedRect(tab, 7, 7);
            painter.fillPath(shape, Studio::raised.resolve(scheme));
        }
        const QColor ink = selected ? Studio::accent.resolve(scheme) : Studio::muted.resolve(scheme);
        const QString title = localized(entry.tabTitle);
        const double textWidth = QFontMetricsF(tabFont()).horizontalAdvance(title);
        // Centres symbol, gap and title as one group. A title of 60 with its icon is 77 wide, so
        // around a centre of 100 the symbol starts at 61.5 and the title at 78.5.
        double x = tab.center().x() - (textWidth + (icons ? 17 : 0)) / 2;
        if (icons) {
            SymbolIcons::paint(painter, QRectF(x, tab.center().y() - 6, 12, 12), entry.tabSymbol, ink,
                               QFont::Medium);
            x += 17;
        }
        painter.setPen(ink);
        // The 2 extra points keep the last letter from being cut off when the measured width is
        // rounded.
        painter.drawText(QRectF(x, tab.top(), textWidth + 2, tab.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         title);
    }
}

void InspectorTabBar::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    if (variant() == InspectorSections::TabBar::picker) {
        // The menu can live on the stack because exec returns only once it has closed, and a
        // chosen entry calls pick before that.
        QMenu menu(this);
        for (const InspectorSection& entry : InspectorSections::all) {
            QAction* action = menu.addAction(
                SymbolIcons::icon(entry.tabSymbol, Studio::accent.resolve(StudioAppearance::scheme(this))),
                localized(entry.tabTitle));
            action->setCheckable(true);
            action->setChecked(entry.index == inspector_.tab());
            connect(action, &QAction::triggered, this, [this, index = entry.index] { pick(index); });
        }
        // Opens at the lower edge of the bar, in line with the field's left side.
        menu.exec(mapToGlobal(QPoint(static_cast<int>(barInsetX), height())));
        return;
    }
    // Uses the same rectangles as the painting. The gaps and the inset belong to no tab, so a
    // click there does nothing.
    for (const InspectorSection& entry : InspectorSections::all)
        if (tabRect(entry.index).contains(event->position())) {
            navigation_.jump(entry.index);
            return;
        }
}

// The bar is one widget with four tabs, so a single fixed tooltip would not do. The text is set
// for the tab under the pointer just before QWidget::event, which shows the tooltip the widget
// holds at that moment.
bool InspectorTabBar::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        if (variant() != InspectorSections::TabBar::picker)
            for (const InspectorSection& entry : InspectorSections::all)
                if (tabRect(entry.index).contains(help->pos())) {
                    setToolTip(localized(entry.tabTitle));
                    break;
                }
    }
    return QWidget::event(event);
}

} // namespace qel
