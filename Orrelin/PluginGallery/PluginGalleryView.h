#pragma once
// The gallery as the inspector shows it: the picture button, the resize handle, the controls row
// and the review note, or the placeholder and the handle without pictures; the enlarged sheet
// while it is open. The logic lives in its PluginGallery.

#include "Orrelin/PluginGallery/GalleryEnlargedSheet.h"
#include "Orrelin/PluginGallery/PluginGallery.h"
#include "Platform/SystemAppearance.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

namespace qel {

class GalleryControlsRow;
class GalleryPictureButton;
class GalleryResizeHandle;

class PluginGalleryView : public QWidget {
    Q_OBJECT
public:
    static constexpr int sideInset = 22;
    static constexpr int topInset = 16;
    static constexpr int bottomInset = 4;
    static constexpr int controlsGap = 4;
    static constexpr int noteGap = 8;

    // `openAddress` opens the maker's page in the browser.
    PluginGalleryView(PluginArtworkStore& store, QSettings& defaults, PluginGalleryInputs inputs,
                      platform::SystemAppearance& appearance, std::function<void(const URL&)> openAddress,
                      QWidget* parent = nullptr);
    ~PluginGalleryView() override;

    PluginGallery& gallery() const { return *gallery_; }

    GalleryPictureButton* picture() const { return picture_; }
    GalleryResizeHandle* handle() const { return handle_; }
    GalleryControlsRow* controls() const { return controls_; }
    QWidget* reviewNote() const { return note_; }
    GalleryEnlargedSheet* enlargedSheet() const { return sheet_; }

public slots:
    // The draft or the store's pictures changed.
    void refresh();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void sync();

    std::unique_ptr<PluginGallery> gallery_;
    platform::SystemAppearance& appearance_;
    std::function<void(const URL&)> openAddress_;
    GalleryPictureButton* picture_;
    GalleryResizeHandle* handle_;
    GalleryControlsRow* controls_;
    QWidget* controlsGap_;
    QWidget* note_;
    QWidget* noteGap_;
    QPointer<GalleryEnlargedSheet> sheet_;
};

} // namespace qel
