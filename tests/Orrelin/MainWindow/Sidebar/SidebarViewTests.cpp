// The painted sidebar list driven like a user: clicks on rows, the maker star, hovering, the
// maker filter field with its clear button, context menus and drops; the selection style's
// drawing; and screenshots of the whole column in light and dark.

#include "Orrelin/MainWindow/Search/PluginSearchInputField.h"
#include "Orrelin/MainWindow/Sidebar/SidebarColumn.h"
#include "Orrelin/MainWindow/Sidebar/SidebarDelegate.h"
#include "Orrelin/MainWindow/Sidebar/SidebarSelectionStyle.h"
#include "Orrelin/MainWindow/Sidebar/SidebarView.h"
#include "Orrelin/MainWindow/Window/MainWindowSlot.h"
#include "Orrelin/StyleKit/ScreenshotChecks.h"
#include "Orrelin/StyleKit/StudioAppearance.h"
#include "Orrelin/StyleKit/StudioSearchField.h"
#include "Orrelin/StyleKit/StyleKitTesting.h"
#include "Orrelin/StyleKit/SymbolIcons.h"
#include "PluginCore/Model/PluginDragPayload.h"
#include "SidebarFixture.h"
#include "support/SimulatedSystemAppearance.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

using namespace qel;
using namespace qel::test;

namespace {

// Drives a real SidebarView over the inherited fixture's data with synthetic mouse events. A test
// loads a library with openWith, makes the view, finds a row by its key with rowOf and clicks it,
// then reads the outcome from the inherited state, tool and clears rather than from the view
// alone. The view holds a callback that captures the fixture, so it has to die first; as a local
// of the test body it does.
class SidebarViewTest : public SidebarTest {
protected:
    std::unique_ptr<SidebarView> makeView(SidebarActions a) {
        auto v = std::make_unique<SidebarView>(
            bindings(), std::move(a), [this] { return input(); }, scheduler);
        // Tall enough that the rows the tests click need no scrolling first.
        v->resize(300, 2400);
        v->show();
        // Delivers the events that show() leaves pending, so row rectangles read afterwards belong
        // to the finished layout.
        QCoreApplication::processEvents();
        return v;
    }
    std::unique_ptr<SidebarView> makeView() { return makeView(actions()); }

    // Takes viewport coordinates and derives the global ones. sendEvent delivers synchronously, so
    // callers can check the outcome on the next line.
    static void mouse(SidebarView& v, QEvent::Type type, QPointF at,
                      Qt::MouseButton button = Qt::LeftButton) {
        const QPointF global = v.viewport()->mapToGlobal(at);
        // A move reports no held button, which makes it a hover and not the start of a drag.
        QMouseEvent event(type, at, global, button, type == QEvent::MouseMove ? Qt::NoButton : button,
                          Qt::NoModifier);
        QApplication::sendEvent(v.viewport(), &event);
    }
    static void click(SidebarView& v, QPointF at) {
        mouse(v, QEvent::MouseButtonPress, at);
        mouse(v, QEvent::MouseButtonRelease, at);
    }
    static void clickRow(SidebarView& v, int row) {
        // rowOf gives -1 for a key without a row. The assertion leaves only this helper, so the
        // calling test goes on after the failure is recorded.
        ASSERT_GE(row, 0);
        const QRect rect = v.rowRect(row);
        // The point has to miss a maker's star, because a click there pins the maker and does not
        // choose the row.
        click(v, QPointF(rect.left() + 40, rect.center().y()));
    }
};

} // namespace

