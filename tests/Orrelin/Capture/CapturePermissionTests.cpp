// The capture helpers' permission: the query against the stand-in (its one-word answer, a helper
// that is missing, one that ignores the request to end), the panel's flows and its screenshots.

#include "Orrelin/Capture/CapturePermissionQuery.h"
#include "Orrelin/Capture/SingleCaptureFixture.h"
#include "Orrelin/CaptureWindow/WindowCapturePermissionView.h"
#include "Orrelin/StyleKit/ScreenshotChecks.h"
#include "Orrelin/StyleKit/StudioAppearance.h"
#include "Orrelin/StyleKit/StudioAppearanceModifier.h"
#include "Orrelin/StyleKit/StyleKitTesting.h"
#include "support/SimulatedClock.h"
#include "support/SimulatedPermissions.h"
#include "support/SimulatedProcesses.h"
#include "support/SimulatedSystemAppearance.h"
#include "support/sim/VirtualTime.h"

#include <QLabel>
#include <QPushButton>
#include <QThreadPool>
#include <QVBoxLayout>
#include <thread>

namespace qel::test {
namespace {

namespace fs = std::filesystem;

class CapturePermissionTest : public SingleCaptureTest {
protected:
    CapturePermissionTest() { styleKitApplication(); }
    // A check the panel started on its own may still run on the pool; it uses this fixture's
    // processes and clock, which the application keeps for its whole life.
    ~CapturePermissionTest() override { QThreadPool::globalInstance()->waitForDone(); }

    // The answer the helper of that name gives.
    void answer(const char* helper, json::Object scenario) const {
        files::writeAtomically(CaptureHelperProtocol::executable(bundle, helper).parent_path() /
                                   "permission-scenario.json",
                               json::write(json::Value(std::move(scenario)), json::Style::compact));
    }
    CapturePermissionQuery query() { return CapturePermissionQuery(processes, realClock, bundle); }

