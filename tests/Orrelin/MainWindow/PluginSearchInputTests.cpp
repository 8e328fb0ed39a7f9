// The plug-in search input: edits reach the caller's text at once, Escape empties a field with text,
// and each focus request is served once, one turn after the update that brought it.

#include "Orrelin/MainWindow/Search/PluginSearchInput.h"
#include "Orrelin/MainWindow/Search/PluginSearchInputField.h"
#include "Orrelin/StyleKit/StyleKitTesting.h"
#include "Orrelin/TestSupport/VirtualScheduler.h"

#include <QApplication>
#include <QKeyEvent>
#include <QVBoxLayout>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>

using namespace qel;
using namespace std::chrono_literals;

namespace {

// A window around the field that records the keys the field left alone.
class Host : public QWidget {
public:
    // Qt hands a key event to the parent when the field ignores it. A key listed here was
    // therefore not consumed by the field.
    void keyPressEvent(QKeyEvent* event) override { passed.push_back(event->key()); }
    std::vector<int> passed;
};

class PluginSearchInputTest : public ::testing::Test {
protected:
    // The application object comes before any widget. The field belongs to the host, which is
    // declared after the scheduler and the text and is therefore destroyed before them.
    PluginSearchInputTest() {
        test::styleKitApplication();
        host = std::make_unique<Host>();
        host->resize(320, 60);
        field = new PluginSearchInputField(input(std::nullopt), scheduler, host.get());
        (new QVBoxLayout(host.get()))->addWidget(field);
    }

    // Each call describes the same field over the same text, and only the focus request varies.
    // The counter rises each time the field reports a request as served.
    PluginSearchInput input(std::optional<Uuid> request) {
        return PluginSearchInput::browser("gallery", "Plugins, Hersteller oder Kategorien suchen", text,
                                          request, [this] { ++handled; });
    }

    // One turn of the main queue.
    void turn() { scheduler.advance(0ms); }

    // A line edit inserts the typed text of the event, not its key code, so letters need both.
    // Escape, Return and the arrows pass no text.
    void press(int key, const QString& typed = {}) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, typed);
        QApplication::sendEvent(field, &event);
    }

    test::VirtualScheduler scheduler;
    // Despite constant(), this binding accepts writes: the tests set values and read typed ones
    // back from it.
    Binding<QString> text = Binding<QString>::constant({});
    int handled = 0;
    std::unique_ptr<Host> host;
    // The host owns the field, so this pointer is invalid once a test resets the host.
    PluginSearchInputField* field;
};

TEST_F(PluginSearchInputTest, TakesTheBrowserCallersLookOnce) {
    EXPECT_EQ(field->objectName(), "plugin-search-gallery");
    EXPECT_EQ(field->accessibleName(), "Plugins suchen");
    EXPECT_EQ(field->placeholderText(), "Plugins, Hersteller oder Kategorien suchen");
    EXPECT_EQ(field->font().pixelSize(), 14);
    EXPECT_EQ(field->font().weight(), QFont::Medium);
    EXPECT_FALSE(field->hasFrame());

    // Later descriptions change the placeholder but not the font or identifier.
    auto maker = PluginSearchInput::makerFilter(text);
    field->update(maker);
    EXPECT_EQ(field->placeholderText(), "Hersteller filtern …");
    EXPECT_EQ(field->objectName(), "plugin-search-gallery");
    EXPECT_EQ(field->font().pixelSize(), 14);
    // The new description does carry another identifier and size 13, so the unchanged field above
    // shows that they were ignored, not that they happened to be equal.
    EXPECT_EQ(maker.identifier, "manufacturer-sidebar-filter");
    EXPECT_EQ(maker.accessibilityLabel, "Hersteller filtern");
    EXPECT_EQ(maker.fontSize, 13);
}

TEST_F(PluginSearchInputTest, EveryKeystrokeReachesTheTextAndOutsideChangesShowAtTheNextUpdate) {
    host->show();
    field->setFocus();
    press(Qt::Key_E, "e");
    press(Qt::Key_Q, "q");
    EXPECT_EQ(text.get(), "eq");

    text.set("Pro-Q 3");
    // An outside change alone does not reach the field, which reads the text again only when it is
    // updated.
    EXPECT_EQ(field->text(), "eq");
    field->update(input(std::nullopt));
    EXPECT_EQ(field->text(), "Pro-Q 3");

    // An equal value is left alone: the caret stays where the user put it.
    field->setCursorPosition(2);
    field->update(input(std::nullopt));
    // Setting the text of a line edit moves the caret to the end, here 7. A caret still at 2 shows
    // that the equal text was not set again.
    EXPECT_EQ(field->cursorPosition(), 2);
}