TEST_F(SidebarViewTest, ClickingRowsWritesTheirKeys) {
    openWith(scanned());
    auto v = makeView();
    for (const std::string key :
         {"favorites", "format:AAX", "maker:Acme", "folder:F-mix", "saved:S-dyn", "backup"}) {
        clickRow(*v, v->rowOf(key));
        EXPECT_EQ(state.section, key);
    }
    // "Alle Plugins" writes "all" and clears the search each time.
    clickRow(*v, v->rowOf("all"));
    // Sent without a press before it, so the double-click has to count as a choice by itself.
    // Together with the clickRow above it makes the two clears expected below.
    mouse(*v, QEvent::MouseButtonDblClick,
          QPointF(v->rowRect(v->rowOf("all")).left() + 40, v->rowRect(v->rowOf("all")).center().y()));
    EXPECT_EQ(state.section, "all");
    EXPECT_EQ(clears, 2);

    // The chosen row is drawn from the key, in the violet gradient, never with the platform's highlight.
    const QImage drawn = v->viewport()->grab().toImage();
    const QRect chosen = v->rowRect(v->rowOf("all"));
    // Twelve pixels in lies past the selection's eight-point side inset, so the sample hits the
    // gradient near its start, about 46 red and 61 blue. The same offset in an unselected row must
    // give another colour.
    const QColor inside = drawn.pixelColor(chosen.left() + 12, chosen.top() + 4);
    EXPECT_NEAR(inside.red(), 46, 12);
    EXPECT_NEAR(inside.blue(), 61, 12);
    const QRect other = v->rowRect(v->rowOf("favorites"));
    EXPECT_NE(drawn.pixelColor(other.left() + 12, other.top() + 4), inside);

    // The first tool button: opens the tool, keeps the key.
    int project = -1;
    // The test on project keeps the first match although the loop runs on. Without a tool button
    // it stays -1 and clickRow reports that.
    for (int i = 0; i < v->listModel().rowCount(); ++i)
        if (v->listModel().row(i)->kind == SidebarRowKind::toolButton && project < 0)
            project = i;
    clickRow(*v, project);
    EXPECT_EQ(tool, WorkspaceTool::project);
    EXPECT_EQ(state.section, "all");

    // A header and the right button choose nothing.
    clickRow(*v, 0);
    mouse(*v, QEvent::MouseButtonPress, QPointF(40, v->rowRect(v->rowOf("favorites")).center().y()),
          Qt::RightButton);
    EXPECT_EQ(tool, WorkspaceTool::project);
    EXPECT_EQ(state.section, "all");
}

// Hover, texts, star click and the order after pinning, all on one maker row.
TEST_F(SidebarViewTest, TheStarShowsOnHoverAndPinsWithoutChoosingTheRow) {
    openWith(scanned());
    auto v = makeView();
    const int acme = v->rowOf("maker:Acme");
    const QRect rect = v->rowRect(acme);

    // Over the blank space between name and count counts as over the row.
    mouse(*v, QEvent::MouseMove, QPointF(rect.center().x(), rect.center().y()));
    EXPECT_EQ(v->hoveredRow(), acme);
    QEvent leave(QEvent::Leave);
    // Hover tracking lives on the viewport, so the leave event goes there too; it must reset the
    // row to -1, not keep the last one.
    QApplication::sendEvent(v->viewport(), &leave);
    EXPECT_EQ(v->hoveredRow(), -1);

    const QModelIndex index = v->listModel().index(acme);
    EXPECT_EQ(index.data(Qt::AccessibleDescriptionRole).toString(), "Acme als Favorit markieren");
    // An invalid QVariant means the row has no tooltip at all, which differs from an empty string.
    EXPECT_EQ(v->listModel().index(v->rowOf("favorites")).data(Qt::ToolTipRole), QVariant());
    EXPECT_EQ(v->listModel().index(v->rowOf("rosetta")).data(Qt::ToolTipRole).toString(),
              SidebarContent::rosettaHelp);
    // The hit area comes from the delegate's own geometry for this row, so a moved star needs no
    // new numbers here. The pointer has already left, so the click must work without a hover
    // before it.
    const QRectF star = SidebarDelegate::starRect(rect, *v->listModel().row(acme));
    click(*v, star.center());
    EXPECT_TRUE(store->organisation().isFavoriteManufacturer("Acme"));
    EXPECT_EQ(state.section, "all") << "the star is not a row click";

    // This view was never told to follow the store, so the test refreshes by hand before it reads
    // the new order.
    v->refresh();
    EXPECT_LT(v->rowOf("maker:Acme"), v->rowOf("maker:Beta Audio")) << "pinned makers come first";
    EXPECT_TRUE(v->listModel().row(v->rowOf("maker:Acme"))->favorite);
}

