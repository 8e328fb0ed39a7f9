#pragma once
// The panel "Bildquellen": plug-ins that still lack a picture on the left, and for the chosen one
// its curated sources, prepared searches and the makers' press pages on the right. Picture import
// and captures happen in the main window; the panel only asks for them.

#include "Orrelin/ArtworkSourcesView/ArtworkSourcesViewModel.h"
#include "Orrelin/Store/StoreArtworkSource.h"

#include <QWidget>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace qel {

class ArtworkSourcesView : public QWidget {
    Q_OBJECT
public:
    ArtworkSourcesView(Store& store, ArtworkSourcesViewModel::Actions actions, QWidget* parent = nullptr);
    ~ArtworkSourcesView() override;

    ArtworkSourcesViewModel& model() { return *model_; }
    QLineEdit* searchField() const { return search_; }
    QCheckBox* onlyMissingBox() const { return onlyMissing_; }
    QPushButton* retryButton() const { return retry_; }
    QListWidget* pluginList() const { return list_; }
    // The detail pane's content: the plug-in's header and sources, or the empty state, then the
    // makers' press pages.
    QWidget* detail() const { return detail_; }
    QPushButton* importButton() const { return import_; }

    // One source as a row: kind icon, the title as a link, the kind's title, the note, the host line.
    static QWidget* sourceRow(const ArtworkSource& source, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    void refresh();
    void rebuildList();
    void rebuildDetail();
    void restyle();

    std::unique_ptr<ArtworkSourcesViewModel> model_;
    StoreArtworkSource artwork_;
    std::vector<std::string> listedIDs_;
    std::optional<std::string> detailID_;
    bool detailBuilt_ = false;
    QLabel* title_;
    QLabel* subtitle_;
    QLineEdit* search_;
    QCheckBox* onlyMissing_;
    QPushButton* retry_;
    QListWidget* list_;
    QScrollArea* scroll_;
    QWidget* detail_;
    QVBoxLayout* detailLayout_;
    QPushButton* import_ = nullptr;
    bool listing_ = false;
};

} // namespace qel
