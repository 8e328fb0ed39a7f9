// The three empty states of the results: the whole description shows at every width the window
// gives them, in a column of at most 460 points; screenshots in both schemes.

#include "Orrelin/MainWindow/Results/BrowserResultsView.h"
#include "Orrelin/StyleKit/StudioAppearance.h"
#include "Orrelin/StyleKit/StyleKitTesting.h"
#include "support/SimulatedSystemAppearance.h"
#include "tests/Orrelin/MainWindow/Cards/CardViewFixture.h"

#include <QCoreApplication>
#include <QLabel>
#include <gtest/gtest.h>

namespace qel::test {
namespace {

class EmptyStates : public CardViewTest {
protected:
    void SetUp() override {
        Library library;
        library.plugins.push_back(pluginWith("Comp", {PluginFormat::au}));
        library.folders = std::vector<PluginFolder>{PluginFolder{"f1", "Gesangsketten für den Mixbus", {}}};
        build(library);
        view = std::make_unique<BrowserResultsView>(
            BrowserResultsContext{*store, state, viewSettings, *loader, *confirmations, pasteboard, {}},
            BrowserResultsActions{});
    }
    void TearDown() override {
        view.reset();
        CardViewTest::TearDown();
    }

    ContentViewState state;
    ContentViewSettings viewSettings{settings};
    std::unique_ptr<BrowserResultsView> view;
};

TEST_F(EmptyStates, TheDescriptionShowsWholeInsideItsPage) {
    styleKitApplication();
    SimulatedSystemAppearance desktop;
    struct Case {
        const char* name;
        std::string section;
        std::string format;
        EmptyResults::Kind kind;
    };
    for (const Case& c :
         {Case{"all-native", "rosetta", ContentViewState::allFormats, EmptyResults::Kind::allNative},
          Case{"empty-folder", "folder:f1", ContentViewState::allFormats, EmptyResults::Kind::emptyFolder},
          Case{"no-results", "all", "AAX", EmptyResults::Kind::noResults}}) {
        state.section = c.section;
        state.format = c.format;
        for (const auto scheme : {ColorScheme::light, ColorScheme::dark}) {
            desktop.set(scheme);
            StudioAppearance::apply(view.get(), desktop);
            for (const int width : {1000, 520, 300}) {
                SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(width));
                view->resize(width, 560);
                view->refresh();
                view->show();
                QCoreApplication::processEvents();
                QCoreApplication::processEvents();
                ASSERT_TRUE(view->emptyState().has_value());
                EXPECT_EQ(view->emptyState()->kind, c.kind);
                auto* description = view->findChild<QLabel*>(QStringLiteral("empty-description"));
                ASSERT_NE(description, nullptr);
                const QRect room = description->contentsRect();
                const QRect needed =
                    QFontMetrics(description->font())
                        .boundingRect(QRect(0, 0, room.width(), 10000), Qt::TextWordWrap | Qt::AlignCenter,
                                      description->text());
                EXPECT_LE(needed.height(), room.height());
                EXPECT_LE(needed.width(), room.width());
                EXPECT_LE(description->width(), 460);
                const QRect inView(description->mapTo(view.get(), QPoint(0, 0)), description->size());
                EXPECT_TRUE(view->rect().contains(inView));
                if (width == 1000) {
                    const QString file =
                        screenshotFolder() +
                        QStringLiteral("/empty-state-%1-%2.png")
                            .arg(QString::fromUtf8(c.name), scheme == ColorScheme::dark ? "dark" : "light");
                    EXPECT_TRUE(view->grab().save(file));
                }
            }
        }
    }
}

} // namespace
} // namespace qel::test