TEST_F(SidebarViewTest, TheMakerFilterNarrowsTheRowsAndItsClearButtonBringsThemBack) {
    openWith(scanned());
    auto v = makeView();
    auto* field = v->manufacturerFilter()->field();
    ASSERT_TRUE(v->manufacturerFilter()->isVisible());
    EXPECT_EQ(field->objectName(), "manufacturer-sidebar-filter");
    EXPECT_EQ(field->placeholderText(), "Hersteller filtern …");
    EXPECT_EQ(field->accessibleName(), "Hersteller filtern");
    // Looks the row up by kind, as the field's row is not found by a key here; -1 stands for a
    // list without it.
    const QRect filterRow = v->rowRect([&] {
        for (int i = 0; i < v->listModel().rowCount(); ++i)
            if (v->listModel().row(i)->kind == SidebarRowKind::makerFilter)
                return i;
        return -1;
    }());
    // The field is a real widget laid over a painted row. With a row of 300 by 30 at the origin it
    // would sit at (6, 3) and measure 288 by 24.
    EXPECT_EQ(v->manufacturerFilter()->geometry(), filterRow.adjusted(6, 3, -6, -3));

    field->setFocus();
    // No refresh follows: the edit itself has to write the state and rebuild the rows before the
    // next line reads them.
    field->insert("zz-none");
    EXPECT_EQ(state.manufacturerSearch, "zz-none");
    EXPECT_EQ(v->rowOf("maker:Acme"), -1);
    bool note = false;
    for (int i = 0; i < v->listModel().rowCount(); ++i)
        note = note || v->listModel().row(i)->kind == SidebarRowKind::noMakers;
    EXPECT_TRUE(note) << "\"Keine Hersteller gefunden\"";
    // The pointer was taken before the rows changed, so this also shows that the same field lives
    // on with its text.
    EXPECT_EQ(field->text(), "zz-none") << "the field survives the rebuild";

    // Asks only whether the button is shown within its parent, whatever the state of the windows
    // above.
    ASSERT_TRUE(v->manufacturerFilter()->clearButton()->isVisibleTo(v->manufacturerFilter()));
    EXPECT_EQ(v->manufacturerFilter()->clearButton()->accessibleName(), "Herstellerfilter leeren");
    v->manufacturerFilter()->clearButton()->click();
    EXPECT_EQ(state.manufacturerSearch, "");
    EXPECT_GE(v->rowOf("maker:Acme"), 0);

    // A filter cleared by the window (browsing a maker) shows in the field on the next refresh.
    state.manufacturerSearch = "fab";
    v->refresh();
    EXPECT_EQ(field->text(), "fab");
    EXPECT_EQ(v->rowOf("maker:Acme"), -1);
    EXPECT_GE(v->rowOf("maker:FabFilter"), 0);
}

