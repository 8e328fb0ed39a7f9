// The store's single capture and its window: the guarded capture through a real helper process,
// the save into the gallery, and the window's panes, buttons and closing, with screenshots.

#include "Orrelin/Capture/SingleCaptureFixture.h"
#include "Orrelin/CaptureWindow/AUCaptureView.h"
#include "Orrelin/CaptureWindow/SingleCaptureWindow.h"
#include "Orrelin/StyleKit/ScreenshotChecks.h"
#include "Orrelin/StyleKit/SettingsForm.h"
#include "Orrelin/StyleKit/StudioAppearance.h"
#include "Orrelin/StyleKit/StudioPrimaryButtonStyle.h"
#include "Orrelin/StyleKit/StyleKitTesting.h"
#include "PluginCore/Capture/AUCaptureError.h"
#include "support/SimulatedSystemAppearance.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace qel::test {
namespace {

// A session without a helper process: it counts its calls and returns an empty string, which lets
// a test tell a refusal before the session from a bad result after it.
class CountingSession final : public AUCaptureSession {
public:
    QCoro::Task<std::string> run(AUCaptureRequest, RunOptions, std::stop_token) override {
        ++runs;
        co_return std::string();
    }
    void cancel() override { ++cancels; }
    int runs = 0, cancels = 0;
};

// Gets the message by rethrowing the stored exception. The pointer must not be null, and an
// exception not derived from std::exception passes on to the caller.
std::string failureOf(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    }
    return {};
}

TEST_F(SingleCaptureTest, ACaptureOfTheHelperBecomesTheCoverOfAPlugInWithout) {
    Store& s = openWithShine();
    helperSaves();
    auto session = makeSession();
    auto outcome = begin(s.captureAU(shine, *session));
    // Checked before the event loop is pumped: the store marks the plug-in as being captured as
    // soon as the call begins, not when the helper answers.
    EXPECT_EQ(s.captures().capturingPluginID(), shine.id);
    ASSERT_TRUE(runUntil([&] { return outcome->done; }));
    // failureOf is evaluated only when the assertion fails, so a null error after a success is
    // never rethrown.
    ASSERT_TRUE(outcome->value) << failureOf(outcome->error);
    EXPECT_FALSE(s.captures().capturingPluginID());

    s.saveCapture(*outcome->value, shine, false);
    const PluginDetails details = s.document().details(shine.id);
    const std::vector<PluginImage> gallery = details.gallery();
    ASSERT_EQ(gallery.size(), 1u);
    const PluginImage& image = gallery[0];
    EXPECT_EQ(details.imageFile, image.file) << "without a cover the capture becomes it";
    // Only the fixed start of the source text is compared; what follows the separator is left
    // open.
    EXPECT_TRUE(image.source->starts_with("Lokale AU-Interface-Aufnahme · ")) << *image.source;
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / "Images" / image.file));
    EXPECT_EQ(s.notices().status(), "AU-Interface lokal zur Galerie hinzugefügt · Shine");
    // The source picture lies beside this folder, not in it, so an empty folder means the session
    // left no working files behind.
    EXPECT_TRUE(std::filesystem::is_empty(temporary));
}

TEST_F(SingleCaptureTest, TheStoreRefusesASecondCaptureAndUnusablePictures) {
    Store& s = openWithShine();
    CountingSession counting;
    // The running batch alone has to block the single capture; no other single capture is under
    // way here.
    s.captures().setAUBatchRunning(true);
    auto refused = begin(s.captureAU(shine, counting));
    // There is no runUntil before this check: the refusal must already be complete when begin
    // returns.
    ASSERT_TRUE(refused->done);
    EXPECT_EQ(failureOf(refused->error), "Es läuft bereits eine Interface-Aufnahme.");
    EXPECT_EQ(counting.runs, 0) << "the session is not touched";
    s.captures().setAUBatchRunning(false);

    // The session hands back nothing usable: an empty picture is unsuitable.
    auto empty = begin(s.captureAU(shine, counting));
    ASSERT_TRUE(runUntil([&] { return empty->done; }));
    // The same session that was refused above now runs, and its empty string ends in an error
    // instead of a value. The texts are compared because only the exception pointer is at hand.
    EXPECT_EQ(failureOf(empty->error), AUCaptureError(AUCaptureError::Kind::unsuitable).what());
    EXPECT_FALSE(s.captures().capturingPluginID());
    // Saving checks the bytes itself, so data that did not come through captureAU is rejected as
    // well.
    EXPECT_THROW(s.saveCapture("not a picture", shine, true), AUCaptureError);
}