TEST_F(PluginSearchInputTest, EscapeEmptiesAFieldWithTextAndOtherwiseLeavesTheKeyToTheWindow) {
    host->show();
    text.set("comp");
    field->update(input(std::nullopt));
    press(Qt::Key_Escape);
    EXPECT_EQ(text.get(), "");
    EXPECT_EQ(field->text(), "");
    // The first Escape is used up by emptying the field. If it also reached the window, one key
    // press would act twice.
    EXPECT_TRUE(host->passed.empty());

    press(Qt::Key_Escape);
    EXPECT_EQ(host->passed, std::vector<int>{Qt::Key_Escape});
}

TEST_F(PluginSearchInputTest, ReturnAndTheVerticalArrowsAreNotConsumed) {
    host->show();
    text.set("reverb");
    field->update(input(std::nullopt));
    for (int key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Up, Qt::Key_Down})
        press(key);
    // The recorded list proves that each key arrived once and in order, and the text stays as it
    // was.
    EXPECT_EQ(host->passed, (std::vector<int>{Qt::Key_Return, Qt::Key_Enter, Qt::Key_Up, Qt::Key_Down}));
    EXPECT_EQ(text.get(), "reverb");
}

TEST_F(PluginSearchInputTest, ARequestDeliveredInSeveralUpdatesFocusesOnceAfterOneTurn) {
    host->show();
    const Uuid request = Uuid::random();
    field->update(input(request));
    EXPECT_EQ(handled, 0); // not inside the update
    // The same request arrives again while its step is still waiting, which must not lead to a
    // second serving.
    field->update(input(request));
    turn();
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(field->coordinator().handled(), request);
    // This asks for the focus widget within the host, so the check works even if the desktop never
    // activates the window.
    EXPECT_EQ(host->focusWidget(), field);

    field->update(input(request));
    turn();
    EXPECT_EQ(handled, 1);
    // The served id is remembered, so repeating it does not even queue a step.
    EXPECT_EQ(scheduler.pending(), 0u);
}

TEST_F(PluginSearchInputTest, AReplacedRequestLapsesAndTheNewerOneIsServed) {
    host->show();
    const Uuid first = Uuid::random();
    const Uuid second = Uuid::random();
    field->update(input(first));
    field->update(input(second));
    turn();
    // The older request is dropped in favour of the newer one, so two ids in one turn count as one
    // serving.
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(field->coordinator().handled(), second);

    // A request withdrawn before its turn is not served either.
    const Uuid third = Uuid::random();
    field->update(input(third));
    field->update(input(std::nullopt));
    turn();
    EXPECT_EQ(handled, 1);
}

TEST_F(PluginSearchInputTest, AFieldOutsideAShownWindowWaitsForALaterUpdate) {
    const Uuid request = Uuid::random();
    field->update(input(request));
    turn();
    EXPECT_EQ(handled, 0);
    // An attempt that could not focus must not mark the request as handled, otherwise the same id
    // would be refused once the window is shown.
    EXPECT_EQ(field->coordinator().handled(), std::nullopt);

    host->show();
    turn(); // nothing queued any more
    EXPECT_EQ(handled, 0);
    field->update(input(request));
    turn();
    EXPECT_EQ(handled, 1);
}

TEST_F(PluginSearchInputTest, AQueuedStepOutlivingItsFieldDoesNothing) {
    host->show();
    field->update(input(Uuid::random()));
    // This destroys the field while its step is still queued. The turn below then runs the queue,
    // and the step must notice that the field is gone.
    host.reset();
    turn();
    EXPECT_EQ(handled, 0);
}

TEST_F(PluginSearchInputTest, FocusingSelectsTheWholeText) {
    host->show();
    text.set("Valhalla");
    // One update brings both the text and the request. The text is in place before the focus step
    // runs a turn later, so the selection covers all of it.
    field->update(input(Uuid::random()));
    turn();
    EXPECT_EQ(field->selectedText(), "Valhalla");
}

} // namespace