TEST_F(SidebarViewTest, TheMakerFilterLiesOverItsRowWhenTheListComesBackIntoView) {
    openWith(scanned());
    // Built by hand, because makeView shows the view at once and this test needs changes made
    // before the first show.
    SidebarView v(
        bindings(), actions(), [this] { return input(); }, scheduler);
    v.resize(300, 2400);
    // Computed anew at each call, since the row moves between the checks. Without a filter row it
    // gives a null rectangle, which a visible field will not match.
    auto filterRow = [&v] {
        for (int i = 0; i < v.listModel().rowCount(); ++i)
            if (v.listModel().row(i)->kind == SidebarRowKind::makerFilter)
                return v.rowRect(i).adjusted(6, 3, -6, -3);
        return QRect();
    };
    // Rows that move the filter while the list is hidden, before it was ever shown and after.
    store->organisation().deleteFolder("F-voc");
    v.refresh();
    v.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(v.manufacturerFilter()->isVisible());
    EXPECT_EQ(v.manufacturerFilter()->geometry(), filterRow());

    v.hide();
    store->hosts().setInstalledDAWs({DAWTarget::logic, DAWTarget::reaper});
    v.refresh();
    // Rows and width both change while hidden. A field that kept its old geometry would be 40
    // pixels too wide as well as possibly on the wrong row.
    v.resize(260, 2400);
    v.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(v.manufacturerFilter()->isVisible());
    EXPECT_EQ(v.manufacturerFilter()->geometry(), filterRow());
}

