// The library window's sheets and alerts over a shown host: each value presents its sheet with the
// arguments its row names, closing sets the value back, a new identity shows fresh content, the
// first-run setup ignores Escape, the placement alert's move runs through a stand-in, the problem
// alert's buttons do what they say; and screenshots of both alerts, light and dark.

#include "Orrelin/MainWindow/Search/SavedSearchEditorView.h"
#include "Orrelin/MainWindow/Window/MainWindowAlerts.h"
#include "Orrelin/MainWindow/Window/MainWindowSheets.h"
#include "Orrelin/PluginGroupEditor/PluginGroupEditorView.h"
#include "Orrelin/ScanSetupView/ScanSetupView.h"
#include "Orrelin/StyleKit/ScreenshotChecks.h"
#include "Orrelin/StyleKit/StudioAppearance.h"
#include "Orrelin/StyleKit/StyleKitTesting.h"
#include "SheetsFixture.h"
#include "support/SimulatedSystemAppearance.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace qel;
using namespace qel::test;
using Sheet = MainWindowSheets::Sheet;

namespace {

// What the stand-in contents of the later sheets were made with.
struct Made {
    std::optional<std::string> manufacturer;
    std::optional<std::optional<std::string>> initialProduct;
    bool existingPurchase = false;
    MainWindowSheetFactories::OpenPlugin batchOpen;
    MainWindowSheetFactories::OpenPlugin lookupOpen;
};

QDialog* standIn(const char* name, QWidget* parent) {
    auto* dialog = new QDialog(parent);
    dialog->setObjectName(QString::fromUtf8(name));
    return dialog;
}

class MainWindowSheetsTest : public SheetsTest {
protected:
    void SetUp() override {
        styleKitApplication();
        userDefaults().remove(StudioAppearance::key);
    }
    void TearDown() override {
        sheets.reset();
        host.reset();
        flush();
    }

    MainWindowSheetFactories standIns() {
        MainWindowSheetFactories f;
        f.manufacturerEditor = [this](const std::string& maker, QWidget* parent) {
            made.manufacturer = maker;
            return standIn("maker-editor", parent);
        };
        f.purchaseEditor = [this](const std::optional<std::string>& product,
                                  const std::optional<Purchase>& existing, QWidget* parent) {
            made.initialProduct = product;
            made.existingPurchase = existing.has_value();
            return standIn("purchase-editor", parent);
        };
        f.auBatchReport = [this](MainWindowSheetFactories::OpenPlugin open, QWidget* parent) {
            made.batchOpen = std::move(open);
            return standIn("batch-report", parent);
        };
        f.imageLookupReport = [this](MainWindowSheetFactories::OpenPlugin open, QWidget* parent) {
            made.lookupOpen = std::move(open);
            return standIn("lookup-report", parent);
        };
        return f;
    }

    MainWindowSheets& present(MainWindowSheetServices s) {
        fakeMoves();
        Library l = library();
        l.disabledPlugins = std::vector<Plugin>{oldVerb, oldComp};
        SavedPluginSearch stored;
        stored.id = "saved-1";
        stored.name = "Kompressoren";
        stored.criteria.query = "comp";
        l.savedSearches = std::vector<SavedPluginSearch>{stored};
        make(l);
        host = std::make_unique<QWidget>();
        host->resize(900, 640);
        host->show();
        sheets = std::make_unique<MainWindowSheets>(*vm, scheduler, *host, std::move(s));
        return *sheets;
    }
    MainWindowSheets& present() {
        MainWindowSheetServices s;
        s.factories = standIns();
        return present(std::move(s));
    }

