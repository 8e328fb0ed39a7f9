#include "Orrelin/QuickDeck/ShortcutRecordingMonitor.h"

#include "Platform/KeyCodes.h"
#include "PluginCore/QuickDeck/QuickDeckHotKey.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <optional>
#include <string>

namespace qel {

namespace {

namespace hk = quick_deck_hot_key;

std::optional<std::uint32_t> virtualCode(const QKeyEvent& event) {
    const int key = event.key();
    if (key == Qt::Key_Escape)
        return platform::escapeKeyCode;
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        return platform::virtualKeyOfCharacter('\r');
    if (key == Qt::Key_Tab)
        return platform::virtualKeyOfCharacter('\t');
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return platform::virtualKeyOfCharacter(static_cast<char>('a' + (key - Qt::Key_A)));
    if (key >= Qt::Key_Space && key <= Qt::Key_AsciiTilde)
        return platform::virtualKeyOfCharacter(static_cast<char>(key));
    return std::nullopt;
}

} // namespace

ShortcutRecordingMonitor::ShortcutRecordingMonitor(Sink sink) : sink_(std::move(sink)) {
    if (QCoreApplication* application = QCoreApplication::instance())
        application->installEventFilter(this);
}

ShortcutRecordingMonitor::~ShortcutRecordingMonitor() {
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

bool ShortcutRecordingMonitor::deliver(const QKeyEvent& event) {
    const auto code = virtualCode(event);
    if (!code)
        return false;
    std::uint64_t flags = 0;
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    if (modifiers & Qt::ControlModifier)
        flags |= hk::controlFlag;
    if (modifiers & Qt::AltModifier)
        flags |= hk::optionFlag;
    if (modifiers & Qt::ShiftModifier)
        flags |= hk::shiftFlag;
    if (modifiers & Qt::MetaModifier)
        flags |= hk::commandFlag;
    const auto character = platform::characterOfVirtualKey(*code);
    const std::string characters = character ? std::string(1, *character) : std::string();
    return sink_(*code, flags, characters, event.isAutoRepeat());
}

bool ShortcutRecordingMonitor::eventFilter(QObject* watched, QEvent* event) {
    // A key press reaches the filter once per receiver on its way up; the first one counts.
    if (event->type() == QEvent::KeyPress && watched && watched->isWidgetType())
        return deliver(static_cast<const QKeyEvent&>(*event));
    return QObject::eventFilter(watched, event);
}

} // namespace qel
