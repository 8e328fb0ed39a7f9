/*
 * Lays out a PluginFamilyLabel as a widget: artwork, a text column, and a count in full rows. The
 * texts are read once in the constructor, so a changed family needs a new view; only the colours
 * are renewed, when the palette changes. The name is a custom child widget that paints itself and
 * turns mouse presses into click counts, which it passes to the label. Parts that have nothing to
 * show are not created and their pointers stay null.
 */
#include "Orrelin/PluginGroupEditor/PluginFamilyLabelView.h"

#include "Orrelin/Maintenance/ManufacturerCollectionLink.h"
#include "Orrelin/StyleKit/PluginListArtwork.h"
#include "Orrelin/StyleKit/Studio.h"
#include "Orrelin/StyleKit/StudioAppearance.h"
#include "Orrelin/Support/ClickCounter.h"

#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleHints>
#include <QVBoxLayout>
#include <optional>

namespace qel {

namespace {

constexpr int minimumGap = 4;

// Accepts null because the channel line and the count exist only in some rows.
void setTextColor(QLabel* label, const QColor& color) {
    if (!label)
        return;
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

} // namespace

// The family's name; its whole rectangle counts the clicks of a quick run.
class PluginFamilyLabelView::NameRegion : public QWidget {
public:
    // Keeps a reference to the view's own label_, so it must be given that member and not the
    // constructor argument, which has been moved from.
    NameRegion(const PluginFamilyLabel& label, QWidget* parent) : QWidget(parent), label_(label) {
        setFont(Studio::headline());
        setToolTip(PluginFamilyLabel::nameHelp());
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        setAccessibleName(text());
    }

    QString text() const { return QString::fromStdString(label_.family().name); }

    QSize sizeHint() const override {
        const QFontMetrics metrics(font());
        return {metrics.horizontalAdvance(text()) + 2, metrics.height()};
    }
    // A minimum width of zero lets the layout squeeze a long name; paintEvent() then shortens it
    // with an ellipsis instead of widening the row.
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setFont(font());
        painter.setPen(Studio::primaryText.resolve(StudioAppearance::scheme(this)));
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetrics(font()).elidedText(text(), Qt::ElideRight, width()));
    }

    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton)
            counted(*event);
    }

    // Qt reports the second press of a run as a double click; it counts like any press.
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton)
            counted(*event);
    }

private:
    // Qt gives the timestamp in milliseconds and the counter is fed seconds, so 2500 becomes 2.5.
    // The position goes along with the time, and the count that comes back is what nameClicked()
    // acts on.
    void counted(const QMouseEvent& event) {
        const QPoint position = event.position().toPoint();
        const int count =
            clicks_.count(static_cast<double>(event.timestamp()) / 1000.0,
                          {static_cast<double>(position.x()), static_cast<double>(position.y())});
        label_.nameClicked(count, event.modifiers());
    }

    const PluginFamilyLabel& label_;
    ClickCounter clicks_ = ClickCounter::desktop();
};

PluginFamilyLabelView::PluginFamilyLabelView(PluginArtworkStore& artwork, PluginFamilyLabel label,
                                             QWidget* parent)
    : QWidget(parent), label_(std::move(label)) {
    auto* row = new QHBoxLayout(this);
    const int padding = int(PluginFamilyLabel::verticalPadding);
    row->setContentsMargins(0, padding, 0, padding);
    row->setSpacing(int(label_.spacing()));

    // A family without members has no artwork member, so the row starts directly with the text
    // column.
    if (auto member = label_.artworkMember()) {
        artwork_ =
            new PluginListArtworkWidget(artwork,
                                        PluginListArtwork(*member, label_.compact(), label_.detailsAction(),
                                                          label_.insertAction(), label_.family().id),
                                        this);
        row->addWidget(artwork_, 0, Qt::AlignVCenter);
    }

    auto* column = new QVBoxLayout;
    column->setSpacing(4);
    column->setContentsMargins(0, 0, 0, 0);
    name_ = new NameRegion(label_, this);
    column->addWidget(name_);
    // The link calls back through label_, whose browseManufacturer() tolerates an empty action.
    link_ = new ManufacturerCollectionLink(
        label_.manufacturerName(), [this] { label_.browseManufacturer(); }, this);
    column->addWidget(link_, 0, Qt::AlignLeft);
    if (auto line = label_.channelLine()) {
        channels_ = new QLabel(*line, this);
        channels_->setFont(Studio::font(10));
        channels_->setWordWrap(true);
        // At most two lines.
        channels_->setMaximumHeight(QFontMetrics(channels_->font()).lineSpacing() * 2);
        column->addWidget(channels_);
    }
    // The stretch gives the text column all the spare width, which pushes the count to the right
    // edge.
    row->addLayout(column, 1);
    row->addSpacing(minimumGap);

    if (label_.showsCountAtEdge()) {
        count_ = new QLabel(label_.variantCount(), this);
        count_->setFont(Studio::caption());
        count_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        row->addWidget(count_, 0, Qt::AlignVCenter);
    }
    applyColors();
}

// No loop arises from recolouring here: applyColors() sets palettes on the child labels, and their
// change events go to them, not to this widget.
void PluginFamilyLabelView::changeEvent(QEvent* event) {
    // The appearance root sets a new palette when the scheme changes.
    if (event->type() == QEvent::PaletteChange)
        applyColors();
    QWidget::changeEvent(event);
}

void PluginFamilyLabelView::applyColors() {
    const ColorScheme scheme = StudioAppearance::scheme(this);
    setTextColor(channels_, Studio::muted.resolve(scheme));
    setTextColor(count_, Studio::accent.resolve(scheme));
}

} // namespace qel

namespace qel {

// Defined here because NameRegion is complete only in this source file; the header could not
// convert its pointer to QWidget*.
QWidget* PluginFamilyLabelView::nameRegion() const {
    return name_;
}

} // namespace qel
