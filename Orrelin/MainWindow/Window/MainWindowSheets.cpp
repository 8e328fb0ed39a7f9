#include "Orrelin/MainWindow/Window/MainWindowSheets.h"

#include "Orrelin/MainWindow/Content/ContentViewModel.h"
#include "Orrelin/MainWindow/Folders/FolderNameEditorView.h"
#include "Orrelin/MainWindow/Search/SavedSearchEditorView.h"
#include "Orrelin/MainWindow/Window/MainWindowAlerts.h"
#include "Orrelin/PluginGroupEditor/PluginGroupEditorView.h"
#include "Orrelin/ScanSetupView/DeferredPluginsView.h"
#include "Orrelin/ScanSetupView/ScanSetupView.h"
#include "Orrelin/Store/Store.h"
#include "Orrelin/StyleKit/StudioAppearance.h"
#include "Platform/SystemAppearance.h"

#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace qel {

namespace {

// The sheets of a window without a desktop appearance draw light.
class LightAppearance final : public platform::SystemAppearance {
public:
    platform::ColorScheme colorScheme() const override { return platform::ColorScheme::light; }
    Subscription observe(Observer observer) override {
        observer(platform::ColorScheme::light);
        return observers_.add(std::move(observer));
    }

private:
    platform::SystemAppearanceObservers observers_;
};

// Sheets without an identity of their own stay open while their value stays set.
const std::string presented = "presented";

std::size_t index(MainWindowSheets::Sheet which) {
    return static_cast<std::size_t>(which);
}

} // namespace

MainWindowSheets::MainWindowSheets(ContentViewModel& model, Scheduler& scheduler, QWidget& host,
                                   MainWindowSheetServices services)
    : model_(model), scheduler_(scheduler), host_(host), services_(std::move(services)) {
    connect(&model_, &ContentViewModel::stateChanged, this, &MainWindowSheets::sync);
    connect(&model_.store().busy(), &BusyStates::placementConfirmationChanged, this, &MainWindowSheets::sync);
    connect(&model_.store().notices(), &Notices::problemChanged, this, &MainWindowSheets::sync);
    connect(&model_.store().captures(), &Captures::firstRunCaptureNoticeChanged, this,
            &MainWindowSheets::sync);
    connect(&model_.store().organisation(), &Organisation::editingManufacturerChanged, this,
            &MainWindowSheets::sync);
    connect(&model_.store().organisation(), &Organisation::groupingPluginChanged, this,
            &MainWindowSheets::sync);
}

MainWindowSheets::~MainWindowSheets() {
    // Their closures name the window's model; they go first and close silently.
    disconnect(&model_, nullptr, this, nullptr);
    disconnect(&model_.store(), nullptr, this, nullptr);
    disconnect(&model_.store().notices(), nullptr, this, nullptr);
    disconnect(&model_.store().organisation(), nullptr, this, nullptr);
    disconnect(&model_.store().captures(), nullptr, this, nullptr);
    for (auto& slot : slots_)
        delete slot.dialog.data();
    delete placementAlert_.data();
    delete problemAlert_.data();
}

void MainWindowSheets::setFactories(MainWindowSheetFactories factories) {
    services_.factories = std::move(factories);
    sync();
}

QDialog* MainWindowSheets::sheet(Sheet which) const {
    return slots_[index(which)].dialog;
}

platform::SystemAppearance& MainWindowSheets::appearance() const {
    if (services_.appearance)
        return *services_.appearance;
    if (!fallbackAppearance_)
        const_cast<MainWindowSheets*>(this)->fallbackAppearance_ = std::make_unique<LightAppearance>();
    return *fallbackAppearance_;
}

void MainWindowSheets::sync() {
    // Setting a value back runs the window's reactions, which ask for another pass.
    if (syncing_) {
        again_ = true;
        return;
    }
    syncing_ = true;
    for (int pass = 0; pass < 4; ++pass) {
        again_ = false;
        syncOnce();
        if (!again_)
            break;
    }
    syncing_ = false;
}

void MainWindowSheets::dismiss(QDialog* dialog) {
    if (!dialog)
        return;
    dialog->hide();
    dialog->deleteLater();
}

void MainWindowSheets::present(Sheet which, const std::optional<std::string>& identity,
                               const std::function<QDialog*()>& make, std::function<void()> reset) {
    Slot& slot = slots_[index(which)];
    if (slot.dialog && (!identity || *identity != slot.identity)) {
        QDialog* old = slot.dialog;
        slot.dialog = nullptr;
        disconnect(old, nullptr, this, nullptr);
        dismiss(old);
    }
    if (!identity || slot.dialog)
        return;
    QDialog* dialog = make();
    if (!dialog) {
        reset();
        return;
    }
    slot.dialog = dialog;
    slot.identity = *identity;
    connect(dialog, &QDialog::finished, this, [this, &slot, dialog, reset = std::move(reset)] {
        if (slot.dialog != dialog)
            return;
        slot.dialog = nullptr;
        dialog->deleteLater();
        reset();
    });
    dialog->open();
}

