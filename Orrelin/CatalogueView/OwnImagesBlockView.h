#pragma once
// The block "Eigene Bilder": the interface capture of an Audio Unit, the page the cover came from,
// the cover with the number of stored pictures, the import of a file, the download from a typed
// address and the cover's source line.

#include <QWidget>
#include <memory>
#include <optional>
#include <string>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace qel {

class CatalogueImages;
class CatalogueState;
class DetailFieldView;
class StoreArtworkSource;

class OwnImagesBlockView : public QWidget {
    Q_OBJECT
public:
    OwnImagesBlockView(CatalogueState& state, CatalogueImages& images, QWidget* parent = nullptr);
    ~OwnImagesBlockView() override;

    // None for a plug-in without an Audio Unit installation.
    QPushButton* captureButton() const { return capture_; }
    QPushButton* pageLink() const { return pageLink_; }
    QWidget* coverRow() const { return cover_; }
    QLabel* countLabel() const { return count_; }
    QPushButton* importButton() const { return import_; }
    DetailFieldView* addressField() const { return address_; }
    QPushButton* loadButton() const { return load_; }
    QLabel* sourceLine() const { return sourceLine_; }

protected:
    bool event(QEvent* event) override;

private:
    void refresh();
    void rebuildCover();

    CatalogueState& state_;
    CatalogueImages& images_;
    std::unique_ptr<StoreArtworkSource> artwork_;
    QPushButton* capture_ = nullptr;
    QVBoxLayout* pageSlot_;
    QPushButton* pageLink_ = nullptr;
    std::optional<std::string> shownPage_;
    QVBoxLayout* coverSlot_;
    QWidget* cover_ = nullptr;
    QLabel* count_ = nullptr;
    std::optional<std::string> shownCover_;
    QPushButton* import_;
    DetailFieldView* address_;
    QPushButton* load_;
    QLabel* sourceLine_;
};

} // namespace qel
