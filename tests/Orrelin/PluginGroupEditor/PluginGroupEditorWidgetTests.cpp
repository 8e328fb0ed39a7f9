// The group sheet and the family label as widgets over a real store on a temporary library folder:
// picking members and saving by mouse and keyboard, and screenshots in both schemes.

#include "GroupEditorFixture.h"
#include "Orrelin/Maintenance/ManufacturerCollectionLink.h"
#include "Orrelin/PluginGroupEditor/PluginFamilyLabelView.h"
#include "Orrelin/PluginGroupEditor/PluginGroupEditorView.h"
#include "Orrelin/Store/StoreArtworkSource.h"
#include "Orrelin/StyleKit/PluginArtwork.h"
#include "Orrelin/StyleKit/PluginListArtwork.h"
#include "Orrelin/StyleKit/ScreenshotChecks.h"
#include "Orrelin/StyleKit/StudioAppearance.h"
#include "Orrelin/StyleKit/StudioPrimaryButtonStyle.h"
#include "Orrelin/StyleKit/StyleKitTesting.h"
#include "support/SimulatedSystemAppearance.h"

#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

using namespace qel;
using namespace qel::test;
using namespace std::chrono_literals;

namespace {

// Serves both the screenshot file names and the names of the parameterised tests.
const char* schemeName(ColorScheme scheme) {
    return scheme == ColorScheme::dark ? "dark" : "light";
}

// Sends one key press per character, carrying only the text and no key code. The event goes
// straight to the target, whether or not it has the focus.
void type(QWidget* target, const QString& text) {
    for (const QChar character : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(character));
        QApplication::sendEvent(target, &press);
    }
}

void press(QWidget* target, Qt::Key key) {
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &down);
}

// Presses `times` times, 100 ms of event time apart from `milliseconds` on.
void click(QWidget* target, QPoint at, int times = 1, quint64 milliseconds = 0) {
    for (int i = 0; i < times; ++i) {
        const QPointF global = target->mapToGlobal(QPointF(at));
        // Qt reports the second press of a run as a double-click event and the third as a plain
        // press again, so only index 1 differs.
        QMouseEvent down(i == 1 ? QEvent::MouseButtonDblClick : QEvent::MouseButtonPress, QPointF(at), global,
                         Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        // The receiver can tell a continued run from a new one only by these times, so separate
        // calls can form one run if their times are close enough.
        down.setTimestamp(milliseconds + 100 * quint64(i));
        QApplication::sendEvent(target, &down);
        QMouseEvent up(QEvent::MouseButtonRelease, QPointF(at), global, Qt::LeftButton, Qt::NoButton,
                       Qt::NoModifier);
        QApplication::sendEvent(target, &up);
    }
}

// Adds real widgets to the fixture: helpers send events to them, read the candidate list through
// its model and take pictures.
class GroupEditorWidget : public GroupEditorTest {
protected:
    GroupEditorWidget() {
        styleKitApplication();
        // Removes a stored appearance so that no value left under this key carries over into a
        // test.
        userDefaults().remove(StudioAppearance::key);
    }

    std::unique_ptr<PluginGroupEditorView> show(const Plugin& plugin) {
        // Puts the store in the state of a requested sheet; closing the sheet has to clear this
        // again.
        store->organisation().setGroupingPlugin(plugin);
        auto editor = std::make_unique<PluginGroupEditorView>(*store, scheduler, desktop, plugin);
        editor->show();
        // Lets the events queued by showing the sheet run before a test looks at it.
        QCoreApplication::processEvents();
        return editor;
    }

    static std::vector<std::string> rows(PluginGroupEditorView& editor) {
        std::vector<std::string> out;
        auto* model = editor.candidateList()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            out.push_back(model->index(row, 0).data().toString().toStdString());
        return out;
    }

    // Clicks the candidate row of that name.
    static void tick(PluginGroupEditorView& editor, const std::string& name) {
        auto* list = editor.candidateList();
        for (int row = 0; row < list->model()->rowCount(); ++row) {
            const QModelIndex index = list->model()->index(row, 0);
            if (index.data().toString().toStdString() != name)
                continue;
            // Scrolled first, because the rectangle of a row out of view lies outside the viewport
            // and a click there would miss it.
            list->scrollTo(index);
            // Item views take mouse events on their viewport, and the row's rectangle is given in
            // its coordinates.
            click(list->viewport(), list->visualRect(index).center());
            // Stops here because the click can change the list, after which the index and the row
            // count may no longer hold.
            return;
        }
        ADD_FAILURE() << name << " is not listed";
    }

    static bool ticked(PluginGroupEditorView& editor, const std::string& name) {
        auto* model = editor.candidateList()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            if (model->index(row, 0).data().toString().toStdString() == name)
                return model->index(row, 0).data(Qt::CheckStateRole).toInt() == Qt::Checked;
        // A row that is not listed counts as not ticked, so a false result alone does not prove
        // that the row exists.
        return false;
    }

    QString screenshot(QWidget& widget, const std::string& name, ColorScheme scheme,
                       const QStringList& texts) {
        // A picture still loading would be missing from the screenshot, so all artwork views below
        // the widget have to finish first.
        test::waitUntil([&] {
            for (auto* view : widget.findChildren<PluginArtworkView*>())
                if (view->loading())
                    return false;
            return true;
        });
        QCoreApplication::processEvents();
        // For example "group-editor-dark.png" in the screenshot folder.
        const QString file = screenshotFolder() +
                             QStringLiteral("/%1-%2.png")
                                 .arg(QString::fromStdString(name), QString::fromUtf8(schemeName(scheme)));
        // A function that returns a value cannot use a fatal assertion, so the path is returned
        // even if saving failed.
        EXPECT_TRUE(saveScreenshot(widget, file, texts));
        return file;
    }

    // The simulated system the sheets take their scheme from. It belongs to the fixture and so
    // outlives the widgets that tests hold as locals.
    SimulatedSystemAppearance desktop;
};

} // namespace

