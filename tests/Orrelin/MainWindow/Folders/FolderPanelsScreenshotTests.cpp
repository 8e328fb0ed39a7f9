// Screenshots for review, light and dark: the folder-name sheet (new with plug-ins, refused), the
// folder popover with rows, and the managed library as list and as detail view.

#include "Orrelin/MainWindow/Folders/FolderAddPopoverView.h"
#include "Orrelin/MainWindow/Folders/FolderNameEditorView.h"
#include "Orrelin/MainWindow/Panels/ListDetailLayout.h"
#include "Orrelin/MainWindow/Panels/ManagedLibraryView.h"
#include "Orrelin/MainWindow/Window/MainWindowSlot.h"
#include "Orrelin/Store/StoreFixture.h"
#include "Orrelin/StyleKit/ScreenshotChecks.h"
#include "Orrelin/StyleKit/StudioAppearance.h"
#include "Orrelin/StyleKit/StyleKitTesting.h"
#include "support/SimulatedSystemAppearance.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qel::test {
namespace {

class FolderPanelsScreenshot : public StoreTest, public ::testing::WithParamInterface<ColorScheme> {
protected:
    void SetUp() override {
        styleKitApplication();
        userDefaults().remove(StudioAppearance::key);
        Library library =
            libraryWith({makePlugin("EchoBoy", "Soundtoys"), makePlugin("EchoBoy Jr.", "Soundtoys"),
                         makePlugin("Tape Echo", "Acme"), makePlugin("Echo Farm", "Line 6")});
        library.folders =
            std::vector<PluginFolder>{PluginFolder("folder-1", "Delays", {library.plugins[0].id})};
        library.disabledPlugins = std::vector<Plugin>{makePlugin("Old Reverb", "Legacy Audio"),
                                                      makePlugin("Vintage Comp", "Legacy Audio")};
        writeLibrary(library);
        open();
    }

    QString file(const QString& name) const {
        return screenshotFolder() +
               QStringLiteral("/%1-%2.png").arg(name, GetParam() == ColorScheme::dark ? "dark" : "light");
    }
    void save(QWidget& widget, const QString& name, const QStringList& texts) {
        widget.show();
        QCoreApplication::processEvents();
        EXPECT_TRUE(saveScreenshot(widget, file(name), texts)) << file(name).toStdString();
    }
};

TEST_P(FolderPanelsScreenshot, SavesTheFolderEditorsAndTheManagedLibrary) {
    SimulatedSystemAppearance desktop(GetParam());
    auto name = Binding<QString>::constant(QString());
    {
        FolderNameEditorView sheet(*store, {std::nullopt, {"a", "b", "c"}}, name, {}, &desktop);
        sheet.nameField()->setText("Meine Delays");
        save(sheet, "folder-name-new",
             {QString::fromUtf8("Neuer Ordner"), QString::fromUtf8("Meine Delays"),
              QString::fromUtf8("3 Plugins kommen gleich hinein."), QString::fromUtf8("Anlegen")});
    }
    {
        FolderNameEditorView sheet(*store, {std::string("folder-1"), {}}, name, {}, &desktop);
        sheet.nameField()->setText(QString(90, QChar('x')));
        sheet.primaryButton()->click();
        save(sheet, "folder-name-refused",
             {QString::fromUtf8("Ordner umbenennen"), QString::fromUtf8("Sichern")});
    }
    {
        QWidget root;
        auto* column = new QVBoxLayout(&root);
        column->setContentsMargins(0, 0, 0, 0);
        auto* popover = new FolderAddPopoverView(*store, "folder-1", false);
        column->addWidget(popover);
        StudioAppearance::apply(&root, desktop);
        popover->queryField()->setText("echo");
        root.adjustSize();
        save(root, "folder-add-popover", {QString::fromUtf8("Plugins in «Delays» legen")});
    }
    std::optional<std::string> selection;
    auto managed = [&] {
        return std::make_unique<ManagedLibrary>(
            *store, ManagedPluginKind::disabled,
            Binding<std::optional<std::string>>{[&] { return selection; },
                                                [&](const std::optional<std::string>& v) { selection = v; }},
            [] { return false; }, ManagedLibraryActions{});
    };
    {
        ManagedLibraryView view(*store, managed(), {});
        StudioAppearance::apply(&view, desktop);
        view.resize(720, 420);
        save(view, "managed-library-list",
             {QString::fromUtf8("Deaktivierte Plugins"), QString::fromUtf8("Plugins suchen")});
    }
    {
        selection = store->document().library().disabledPlugins->at(0).id;
        ManagedLibraryView view(*store, managed(), [](const PluginInspectorInputs& inputs) {
            auto* placeholder = new QLabel(QString::fromStdString(inputs.plugin.name));
            placeholder->setAlignment(Qt::AlignCenter);
            return placeholder;
        });
        StudioAppearance::apply(&view, desktop);
        view.resize(720, 420);
        save(view, "managed-library-detail",
             {QString::fromUtf8("Deaktivierte Plugins"), QString::fromUtf8("Old Reverb")});
    }
    {
        double stored = 420;
        ListDetailView view({[] { return 1400.0; }, [] { return 280.0; },
                             Binding<double>{[&] { return stored; }, [&](const double& v) { stored = v; }}});
        view.list().setContent(new QLabel(QStringLiteral("Liste")));
        view.detailBrowser().setContent(new QLabel(QStringLiteral("Details")));
        StudioAppearance::apply(&view, desktop);
        view.resize(1120, 500);
        save(view, "list-and-detail", {QString::fromUtf8("Liste"), QString::fromUtf8("Details")});
    }
}

INSTANTIATE_TEST_SUITE_P(Schemes, FolderPanelsScreenshot,
                         ::testing::Values(ColorScheme::light, ColorScheme::dark), [](const auto& testInfo) {
                             return testInfo.param == ColorScheme::dark ? "dark" : "light";
                         });

} // namespace
} // namespace qel::test
