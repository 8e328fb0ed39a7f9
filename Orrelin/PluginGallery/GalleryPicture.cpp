#include "Orrelin/PluginGallery/GalleryPicture.h"

#include "Orrelin/StyleKit/ArtworkBackdrop.h"
#include "Orrelin/StyleKit/Localized.h"
#include "Orrelin/StyleKit/PluginArtworkPlaceholder.h"
#include "Orrelin/StyleKit/Studio.h"
#include "Orrelin/StyleKit/StudioAppearance.h"
#include "Orrelin/StyleKit/SymbolIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace qel {

namespace {

// Black at the given opacity in the picture's outline, blurred and moved down.
void paintShadow(QPainter& painter, const QRectF& target) {
    constexpr int reduction = 4; // the blur runs on a quarter-size mask
    const int pad = qCeil(GalleryPicture::shadowRadius * 2 / reduction) + 1;
    const QSize size(qCeil(target.width() / reduction) + 2 * pad,
                     qCeil(target.height() / reduction) + 2 * pad);
    if (size.isEmpty())
        return;
    QImage mask(size, QImage::Format_ARGB32_Premultiplied);
    mask.fill(Qt::transparent);
    {
        QPainter p(&mask);
        p.fillRect(QRectF(pad, pad, target.width() / reduction, target.height() / reduction),
                   QColor(0, 0, 0, qRound(GalleryPicture::shadowOpacity * 255)));
    }
    mask = ArtworkBackdrop::blurred(mask, qMax(1, qRound(GalleryPicture::shadowRadius / reduction)));
    const qreal padPoints = pad * reduction;
    painter.drawImage(QRectF(target.left() - padPoints,
                             target.top() - padPoints + GalleryPicture::shadowOffset,
                             target.width() + 2 * padPoints, target.height() + 2 * padPoints),
                      mask);
}

} // namespace

QRectF GalleryPicture::pictureRect(const QRectF& frame, QSizeF pictureSize) {
    const QRectF area = frame.adjusted(pictureInset, pictureInset, -pictureInset, -pictureInset);
    if (area.isEmpty() || pictureSize.isEmpty())
        return {};
    const QSizeF fitted = pictureSize.scaled(area.size(), Qt::KeepAspectRatio);
    return QRectF(area.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
}

QRectF GalleryPicture::badgeRect(const QRectF& frame) {
    const qreal side = badgeSymbolSize + 2 * badgeInset;
    return QRectF(frame.right() - badgeMargin - side, frame.bottom() - badgeMargin - side, side, side);
}

void GalleryPicture::paint(QPainter& painter, const QRectF& frame, const PluginGallery& gallery,
                           bool inEnlargedView, ColorScheme scheme) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!inEnlargedView) {
        QPainterPath clip;
        clip.addRoundedRect(frame, cornerRadius, cornerRadius);
        painter.setClipPath(clip);
        if (const QImage small = gallery.backdropImage(); !small.isNull())
            ArtworkBackdrop(small, false, true).paint(painter, frame, scheme);
    }

    switch (gallery.picture(inEnlargedView)) {
    case PluginGallery::Picture::pending:
        break;
    case PluginGallery::Picture::image: {
        const QImage image = gallery.mainImage();
        const QRectF target = pictureRect(frame, image.deviceIndependentSize());
        if (!target.isEmpty()) {
            paintShadow(painter, target);
            painter.drawImage(target, image);
        }
        break;
    }
    case PluginGallery::Picture::placeholder:
        PluginArtworkPlaceholder(gallery.placeholderCategories(), gallery.imageHeight())
            .paint(painter, frame, scheme);
        break;
    }

    if (!inEnlargedView && gallery.hasPictures()) {
        const QRectF badge = badgeRect(frame);
        QPainterPath shape;
        shape.addRoundedRect(badge, badgeRadius, badgeRadius);
        painter.fillPath(shape, Studio::surface.resolve(scheme));
        SymbolIcons::paint(painter, badge.adjusted(badgeInset, badgeInset, -badgeInset, -badgeInset),
                           badgeSymbol, Studio::muted.resolve(scheme), QFont::DemiBold);
    }
    painter.restore();
}

GalleryPictureButton::GalleryPictureButton(const PluginGallery& gallery, bool inEnlargedView, QWidget* parent)
    : QAbstractButton(parent), gallery_(gallery), enlarged_(inEnlargedView) {
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Expanding, inEnlargedView ? QSizePolicy::Expanding : QSizePolicy::Fixed);
    if (!inEnlargedView) {
        setToolTip(localized(QStringLiteral("Bild gross öffnen")));
        setAccessibleName(localized(QStringLiteral("Produktbild vergrössern")));
        setCursor(Qt::PointingHandCursor);
    }
}

bool GalleryPictureButton::hitButton(const QPoint& position) const {
    // The full rectangle takes clicks, the transparent parts as well.
    return !enlarged_ && gallery_.hasPictures() && rect().contains(position);
}

void GalleryPictureButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    GalleryPicture::paint(painter, QRectF(rect()), gallery_, enlarged_, StudioAppearance::scheme(this));
}

} // namespace qel
