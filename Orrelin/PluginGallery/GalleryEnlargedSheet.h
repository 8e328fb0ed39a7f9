#pragma once
// The large view of the gallery's picture, as a sheet over the window: the plug-in's name and
// "Schliessen", the picture, the controls row and the link to the maker's page it came from.

#include "Orrelin/PluginGallery/PluginGallery.h"
#include "Platform/SystemAppearance.h"
#include "PluginCore/Support/URL.h"

#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;

namespace qel {

class GalleryControlsRow;
class GalleryPictureButton;
class GalleryRowButton;

class GalleryEnlargedSheet : public QDialog {
    Q_OBJECT
public:
    static constexpr int spacing = 16;
    static constexpr int inset = 24;
    static inline const QSize minimumSheetSize{760, 560};
    static inline const QSize idealSheetSize{1000, 720};

    GalleryEnlargedSheet(PluginGallery& gallery, platform::SystemAppearance& appearance,
                         std::function<void(const URL&)> openAddress, QWidget* parent);

    void sync();

    QPushButton* closeButton() const { return close_; }
    GalleryPictureButton* picture() const { return picture_; }
    GalleryControlsRow* controls() const { return controls_; }
    GalleryRowButton* sourceLink() const { return link_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PluginGallery& gallery_;
    std::function<void(const URL&)> openAddress_;
    QPushButton* close_;
    GalleryPictureButton* picture_;
    GalleryControlsRow* controls_;
    GalleryRowButton* link_;
};

} // namespace qel