class CaptureWindowTest : public SingleCaptureTest {
protected:
    // This runs before the test body builds its first widget, because Qt widgets need an
    // application object.
    CaptureWindowTest() { styleKitApplication(); }

    // The closing callback clears the store's window. The fixture keeps its own shared_ptr, so the
    // returned reference and the view taken from it stay valid after the store has let go.
    SingleCaptureWindow& openWindow(Store& s) {
        window = std::make_shared<SingleCaptureWindow>(shine, s, makeSession(),
                                                       [&s] { s.captures().setCaptureWindow(nullptr); });
        s.captures().setCaptureWindow(window);
        window->bringToFront();
        return *window;
    }
    std::shared_ptr<SingleCaptureWindow> window;
};

TEST_F(CaptureWindowTest, StartPreviewAndSaveCloseTheWindow) {
    Store& s = openWithShine();
    helperSaves();
    SingleCaptureWindow& w = openWindow(s);
    AUCaptureView& view = *w.view();
    EXPECT_EQ(w.window()->windowTitle(), QString::fromUtf8("AU-Plugin-Fenster aufnehmen · Shine"));
    EXPECT_EQ(w.window()->size(), QSize(860, 650));
    EXPECT_EQ(view.pane(), QStringLiteral("start"));
    EXPECT_TRUE(view.useAsCover()) << "no title picture yet";
    EXPECT_EQ(view.headerButton()->text(), QStringLiteral("Schliessen"));

    view.startButton()->click();
    // The click switches the pane at once, with no event processing in between; the header button
    // turns from closing to cancelling in the same step.
    EXPECT_EQ(view.pane(), QStringLiteral("running"));
    EXPECT_EQ(view.headerButton()->text(), QStringLiteral("Abbrechen"));
    // A capture stops running on failure too, so the pane checked next is what tells the outcomes
    // apart: "preview" after a success, "start" after an error.
    ASSERT_TRUE(runUntil([&] { return !view.running(); }));
    EXPECT_EQ(view.pane(), QStringLiteral("preview"));
    EXPECT_EQ(view.headerButton()->text(), QStringLiteral("Schliessen"));

    view.saveButton()->click();
    EXPECT_FALSE(s.captures().captureWindow()) << "a saved capture closes the window";
    EXPECT_TRUE(s.document().details(shine.id).imageFile);
}

TEST_F(CaptureWindowTest, EscapeDuringACaptureCancelsItAndClosesTheWindow) {
    Store& s = openWithShine();
    // A helper that never finishes keeps the capture running until Escape arrives, so the test
    // does not race against a quick success.
    helperHangs();
    SingleCaptureWindow& w = openWindow(s);
    AUCaptureView* view = w.view();
    view->start();
    ASSERT_TRUE(view->running());
    QTest::keyClick(view, Qt::Key_Escape);
    // The window is gone immediately, while ending the capture still needs the event loop. Hence
    // the direct check here and the waits below.
    EXPECT_FALSE(s.captures().captureWindow());
    ASSERT_TRUE(runUntil([&] { return !s.captures().capturingPluginID(); }));
    // The folder gets a wait of its own, so the test does not demand that clean-up is finished at
    // the moment the plug-in ID is cleared.
    EXPECT_TRUE(runUntil([&] { return std::filesystem::is_empty(temporary); }));
}

TEST_F(CaptureWindowTest, AFailureIsShownAsPlainTextAndABatchDisablesStarting) {
    Store& s = openWithShine();
    play({{"steps", json::Array{json::Object{{"error", "<b>Lizenz</b> fehlt."}}}},
          {"end", json::Object{{"exit", 1}}}});
    SingleCaptureWindow& w = openWindow(s);
    AUCaptureView& view = *w.view();
    view.start();
    ASSERT_TRUE(runUntil([&] { return !view.running(); }));
    EXPECT_EQ(view.pane(), QStringLiteral("start"));
    EXPECT_EQ(view.failureLabel()->text(), QStringLiteral("<b>Lizenz</b> fehlt."));
    // A QLabel left on its default format guesses whether text is rich and would render the tags
    // as bold type. Plain text keeps a helper's message literal.
    EXPECT_EQ(view.failureLabel()->textFormat(), Qt::PlainText);

    s.captures().setAUBatchRunning(true);
    EXPECT_FALSE(view.startButton()->isEnabled());
    // Calls start directly, past the disabled button, to show that the view itself also refuses
    // during a batch.
    view.start();
    EXPECT_FALSE(view.running());
    s.captures().setAUBatchRunning(false);
    EXPECT_TRUE(view.startButton()->isEnabled());
}

