/*
 * Shows a plug-in's picture gallery as a column of child widgets and keeps them in step with a
 * PluginGallery that holds the state. Control runs one way: clicks and show or hide events go to
 * the gallery, its onChange callback runs sync(), and sync() reads the gallery back into margins,
 * heights and visibility. The enlarged sheet follows the same path, so sync() is the place where
 * it is created and closed.
 */
#include "Orrelin/PluginGallery/PluginGalleryView.h"

#include "Orrelin/PluginGallery/GalleryControlsRow.h"
#include "Orrelin/PluginGallery/GalleryEnlargedSheet.h"
#include "Orrelin/PluginGallery/GalleryPicture.h"
#include "Orrelin/PluginGallery/GalleryResizeHandle.h"

#include <QVBoxLayout>
#include <QtMath>

namespace qel {

namespace {

QWidget* gap(int height, QWidget* parent) {
    auto* spacer = new QWidget(parent);
    spacer->setFixedHeight(height);
    return spacer;
}

} // namespace

PluginGalleryView::PluginGalleryView(PluginArtworkStore& store, QSettings& defaults,
                                     PluginGalleryInputs inputs, platform::SystemAppearance& appearance,
                                     std::function<void(const URL&)> openAddress, QWidget* parent)
    : QWidget(parent), gallery_(std::make_unique<PluginGallery>(store, defaults, std::move(inputs))),
      appearance_(appearance), openAddress_(std::move(openAddress)) {
    picture_ = new GalleryPictureButton(*gallery_, false, this);
    handle_ = new GalleryResizeHandle(*gallery_, this);
    controlsGap_ = gap(controlsGap, this);
    controls_ = new GalleryControlsRow(*gallery_, this);
    noteGap_ = gap(noteGap, this);
    auto* note =
        new GalleryRowButton("info.circle", PluginGallery::reviewNote(), GalleryRowButton::Tint::muted, this);
    note->setStatic(true);
    note_ = note;

    auto* column = new QVBoxLayout(this);
    column->setSpacing(0);
    column->addWidget(picture_);
    column->addWidget(handle_);
    column->addWidget(controlsGap_);
    column->addWidget(controls_);
    column->addWidget(noteGap_);
    column->addWidget(note_, 0, Qt::AlignLeft);
    // The vertical policy is Fixed, so the height follows the layout's hint and changes whenever
    // sync() hides a row or resizes the picture.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    connect(picture_, &QAbstractButton::clicked, this, [this] { gallery_->openEnlarged(); });
    gallery_->onChange = [this] { sync(); };
    sync();
}

// The callback goes first, so nothing done during teardown can run sync() on a half-destroyed
// view. The sheet is a child of the window, not of this view, and refers to the gallery, so it
// must be deleted before gallery_ is. The QPointer yields null if the sheet has already gone,
// which delete accepts.
PluginGalleryView::~PluginGalleryView() {
    gallery_->onChange = nullptr;
    delete sheet_.data();
}

void PluginGalleryView::refresh() {
    gallery_->refresh();
}

void PluginGalleryView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    gallery_->shown();
}

void PluginGalleryView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    gallery_->disappeared();
}

void PluginGalleryView::sync() {
    const bool pictures = gallery_->hasPictures();
    auto* column = static_cast<QVBoxLayout*>(layout());
    column->setContentsMargins(sideInset, topInset, sideInset, pictures ? bottomInset : 0);
    // Rounding up keeps a fractional height whole: 180.2 becomes 181 pixels.
    picture_->setFixedHeight(qCeil(gallery_->imageHeight()));
    controlsGap_->setVisible(pictures);
    controls_->setVisible(pictures);
    const bool note = pictures && gallery_->showsReviewNote();
    noteGap_->setVisible(note);
    note_->setVisible(note);
    controls_->sync();
    picture_->update();
    handle_->update();

    // The QPointer tells whether a sheet exists, so repeated calls while enlarged do not open a
    // second one.
    if (gallery_->enlarged() && !sheet_) {
        sheet_ = new GalleryEnlargedSheet(*gallery_, appearance_, openAddress_, window());
        sheet_->setAttribute(Qt::WA_DeleteOnClose);
        sheet_->open();
    } else if (!gallery_->enlarged() && sheet_) {
        sheet_->close();
        // A closed sheet is deleted later by the event loop. Clearing the pointer now keeps the
        // call below off it and lets the next enlargement build a new sheet.
        sheet_ = nullptr;
    }
    if (sheet_)
        sheet_->sync();
}

} // namespace qel
