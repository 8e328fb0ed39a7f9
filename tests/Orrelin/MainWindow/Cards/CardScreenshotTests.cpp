// Cards and rows over a small library with pictures, painted by their delegates in the normal,
// hovered and selected states, light and dark, saved for review under the build folder
// ("screenshots"); nothing is compared pixel by pixel.

#include "CardViewFixture.h"
#include "Orrelin/MainWindow/Cards/CompactDAWInsertAction.h"
#include "Orrelin/StyleKit/ScreenshotChecks.h"
#include "Orrelin/StyleKit/Studio.h"
#include "Orrelin/StyleKit/StudioAppearance.h"
#include "Orrelin/StyleKit/StyleKitTesting.h"
#include "support/SimulatedSystemAppearance.h"

#include <QApplication>
#include <QFileInfo>
#include <QListView>
#include <QPainter>
#include <QWindow>
#include <QtMath>
#include <gtest/gtest.h>

using namespace qel;
using namespace qel::test;

namespace {

class CardScreenshots : public CardViewTest, public ::testing::WithParamInterface<ColorScheme> {
protected:
    void SetUp() override {
        writePicture("proq.png", QColor(46, 120, 190));
        writePicture("room.png", QColor(150, 70, 160), QSize(320, 320));
        writePicture("verb.png", QColor(210, 140, 40), QSize(500, 240));
        proq = pluginWith("Pro-Q 3", {PluginFormat::au, PluginFormat::vst3, PluginFormat::aax}, "FabFilter");
        room = pluginWith("Valhalla Room", {PluginFormat::au, PluginFormat::vst3}, "Valhalla DSP");
        bundled = pluginWith("Tape Echo With A Long Product Name", {PluginFormat::vst3}, "Acme");
        bundled.includedIn = "Acme Everything Bundle";
        verbMono = pluginWith("Space Verb Mono", {PluginFormat::au}, "Acme");
        verbStereo = pluginWith("Space Verb Stereo", {PluginFormat::vst3, PluginFormat::aax}, "Acme");
        Library library = libraryWith({proq, room, bundled, verbMono, verbStereo});
        library.details[proq.id] = withPicture("proq.png");
        library.details[proq.id].rating = 4;
        library.details[proq.id].favorite = true;
        library.details[proq.id].categories = std::vector<std::string>{"EQ"};
        library.details[room.id] = withPicture("room.png");
        library.details[room.id].categories = std::vector<std::string>{"Reverb"};
        library.details[room.id].freeOffer = FreeOffer{"https://valhalla.example", Date()};
        library.details[verbStereo.id] = withPicture("verb.png");
        library.details[verbStereo.id].categories = std::vector<std::string>{"Reverb", "Modulation"};
        library.details[verbMono.id].categories = std::vector<std::string>{"Delay"};
        build(library);
        desktop.set(GetParam());
        StudioAppearance::apply(&root, desktop);
        child = new QWidget(&root);
    }

    PluginFamily family() {
        PluginFamily f;
        f.id = "auto:channels:spaceverb";
        f.name = "Space Verb";
        f.members = {verbStereo, verbMono};
        f.allMemberIDs = {verbStereo.id, verbMono.id};
        f.automatic = true;
        return f;
    }

    QStyleOptionViewItem option(QRect rect, bool hovered, bool selected) {
        QStyleOptionViewItem o;
        o.rect = rect;
        o.widget = child;
        o.state = QStyle::State_Enabled;
        if (hovered)
            o.state |= QStyle::State_MouseOver;
        if (selected)
            o.state |= QStyle::State_Selected;
        return o;
    }

    // Paints twice: once to start the picture loads, once they are in.
    template <typename Paint> QImage render(QSize size, Paint paint) {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        for (int pass = 0; pass < 2; ++pass) {
            image.fill(Studio::canvas.resolve(GetParam()));
            QPainter painter(&image);
            paint(painter);
            painter.end();
            waitUntil([&] { return !loader->loading(); });
        }
        return image;
    }

    QString save(const QImage& image, const char* name) {
        expectPainted(image);
        const QString file =
            screenshotFolder() +
            QStringLiteral("/%1-%2.png")
                .arg(QString::fromUtf8(name), GetParam() == ColorScheme::dark ? "dark" : "light");
        EXPECT_TRUE(image.save(file));
        return file;
    }