TEST_F(SidebarViewTest, ContextMenusAndDropsReachTheirActions) {
    openWith(scanned());
    SidebarActions a = actions();
    std::vector<std::string> dropped;
    // Replaces the fixture's folder action to record which folder was hit; returning true reports
    // the drop as taken.
    a.dropOnFolder = [&](const std::string& id, const std::vector<std::string>&) {
        dropped.push_back(id);
        return true;
    };
    auto v = makeView(a);

    EXPECT_FALSE(v->contextMenuFor(v->rowOf("all")));
    auto menu = v->contextMenuFor(v->rowOf("folder:F-mix"));
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions()[0]->text(), "Umbenennen …");
    EXPECT_EQ(menu->actions()[1]->text(), "Ordner löschen");
    // Deletes the folder that is chosen at that moment, so the section must fall back to "all" and
    // not name a row that is gone. The one folder left is F-voc, which the drops below use.
    state.section = "folder:F-mix";
    menu->actions()[1]->trigger();
    EXPECT_EQ(state.section, "all");
    EXPECT_EQ(saved().folders->size(), 1u);
    v->refresh();
    EXPECT_EQ(v->rowOf("folder:F-mix"), -1);

    // Plays enter, move and drop at one point, in the order of a real drag, and returns true only
    // if the move and the drop were both accepted. The mime data can live on the stack because
    // each event is handled before sendEvent returns.
    auto drop = [&](int row, const QString& text) {
        QMimeData mime;
        mime.setText(text);
        const QPoint at(v->rowRect(row).left() + 40, v->rowRect(row).center().y());
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(v->viewport(), &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(v->viewport(), &move);
        const bool acceptedMove = move.isAccepted();
        QDropEvent event(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(v->viewport(), &event);
        return acceptedMove && event.isAccepted();
    };
    int button = -1;
    for (int i = 0; i < v->listModel().rowCount(); ++i)
        if (v->listModel().row(i)->kind == SidebarRowKind::newFolderButton)
            button = i;
    const QString cards = QString::fromStdString(PluginDragPayload::ofPlugins({proQ.id, hall.id}).text());
    // A category is no set of plug-ins, so the button refuses it and the folder editor must stay
    // closed.
    EXPECT_FALSE(drop(button, QString::fromStdString(PluginDragPayload::ofCategory("EQ").text())));
    EXPECT_FALSE(folderEditor);
    EXPECT_TRUE(drop(button, cards));
    ASSERT_TRUE(folderEditor);
    // Both ids reach the editor in the order in which they were dragged.
    EXPECT_EQ(std::get<1>(*folderEditor), (std::vector<std::string>{proQ.id, hall.id}));
    EXPECT_TRUE(drop(v->rowOf("folder:F-voc"), cards));
    // Exactly one entry: the earlier drop on the button went to the editor and not through
    // dropOnFolder.
    EXPECT_EQ(dropped, (std::vector<std::string>{"F-voc"}));
    EXPECT_FALSE(drop(v->rowOf("maker:Acme"), cards));
    // No row may stay marked as the drop target, even after a refused drop.
    EXPECT_EQ(v->dropRow(), -1);
}

TEST_F(SidebarViewTest, WiredToTheWindowAndTheStoreItFollowsTheirChanges) {
    openWith(scanned());
    SidebarView v(
        SidebarBindings::of(state, *store), actions(), [this] { return input(); }, scheduler);
    // From here on the test never calls refresh; each change has to arrive through the store or
    // the view's own actions.
    v.follow(*store);
    v.resize(300, 2400);

    store->hosts().setInstalledDAWs({DAWTarget::logic});
    EXPECT_GE(v.rowOf("daw:logic"), 0) << "rebuilt on the store's change";
    // Runs the second menu entry, the one that deletes the folder, straight from the navigation
    // without building a QMenu.
    v.navigation().contextMenu(static_cast<std::size_t>(v.rowOf("folder:F-voc")))[1].run();
    EXPECT_EQ(v.rowOf("folder:F-voc"), -1) << "the deleted folder is gone without a manual refresh";

    clickRow(v, v.rowOf("favorites"));
    EXPECT_EQ(state.section, "favorites");
    store->requests().setWorkspaceTool(WorkspaceTool::compare);
    // While a tool is open no row counts as selected, although state.section still holds
    // "favorites".
    EXPECT_FALSE(v.navigation().selectedIndex());
    clickRow(v, v.rowOf("maker:Zeta"));
    EXPECT_FALSE(store->requests().workspaceTool()) << "choosing a row closes the store's tool";
    EXPECT_EQ(state.section, "maker:Zeta");
}

TEST_F(SidebarViewTest, KeptRowsMatchAFreshBuildAfterEveryChange) {
    openWith(scanned());
    SidebarView v(
        SidebarBindings::of(state, *store), actions(), [this] { return input(); }, scheduler);
    v.follow(*store);
    v.resize(300, 2400);
    int rebuilds = 0;
    // Either signal counts as a rebuild, so both an update in place and a full reset would be
    // noticed.
    QObject::connect(&v.listModel(), &QAbstractItemModel::dataChanged, [&] { ++rebuilds; });
    QObject::connect(&v.listModel(), &QAbstractItemModel::modelReset, [&] { ++rebuilds; });

    // A change of the selection alone keeps the rows.
    state.section = "favorites";
    v.refresh();
    EXPECT_EQ(rebuilds, 0);
    // The expected rows are built from scratch from the same input, so a row wrongly kept from
    // before shows up as a difference.
    EXPECT_EQ(v.navigation().rows(), SidebarContent::rows(input()));

    // The changes add up: each starts from what the previous ones left, so the order matters. The
    // name tells which step failed.
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"renamed folder", [&] { store->organisation().renameFolder("F-mix", "Master"); }},
        {"deleted folder", [&] { store->organisation().deleteFolder("F-voc"); }},
        {"saved search",
         [&] { store->organisation().saveSearch(std::nullopt, "Neu", PluginSearchCriteria{}); }},
        {"favourite maker", [&] { store->organisation().toggleFavoriteManufacturer("FabFilter"); }},
        {"maker filter", [&] { state.manufacturerSearch = "fab"; }},
        {"maker filter cleared", [&] { state.manufacturerSearch.clear(); }},
        {"sidebar formats", [&] { view.setSidebarFormats("VST3,AU"); }},
        {"system components", [&] { view.setShowSystem(true); }},
        {"installed DAWs", [&] { store->hosts().setInstalledDAWs({DAWTarget::reaper}); }},
        {"new plug-in",
         [&] {
             // The library is copied, altered and set as a whole, so the store sees one
             // replacement.
             Library l = store->document().library();
             l.plugins.push_back(pluginIn("Saturn 2", "FabFilter", "Distortion", {PluginFormat::vst3}));
             store->document().setLibrary(std::move(l));
         }},
        {"favourite plug-in",
         [&] {
             Library l = store->document().library();
             l.details[proC.id].favorite = true;
             store->document().setLibrary(std::move(l));
         }},
    };
    for (const auto& [name, change] : changes) {
        change();
        // Needed for the changes that touch only state, such as the maker filter, which the store
        // does not announce.
        v.refresh();
        EXPECT_EQ(v.navigation().rows(), SidebarContent::rows(input())) << name;
    }
}