TEST_F(GroupEditorWidget, PickingMembersAndSavingWritesTheGroupAndClosesTheSheet) {
    openWith(standardLibrary());
    // Alpha Comp has neither group nor variants, so the sheet starts with one tick and saving
    // disabled.
    auto editor = show(alpha);
    EXPECT_EQ(editor->nameField()->text().toStdString(), "Alpha Comp");
    EXPECT_EQ(editor->countLabel()->text().toStdString(), "1 Plugin ausgewählt");
    EXPECT_FALSE(editor->saveButton()->isEnabled());
    EXPECT_TRUE(editor->warningBox()->isHidden());

    tick(*editor, "Beta Verb");
    EXPECT_TRUE(ticked(*editor, "Beta Verb"));
    EXPECT_EQ(editor->countLabel()->text().toStdString(), "2 Plugins ausgewählt");
    EXPECT_FALSE(editor->warningBox()->isHidden())
        << "Alpha Comp and Beta Verb are no variants of one product";
    EXPECT_TRUE(editor->saveButton()->isEnabled());

    // The search narrows the list only after the pause; Space ticks the focused row.
    editor->searchField()->setFocus();
    type(editor->searchField(), QStringLiteral("gam"));
    // The text is in the field, but the pause has not run out, so the list is still complete.
    EXPECT_EQ(rows(*editor).size(), 5u);
    advance(160ms);
    // The ticked Alpha Comp and Beta Verb leave the list but stay selected; the saved group at the
    // end still holds them.
    EXPECT_EQ(rows(*editor), std::vector<std::string>{"Gamma Delay"});
    // Space acts on the current row, so one has to be chosen first.
    editor->candidateList()->setCurrentIndex(editor->candidateList()->model()->index(0, 0));
    press(editor->candidateList(), Qt::Key_Space);
    EXPECT_TRUE(ticked(*editor, "Gamma Delay"));

    // Selected first so that typing replaces the old name; otherwise "Bus" would be added to it.
    editor->nameField()->selectAll();
    type(editor->nameField(), QStringLiteral("Bus"));
    EXPECT_EQ(editor->model().name(), "Bus");
    editor->saveButton()->click();

    EXPECT_FALSE(editor->isVisible());
    // Closing only hides the dialog. The test still owns it and can ask for its result.
    EXPECT_EQ(editor->result(), QDialog::Accepted);
    EXPECT_EQ(store->organisation().groupingPlugin(), std::nullopt) << "closing ends the store's request";
    const auto groups = saved().pluginGroups.value();
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].name, "Bus");
    // The expected ids pass through the same constructor as a real group, so any order it gives
    // them applies to both sides.
    EXPECT_EQ(groups[0].pluginIDs, PluginGroup("", "", {alpha.id, beta.id, gamma.id}).pluginIDs);
}

