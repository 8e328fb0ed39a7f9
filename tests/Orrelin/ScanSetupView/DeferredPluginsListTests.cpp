// The deferred plug-ins sheet: its rows follow the store, the empty state, the catch-up button's
// state while work runs, and the order of closing and the presenter's action.

#include "Orrelin/ScanSetupView/DeferredPluginsView.h"
#include "Orrelin/ScanSetupView/ScanSetupFixture.h"

#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <gmock/gmock.h>

namespace qel::test {
namespace {

using ::testing::ElementsAre;

// Builds the sheet's records on top of the fixture's store and plug-ins; the tests hand them to
// the store and read them back through the list or its view.
class DeferredPluginsListTest : public ScanSetupTest {
protected:
    // The record is made with the fixture's clock, then its time is overwritten, so the date text
    // a test expects does not depend on that clock.
    DeferredPlugin deferred(const Plugin& plugin, std::string reason, double attemptedAt) {
        DeferredPlugin record = DeferredPlugin::make(plugin, std::move(reason), clock);
        record.attemptedAt = Date::fromSecondsSince1970(attemptedAt);
        return record;
    }
};

TEST_F(DeferredPluginsListTest, RowsShowTheRecordsAsTheStoreKeepsThemAndFollowItLive) {
    Store& s = open();
    std::vector<std::string> calls;
    // Built while the store has no records, so the rows further down can only come from the view
    // following the store.
    DeferredPluginsView view(
        s, [&] { calls.push_back("retry"); }, nullptr, nullptr, QLocale(QLocale::German, QLocale::Germany),
        QTimeZone::utc());
    EXPECT_TRUE(view.list().rows().empty());
    // The view is never shown, so isVisible() would be false for every child; isVisibleTo() tells
    // whether the label would appear once the view does.
    EXPECT_TRUE(view.emptyLabel()->isVisibleTo(&view));
    EXPECT_EQ(view.emptyLabel()->text(), "Keine Plugins zurückgestellt.");
    EXPECT_FALSE(view.retryButton()->isEnabled());

    // 2026-03-14 09:05 UTC.
    s.deferred().setDeferredPlugins({deferred(beta, "Lizenzdialog nicht bestätigt", 1773479100),
                                     deferred(alpha, "Fenster blieb leer", 1773479100 + 3600)});
    const auto rows = view.list().rows();
    ASSERT_EQ(rows.size(), 2u);
    // Beta stays first although Alpha sorts before it by name and was tried an hour later: the
    // rows are ordered neither by title nor by latest attempt.
    EXPECT_EQ(rows[0].title, "Beta · Acme");
    EXPECT_EQ(rows[0].reason, "Lizenzdialog nicht bestätigt");
    EXPECT_EQ(rows[0].attempted, "14. März 2026, 09:05");
    EXPECT_EQ(rows[1].title, "Alpha · Acme");
    EXPECT_EQ(rows[1].id, QString::fromStdString(alpha.id));
    EXPECT_EQ(view.listView()->model()->rowCount(), 2);
    EXPECT_FALSE(view.emptyLabel()->isVisibleTo(&view));
    EXPECT_TRUE(view.retryButton()->isEnabled());

    // Another locale orders and names the parts its own way, with abbreviated month names.
    const std::string american =
        DeferredPluginsList::attemptText(Date::fromSecondsSince1970(1773479100),
                                         QLocale(QLocale::English, QLocale::UnitedStates), QTimeZone::utc())
            .toStdString();
    EXPECT_THAT(american, ::testing::HasSubstr("Mar 14, 2026"));
    EXPECT_THAT(american, ::testing::HasSubstr("9:05"));
    EXPECT_THAT(american, ::testing::Not(::testing::HasSubstr("Saturday")));

    // Emptying the store brings the empty state back, and none of these changes has called the
    // retry action.
    s.deferred().setDeferredPlugins({});
    EXPECT_EQ(view.listView()->model()->rowCount(), 0);
    EXPECT_TRUE(view.emptyLabel()->isVisibleTo(&view));
    EXPECT_TRUE(calls.empty());
}

TEST_F(DeferredPluginsListTest, CatchingUpWaitsForIdleWorkAndClosesBeforeItRetries) {
    Store& s = open();
    s.deferred().setDeferredPlugins({deferred(alpha, "Zeitüberschreitung", 1773479100)});
    std::vector<std::string> calls;
    // The list takes the dismiss action before the retry action, whereas the view above takes
    // retry as its second argument.
    DeferredPluginsList list(
        s, [&] { calls.push_back("dismiss"); }, [&] { calls.push_back("retry"); });
    EXPECT_TRUE(list.canRetry());
    // Each kind of work is switched on alone. The record stays in the store throughout, so only
    // the flag can change the answer.
    for (const auto& busy :
         std::vector<std::function<void(bool)>>{[&](bool on) { s.scans().setScanning(on); },
                                                [&](bool on) { s.captures().setAUBatchRunning(on); },
                                                [&](bool on) { s.research().setLookingUp(on); }}) {
        busy(true);
        EXPECT_FALSE(list.canRetry());
        busy(false);
        EXPECT_TRUE(list.canRetry());
    }
    // One retry() runs both actions, dismiss first; close() runs dismiss alone.
    list.retry();
    EXPECT_THAT(calls, ElementsAre("dismiss", "retry"));
    list.close();
    EXPECT_THAT(calls, ElementsAre("dismiss", "retry", "dismiss"));

    // The view was built while idle, so its button has to follow the lookup flag in both
    // directions.
    DeferredPluginsView view(s, [] {});
    s.research().setLookingUp(true);
    EXPECT_FALSE(view.retryButton()->isEnabled());
    s.research().setLookingUp(false);
    EXPECT_TRUE(view.retryButton()->isEnabled());
}

} // namespace
} // namespace qel::test
