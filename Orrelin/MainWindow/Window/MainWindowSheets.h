#pragma once
// The library window's ten sheets and two alerts. Each follows one value of the window or of the
// store: setting the value presents it, closing it sets the value back and does nothing else. A
// sheet whose value has an identity (the saved search, the scan presentation, the grouped plug-in)
// shows fresh content when the value changes to another identity. Every sheet and alert is window
// modal and opened without a local event loop.

#include "Orrelin/ScanSetupView/ProToolsScanSetup.h"
#include "PluginCore/Maintenance/PluginPlacementRequest.h"
#include "PluginCore/Model/Purchase.h"

#include <QDialog>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QWidget;

namespace qel {

namespace platform {
class SystemAppearance;
}
class ContentViewModel;
class Scheduler;
struct StoreProblem;

// The sheets whose content other parts of the application bring. Each makes its sheet over the
// window (the parent given); unset or without a sheet, nothing is shown and the presenting value
// goes back at once.
struct MainWindowSheetFactories {
    using OpenPlugin = std::function<void(const std::string& pluginID)>;

    std::function<QDialog*(const std::string& manufacturer, QWidget* parent)> manufacturerEditor;
    std::function<QDialog*(const std::optional<std::string>& initialProduct,
                           const std::optional<Purchase>& existing, QWidget* parent)>
        purchaseEditor;
    std::function<QDialog*(OpenPlugin openPlugin, QWidget* parent)> auBatchReport;
    std::function<QDialog*(OpenPlugin openPlugin, QWidget* parent)> imageLookupReport;
};

struct MainWindowSheetServices {
    MainWindowSheetFactories factories;
    // The desktop's appearance, which the sheets and alerts apply themselves; unset, they draw light.
    platform::SystemAppearance* appearance = nullptr;
    // Pro Tools for the scan setup; unset members never find a session.
    ProToolsScanSetup proTools;
};

class MainWindowSheets : public QObject {
    Q_OBJECT
public:
    // In the order they are attached.
    enum class Sheet {
        manufacturerEditor,
        firstRunScanSetup,
        savedSearchEditor,
        scanSetup,
        deferredPlugins,
        purchaseEditor,
        groupEditor,
        auBatchReport,
        imageLookupReport,
        folderNameEditor,
    };
    static constexpr std::size_t sheetCount = 10;
    static constexpr int alertTextWidth = 340;

    // The sheets and alerts go over `host`; they follow the model's and the store's changes.
    MainWindowSheets(ContentViewModel& model, Scheduler& scheduler, QWidget& host,
                     MainWindowSheetServices services = {});
    ~MainWindowSheets() override;

    void setFactories(MainWindowSheetFactories factories);

    // Presents, replaces and ends sheets and alerts as the values now say.
    void sync();

    // What is open now; null for what is not.
    QDialog* sheet(Sheet which) const;
    QMessageBox* placementAlert() const { return placementAlert_; }
    QMessageBox* problemAlert() const { return problemAlert_; }

private:
    struct Slot {
        QPointer<QDialog> dialog;
        std::string identity;
    };

    void syncOnce();
    // Opens the slot's sheet for `identity`, or ends it; `reset` sets the presenting value back.
    void present(Sheet which, const std::optional<std::string>& identity,
                 const std::function<QDialog*()>& make, std::function<void()> reset);
    void syncPlacementAlert();
    void syncProblemAlert();
    QMessageBox* alert(const QString& name, QMessageBox::Icon icon, const QString& title,
                       const QString& message);
    // Ends a sheet or alert whose value went away or changed, without setting anything back.
    static void dismiss(QDialog* dialog);
    platform::SystemAppearance& appearance() const;

    ContentViewModel& model_;
    Scheduler& scheduler_;
    QWidget& host_;
    MainWindowSheetServices services_;
    std::unique_ptr<platform::SystemAppearance> fallbackAppearance_;
    std::array<Slot, sheetCount> slots_;
    QPointer<QMessageBox> placementAlert_;
    std::optional<PluginPlacementRequest> shownPlacement_;
    QPointer<QMessageBox> problemAlert_;
    std::unique_ptr<StoreProblem> shownProblem_;
    bool syncing_ = false;
    bool again_ = false;
};

} // namespace qel