    sim::VirtualTime time;
    SimulatedPermissions permissions{time};
};

TEST_F(CapturePermissionTest, OnlyTheWordAllowedGrants) {
    struct Case {
        const char* printed;
        bool granted;
    };
    for (const Case& c : {Case{"allowed\n", true}, Case{"  allowed \n\n", true}, Case{"Allowed\n", false},
                          Case{"allowed.\n", false}, Case{"not-allowed\n", false}, Case{"", false}}) {
        SCOPED_TRACE(c.printed);
        answer(CaptureHelperProtocol::audioUnitHelper, {{"answer", c.printed}});
        EXPECT_EQ(query().checkNow(CaptureHelperProtocol::audioUnitHelper, false), c.granted);
        EXPECT_EQ(query().checkNow(CaptureHelperProtocol::audioUnitHelper, true), c.granted);
    }
}

TEST_F(CapturePermissionTest, AMissingHelperStartsNothing) {
    SimulatedProcesses recorded;
    CapturePermissionQuery none(recorded, realClock, root / "Elsewhere.app");
    EXPECT_FALSE(none.checkNow(CaptureHelperProtocol::audioUnitHelper, true));
    CapturePermissionQuery noBundle(recorded, realClock, std::nullopt);
    EXPECT_FALSE(noBundle.checkNow(CaptureHelperProtocol::vst3Helper, false));
    EXPECT_TRUE(recorded.spawned.empty());
}

TEST_F(CapturePermissionTest, AHelperThatHangsIsEndedAfterTwentySecondsEvenWhenItIgnoresTheRequest) {
    struct Case {
        const char* name;
        json::Object scenario;
        bool granted;
    };
    const fs::path ready = root / "answered";
    const Case cases[] = {
        {"answered, then ignores the request to end",
         {{"answer", "allowed\n"}, {"ready", ready.string()}, {"ignoreTerm", true}, {"hang", true}},
         true},
        {"says nothing and hangs", {{"answer", ""}, {"ready", ready.string()}, {"hang", true}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(ready);
        answer(CaptureHelperProtocol::audioUnitHelper, c.scenario);
        SimulatedClock virtualClock;
        platform::linux_impl::SystemProcesses timed(virtualClock);
        std::atomic<int> result = -1;
        std::thread asking([&] {
            result = CapturePermissionQuery(timed, virtualClock, bundle)
                         .checkNow(CaptureHelperProtocol::audioUnitHelper, false);
        });
        ASSERT_TRUE(waitUntil([&] { return fs::exists(ready); }));
        virtualClock.advance(std::chrono::milliseconds(19'900));
        QThread::msleep(100);
        EXPECT_EQ(result.load(), -1) << "still waiting before 20 seconds";
        // On from there, a second at a time, until the helper is ended.
        EXPECT_TRUE(waitUntil([&] {
            virtualClock.advance(std::chrono::seconds(1));
            QThread::msleep(20);
            return result.load() != -1;
        }));
        asking.join();
        EXPECT_EQ(result.load(), c.granted ? 1 : 0);
    }
}

TEST_F(CapturePermissionTest, AGrantedHelperRequestRetriesTheDeferredPlugIns) {
    Store& s = openWithShine();
    AutomaticAUArtworkState state;
    state.attempts = {{shine.id, "old"}, {"other", "kept"}};
    s.captures().setAutomaticArtworkState(state);
    s.deferred().setDeferredPlugins({DeferredPlugin::make(shine, "Freigabe fehlt", clock)});
    answer(CaptureHelperProtocol::audioUnitHelper, {{"answer", "not-allowed\n"}});
    answer(CaptureHelperProtocol::vst3Helper, {{"answer", "allowed\n"}});
    permissions.setScreenCapture(false);

    WindowCapturePermissionView panel(s, permissions, query());
    const std::string au = CaptureHelperProtocol::audioUnitHelper, vst3 = CaptureHelperProtocol::vst3Helper;
    EXPECT_FALSE(panel.applicationButton()->isHidden());
    EXPECT_FALSE(panel.requestButton(au)->isHidden())
        << "before the first answer every row offers its request";
    EXPECT_TRUE(panel.requestButton(au)->isEnabled());

    ASSERT_TRUE(finishTask(panel.model().refresh()));
    EXPECT_FALSE(panel.model().granted(au));
    EXPECT_TRUE(panel.model().granted(vst3));
    EXPECT_TRUE(panel.requestButton(vst3)->isHidden());
    EXPECT_FALSE(panel.grantedLabel(vst3)->isHidden());

    answer(CaptureHelperProtocol::audioUnitHelper, {{"answer", "allowed\n"}});
    auto request = beginTask(panel.model().requestHelper(au));
    EXPECT_EQ(panel.requestButton(au)->text(), QString::fromUtf8("Wird geprüft …"));
    EXPECT_FALSE(panel.requestButton(au)->isEnabled());
    ASSERT_TRUE(runUntil([&] { return request->done; }));
    EXPECT_TRUE(panel.model().granted(au));
    EXPECT_FALSE(panel.model().requesting());
    EXPECT_EQ(s.captures().automaticArtworkState().attempts,
              (std::map<std::string, std::string>{{"other", "kept"}}));
    EXPECT_TRUE(fs::exists(folder / "automatic-au-artwork.json"));

    permissions.setScreenCapture(true);
    ASSERT_TRUE(finishTask(panel.model().requestApplication()));
    EXPECT_TRUE(panel.applicationButton()->isHidden());
}

class CapturePermissionScreenshot : public CapturePermissionTest,
                                    public ::testing::WithParamInterface<ColorScheme> {};

TEST_P(CapturePermissionScreenshot, SavesThePanelWithOneHelperGranted) {
    Store& s = openWithShine();
    userDefaults().remove(StudioAppearance::key);
    SimulatedSystemAppearance desktop(GetParam());
    answer(CaptureHelperProtocol::audioUnitHelper, {{"answer", "allowed\n"}});
    answer(CaptureHelperProtocol::vst3Helper, {{"answer", "not-allowed\n"}});
    permissions.setScreenCapture(false);
    QWidget frame;
    frame.setFixedWidth(560);
    auto* layout = new QVBoxLayout(&frame);
    layout->setContentsMargins(20, 20, 20, 20);
    auto* panel = new WindowCapturePermissionView(s, permissions, query());
    layout->addWidget(panel);
    new StudioAppearanceModifier(&frame, desktop);
    frame.show();
    ASSERT_TRUE(finishTask(panel->model().refresh()));
    QCoreApplication::processEvents();
    const QString file =
        screenshotFolder() +
        QStringLiteral("/capture-permission-%1.png").arg(GetParam() == ColorScheme::dark ? "dark" : "light");
    EXPECT_TRUE(
        saveScreenshot(frame, file,
                       {QString::fromUtf8("Bildschirmaufnahme"), QString::fromUtf8("Vellumo freigeben …"),
                        QString::fromUtf8("AU-Aufnahmen"), QString::fromUtf8("Freigegeben"),
                        QString::fromUtf8("VST3-Aufnahmen"), QString::fromUtf8("Freigeben …")}));
}

INSTANTIATE_TEST_SUITE_P(Schemes, CapturePermissionScreenshot,
                         ::testing::Values(ColorScheme::light, ColorScheme::dark), [](const auto& testInfo) {
                             return std::string(testInfo.param == ColorScheme::dark ? "dark" : "light");
                         });

} // namespace
} // namespace qel::test
