#include "Orrelin/PluginGallery/GalleryControlsRow.h"

#include "Orrelin/StyleKit/Localized.h"
#include "Orrelin/StyleKit/Studio.h"
#include "Orrelin/StyleKit/StudioAppearance.h"
#include "Orrelin/StyleKit/SymbolIcons.h"

#include <QEnterEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QtMath>

namespace qel {

namespace {

constexpr qreal symbolSize = 12;
constexpr qreal symbolGap = 4;

} // namespace

GalleryRowButton::GalleryRowButton(std::string symbol, QString text, Tint tint, QWidget* parent)
    : QAbstractButton(parent), symbol_(std::move(symbol)), tint_(tint) {
    setText(text);
    setFont(Studio::caption());
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void GalleryRowButton::setContent(std::string symbol, QString text) {
    symbol_ = std::move(symbol);
    setText(text);
    updateGeometry();
    update();
}

void GalleryRowButton::setStatic(bool isStatic) {
    static_ = isStatic;
    setFocusPolicy(isStatic ? Qt::NoFocus : Qt::TabFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents, isStatic);
}

QSize GalleryRowButton::sizeHint() const {
    const QFontMetricsF metrics(font());
    qreal width = 0;
    if (!symbol_.empty())
        width += symbolSize;
    if (!text().isEmpty())
        width += (width > 0 ? symbolGap : 0) + metrics.horizontalAdvance(text());
    const qreal height = std::max(symbolSize, metrics.height());
    return QSize(qCeil(width) + 4, qCeil(height) + 6);
}

void GalleryRowButton::enterEvent(QEnterEvent* event) {
    QAbstractButton::enterEvent(event);
    hovered_ = true;
    update();
}

void GalleryRowButton::leaveEvent(QEvent* event) {
    QAbstractButton::leaveEvent(event);
    hovered_ = false;
    update();
}

void GalleryRowButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto scheme = StudioAppearance::scheme(this);
    qreal opacity = 1.0;
    if (!isEnabled())
        opacity = 0.35;
    else if (!static_ && isDown())
        opacity = 0.6;
    else if (!static_ && !hovered_)
        opacity = 0.9;
    const QColor color = (tint_ == Tint::accent ? Studio::accent : Studio::muted).resolve(scheme, opacity);

    const QFontMetricsF metrics(font());
    qreal width = symbol_.empty() ? 0 : symbolSize;
    if (!text().isEmpty())
        width += (width > 0 ? symbolGap : 0) + metrics.horizontalAdvance(text());
    qreal x = (rect().width() - width) / 2;
    const qreal middle = rect().height() / 2.0;
    if (!symbol_.empty()) {
        SymbolIcons::paint(painter, QRectF(x, middle - symbolSize / 2, symbolSize, symbolSize), symbol_,
                           color, QFont::DemiBold);
        x += symbolSize + symbolGap;
    }
    if (!text().isEmpty()) {
        painter.setFont(font());
        painter.setPen(color);
        painter.drawText(QRectF(x, 0, rect().width() - x, rect().height()), Qt::AlignLeft | Qt::AlignVCenter,
                         text());
    }
}

GalleryControlsRow::GalleryControlsRow(PluginGallery& gallery, QWidget* parent)
    : QWidget(parent), gallery_(gallery) {
    using Tint = GalleryRowButton::Tint;
    previous_ = new GalleryRowButton("chevron.left", {}, Tint::muted, this);
    previous_->setAccessibleName(localized(QStringLiteral("Vorheriges Bild")));
    counter_ = new GalleryRowButton({}, {}, Tint::muted, this);
    counter_->setStatic(true);
    next_ = new GalleryRowButton("chevron.right", {}, Tint::muted, this);
    next_->setAccessibleName(localized(QStringLiteral("Nächstes Bild")));
    mark_ = new GalleryRowButton("checkmark", localized(QStringLiteral("Titelbild")), Tint::accent, this);
    mark_->setStatic(true);
    cover_ = new GalleryRowButton({}, localized(QStringLiteral("Als Titelbild")), Tint::accent, this);
    menuButton_ = new GalleryRowButton("ellipsis", {}, Tint::muted, this);
    menuButton_->setAccessibleName(localized(QStringLiteral("Bildaktionen")));
    menu_ = new QMenu(this);
    remove_ = menu_->addAction(localized(QStringLiteral("Dieses Bild entfernen")));

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    layout->addWidget(previous_, 0, Qt::AlignVCenter);
    layout->addWidget(counter_, 0, Qt::AlignVCenter);
    layout->addWidget(next_, 0, Qt::AlignVCenter);
    layout->addStretch(1);
    layout->addWidget(mark_, 0, Qt::AlignVCenter);
    layout->addWidget(cover_, 0, Qt::AlignVCenter);
    layout->addWidget(menuButton_, 0, Qt::AlignVCenter);

    connect(previous_, &QAbstractButton::clicked, this, [this] { gallery_.step(-1); });
    connect(next_, &QAbstractButton::clicked, this, [this] { gallery_.step(1); });
    connect(cover_, &QAbstractButton::clicked, this, [this] { gallery_.makeCover(); });
    connect(menuButton_, &QAbstractButton::clicked, this,
            [this] { menu_->popup(menuButton_->mapToGlobal(QPoint(0, menuButton_->height()))); });
    // Queued: the removal may take this row away with the gallery's pictures.
    connect(
        remove_, &QAction::triggered, this, [this] { gallery_.removeCurrent(); }, Qt::QueuedConnection);
    sync();
}

void GalleryControlsRow::sync() {
    const bool paging = gallery_.pagingEnabled();
    previous_->setEnabled(paging);
    next_->setEnabled(paging);
    counter_->setContent({}, gallery_.counterText());
    counter_->setAccessibleName(gallery_.counterText());
    const bool hasCurrent = gallery_.current().has_value();
    const bool cover = gallery_.currentIsCover();
    mark_->setVisible(hasCurrent && cover);
    cover_->setVisible(hasCurrent && !cover);
    menuButton_->setVisible(hasCurrent);
    update();
}

} // namespace qel