void MainWindowSheets::syncOnce() {
    auto& state = model_.state;
    Store& store = model_.store();
    const auto& factories = services_.factories;
    auto* appearance = services_.appearance;
    auto flag = [](bool on) { return on ? std::optional<std::string>(presented) : std::nullopt; };

    // 1. The maker editor.
    present(
        Sheet::manufacturerEditor, flag(store.organisation().editingManufacturer().has_value()),
        [&]() -> QDialog* {
            return factories.manufacturerEditor
                       ? factories.manufacturerEditor(*store.organisation().editingManufacturer(), &host_)
                       : nullptr;
        },
        [this] { model_.store().organisation().setEditingManufacturer(std::nullopt); });

    // 2. The first-run scan setup: only its own buttons close it.
    present(
        Sheet::firstRunScanSetup, flag(store.captures().firstRunCaptureNotice()),
        [&]() -> QDialog* {
            return new ScanSetupView(
                store, ScanSetup::Input{store.settings().defaultScanOptions(), true, std::nullopt, false},
                services_.proTools, appearance, &host_);
        },
        [this] { model_.store().captures().setFirstRunCaptureNotice(false); });

    // 3. The saved-search editor, one per saved-search id.
    present(
        Sheet::savedSearchEditor,
        state.searchEditor ? std::optional<std::string>(state.searchEditor->id) : std::nullopt,
        [&]() -> QDialog* {
            return new SavedSearchEditorView(
                store, SavedSearchEditor::input(*state.searchEditor, store.document().library()), appearance,
                &host_);
        },
        [this] {
            model_.state.searchEditor.reset();
            model_.update();
        });

    // 4. The scan setup, one per presentation.
    present(
        Sheet::scanSetup,
        state.scanPresentation ? std::optional<std::string>(state.scanPresentation->id.string())
                               : std::nullopt,
        [&]() -> QDialog* {
            const ScanPresentation& p = *state.scanPresentation;
            return new ScanSetupView(store,
                                     ScanSetup::Input{p.options, false, p.selectionIDs, p.fixedSelection},
                                     services_.proTools, appearance, &host_);
        },
        [this] {
            model_.state.scanPresentation.reset();
            model_.update();
        });

    // 5. The deferred plug-ins.
    present(
        Sheet::deferredPlugins, flag(state.showDeferred),
        [&]() -> QDialog* {
            return new DeferredPluginsView(
                store, [this] { model_.retryDeferred(); }, appearance, &host_);
        },
        [this] {
            model_.state.showDeferred = false;
            model_.update();
        });

    // 6. A new purchase, for the plug-in in the inspector.
    present(
        Sheet::purchaseEditor, flag(state.purchaseSheet),
        [&]() -> QDialog* {
            return factories.purchaseEditor ? factories.purchaseEditor(state.selected, std::nullopt, &host_)
                                            : nullptr;
        },
        [this] {
            model_.state.purchaseSheet = false;
            model_.update();
        });

    // 7. The variant-group editor, one per plug-in.
    present(
        Sheet::groupEditor,
        store.organisation().groupingPlugin()
            ? std::optional<std::string>(store.organisation().groupingPlugin()->id)
            : std::nullopt,
        [&]() -> QDialog* {
            return new PluginGroupEditorView(store, scheduler_, this->appearance(),
                                             *store.organisation().groupingPlugin(), &host_);
        },
        [this] { model_.store().organisation().setGroupingPlugin(std::nullopt); });

    // 8. and 9. The reports open a plug-in in the inspector at tab 1.
    const MainWindowSheetFactories::OpenPlugin openPlugin = [this](const std::string& id) {
        model_.openFromReport(id);
    };
    present(
        Sheet::auBatchReport, flag(state.showAUBatchReport),
        [&]() -> QDialog* {
            return factories.auBatchReport ? factories.auBatchReport(openPlugin, &host_) : nullptr;
        },
        [this] {
            model_.state.showAUBatchReport = false;
            model_.update();
        });
    present(
        Sheet::imageLookupReport, flag(state.showLookupReport),
        [&]() -> QDialog* {
            return factories.imageLookupReport ? factories.imageLookupReport(openPlugin, &host_) : nullptr;
        },
        [this] {
            model_.state.showLookupReport = false;
            model_.update();
        });

    // 10. The folder name editor; it reads no store beyond its commit.
    present(
        Sheet::folderNameEditor, flag(model_.folderEditor.has_value()),
        [&]() -> QDialog* {
            return new FolderNameEditorView(
                store, *model_.folderEditor,
                {[this] { return QString::fromStdString(model_.state.folderName); },
                 [this](const QString& name) { model_.state.folderName = name.toStdString(); }},
                [this] {
                    model_.folderEditor.reset();
                    model_.update();
                },
                appearance, &host_);
        },
        [this] {
            model_.folderEditor.reset();
            model_.update();
        });

    syncPlacementAlert();
    syncProblemAlert();
}