TEST_F(GroupEditorWidget, ARefusedSaveKeepsTheSheetAndItsChoices) {
    openWith(standardLibrary(), true);
    auto editor = show(mono);
    tick(*editor, "Alpha Comp");
    editor->saveButton()->click();
    EXPECT_TRUE(editor->isVisible());
    EXPECT_TRUE(ticked(*editor, "Alpha Comp"));
    EXPECT_EQ(editor->nameField()->text().toStdString(), "Celestial");
    ASSERT_TRUE(store->notices().problem());
    EXPECT_EQ(store->notices().problem()->title, "Speichern gesperrt");
    // The request stays open with the sheet; only closing may end it.
    EXPECT_EQ(store->organisation().groupingPlugin(), mono);

    // The folder way is refused too, and no notice may claim that a folder was made.
    editor->folderButton()->click();
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(store->notices().dropNotice(), std::nullopt);
}

TEST_F(GroupEditorWidget, EscapeClosesWithoutWritingAndLibraryChangesShowAtOnce) {
    openWith(standardLibrary());
    auto editor = show(mono);
    // Read before the library is changed in memory, so the comparison at the end covers that
    // change as well as the ticks.
    const auto before = saved();
    EXPECT_EQ(rows(*editor).size(), 5u);

    Library changed = store->document().library();
    changed.plugins.push_back(makePlugin("Zeta Chorus"));
    // Only the library in memory changes. The open sheet has to pick up the new plug-in without
    // being shown again.
    store->document().setLibrary(changed);
    EXPECT_EQ(rows(*editor).back(), "Zeta Chorus");

    tick(*editor, "Zeta Chorus");
    // Sent to the list rather than the sheet, so the key has to travel up from the child to close
    // it.
    press(editor->candidateList(), Qt::Key_Escape);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(editor->result(), QDialog::Rejected);
    EXPECT_EQ(store->organisation().groupingPlugin(), std::nullopt);
    EXPECT_EQ(saved().encoded(), before.encoded()) << "nothing was written";
}