    QWidget root;
    QWidget* child = nullptr;
    SimulatedSystemAppearance desktop;
    Plugin proq, room, bundled, verbMono, verbStereo;
};

TEST_P(CardScreenshots, CardsNormalHoveredSelectedAndAFamily) {
    controller->running = {DAWTarget::logic};
    store->research().setPendingProducts({{room.id, {}}});
    model.setTiles({{proq, std::nullopt, std::nullopt},
                    {room, std::nullopt, std::nullopt},
                    {bundled, std::nullopt, std::nullopt},
                    {verbStereo, family(), std::nullopt}});
    const QSize cell = tileDelegate->sizeHint({}, {});
    struct Card {
        int row;
        bool hovered, selected;
    };
    const std::vector<Card> cards = {{0, false, false}, {1, true, false}, {2, true, false}, {3, false, true}};
    const QImage image = render(QSize(cell.width() * 4 + 40, cell.height() + 40), [&](QPainter& painter) {
        for (std::size_t i = 0; i < cards.size(); ++i) {
            const QRect rect(QPoint(20 + static_cast<int>(i) * cell.width(), 20), cell);
            tileDelegate->paint(&painter, option(rect, cards[i].hovered, cards[i].selected),
                                model.index(cards[i].row));
        }
    });
    EXPECT_TRUE(QFileInfo::exists(save(image, "cards")));

    tileDelegate->setArtworkHeight(PluginTile::compactArtworkHeight);
    const QSize compact = tileDelegate->sizeHint({}, {});
    const QImage small =
        render(QSize(compact.width() * 2 + 40, compact.height() + 40), [&](QPainter& painter) {
            tileDelegate->paint(&painter, option(QRect(QPoint(20, 20), compact), false, false),
                                model.index(0));
            tileDelegate->paint(&painter,
                                option(QRect(QPoint(20 + compact.width(), 20), compact), true, true),
                                model.index(3));
        });
    EXPECT_TRUE(QFileInfo::exists(save(small, "cards-compact")));
}

TEST_P(CardScreenshots, RowsRegularCompactAndAnExpandedFamily) {
    std::vector<PluginListEntry> rows;
    PluginListEntry familyRow;
    familyRow.kind = PluginListEntry::Kind::family;
    familyRow.rowID = family().id;
    familyRow.family = family();
    familyRow.expanded = true;
    rows.push_back(familyRow);
    for (const auto& member : family().members) {
        auto entry = plainListRows({member}).front();
        entry.member = true;
        rows.push_back(entry);
    }
    for (const auto& plugin : {proq, room, bundled})
        rows.push_back(plainListRows({plugin}).front());
    model.setRows(rows);
    rowDelegate->setWidths(1320, 260);

    for (bool compact : {false, true}) {
        rowDelegate->setCompact(compact);
        int height = 20;
        for (std::size_t i = 0; i < rows.size(); ++i)
            height += rowDelegate->sizeHint(option(QRect(0, 0, 900, 0), false, false), model.index(int(i)))
                          .height();
        const QImage image = render(QSize(940, height + 20), [&](QPainter& painter) {
            int y = 20;
            for (std::size_t i = 0; i < rows.size(); ++i) {
                const auto index = model.index(static_cast<int>(i));
                const int h =
                    rowDelegate->sizeHint(option(QRect(0, 0, 900, 0), false, false), index).height();
                rowDelegate->paint(&painter, option(QRect(20, y, 900, h), i == 3, i == 4), index);
                y += h;
            }
        });
        EXPECT_TRUE(QFileInfo::exists(save(image, compact ? "rows-compact" : "rows")));
    }
}

TEST_P(CardScreenshots, InsertOverlayStatesAndTheCompactActionForms) {
    model.setTiles({{room, std::nullopt, std::nullopt}, {proq, std::nullopt, std::nullopt}});
    const QSize cell = tileDelegate->sizeHint({}, {});
    auto tiles = [&](const char* name) {
        const QImage image = render(QSize(cell.width() * 2 + 40, cell.height() + 40), [&](QPainter& painter) {
            for (int i = 0; i < 2; ++i)
                tileDelegate->paint(&painter,
                                    option(QRect(QPoint(20 + i * cell.width(), 20), cell), true, false),
                                    model.index(i));
        });
        EXPECT_TRUE(QFileInfo::exists(save(image, name)));
    };
    // Hovered, Logic Pro running: the one-click button on both cards.
    controller->running = {DAWTarget::logic};
    tiles("insert-overlay-button");
    // Room is being inserted: its card shows the progress, the other one a disabled button.
    controller->set({true, room.id, false, std::nullopt});
    tiles("insert-overlay-running");
    // Right after the insert: the confirmation for three seconds.
    controller->set({false, room.id, true, std::nullopt});
    tiles("insert-overlay-confirmed");

    // The compact action in rows: direct (one DAW), menu (two DAWs, neither in front), disabled.
    controller->set({});
    model.setRows(plainListRows({room}));
    rowDelegate->setWidths(1320, 260);
    const auto index = model.index(0);
    const int h = rowDelegate->sizeHint(option(QRect(0, 0, 900, 0), false, false), index).height();
    struct Form {
        std::set<DAWTarget> running;
        CompactDAWInsertAction::Form form;
    };
    const std::vector<Form> forms{{{DAWTarget::logic}, CompactDAWInsertAction::Form::direct},
                                  {{DAWTarget::logic, DAWTarget::reaper}, CompactDAWInsertAction::Form::menu},
                                  {{}, CompactDAWInsertAction::Form::disabled}};
    QImage image(QSize(940, 3 * h + 40), QImage::Format_ARGB32_Premultiplied);
    image.fill(Studio::canvas.resolve(GetParam()));
    for (std::size_t i = 0; i < forms.size(); ++i) {
        controller->running = forms[i].running;
        EXPECT_EQ(CompactDAWInsertAction(*store, {room}, room.name, false).form(), forms[i].form);
        const QImage one = render(QSize(940, h), [&](QPainter& painter) {
            rowDelegate->paint(&painter, option(QRect(20, 0, 900, h), true, false), index);
        });
        QPainter painter(&image);
        painter.drawImage(0, 20 + static_cast<int>(i) * h, one);
    }
    EXPECT_TRUE(QFileInfo::exists(save(image, "compact-insert-action-forms")));
}

// The side menu's chevron next to the insert button, Pro Tools in front, on a card and a row of
// real views: resting, under the pointer and pressed; then busy (dimmed).
TEST_P(CardScreenshots, CompactActionChevronStates) {
    controller->running = {DAWTarget::proTools};
    model.setTiles({{proq, std::nullopt, std::nullopt}});
    root.resize(1000, 520);
    auto* grid = new QListView(&root);
    grid->setViewMode(QListView::IconMode);
    grid->setMovement(QListView::Static);
    grid->setUniformItemSizes(true);
    grid->setMouseTracking(true);
    grid->setSelectionMode(QAbstractItemView::NoSelection);
    grid->setItemDelegate(tileDelegate.get());
    grid->setModel(&model);
    grid->setGeometry(0, 0, 1000, 520);
    root.show();
    ASSERT_TRUE(waitUntil([&] { return root.windowHandle() && root.windowHandle()->isExposed(); }));
    std::uint64_t time = 500'000;
    const auto shot = [&](QListView& view, const QRectF& part, QRect area, bool pressed) {
        const QPoint centre = part.center().toPoint();
        sendMouse(*view.viewport(), QEvent::MouseMove, centre, Qt::NoButton, Qt::NoButton, time += 1000);
        if (pressed)
            sendMouse(*view.viewport(), QEvent::MouseButtonPress, centre, Qt::LeftButton, Qt::LeftButton,
                      time += 1000);
        view.viewport()->update();
        waitUntil([&] { return !loader->loading(); });
        QCoreApplication::processEvents();
        const QImage image = view.viewport()->grab(area).toImage();
        if (pressed) // Released off the chevron: no menu opens.
            sendMouse(*view.viewport(), QEvent::MouseButtonRelease, QPoint(2, 2), Qt::LeftButton,
                      Qt::NoButton, time += 1000);
        return image;
    };
    const auto strip = [&](QListView& view, const QRectF& chevron, QRect area, const char* name) {
        const QPoint aside(area.left() + 4, area.top() + 4);
        std::vector<QImage> states = {shot(view, QRectF(aside, QSizeF(1, 1)), area, false),
                                      shot(view, chevron, area, false), shot(view, chevron, area, true)};
        controller->set({true, room.id, false, std::nullopt});
        states.push_back(shot(view, chevron, area, false));
        controller->set({});
        QImage image(QSize(area.width(), area.height() * 4 + 50), QImage::Format_ARGB32_Premultiplied);
        image.fill(Studio::canvas.resolve(GetParam()));
        QPainter painter(&image);
        for (std::size_t i = 0; i < states.size(); ++i)
            painter.drawImage(0, 10 + static_cast<int>(i) * (area.height() + 10), states[i]);
        painter.end();
        EXPECT_TRUE(QFileInfo::exists(save(image, name)));
    };
    {
        const QRect item = grid->visualRect(model.index(0));
        const auto l = tileDelegate->layout(PluginTile(*store, model.tiles[0], {}), QRectF(item));
        ASSERT_TRUE(l.channelMenu);
        // The bottom row of the card, from the divider down.
        const QRect area(item.left(), qFloor(l.dividerY) - 4, item.width(),
                         item.bottom() - qFloor(l.dividerY) + 4);
        strip(*grid, *l.channelMenu, area, "compact-insert-chevron-card");
    }
    delete grid;
    model.setTiles({});
    model.setRows(plainListRows({proq}));
    rowDelegate->setWidths(1320, 260);
    auto* list = new QListView(&root);
    list->setMouseTracking(true);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setItemDelegate(rowDelegate.get());
    list->setModel(&model);
    list->setGeometry(0, 0, 1000, 520);
    list->show();
    QCoreApplication::processEvents();
    const QRect item = list->visualRect(model.index(0));
    const PluginListRow row(*store, model.rows[0], false);
    const auto l = rowDelegate->layout(row, QRectF(item));
    ASSERT_TRUE(l.channelMenu);
    strip(*list, *l.channelMenu, item, "compact-insert-chevron-row");
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Schemes, CardScreenshots, ::testing::Values(ColorScheme::light, ColorScheme::dark),
                         [](const auto& testInfo) {
                             return testInfo.param == ColorScheme::dark ? "dark" : "light";
                         });

} // namespace