QMessageBox* MainWindowSheets::alert(const QString& name, QMessageBox::Icon icon, const QString& title,
                                     const QString& message) {
    auto* box = new QMessageBox(&host_);
    box->setObjectName(name);
    box->setIcon(icon);
    box->setWindowTitle(title);
    // Names of plug-ins, folders and makers are shown as they are, never as markup.
    box->setTextFormat(Qt::PlainText);
    box->setText(title);
    box->setInformativeText(message);
    if (auto* heading = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
        QFont bold = heading->font();
        bold.setBold(true);
        heading->setFont(bold);
    }
    if (auto* informative = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"))) {
        informative->setTextFormat(Qt::PlainText);
        // Long messages read as a paragraph rather than a narrow column.
        informative->setMinimumWidth(alertTextWidth);
    }
    if (services_.appearance)
        StudioAppearance::apply(box, *services_.appearance);
    return box;
}

void MainWindowSheets::syncPlacementAlert() {
    const auto& request = model_.store().busy().placementConfirmation();
    if (placementAlert_ && request != shownPlacement_) {
        QMessageBox* old = placementAlert_;
        placementAlert_ = nullptr;
        shownPlacement_.reset();
        disconnect(old, nullptr, this, nullptr);
        dismiss(old);
    }
    if (!request || placementAlert_)
        return;
    const PlacementAlert shown = PlacementAlert::of(request);
    auto* box =
        alert(QStringLiteral("placement-confirmation"), QMessageBox::Question, shown.title, shown.message);
    QPushButton* cancel = box->addButton(PlacementAlert::cancelTitle(), QMessageBox::RejectRole);
    QPushButton* confirm = box->addButton(shown.confirmTitle, QMessageBox::AcceptRole);
    box->setEscapeButton(cancel);
    box->setDefaultButton(confirm);
    shownPlacement_ = request;
    connect(box, &QDialog::finished, this, [this, box, confirm, confirmed = *request] {
        if (placementAlert_ != box)
            return;
        placementAlert_ = nullptr;
        shownPlacement_.reset();
        box->deleteLater();
        // The move runs on its own; the alert closes without waiting for it.
        if (box->clickedButton() == confirm)
            model_.confirmPlacement(confirmed);
        model_.store().busy().setPlacementConfirmation(std::nullopt);
    });
    placementAlert_ = box;
    box->open();
}

void MainWindowSheets::syncProblemAlert() {
    const auto& problem = model_.store().notices().problem();
    const bool same = shownProblem_ && problem && *shownProblem_ == *problem;
    if (problemAlert_ && !same) {
        QMessageBox* old = problemAlert_;
        problemAlert_ = nullptr;
        shownProblem_.reset();
        disconnect(old, nullptr, this, nullptr);
        dismiss(old);
    }
    if (!problem || problemAlert_)
        return;
    const ProblemAlert shown = ProblemAlert::of(model_.store());
    auto* box = alert(QStringLiteral("problem-alert"), QMessageBox::Warning, shown.title, shown.message);
    QPushButton* scanHints = nullptr;
    if (shown.offersScanHints)
        scanHints = box->addButton(ProblemAlert::scanHintsTitle(), QMessageBox::ActionRole);
    QPushButton* setupGuide = nullptr;
    if (shown.offersSetupGuide)
        setupGuide = box->addButton(ProblemAlert::setupGuideTitle(), QMessageBox::ActionRole);
    QPushButton* ok = box->addButton(ProblemAlert::okTitle(), QMessageBox::AcceptRole);
    box->setEscapeButton(ok);
    box->setDefaultButton(ok);
    shownProblem_ = std::make_unique<StoreProblem>(*problem);
    connect(box, &QDialog::finished, this, [this, box, scanHints, setupGuide] {
        if (problemAlert_ != box)
            return;
        problemAlert_ = nullptr;
        shownProblem_.reset();
        box->deleteLater();
        if (scanHints && box->clickedButton() == scanHints)
            model_.showScanHints();
        if (setupGuide && box->clickedButton() == setupGuide)
            model_.showSetupTab();
        model_.store().notices().setProblem(std::nullopt);
    });
    problemAlert_ = box;
    box->open();
}

} // namespace qel