TEST(SidebarSelectionStyleTest, TheSelectedGradientLeavesEightPointsFreeOnEachSide) {
    QImage image(200, 28, QImage::Format_ARGB32_Premultiplied);
    for (bool selected : {true, false}) {
        // Cleared on each pass, or the gradient of the selected pass would still be there when the
        // unselected one is checked.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        SidebarSelectionStyle{selected}.paintBackground(painter, QRectF(0, 0, 200, 28));
        painter.end();
        SCOPED_TRACE(selected ? "selected" : "not selected");
        EXPECT_EQ(qAlpha(image.pixel(4, 14)), 0) << "inside the left inset";
        EXPECT_EQ(qAlpha(image.pixel(195, 14)), 0) << "inside the right inset";
        if (!selected) {
            EXPECT_EQ(qAlpha(image.pixel(100, 14)), 0) << "no background at all";
            continue;
        }
        // With eight points free on each side the gradient spans x 8 to 192, so these samples lie
        // two and three points inside its opposite ends.
        const QColor start = image.pixelColor(10, 4);
        const QColor end = image.pixelColor(189, 24);
        EXPECT_EQ(start.alpha(), 255);
        EXPECT_NEAR(start.red(), 46, 3);
        EXPECT_NEAR(start.blue(), 61, 3);
        EXPECT_NEAR(end.red(), 81, 3);
        EXPECT_NEAR(end.green(), 48, 3);
        // This pixel is within the horizontal span, so only the rounding can leave it transparent.
        EXPECT_EQ(qAlpha(image.pixel(8, 0)), 0) << "rounded corner";
    }
    EXPECT_EQ(SidebarSelectionStyle{true}.foreground(ColorScheme::light), QColor(Qt::white));
    EXPECT_EQ(SidebarSelectionStyle{true}.iconColor(ColorScheme::dark), QColor(Qt::white));
    const QColor dimmed = SidebarSelectionStyle{false}.iconColor(ColorScheme::light);
    EXPECT_NEAR(dimmed.alphaF(), 0.65, 0.01);
    // rgb() ignores alpha, so this shows that the dimmed icon differs from the text in opacity
    // alone.
    EXPECT_EQ(dimmed.rgb(), SidebarSelectionStyle{false}.foreground(ColorScheme::light).rgb());
}

