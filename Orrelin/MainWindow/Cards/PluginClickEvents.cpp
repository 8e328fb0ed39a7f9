#include "Orrelin/MainWindow/Cards/PluginClickEvents.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QStyleHints>
#include <QWidget>
#include <QWindow>

namespace qel {

namespace {

const char* numberProperty = "qelClickWindowNumber";

double intervalSeconds() {
    return QGuiApplication::styleHints()->mouseDoubleClickInterval() / 1000.0;
}

unsigned modifiersOf(Qt::KeyboardModifiers modifiers) {
    unsigned bits = 0;
    if (modifiers & Qt::ShiftModifier)
        bits |= clickShift;
    // Qt names the Command key Control on every desktop; the Meta key stands for Control there.
    if (modifiers & Qt::ControlModifier)
        bits |= clickCommand;
    if (modifiers & Qt::MetaModifier)
        bits |= clickControl;
    if (modifiers & Qt::AltModifier)
        bits |= clickOption;
    return bits;
}

} // namespace

PluginClickEvents::PluginClickEvents(Scheduler& scheduler, QObject* parent)
    : QObject(parent), counter_(intervalSeconds(), QGuiApplication::styleHints()->mouseDoubleClickDistance()),
      monitor_(scheduler, *this, intervalSeconds()) {
    qApp->installEventFilter(this);
}

PluginClickEvents::~PluginClickEvents() {
    if (qApp)
        qApp->removeEventFilter(this);
}

int PluginClickEvents::number(const QWindow* window) {
    if (!window)
        return 0;
    auto* mutableWindow = const_cast<QWindow*>(window);
    const QVariant stored = mutableWindow->property(numberProperty);
    if (stored.isValid())
        return stored.toInt();
    const int assigned = nextNumber_++;
    mutableWindow->setProperty(numberProperty, assigned);
    windows_[assigned] = mutableWindow;
    return assigned;
}

QWindow* PluginClickEvents::window(int number) const {
    auto found = windows_.find(number);
    return found == windows_.end() ? nullptr : found->second.data();
}

bool PluginClickEvents::exists(int number) const {
    return window(number) != nullptr;
}

bool PluginClickEvents::isKey(int number) const {
    auto* shown = window(number);
    return shown && shown->isActive();
}

bool PluginClickEvents::hasSheet(int number) const {
    // A sheet is a modal window that stands on this one.
    auto* shown = window(number);
    if (!shown)
        return false;
    for (auto* other : QGuiApplication::topLevelWindows())
        if (other != shown && other->isVisible() && other->modality() != Qt::NonModal &&
            other->transientParent() == shown)
            return true;
    return false;
}

ClickEvent PluginClickEvents::clickEvent(QWindow* window, const QMouseEvent& event) {
    ClickEvent click;
    click.time = static_cast<double>(event.timestamp()) / 1000.0;
    click.position = {event.position().x(), event.position().y()};
    if (window)
        click.window = number(window);
    click.modifiers = modifiersOf(event.modifiers());
    return click;
}

bool PluginClickEvents::eventFilter(QObject* watched, QEvent* event) {
    // Each press reaches its window first and then the widget under it; the window's copy counts.
    // A window gets the second press of a double click twice, as a press and as a double click;
    // only the press is a press.
    if (event->type() != QEvent::MouseButtonPress)
        return false;
    auto* window = qobject_cast<QWindow*>(watched);
    if (!window)
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton)
        return false;
    const ClickEvent click = clickEvent(window, *mouse);
    monitor_.receive(click, counter_.count(click));
    return false;
}

} // namespace qel
