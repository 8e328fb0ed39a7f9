// The whole inspector as a widget over a real store on a temporary library folder: editing notes,
// tags, a category and a link reaches the library file, tab clicks scroll, and screenshots of
// every tab in both schemes.

#include "Orrelin/PluginInspector/InspectorTesting.h"
#include "Orrelin/PluginInspector/InspectorTitleRow.h"
#include "Orrelin/PluginInspector/PluginInspectorView.h"
#include "Orrelin/StyleKit/FormatLabel.h"
#include "Orrelin/StyleKit/ScreenshotChecks.h"
#include "Orrelin/StyleKit/StudioAppearance.h"
#include "Orrelin/StyleKit/StyleKitTesting.h"
#include "support/SimulatedSystemAppearance.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

using namespace qel;
using namespace qel::test;
using namespace std::chrono_literals;

namespace {

// Runs the inspector as real widgets: build() shows an inspector, puts the view over it and lets
// Qt lay it out, and the tests then click, type and resize. Two clocks matter: processEvents()
// works off what the widgets have queued, while wait() moves the virtual time of the autosave, so
// a check of a label after a save needs wait() first and processEvents() after it. The view refers
// to the store and the inspector and has to go before them.
const char* schemeName(ColorScheme scheme) {
    return scheme == ColorScheme::dark ? "dark" : "light";
}

// Sends press and release straight to the widget, so its handlers have run when this returns; only
// work they queue still needs processEvents(). The position is in the widget's own coordinates.
// The release reports no button as held, as Qt does once the last one is up.
void click(QWidget* target, QPointF at) {
    const QPointF global = target->mapToGlobal(at);
    QMouseEvent down(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &down);
    QMouseEvent up(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &up);
}

// Types over the old text: everything is selected, so the first character replaces it. Keys make
// QLineEdit emit textEdited(), which setText() does not. An empty text sends no key and leaves the
// old text in place.
void typeInto(QLineEdit* field, const QString& text) {
    field->setFocus();
    field->selectAll();
    for (const QChar character : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(character));
        QApplication::sendEvent(field, &press);
    }
}

class InspectorViewTest : public InspectorTest {
protected:
    InspectorViewTest() : comp(makePlugin("Comp")) {
        styleKitApplication();
        // Removes a stored appearance choice, so one left by an earlier test cannot decide the
        // scheme here.
        userDefaults().remove(StudioAppearance::key);
    }

    // Motion is reduced by default, so a jump to a section reaches its place at once and the
    // scroll position can be checked without waiting for an animation.
    std::unique_ptr<PluginInspectorView> build(int section = 0, bool reduceMotion = true) {
        show(PluginInspectorInputs::fromDetailBrowser(comp, 800, section));
        auto view =
            std::make_unique<PluginInspectorView>(*store, *inspector, PluginInspectorSlots{}, reduceMotion);
        StudioAppearance::apply(view.get(), desktop);
        view->resize(720, 900);
        view->show();
        QCoreApplication::processEvents();
        // The second round handles what the first one queued.
        QCoreApplication::processEvents();
        return view;
    }

    Plugin comp;
    SimulatedSystemAppearance desktop;
};

} // namespace