TEST(SidebarSelectionStyleTest, IconsOfDifferentWidthsStartTheirTitlesAtOnePlace) {
    QImage image(200, 28, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.setFont(QFont());
    const SidebarSelectionStyle style{false};
    // Both calls use the same rectangle and title, so only the icon's width could move the
    // returned start of the title.
    const double a =
        style.paintLabel(painter, QRectF(0, 0, 200, 28), "star", "Favoriten", ColorScheme::light);
    const double b = style.paintLabel(painter, QRectF(0, 0, 200, 28), "desktopcomputer.and.macbook",
                                      "Favoriten", ColorScheme::light);
    EXPECT_DOUBLE_EQ(a, b);
    // Strictly greater, because some space also lies before the icon box.
    EXPECT_GT(a, SidebarSelectionStyle::iconBoxWidth + SidebarSelectionStyle::labelSpacing);
}

TEST(SidebarSymbolsTest, EverySymbolTheSidebarNamesIsDrawn) {
    // Kept by hand, not read from the sidebar: a symbol newly used there has to be added here to
    // be checked.
    for (const char* name : {"square.grid.2x2",
                             "star",
                             "star.fill",
                             "waveform",
                             "cpu",
                             "sparkle.magnifyingglass",
                             "photo.on.rectangle.angled",
                             "power",
                             "eye.slash",
                             "doc.text.magnifyingglass",
                             "desktopcomputer.and.macbook",
                             "folder",
                             "folder.badge.plus",
                             "pianokeys",
                             "waveform.path",
                             "bookmark",
                             "banknote",
                             "externaldrive",
                             "archivebox",
                             "stethoscope"})
        EXPECT_TRUE(SymbolIcons::has(name)) << name;
}

// SidebarViewTest is already a gtest fixture, so only the parameter interface is mixed in;
// TestWithParam would bring a second Test base.
class SidebarScreenshot : public SidebarViewTest, public ::testing::WithParamInterface<ColorScheme> {};

TEST_P(SidebarScreenshot, SavesTheColumnWithASelectedMakerAndAHoveredRow) {
    Library l = scanned();
    for (int i = 0; i < 40; ++i)
        l.plugins.push_back(
            pluginIn("Tool " + std::to_string(i), "Maker " + std::to_string(i), "EQ", {PluginFormat::vst3}));
    // Cut to one line, the count stays whole.
    l.plugins.push_back(pluginIn("Wide", "Audio Engineering Laboratories of Very Long Names", "EQ"));
    openWith(l);
    store->hosts().setInstalledDAWs({DAWTarget::proTools, DAWTarget::logic, DAWTarget::ableton});
    view.setSidebarFormats("AAX,AU,VST3");
    state.section = "maker:Acme";
    // A stored choice of appearance could override the simulated desktop, so it is removed first.
    test::userDefaults().remove(StudioAppearance::key);
    // Declared before the column, so it outlives the widgets that were styled from it.
    test::SimulatedSystemAppearance desktop(GetParam());

    SidebarColumn column("QELOrrelin", [] {});
    auto* list = new SidebarView(
        bindings(), actions(), [this] { return input(); }, scheduler);
    column.list().setContent(list);
    column.setFooter("Bibliothek: ~/.local/share/QELOrrelin");
    column.resize(300, 1500);
    StudioAppearance::apply(&column, desktop);
    column.show();
    // The list gets its real geometry from the column's layout, so that has to run before rowRect
    // is read.
    QCoreApplication::processEvents();
    const QRect beta = list->rowRect(list->rowOf("maker:Beta Audio"));
    mouse(*list, QEvent::MouseMove, QPointF(beta.center()));
    QCoreApplication::processEvents();
    EXPECT_EQ(list->hoveredRow(), list->rowOf("maker:Beta Audio"));

    // The scheme is part of the name, so the light and dark runs do not overwrite each other's
    // picture.
    const QString file =
        test::screenshotFolder() +
        QStringLiteral("/sidebar-%1.png").arg(GetParam() == ColorScheme::dark ? "dark" : "light");
    EXPECT_TRUE(saveScreenshot(column, file,
                               {QString::fromUtf8("QELOrrelin"), QString::fromUtf8("Hersteller filtern …")}))
        << file.toStdString();

    // The second picture shows the same column with a tool open; the section is still
    // "maker:Acme".
    tool = WorkspaceTool::compare;
    list->refresh();
    const QString toolFile =
        test::screenshotFolder() +
        QStringLiteral("/sidebar-tool-open-%1.png").arg(GetParam() == ColorScheme::dark ? "dark" : "light");
    EXPECT_TRUE(saveScreenshot(column, toolFile,
                               {QString::fromUtf8("QELOrrelin"), QString::fromUtf8("Hersteller filtern …")}))
        << toolFile.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Schemes, SidebarScreenshot, ::testing::Values(ColorScheme::light, ColorScheme::dark),
                         [](const auto& testInfo) {
                             // gtest allows only letters, digits and underscores in these names,
                             // hence plain words for the suffix.
                             return std::string(testInfo.param == ColorScheme::dark ? "dark" : "light");
                         });
