#pragma once
// The gallery's picture area: the shown picture fitted with its shadow, the placeholder card or
// nothing while it loads; inline also the blurred backdrop, the rounded clip and the expand badge.
// Inline it is the button that opens the enlarged view.

#include "Orrelin/PluginGallery/PluginGallery.h"
#include "Orrelin/StyleKit/AdaptiveColor.h"

#include <QAbstractButton>

namespace qel {

class GalleryPicture {
public:
    static constexpr qreal cornerRadius = 10;
    static constexpr qreal pictureInset = 14;
    static constexpr qreal shadowOpacity = 0.4;
    static constexpr qreal shadowRadius = 12;
    static constexpr qreal shadowOffset = 6;
    static constexpr qreal badgeInset = 9;
    static constexpr qreal badgeRadius = 6;
    static constexpr qreal badgeMargin = 10;
    static constexpr qreal badgeSymbolSize = 12;
    static inline const char* const badgeSymbol = "arrow.up.left.and.arrow.down.right";

    // `inEnlargedView` draws without backdrop, clip and badge, and shows review-warned pictures.
    static void paint(QPainter& painter, const QRectF& frame, const PluginGallery& gallery,
                      bool inEnlargedView, ColorScheme scheme);
    // Where the shown picture lands inside the frame.
    static QRectF pictureRect(const QRectF& frame, QSizeF pictureSize);
    static QRectF badgeRect(const QRectF& frame);
};

// The picture area as a widget; inline a plain button over its whole area.
class GalleryPictureButton : public QAbstractButton {
    Q_OBJECT
public:
    GalleryPictureButton(const PluginGallery& gallery, bool inEnlargedView, QWidget* parent = nullptr);

    bool inEnlargedView() const { return enlarged_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override;

private:
    const PluginGallery& gallery_;
    bool enlarged_;
};

} // namespace qel