TEST_F(GroupEditorWidget, TheFamilyLabelRunsItsActions) {
    Library library = standardLibrary();
    library.pluginGroups = std::vector<PluginGroup>{PluginGroup("G", "Mixed", {alpha.id, gamma.id})};
    openWith(library);
    // Declared before the label that uses it, so it is destroyed after it.
    StoreArtworkSource artwork(*store);
    int opened = 0, inserted = 0, browsed = 0;
    const auto family = store->queries().families({alpha, gamma}).families.front();
    PluginFamilyLabelView label(
        artwork, PluginFamilyLabel(
                     *store, family, false, [&] { ++browsed; }, [&] { ++opened; }, [&] { ++inserted; }));
    label.show();
    EXPECT_EQ(label.countLabel()->text().toStdString(), "2 Varianten");
    // Neither name ends in a channel layout, so the full row has no channel line and creates no
    // widget for one.
    EXPECT_EQ(label.channelLabel(), nullptr);
    EXPECT_EQ(label.manufacturerLink()->name(), label.label().manufacturerName());
    EXPECT_EQ(label.manufacturerLink()->toolTip(), QStringLiteral("Alle Plugins von ") +
                                                       label.label().manufacturerName() +
                                                       QStringLiteral(" anzeigen"));
    ASSERT_TRUE(label.artworkWidget());
    EXPECT_EQ(label.artworkWidget()->model().clickID(), family.id);

    const QPoint centre = label.nameRegion()->rect().center();
    // Presses at 10,000 and 10,100 ms make a double click.
    click(label.nameRegion(), centre, 2, 10'000);
    EXPECT_EQ(opened, 1);
    // A single plain press, but only 100 ms after the last one, so it counts as the third of the
    // same run. It must not open again: the next double click brings the count to just 2.
    click(label.nameRegion(), centre, 1, 10'200);
    EXPECT_EQ(inserted, 1) << "the third click of the run inserts";
    // After a pause longer than the double-click interval a new run begins.
    click(label.nameRegion(), centre, 2, 20'000);
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(inserted, 1);
    label.manufacturerLink()->click();
    EXPECT_EQ(browsed, 1);
}

class GroupEditorScreenshots : public GroupEditorWidget, public ::testing::WithParamInterface<ColorScheme> {};

TEST_P(GroupEditorScreenshots, Editor) {
    // Set before the sheet is created, so that it starts in the wanted scheme.
    desktop.set(GetParam());
    openWith(standardLibrary());
    auto editor = show(mono);
    // With the Celestial pair this makes the three plug-ins the picture has to mention, and the
    // odd name brings up the warning.
    tick(*editor, "Alpha Comp");
    ASSERT_FALSE(editor->warningBox()->isHidden());
    EXPECT_EQ(StudioAppearance::scheme(editor.get()), GetParam());
    EXPECT_EQ(editor->size(), QSize(PluginGroupEditorView::sheetWidth, PluginGroupEditorView::sheetHeight));
    EXPECT_TRUE(QFileInfo::exists(
        screenshot(*editor, "group-editor", GetParam(),
                   {QString::fromUtf8("Plugin-Gruppe"), QString::fromUtf8("3 Plugins ausgewählt"),
                    QString::fromUtf8("Gruppe speichern")})));
}

TEST_P(GroupEditorScreenshots, FamilyLabels) {
    desktop.set(GetParam());
    Library library = standardLibrary();
    // The bracketed suffix gives the label "Mono → Stereo", so the filtered family reads "Mono ·
    // Mono → Stereo".
    const Plugin tape = makePlugin("Celestial (Mono to Stereo)");
    library.plugins.push_back(tape);
    library.pluginGroups =
        std::vector<PluginGroup>{PluginGroup("G", "Celestial", {mono.id, stereo.id, tape.id})};
    PluginDetails pictured;
    pictured.imageFile = "celestial.png";
    // Only Celestial Stereo has a picture, and the filtered family does not list it. The page
    // therefore shows labels with artwork and with the placeholder.
    library.details[stereo.id] = pictured;
    {
        QImage picture(448, 256, QImage::Format_RGB32);
        picture.fill(QColor(0x2A, 0x7F, 0xB8));
        std::filesystem::create_directories(folder / "Images");
        ASSERT_TRUE(picture.save(QString::fromStdString((folder / "Images/celestial.png").string())));
    }
    openWith(library);
    StoreArtworkSource artwork(*store);
    const auto all = store->queries().families({mono, stereo, tape}).families.front();
    const auto filtered = store->queries().families({mono, tape}).families.front();

    QWidget page;
    page.setFixedWidth(460);
    auto* column = new QVBoxLayout(&page);
    column->setContentsMargins(16, 12, 16, 12);
    // Each family appears in a full and in a compact row. The actions are empty because nothing is
    // clicked, and the layout hands the labels to the page, which deletes them.
    for (const auto& [family, compact] : std::vector<std::pair<PluginFamily, bool>>{
             {all, false}, {filtered, false}, {all, true}, {filtered, true}})
        column->addWidget(
            new PluginFamilyLabelView(artwork, PluginFamilyLabel(*store, family, compact, {}, {}, {})));
    // Applied before the size is adjusted, so the page is measured with its final look.
    StudioAppearance::apply(&page, desktop);
    page.setAutoFillBackground(true);
    // The width is fixed, so only the height follows the labels.
    page.adjustSize();
    page.show();
    EXPECT_TRUE(
        QFileInfo::exists(screenshot(page, "family-labels", GetParam(),
                                     {QString::fromUtf8("3 Varianten"), QString::fromUtf8("2 / 3 Varianten"),
                                      QString::fromUtf8("Mono · Mono → Stereo")})));
}

// Names each run after its scheme, so the tests end in "/light" and "/dark" instead of an index.
INSTANTIATE_TEST_SUITE_P(Schemes, GroupEditorScreenshots,
                         ::testing::Values(ColorScheme::light, ColorScheme::dark),
                         [](const auto& testInfo) { return std::string(schemeName(testInfo.param)); });