TEST_F(CaptureWindowTest, TheStoreKeepsOneWindowUntilItCloses) {
    int made = 0;
    // The factory counts its calls and passes didClose on to the window, which is how the store
    // learns of the closing. It captures the local counter by reference, so it must not be called
    // after this test ends.
    services.makeCaptureWindow = [&](Store& owner, const Plugin& plugin, std::function<void()> didClose) {
        ++made;
        return std::make_shared<SingleCaptureWindow>(plugin, owner, makeSession(), std::move(didClose));
    };
    Store& s = openWithShine();
    s.openCaptureWindow(shine);
    auto* first = dynamic_cast<SingleCaptureWindow*>(s.captures().captureWindow().get());
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->window()->isVisible());
    // Asks for a different plug-in on purpose: the count, the pointer and the title must all still
    // belong to the Shine window.
    s.openCaptureWindow(makePlugin("Other"));
    EXPECT_EQ(made, 1) << "the open window comes to the front instead";
    EXPECT_EQ(s.captures().captureWindow().get(), first);
    EXPECT_EQ(first->window()->windowTitle(), QString::fromUtf8("AU-Plugin-Fenster aufnehmen · Shine"));

    first->window()->close();
    // From here on first must not be used, since this test holds no shared_ptr that would keep the
    // window alive.
    EXPECT_FALSE(s.captures().captureWindow());
    s.openCaptureWindow(makePlugin("Other"));
    EXPECT_EQ(made, 2);
    // Carries out pending deleteLater calls now, because Qt otherwise leaves them to an event loop
    // that this test does not run again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class CaptureWindowScreenshot : public CaptureWindowTest, public ::testing::WithParamInterface<ColorScheme> {
protected:
    // Puts the scheme into the name so the two runs do not overwrite each other:
    // "capture-window-start" in dark ends in "/capture-window-start-dark.png".
    QString file(const QString& name) const {
        return screenshotFolder() +
               QStringLiteral("/%1-%2.png").arg(name, GetParam() == ColorScheme::dark ? "dark" : "light");
    }
};

TEST_P(CaptureWindowScreenshot, SavesTheStartAndPreviewPanes) {
    Store& s = openWithShine();
    // A stored appearance choice could override the simulated desktop, so it is removed before the
    // window is built.
    userDefaults().remove(StudioAppearance::key);
    // Declared before the window, which receives its address, and therefore destroyed after it.
    SimulatedSystemAppearance desktop(GetParam());
    helperSaves();
    SingleCaptureWindow w(
        shine, s, makeSession(), [] {}, &desktop);
    w.bringToFront();
    // Lets the posted layout and paint events run, so that the picture shows the finished window.
    QCoreApplication::processEvents();
    EXPECT_TRUE(saveScreenshot(w.window(), file(QStringLiteral("capture-window-start")),
                               {QString::fromUtf8("Plugin-Fenster aufnehmen"),
                                QString::fromUtf8("Shine · AU"), QString::fromUtf8("Vorschau erstellen"),
                                QString::fromUtf8("AU-Aufnahme starten"), QString::fromUtf8("Schliessen")}));
    w.view()->start();
    ASSERT_TRUE(runUntil([&] { return !w.view()->running(); }));
    // The preview pane has only just replaced the running one, so its events need processing too
    // before the second picture.
    QCoreApplication::processEvents();
    EXPECT_TRUE(
        saveScreenshot(w.window(), file(QStringLiteral("capture-window-preview")),
                       {QString::fromUtf8("Als Titelbild verwenden"), QString::fromUtf8("Erneut aufnehmen"),
                        QString::fromUtf8("Zur Galerie hinzufügen")}));
}

// The lambda names the instances "light" and "dark" instead of 0 and 1. GoogleTest requires these
// suffixes to be unique.
INSTANTIATE_TEST_SUITE_P(Schemes, CaptureWindowScreenshot,
                         ::testing::Values(ColorScheme::light, ColorScheme::dark), [](const auto& testInfo) {
                             return std::string(testInfo.param == ColorScheme::dark ? "dark" : "light");
                         });

} // namespace
} // namespace qel::test