    // Lets closed sheets go.
    static void flush() {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The buttons by role (the desktop's convention places them on screen), each role's in the
    // order they were added: what the alert offers, its escape and its default.
    static QStringList buttonTexts(QMessageBox* box) {
        QStringList texts;
        for (auto role : {QMessageBox::RejectRole, QMessageBox::ActionRole, QMessageBox::AcceptRole})
            for (auto* button : box->buttons())
                if (box->buttonRole(button) == role)
                    texts << button->text();
        return texts;
    }
    static QAbstractButton* button(QMessageBox* box, const QString& text) {
        for (auto* b : box->buttons())
            if (b->text() == text)
                return b;
        return nullptr;
    }
    static QLabel* label(QMessageBox* box, const char* name) {
        return box->findChild<QLabel*>(QString::fromUtf8(name));
    }

    PluginPlacementRequest request(const Plugin& plugin, bool disabled) const {
        PluginPlacementRequest r;
        r.memberIDs = {plugin.id};
        r.memberNames = {plugin.name};
        r.name = plugin.name;
        r.placement.activeRoot = "/Library/Audio/Plug-Ins/Components";
        r.placement.disabledRoot = "/Library/Audio/Plug-Ins/Components (Unused)";
        r.placement.active = r.placement.activeRoot / (plugin.name + ".component");
        r.placement.disabled = r.placement.disabledRoot / (plugin.name + ".component");
        r.placement.isDisabled = disabled;
        return r;
    }

    SavedPluginSearch search(const std::string& id, const std::string& name) const {
        SavedPluginSearch s;
        s.id = id;
        s.name = name;
        return s;
    }

    Made made;
    std::unique_ptr<QWidget> host;
    std::unique_ptr<MainWindowSheets> sheets;
};

} // namespace

TEST_F(MainWindowSheetsTest, EveryValuePresentsItsSheetAndClosingSetsItBack) {
    auto& s = present();
    struct Case {
        const char* what;
        Sheet sheet;
        std::function<void()> set;
        std::function<bool()> isSet;
    } cases[] = {
        {"maker editor", Sheet::manufacturerEditor,
         [&] { store->organisation().setEditingManufacturer("Acme"); },
         [&] { return store->organisation().editingManufacturer().has_value(); }},
        {"saved-search editor", Sheet::savedSearchEditor,
         [&] { change([&](auto& st) { st.searchEditor = search("saved-1", "Kompressoren"); }); },
         [&] { return vm->state.searchEditor.has_value(); }},
        {"scan setup", Sheet::scanSetup,
         [&] { vm->presentScan(ScanOptions(ScanMode::plugins), std::nullopt); },
         [&] { return vm->state.scanPresentation.has_value(); }},
        {"deferred plug-ins", Sheet::deferredPlugins,
         [&] { change([](auto& st) { st.showDeferred = true; }); }, [&] { return vm->state.showDeferred; }},
        {"purchase editor", Sheet::purchaseEditor, [&] { change([](auto& st) { st.purchaseSheet = true; }); },
         [&] { return vm->state.purchaseSheet; }},
        {"group editor", Sheet::groupEditor, [&] { store->organisation().setGroupingPlugin(compressor); },
         [&] { return store->organisation().groupingPlugin().has_value(); }},
        {"batch report", Sheet::auBatchReport, [&] { change([](auto& st) { st.showAUBatchReport = true; }); },
         [&] { return vm->state.showAUBatchReport; }},
        {"lookup report", Sheet::imageLookupReport,
         [&] { change([](auto& st) { st.showLookupReport = true; }); },
         [&] { return vm->state.showLookupReport; }},
        {"folder name editor", Sheet::folderNameEditor,
         [&] {
             vm->folderEditor = FolderEditorRequest{std::nullopt, {hall.id}};
             vm->update();
         },
         [&] { return vm->folderEditor.has_value(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.set();
        QDialog* sheet = s.sheet(c.sheet);
        ASSERT_NE(sheet, nullptr);
        EXPECT_TRUE(sheet->isVisible());
        EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
        EXPECT_EQ(sheet->parentWidget(), host.get());
        sheet->reject();
        flush();
        EXPECT_FALSE(c.isSet());
        EXPECT_EQ(s.sheet(c.sheet), nullptr);
        // A value set back elsewhere ends the sheet as well, without a word.
        c.set();
        ASSERT_NE(s.sheet(c.sheet), nullptr);
    }
    EXPECT_EQ(made.manufacturer, "Acme");
}

TEST_F(MainWindowSheetsTest, AValueClearedElsewhereEndsItsSheet) {
    auto& s = present();
    store->organisation().setGroupingPlugin(compressor);
    change([](auto& st) { st.showDeferred = true; });
    QPointer<QDialog> group = s.sheet(Sheet::groupEditor);
    QPointer<QDialog> deferred = s.sheet(Sheet::deferredPlugins);
    ASSERT_TRUE(group && deferred);
    store->organisation().setGroupingPlugin(std::nullopt);
    change([](auto& st) { st.showDeferred = false; });
    flush();
    EXPECT_EQ(group, nullptr);
    EXPECT_EQ(deferred, nullptr);
    EXPECT_EQ(s.sheet(Sheet::groupEditor), nullptr);
}

TEST_F(MainWindowSheetsTest, WithoutTheirContentTheLaterSheetsAreNotShownAndTheirValuesGoBack) {
    auto& s = present(MainWindowSheetServices{});
    store->organisation().setEditingManufacturer("Acme");
    change([](auto& st) {
        st.purchaseSheet = true;
        st.showAUBatchReport = true;
        st.showLookupReport = true;
    });
    for (Sheet which :
         {Sheet::manufacturerEditor, Sheet::purchaseEditor, Sheet::auBatchReport, Sheet::imageLookupReport})
        EXPECT_EQ(s.sheet(which), nullptr) << static_cast<int>(which);
    EXPECT_EQ(store->organisation().editingManufacturer(), std::nullopt);
    EXPECT_FALSE(vm->state.purchaseSheet);
    EXPECT_FALSE(vm->state.showAUBatchReport);
    EXPECT_FALSE(vm->state.showLookupReport);

    // Content brought later is used from then on.
    s.setFactories(standIns());
    change([](auto& st) { st.purchaseSheet = true; });
    EXPECT_NE(s.sheet(Sheet::purchaseEditor), nullptr);
}

TEST_F(MainWindowSheetsTest, AnotherIdentityShowsFreshContentTheSameIdentityKeepsTheSheet) {
    auto& s = present();
    struct Case {
        const char* what;
        Sheet sheet;
        std::function<void()> first;
        std::function<void()> sameIdentity;
        std::function<void()> other;
        std::function<bool()> isSet;
    } cases[] = {
        {"saved search", Sheet::savedSearchEditor,
         [&] { change([&](auto& st) { st.searchEditor = search("saved-1", "Kompressoren"); }); },
         [&] { change([&](auto& st) { st.searchEditor->name = "Umbenannt"; }); },
         [&] { change([&](auto& st) { st.searchEditor = search("new-1", "Neu"); }); },
         [&] { return vm->state.searchEditor.has_value(); }},
        {"scan presentation", Sheet::scanSetup,
         [&] { vm->presentScan(ScanOptions(ScanMode::plugins), std::nullopt); },
         [&] { change([](auto& st) { st.scanPresentation->options.mode = ScanMode::inventory; }); },
         [&] { vm->presentScan(ScanOptions(ScanMode::plugins), std::nullopt); },
         [&] { return vm->state.scanPresentation.has_value(); }},
        {"grouped plug-in", Sheet::groupEditor, [&] { store->organisation().setGroupingPlugin(compressor); },
         [&] {
             Plugin renamed = compressor;
             renamed.name = "Smooth Compressor 2";
             store->organisation().setGroupingPlugin(renamed);
         },
         [&] { store->organisation().setGroupingPlugin(hall); },
         [&] { return store->organisation().groupingPlugin().has_value(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.first();
        QPointer<QDialog> first = s.sheet(c.sheet);
        ASSERT_TRUE(first);
        c.sameIdentity();
        EXPECT_EQ(s.sheet(c.sheet), first.data());
        c.other();
        flush();
        EXPECT_EQ(first, nullptr) << "the first sheet went";
        ASSERT_NE(s.sheet(c.sheet), nullptr);
        EXPECT_TRUE(s.sheet(c.sheet)->isVisible());
        EXPECT_TRUE(c.isSet()) << "ending the old sheet keeps the new value";
        s.sheet(c.sheet)->reject();
        flush();
        EXPECT_FALSE(c.isSet());
    }
}

TEST_F(MainWindowSheetsTest, TheIdentitySheetsGetTheirArguments) {
    auto& s = present();
    // A stored search is edited under its id; one never stored is opened as a new one.
    change([&](auto& st) { st.searchEditor = search("saved-1", "Kompressoren"); });
    auto* stored = qobject_cast<SavedSearchEditorView*>(s.sheet(Sheet::savedSearchEditor));
    ASSERT_NE(stored, nullptr);
    EXPECT_TRUE(stored->editor().editing());
    change([&](auto& st) { st.searchEditor = search("never-stored", "Neu"); });
    auto* fresh = qobject_cast<SavedSearchEditorView*>(s.sheet(Sheet::savedSearchEditor));
    ASSERT_NE(fresh, nullptr);
    EXPECT_FALSE(fresh->editor().editing());

    vm->presentScan(ScanOptions(ScanMode::plugins), std::vector<std::string>{hall.id});
    auto* scan = qobject_cast<ScanSetupView*>(s.sheet(Sheet::scanSetup));
    ASSERT_NE(scan, nullptr);
    EXPECT_FALSE(scan->setup().firstRun());
    EXPECT_TRUE(scan->setup().fixedSelection());
    EXPECT_EQ(scan->setup().options().mode, ScanMode::plugins);

    store->organisation().setGroupingPlugin(hall);
    auto* group = qobject_cast<PluginGroupEditorView*>(s.sheet(Sheet::groupEditor));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->model().plugin().id, hall.id);
}

TEST_F(MainWindowSheetsTest, TheFirstRunSetupClosesOnlyThroughItsOwnButtons) {
    auto& s = present();
    ScanOptions defaults(ScanMode::web);
    store->settings().setDefaultScanOptions(defaults);
    store->captures().setFirstRunCaptureNotice(true);
    auto* setup = qobject_cast<ScanSetupView*>(s.sheet(Sheet::firstRunScanSetup));
    ASSERT_NE(setup, nullptr);
    EXPECT_TRUE(setup->setup().firstRun());
    EXPECT_EQ(setup->setup().options(), store->settings().defaultScanOptions());
    EXPECT_FALSE(setup->setup().fixedSelection());

    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(setup, &escape);
    setup->close();
    setup->reject();
    flush();
    EXPECT_EQ(s.sheet(Sheet::firstRunScanSetup), setup);
    EXPECT_TRUE(setup->isVisible());
    EXPECT_TRUE(store->captures().firstRunCaptureNotice());

    // Its start button ends the notice, and so the sheet.
    ASSERT_NE(setup->startButton(), nullptr);
    QPointer<QDialog> guard(setup);
    store->captures().setFirstRunCaptureNotice(false);
    flush();
    EXPECT_EQ(guard, nullptr);
    EXPECT_EQ(s.sheet(Sheet::firstRunScanSetup), nullptr);
}

TEST_F(MainWindowSheetsTest, ThePurchaseEditorStartsANewPurchaseForThePluginInTheInspector) {
    present();
    for (std::optional<std::string> selected :
         {std::optional<std::string>(hall.id), std::optional<std::string>()}) {
        change([&](auto& st) {
            st.selected = selected;
            st.purchaseSheet = true;
        });
        ASSERT_TRUE(made.initialProduct);
        EXPECT_EQ(*made.initialProduct, selected);
        EXPECT_FALSE(made.existingPurchase);
        sheets->sheet(Sheet::purchaseEditor)->reject();
        flush();
    }
}

TEST_F(MainWindowSheetsTest, BothReportsOpenAPluginInTheInspectorAtTabOne) {
    present();
    struct Case {
        const char* what;
        std::function<void(ContentViewState&)> show;
        MainWindowSheetFactories::OpenPlugin Made::*open;
    } cases[] = {
        {"batch report", [](auto& st) { st.showAUBatchReport = true; }, &Made::batchOpen},
        {"lookup report", [](auto& st) { st.showLookupReport = true; }, &Made::lookupOpen},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        change([](auto& st) {
            st.inspector = false;
            st.detailTab = 0;
            st.selected.reset();
        });
        change(c.show);
        ASSERT_TRUE(made.*c.open);
        (made.*c.open)(echo.id);
        EXPECT_EQ(vm->state.selected, echo.id);
        EXPECT_EQ(vm->state.detailTab, 1);
        EXPECT_TRUE(vm->state.inspector);
    }
}

TEST_F(MainWindowSheetsTest, ThePlacementAlertCancelsOrMovesAndRepairsTheSelection) {
    auto& s = present();
    change([&](auto& st) {
        st.selected = compressor.id;
        st.inspector = true;
    });
    auto r = request(compressor, false);
    r.name = "<b>Smooth</b> Compressor";
    store->busy().setPlacementConfirmation(r);
    QMessageBox* box = s.placementAlert();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->windowModality(), Qt::WindowModal);
    EXPECT_EQ(box->text(), QString::fromStdString(r.title()));
    EXPECT_EQ(box->informativeText(), QString::fromStdString(r.message()));
    ASSERT_NE(label(box, "qt_msgbox_label"), nullptr);
    EXPECT_EQ(label(box, "qt_msgbox_label")->textFormat(), Qt::PlainText);
    ASSERT_NE(label(box, "qt_msgbox_informativelabel"), nullptr);
    EXPECT_EQ(label(box, "qt_msgbox_informativelabel")->textFormat(), Qt::PlainText);
    EXPECT_EQ(buttonTexts(box), (QStringList{"Abbrechen", "Deaktivieren"}));
    EXPECT_EQ(box->escapeButton()->text(), "Abbrechen");
    EXPECT_EQ(box->defaultButton()->text(), "Deaktivieren");

    // "Abbrechen" moves nothing and clears the request.
    button(box, "Abbrechen")->click();
    flush();
    EXPECT_TRUE(moves.empty());
    EXPECT_EQ(store->busy().placementConfirmation(), std::nullopt);
    EXPECT_EQ(s.placementAlert(), nullptr);

    // Confirming moves the file with the request's values and repairs the selection.
    r.name = compressor.name;
    store->busy().setPlacementConfirmation(r);
    ASSERT_NE(s.placementAlert(), nullptr);
    button(s.placementAlert(), "Deaktivieren")->click();
    flush();
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].placement, r.placement);
    EXPECT_EQ(moves[0].expecting, r.memberIDs);
    EXPECT_EQ(moves[0].name, compressor.name);
    EXPECT_EQ(store->busy().placementConfirmation(), std::nullopt);
    ASSERT_FALSE(vm->filtered().empty());
    EXPECT_EQ(vm->state.selected, vm->filtered().front()->id);

    // A file in the "(Unused)" folder is activated.
    store->busy().setPlacementConfirmation(request(oldVerb, true));
    ASSERT_NE(s.placementAlert(), nullptr);
    EXPECT_EQ(buttonTexts(s.placementAlert()), (QStringList{"Abbrechen", "Aktivieren"}));
    // A newer request replaces the one shown.
    store->busy().setPlacementConfirmation(request(oldComp, true));
    ASSERT_NE(s.placementAlert(), nullptr);
    EXPECT_EQ(s.placementAlert()->text(), QString::fromStdString(request(oldComp, true).title()));
    s.placementAlert()->reject();
    flush();
    EXPECT_EQ(store->busy().placementConfirmation(), std::nullopt);
    EXPECT_EQ(moves.size(), 1u);
}

TEST_F(MainWindowSheetsTest, ARefusedMoveLeavesTheSelectionAndShowsTheProblem) {
    auto& s = present();
    refuse = true;
    change([&](auto& st) {
        st.selected = compressor.id;
        st.inspector = true;
    });
    store->busy().setPlacementConfirmation(request(compressor, false));
    button(s.placementAlert(), "Deaktivieren")->click();
    flush();
    EXPECT_EQ(moves.size(), 1u);
    EXPECT_EQ(vm->state.selected, compressor.id);
    EXPECT_TRUE(vm->state.inspector);
    EXPECT_EQ(store->busy().placementConfirmation(), std::nullopt);
    ASSERT_NE(s.problemAlert(), nullptr);
    EXPECT_EQ(s.problemAlert()->informativeText(), "Die Datei liegt nicht mehr am erwarteten Ort.");
}

TEST_F(MainWindowSheetsTest, TheProblemAlertsButtonsAndEveryCloseClearTheProblem) {
    auto& s = present();
    struct Case {
        const char* what;
        std::string message;
        QString press; // empty: Escape
        QStringList buttons;
        bool opensScanSettings;
    } cases[] = {
        {"unreachable folder, scan hints",
         ProblemAlert::unreachableFolderMessage,
         "Scan-Hinweise anzeigen",
         {"Scan-Hinweise anzeigen", "OK"},
         true},
        {"unreachable folder, OK",
         ProblemAlert::unreachableFolderMessage,
         "OK",
         {"Scan-Hinweise anzeigen", "OK"},
         false},
        {"another problem", "Gib einen Namen mit höchstens 80 Zeichen ein.", "OK", {"OK"}, false},
        {"another problem, Escape", "Gib einen Namen mit höchstens 80 Zeichen ein.", "", {"OK"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        store->requests().setWorkspaceTool(std::nullopt);
        change([](auto& st) { st.settingsTab = SettingsTab::general; });
        store->notices().setProblem(StoreProblem{"Scan unvollständig", c.message});
        QMessageBox* box = s.problemAlert();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), "Scan unvollständig");
        EXPECT_EQ(box->informativeText(), QString::fromStdString(c.message));
        EXPECT_EQ(buttonTexts(box), c.buttons);
        EXPECT_EQ(box->escapeButton()->text(), "OK");
        if (c.press.isEmpty()) {
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(box, &escape);
        } else {
            button(box, c.press)->click();
        }
        flush();
        EXPECT_EQ(store->notices().problem(), std::nullopt);
        EXPECT_EQ(s.problemAlert(), nullptr);
        EXPECT_EQ(store->requests().workspaceTool() == WorkspaceTool::settings, c.opensScanSettings);
        EXPECT_EQ(vm->state.settingsTab == SettingsTab::scans, c.opensScanSettings);
    }

    // A new problem while one is shown takes its place.
    store->notices().setProblem(StoreProblem{"Erstes", "Eins"});
    store->notices().setProblem(StoreProblem{"Zweites", "Zwei"});
    ASSERT_NE(s.problemAlert(), nullptr);
    EXPECT_EQ(s.problemAlert()->text(), "Zweites");
    flush();
    EXPECT_EQ(store->notices().problem(), (StoreProblem{"Zweites", "Zwei"}))
        << "replacing the alert clears nothing";
}

class AlertScreenshot : public MainWindowSheetsTest,
                        public ::testing::WithParamInterface<platform::ColorScheme> {};

TEST_P(AlertScreenshot, SavesTheProblemAndThePlacementAlert) {
    SimulatedSystemAppearance desktop(GetParam());
    MainWindowSheetServices localServices;
    localServices.appearance = &desktop;
    auto& s = present(std::move(localServices));
    const QString scheme = GetParam() == platform::ColorScheme::dark ? "dark" : "light";
    auto save = [&](QMessageBox* box, const QString& name, const QStringList& texts) {
        ASSERT_NE(box, nullptr);
        QCoreApplication::processEvents();
        const QString file = screenshotFolder() + QStringLiteral("/%1-%2.png").arg(name, scheme);
        EXPECT_TRUE(saveScreenshot(box, file, texts)) << file.toStdString();
    };
    store->notices().setProblem(StoreProblem{"Scan unvollständig", ProblemAlert::unreachableFolderMessage});
    save(s.problemAlert(), "main-window-problem-alert",
         {QString::fromUtf8("Scan unvollständig"), QString::fromUtf8("Scan-Hinweise anzeigen"),
          QString::fromUtf8("OK")});
    EXPECT_EQ(StudioAppearance::scheme(s.problemAlert()), GetParam());
    s.problemAlert()->reject();

    auto r = request(compressor, false);
    r.memberNames = {"Smooth Compressor", "Smooth Compressor Mono"};
    store->busy().setPlacementConfirmation(r);
    save(s.placementAlert(), "main-window-placement-alert",
         {QString::fromUtf8("Smooth Compressor · AU deaktivieren?"), QString::fromUtf8("Abbrechen"),
          QString::fromUtf8("Deaktivieren")});
    s.placementAlert()->reject();
    flush();
}

INSTANTIATE_TEST_SUITE_P(Schemes, AlertScreenshot,
                         ::testing::Values(platform::ColorScheme::light, platform::ColorScheme::dark),
                         [](const auto& testInfo) {
                             return std::string(testInfo.param == platform::ColorScheme::dark ? "Dark"
                                                                                              : "Light");
                         });
