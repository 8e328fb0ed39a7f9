#include "Orrelin/PluginGallery/GalleryEnlargedSheet.h"

#include "Orrelin/PluginGallery/GalleryControlsRow.h"
#include "Orrelin/PluginGallery/GalleryPicture.h"
#include "Orrelin/StyleKit/Localized.h"
#include "Orrelin/StyleKit/Studio.h"
#include "Orrelin/StyleKit/StudioAppearance.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace qel {

GalleryEnlargedSheet::GalleryEnlargedSheet(PluginGallery& gallery, platform::SystemAppearance& appearance,
                                           std::function<void(const URL&)> openAddress, QWidget* parent)
    : QDialog(parent), gallery_(gallery), openAddress_(std::move(openAddress)) {
    setWindowModality(Qt::WindowModal);
    setWindowTitle(QString::fromStdString(gallery.plugin().name));
    setMinimumSize(minimumSheetSize);
    resize(idealSheetSize);
    StudioAppearance::apply(this, appearance);

    auto* title = new QLabel(QString::fromStdString(gallery.plugin().name), this);
    title->setFont(Studio::font(17, QFont::DemiBold));
    close_ = new QPushButton(localized(QStringLiteral("Schliessen")), this);
    close_->setAutoDefault(false);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->addWidget(title);
    header->addStretch(1);
    header->addWidget(close_);

    picture_ = new GalleryPictureButton(gallery, true, this);
    controls_ = new GalleryControlsRow(gallery, this);
    link_ = new GalleryRowButton({}, localized(QStringLiteral("Herstellerquelle öffnen")),
                                 GalleryRowButton::Tint::accent, this);
    link_->setCursor(Qt::PointingHandCursor);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(inset, inset, inset, inset);
    column->setSpacing(spacing);
    column->addLayout(header);
    column->addWidget(picture_, 1);
    column->addWidget(controls_);
    column->addWidget(link_, 0, Qt::AlignHCenter);

    // Escape rejects the dialog: the same as "Schliessen".
    connect(close_, &QPushButton::clicked, this, [this] { gallery_.closeEnlarged(); });
    connect(this, &QDialog::rejected, this, [this] { gallery_.closeEnlarged(); });
    connect(link_, &QAbstractButton::clicked, this, [this] {
        if (auto address = gallery_.sourceLink(); address && openAddress_)
            openAddress_(*address);
    });
    sync();
}

void GalleryEnlargedSheet::sync() {
    controls_->sync();
    link_->setVisible(gallery_.sourceLink().has_value());
    picture_->update();
    update();
}

void GalleryEnlargedSheet::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Studio::canvas.resolve(StudioAppearance::scheme(this)));
}

} // namespace qel
