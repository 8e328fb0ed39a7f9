#pragma once
// The card of one researched product: its name, a preview of its picture (enlarged in a sheet of
// its own), the free offer, description and price, each with the button that takes it over, and
// a link to the page it came from. The card changes nothing itself; its buttons call the host's
// actions. The preview loads while the card is on screen; a card that goes writes nothing back.

#include "Platform/SystemAppearance.h"
#include "PluginCore/Web/WebProduct.h"

#include <QDialog>
#include <QImage>
#include <QWidget>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>
#include <stop_token>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace qel {

class Store;
class ProductCandidateEnlargedSheet;

class ProductCandidateView : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> useFree;
        std::function<void()> useSummary;
        std::function<void()> usePrice;
        std::function<void()> useImage;
        // Opens the source link; the desktop's handler when unset.
        std::function<void(const std::string& url)> openAddress;
    };

    static constexpr int previewHeight = 170;

    // `appearance` lets the enlarged sheet follow the appearance setting; without it the sheet
    // takes the card's scheme.
    ProductCandidateView(Store& store, WebProduct candidate, bool busy, Actions actions,
                         platform::SystemAppearance* appearance = nullptr, QWidget* parent = nullptr);
    ~ProductCandidateView() override;

    const WebProduct& candidate() const { return candidate_; }
    void setBusy(bool busy);
    bool busy() const { return busy_; }

    const QImage& preview() const { return preview_; }
    bool failed() const { return failed_; }
    bool enlarged() const { return sheet_ != nullptr; }

    // The preview's face, the failure line or the progress line; none without an image address.
    QWidget* previewArea() const { return previewArea_; }
    QPushButton* enlargeButton() const { return enlarge_; }
    QPushButton* galleryButton() const { return gallery_; }
    QPushButton* freeButton() const { return free_; }
    QPushButton* summaryButton() const { return summary_; }
    QPushButton* priceButton() const { return price_; }
    QPushButton* sourceLink() const { return sourceLink_; }
    ProductCandidateEnlargedSheet* sheet() const { return sheet_; }

    // The image address's host, or the whole text when it has none.
    static QString imageHost(const std::string& imageURL);

    void enlarge();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool event(QEvent* event) override;

private:
    QCoro::Task<> loadPreview(std::stop_token stop);
    void refreshPreview();
    void closeSheet();

    Store& store_;
    WebProduct candidate_;
    bool busy_;
    Actions actions_;
    platform::SystemAppearance* appearance_;
    QImage preview_;
    bool failed_ = false;
    std::unique_ptr<std::stop_source> loading_;

    QWidget* previewArea_ = nullptr;
    QVBoxLayout* previewLayout_ = nullptr;
    QPushButton* enlarge_ = nullptr;
    QPushButton* gallery_ = nullptr;
    QPushButton* free_ = nullptr;
    QPushButton* summary_ = nullptr;
    QPushButton* price_ = nullptr;
    QPushButton* sourceLink_ = nullptr;
    ProductCandidateEnlargedSheet* sheet_ = nullptr;
};

// The enlarged preview: the name with "Schliessen" (also Escape), the picture, and the button that
// closes the sheet and then adds the picture to the gallery.
class ProductCandidateEnlargedSheet : public QDialog {
    Q_OBJECT
public:
    ProductCandidateEnlargedSheet(const QString& name, const QImage& preview, bool busy,
                                  platform::SystemAppearance* appearance, QWidget* parent);

    QPushButton* closeButton() const { return close_; }
    QPushButton* galleryButton() const { return gallery_; }
    void setBusy(bool busy);

signals:
    void addToGallery();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    QPushButton* close_;
    QPushButton* gallery_;
};

} // namespace qel