TEST_F(InspectorViewTest, EditsInTheWidgetsReachTheLibraryFile) {
    PluginDetails details;
    details.categories = std::vector<std::string>{"Dynamik"};
    Library library = libraryWith({comp});
    library.details[comp.id] = details;
    openWith(library);
    auto view = build();

    view->notesEditor()->setPlainText(QStringLiteral("Auf dem Mixbus"));
    // The label and the button are brought up to date from the event loop, so they are read only
    // after a round of it.
    QCoreApplication::processEvents();
    EXPECT_EQ(view->notesState()->text().toStdString(), "Wird gespeichert …");
    EXPECT_TRUE(view->saveNowButton()->isVisibleTo(view.get()));

    typeInto(view->tagsField(), QStringLiteral("Vocals, Mixbus"));
    typeInto(view->websiteField(), QStringLiteral("https://acme.example/comp"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(view->websiteLink()->isVisibleTo(view.get()));
    auto* delay = view->categoryCell("Delay");
    ASSERT_TRUE(delay);
    // Adds "Delay" to the stored "Dynamik" rather than replacing it; the reloaded library holds
    // both, in that order.
    click(delay, QPointF(delay->rect().center()));
    QCoreApplication::processEvents();
    EXPECT_EQ(view->assignmentLabel()->text().toStdString(), "Eigene Zuordnung");

    // The quiet period counts from the last edit, so this one wait covers notes, tags, link and
    // category together.
    wait(650ms);
    QCoreApplication::processEvents();
    EXPECT_EQ(view->notesState()->text().toStdString(), "Gespeichert");
    EXPECT_FALSE(view->saveNowButton()->isVisibleTo(view.get()));

    // Taken down from the outside in: the view, then the inspector it shows, then the store is
    // opened again on the same folder, so the checks read the file and not the old memory.
    view.reset();
    inspector->disappeared();
    inspector.reset();
    settle();
    openAt(folder);
    const PluginDetails stored = store->document().details(comp.id);
    EXPECT_EQ(stored.notes, "Auf dem Mixbus");
    EXPECT_EQ(stored.tags, (std::vector<std::string>{"Vocals", "Mixbus"}));
    EXPECT_EQ(stored.website, "https://acme.example/comp");
    EXPECT_EQ(stored.categories, (std::vector<std::string>{"Dynamik", "Delay"}));
}

namespace {

// The blocks on screen, found by the widget each one names.
QWidget* shown(const QWidget& view, const char* name) {
    // Several widgets can carry the same name, for instance a hidden one beside its replacement,
    // so the first visible one counts. The result is null when none is visible.
    for (auto* widget : view.findChildren<QWidget*>(QString::fromUtf8(name)))
        if (widget->isVisibleTo(&view))
            return widget;
    return nullptr;
}

} // namespace

TEST_F(InspectorViewTest, TheBlocksStayOnScreenThroughScanStepsAndAreRebuiltWhenWhatTheyShowChanges) {
    openWith(libraryWith({comp}));
    auto view = build();
    // The pointers are kept to compare identity: the same address later means the block was not
    // rebuilt.
    QWidget* favorite = shown(*view, "favorite");
    QWidget* tracks = shown(*view, "track-summary");
    ASSERT_TRUE(favorite && tracks);

    // Progress steps and issues change nothing the inspector shows.
    for (int step = 1; step <= 3; ++step) {
        store->scans().setScanProgress("Verzeichnisse prüfen · " + std::to_string(step) +
                                       " Produkte gefunden");
        QCoreApplication::processEvents();
    }
    store->scans().setScanIssues({"Verzeichnis nicht lesbar"});
    QCoreApplication::processEvents();
    EXPECT_EQ(shown(*view, "favorite"), favorite);
    EXPECT_EQ(shown(*view, "track-summary"), tracks);

    // A scan disables the picture refresh: the header follows, the installations stay.
    store->scans().setScanning(true);
    QCoreApplication::processEvents();
    EXPECT_FALSE(favorite->isVisibleTo(view.get()));
    EXPECT_EQ(shown(*view, "track-summary"), tracks);
    store->scans().setScanning(false);
    QCoreApplication::processEvents();

    // Changes the store directly and not through the button, so the view has to notice it by
    // itself.
    InspectorHeader::toggleFavorite(*store, comp);
    // The rebuild, then the queued showing of the new widgets.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    // Looked up again, because the button found at the start may have been replaced.
    auto* marked = qobject_cast<QPushButton*>(shown(*view, "favorite"));
    ASSERT_TRUE(marked);
    EXPECT_EQ(marked->text(), QStringLiteral("Favorit"));
}

TEST_F(InspectorViewTest, TabClicksBringTheirSectionToTheTop) {
    openWith(libraryWith({comp}));
    auto view = build();
    QScrollBar* bar = view->scrollArea()->verticalScrollBar();
    InspectorTabBar* tabs = view->tabBar();
    // The click below needs the rectangles of the icon tabs, so the view must be wide enough to
    // show them.
    ASSERT_EQ(tabs->variant(), InspectorSections::TabBar::iconTabs);
    click(tabs, tabs->tabRect(2).center());
    EXPECT_EQ(inspector->tab(), 2);
    // A section near the end may lie further down than the bar can scroll; then the end of the
    // range is the right place.
    EXPECT_EQ(bar->value(), std::min(view->anchorOffset("detail-2"), bar->maximum()));
    click(tabs, tabs->tabRect(0).center());
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(inspector->tab(), 0);

    // Too narrow for icon tabs: the bar turns into a picker, which is operated through pick()
    // instead of a click on a rectangle.
    view->resize(200, 600);
    QCoreApplication::processEvents();
    EXPECT_EQ(tabs->variant(), InspectorSections::TabBar::picker);
    tabs->pick(3);
    EXPECT_EQ(inspector->tab(), 3);
}

TEST_F(InspectorViewTest, WithMotionATabClickGlides) {
    openWith(libraryWith({comp}));
    auto view = build(0, false);
    click(view->tabBar(), view->tabBar()->tabRect(2).center());
    // Checked straight after the click, before a round of the event loop in which the glide could
    // move on.
    EXPECT_TRUE(view->scrolling());
}

class InspectorScreenshots : public InspectorViewTest, public ::testing::WithParamInterface<ColorScheme> {};

TEST_P(InspectorScreenshots, EveryTab) {
    // Set before build(), which applies this desktop's appearance to the view.
    desktop.set(GetParam());
    Plugin verb = makePlugin("Verb (Stereo)");
    verb.installations.emplace_back("/Library/Audio/Plug-Ins/VST3/Verb.vst3", PluginFormat::vst3, "2.4.1",
                                    "com.acme.verb", std::vector<std::string>{"arm64", "x86_64"},
                                    "WaveShell-Zuordnung: WaveShell1");
    // build() shows the fixture's plugin, so it has to be the one the library holds.
    comp = verb;
    PluginDetails details;
    details.rating = 4;
    details.notes = "Sanft auf Vocals.";
    details.tags = std::vector<std::string>{"Vocals", "Mixbus"};
    details.productSummary = "A lush stereo reverb with a modulated tail.";
    details.website = "https://acme.example/verb";
    Library library = libraryWith({verb});
    library.details[verb.id] = details;
    openWith(library);
    auto view = build();
    // Stops here if the view has the wrong scheme, so no picture is saved under the other scheme's
    // name.
    ASSERT_EQ(StudioAppearance::scheme(view.get()), GetParam());
    for (const InspectorSection& entry : InspectorSections::all) {
        view->navigation().jump(entry.index);
        QCoreApplication::processEvents();
        const QString file = screenshotFolder() + QStringLiteral("/inspector-tab%1-%2.png")
                                                      .arg(entry.index)
                                                      .arg(QString::fromUtf8(schemeName(GetParam())));
        // The section the tab jumps to heads the picture.
        static const QStringList shown[] = {
            {QString::fromUtf8("Verb (Stereo)"), QString::fromUtf8("Versionen, Spurformate und Dateien")},
            {QString::fromUtf8("Notizen & Organisation"), QString::fromUtf8("Deine Arbeitsnotizen")},
            {QString::fromUtf8("Hersteller, Updates und Lizenzreferenz"), QString::fromUtf8("Produktseite")},
            {QString::fromUtf8("Tresor")}};
        // The expected texts are picked by the section's index, so their order must follow the
        // indices, and a new section needs its own row at its index.
        EXPECT_TRUE(saveScreenshot(view, file, shown[entry.index]));
        EXPECT_TRUE(QFileInfo::exists(file));
    }
}

// The names become part of the test names, so they must differ and hold only letters, digits or
// underscores; "light" and "dark" do.
INSTANTIATE_TEST_SUITE_P(Schemes, InspectorScreenshots,
                         ::testing::Values(ColorScheme::light, ColorScheme::dark),
                         [](const auto& testInfo) { return std::string(schemeName(testInfo.param)); });

namespace {

// The whole of a label's text, wrapped at its width, fits into the label.
bool showsAllOf(const QLabel* label) {
    const QRect room = label->contentsRect();
    // Measures the text wrapped at the label's present width, with a height limit far beyond any
    // label here, so the result is the height the text really needs.
    const QRect needed =
        QFontMetrics(label->font())
            .boundingRect(QRect(0, 0, room.width(), 100000), Qt::TextWordWrap, label->text());
    // Wrapped at the label's width, every line gets its height.
    return needed.height() <= room.height();
}

// A widget's rectangle in the view's coordinates lies inside the view.
bool insideView(const QWidget* widget, const QWidget* view) {
    // Moves the widget's corner into the view's coordinates, since its own geometry is relative to
    // its direct parent. A widget that sticks out by one pixel fails.
    const QRect frame(widget->mapTo(view, QPoint(0, 0)), widget->size());
    return widget->isVisible() && view->rect().contains(frame);
}

} // namespace

TEST_F(InspectorViewTest, ALongNameStacksTheTitleRowAndALongPathKeepsItsFileName) {
    Plugin plugin = makePlugin("Ultra Vintage Console Channel Strip Collection Deluxe Edition (Stereo)");
    // Replaces the path of the installation makePlugin() provides. The name has spaces to wrap at,
    // while the second path below ends in one long word without any.
    plugin.installations.front().path =
        "/Library/Audio/Plug-Ins/Components/Vendor Collection 2024/Ultra Vintage Console Channel Strip "
        "Collection Deluxe Edition.component";
    plugin.installations.emplace_back(
        "/Library/Application Support/Avid/Audio/Plug-Ins/UltraVintageConsoleChannel"
        "StripCollectionDeluxeEdition.aaxplugin",
        PluginFormat::aax, "2.0", "com.acme.ultra", std::vector<std::string>{"arm64", "x86_64"});
    comp = plugin;
    openWith(libraryWith({plugin}));
    auto view = build();
    // The header is rebuilt on changes: the row and its buttons are looked up afresh each time.
    auto shown = [&view](const QString& name) -> QWidget* {
        // Widgets given to deleteLater() are removed first, so a replaced row can no longer be
        // found under the same name.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        for (auto* widget : view->findChildren<QWidget*>(name))
            if (widget->isVisible())
                return widget;
        return nullptr;
    };
    auto* first = qobject_cast<InspectorTitleRow*>(shown(QStringLiteral("title-row")));
    ASSERT_NE(first, nullptr);
    // Kept as a number, because the row itself may be replaced when the view is resized.
    const int wide = first->wideWidth();

    // Wide only from the width the heading, the gap and the actions need together.
    for (const int width : {wide + 120, 640}) {
        view->resize(width, 900);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        SCOPED_TRACE(width);
        auto* row = qobject_cast<InspectorTitleRow*>(shown(QStringLiteral("title-row")));
        ASSERT_NE(row, nullptr);
        QWidget* insert = shown(QStringLiteral("insert"));
        ASSERT_NE(insert, nullptr);
        // The row decides by its own width, not by the view's, which is larger.
        EXPECT_EQ(row->stacked(), row->width() < row->wideWidth());
        EXPECT_TRUE(insideView(insert, view.get()));
        for (auto* label : view->findChildren<QLabel*>()) {
            if (label->isVisible() && label->text() == QString::fromStdString(plugin.name)) {
                // Measured again only to put the needed size into the failure message.
                const QRect needed = QFontMetrics(label->font())
                                         .boundingRect(QRect(0, 0, label->contentsRect().width(), 100000),
                                                       Qt::TextWordWrap, label->text());
                EXPECT_TRUE(showsAllOf(label)) << label->size().width() << "x" << label->size().height()
                                               << " needs " << needed.width() << "x" << needed.height();
            }
        }
        // The format labels and the architectures at the ends of their rows stay in sight.
        for (auto* format : view->findChildren<FormatLabel*>()) {
            if (format->isVisible()) {
                EXPECT_TRUE(insideView(format, view.get()));
            }
        }
        for (const auto& installation : plugin.installations) {
            const QString path = QString::fromStdString(installation.path);
            QLabel* localShown = nullptr;
            for (auto* label : view->findChildren<QLabel*>())
                if (label->text() == path)
                    localShown = label;
            ASSERT_NE(localShown, nullptr) << installation.path;
            EXPECT_TRUE(showsAllOf(localShown))
                << installation.path << " in " << localShown->width() << " px";
            // The path must get more than half of the view; a narrow column could also show all of
            // it, but broken into many lines.
            EXPECT_GT(localShown->width(), view->width() / 2);
        }
        // Pins the outcome for both widths. The check against the row's own width above would also
        // pass if the row were stacked both times.
        EXPECT_EQ(row->stacked(), width == 640);
        const QString file = screenshotFolder() + QStringLiteral("/inspector-long-name-%1.png").arg(width);
        EXPECT_TRUE(view->grab().save(file));
    }
    // The limit itself still fits: 300 + 200 + 28 + 12 = 540 is wide, and 539 is stacked.
    EXPECT_TRUE(InspectorTitleRow::fitsWide(300, 200, 300 + 200 + 2 * 14 + 12));
    EXPECT_FALSE(InspectorTitleRow::fitsWide(300, 200, 300 + 200 + 2 * 14 + 11));
}
