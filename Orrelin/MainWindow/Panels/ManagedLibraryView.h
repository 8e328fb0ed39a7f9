#pragma once
// The managed library drawn: the plug-in list, or the detail view of one plug-in — a header row
// with the back button, a divider and the inspector, which its own feature builds.

#include "Orrelin/MainWindow/Panels/ManagedLibrary.h"

#include <QWidget>
#include <functional>
#include <memory>

class QPushButton;
class QStackedWidget;

namespace qel {

class MainWindowSlot;
class ManagedPluginListView;

class ManagedLibraryView : public QWidget {
    Q_OBJECT
public:
    // Makes the inspector view for the inputs; without one the detail view keeps an empty slot.
    using InspectorFactory = std::function<QWidget*(const PluginInspectorInputs&)>;

    ManagedLibraryView(Store& store, std::unique_ptr<ManagedLibrary> model, InspectorFactory makeInspector,
                       QWidget* parent = nullptr);
    ~ManagedLibraryView() override;

    const ManagedLibrary& model() const { return *model_; }
    // Draws again after the selection or the show-system setting changed elsewhere.
    void refresh();

    bool showsDetail() const;
    ManagedPluginListView* list() const { return list_; }
    QPushButton* backButton() const { return back_; }
    MainWindowSlot& inspectorSlot() const { return *inspector_; }
    // The plug-in whose inspector shows, empty while the list shows.
    const std::string& inspectorIdentity() const { return identity_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void restyle();

    Store& store_;
    std::unique_ptr<ManagedLibrary> model_;
    InspectorFactory makeInspector_;
    QStackedWidget* stack_;
    QWidget* listPage_;
    ManagedPluginListView* list_ = nullptr;
    std::vector<std::string> listedIDs_;
    QWidget* detailPage_;
    QPushButton* back_;
    MainWindowSlot* inspector_;
    std::string identity_;
    QMetaObject::Connection storeChanges_;
};

} // namespace qel
