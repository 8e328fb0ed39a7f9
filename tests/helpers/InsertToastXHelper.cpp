// Shows the insert toast on a real X display under a window manager while a window of its own is
// active, and reports on its standard output what the window system did: whether the active window
// stayed (_NET_ACTIVE_WINDOW), where a pointer click on the toast's free area went and whether a
// click on a slot button reached the toast. The clicks are real device events (XTest), so the X
// server routes them by the windows' input shapes, as it does a user's.

#include "Orrelin/InsertFeedback/InsertToast.h"
#include "Orrelin/Support/Scheduler.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QMouseEvent>
#include <QPushButton>
#include <QWidget>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <cstdio>

namespace {

class LightDesktop final : public qel::platform::SystemAppearance {
public:
    qel::platform::ColorScheme colorScheme() const override { return qel::platform::ColorScheme::light; }
    Subscription observe(Observer observer) override {
        observer(colorScheme());
        return observers_.add(std::move(observer));
    }

private:
    qel::platform::SystemAppearanceObservers observers_;
};

// Records the presses it gets.
class BelowWindow final : public QWidget {
public:
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent* event) override {
        ++presses;
        QWidget::mousePressEvent(event);
    }
};

void say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// Serves events until the condition holds or a generous limit passes (then the report says so).
bool serveUntil(const std::function<bool()>& done, int milliseconds = 20000) {
    QDeadlineTimer deadline(milliseconds);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

Window activeWindow(Display* display) {
    const Atom property = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    Window active = None;
    if (XGetWindowProperty(display, DefaultRootWindow(display), property, 0, 1, False, XA_WINDOW, &type,
                           &format, &count, &after, &data) == Success &&
        data) {
        if (count == 1)
            active = *reinterpret_cast<Window*>(data);
        XFree(data);
    }
    return active;
}

bool managerRuns(Display* display) {
    const Atom property = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const bool found = XGetWindowProperty(display, DefaultRootWindow(display), property, 0, 1, False,
                                          XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
                       data && count == 1;
    if (data)
        XFree(data);
    return found;
}

void click(Display* display, QPoint at) {
    XTestFakeMotionEvent(display, -1, at.x(), at.y(), CurrentTime);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XFlush(display);
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        say("no-display");
        return 2;
    }
    say(serveUntil([&] { return managerRuns(display); }) ? "manager" : "no-manager");

    // Our ordinary window under the place where the toast appears, active.
    BelowWindow below;
    below.setWindowTitle(QStringLiteral("Unter dem Toast"));
    below.setGeometry(0, 0, 1280, 500);
    below.show();
    below.activateWindow();
    serveUntil([&] {
        XWindowAttributes attributes{};
        return XGetWindowAttributes(display, below.winId(), &attributes) &&
               attributes.map_state == IsViewable;
    });
    // The window manager hands the focus to a window the user clicks, as a user would.
    // On a loaded machine the manager may still be framing and placing the window when the first
    // click comes; the user would click again.
    for (int attempt = 0; attempt < 10; ++attempt) {
        click(display, below.mapToGlobal(QPoint(below.width() / 2, below.height() - 40)));
        if (serveUntil([&] { return activeWindow(display) != None && below.isActiveWindow(); }, 2000))
            break;
    }
    const int userClicks = below.presses;
    const Window active = activeWindow(display);
    say(active != None ? "active" : "no-active");

    qel::QtScheduler scheduler;
    LightDesktop desktop;
    qel::InsertToast toast({scheduler, desktop});
    auto mapped = [&] {
        XWindowAttributes attributes{};
        return toast.panel() && XGetWindowAttributes(display, toast.panel()->winId(), &attributes) &&
               attributes.map_state == IsViewable;
    };

    // 1. A toast without slots: focus stays, a click falls through.
    toast.show(QStringLiteral("Pro-Q 3 → Vocals · Insert C"), qel::InsertToast::Kind::success, 60.0);
    serveUntil(mapped);
    // Give the window manager its turn at the new window before asking who is active.
    serveUntil([] { return false; }, 300);
    say(activeWindow(display) == active ? "focus-kept" : "focus-taken");
    const QRect area = toast.panel()->frameGeometry();
    say(area.intersects(below.frameGeometry()) ? "toast-over-window" : "toast-elsewhere");
    click(display, QPoint(area.right() - 30, area.center().y()));
    say(serveUntil([&] { return below.presses > userClicks; }, 5000) ? "free-click-below"
                                                                     : "free-click-lost");

    // 2. A toast with slots: the slot button takes the click.
    std::vector<qel::ProToolsInsertSlot> picked;
    toast.show(
        QStringLiteral("Kein Insert frei. Wähle einen freien Insert."), qel::InsertToast::Kind::failure,
        std::nullopt,
        qel::InsertToast::SlotChoice{{qel::ProToolsInsertSlot::c, qel::ProToolsInsertSlot::d},
                                     [&picked](qel::ProToolsInsertSlot slot) { picked.push_back(slot); }});
    serveUntil(mapped);
    serveUntil([] { return false; }, 300);
    say(activeWindow(display) == active ? "focus-kept" : "focus-taken");
    auto* button = toast.panel()->findChild<QPushButton*>(QStringLiteral("slotD"));
    if (!button) {
        say("no-slot-button");
        return 1;
    }
    const int pressesBefore = below.presses;
    click(display, button->mapToGlobal(button->rect().center()));
    say(serveUntil([&] { return !picked.empty(); }, 5000) && picked.front() == qel::ProToolsInsertSlot::d &&
                below.presses == pressesBefore
            ? "slot-click-toast"
            : "slot-click-lost");
    say("done");
    XCloseDisplay(display);
    return 0;
}
