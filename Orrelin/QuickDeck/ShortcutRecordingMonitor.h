#pragma once
// The local key monitor of shortcut recording: while it lives, every key press that reaches this
// application goes to the recording as a virtual key code, modifier flags and the key's plain
// character, and is consumed when the recording takes it. Super counts as Command.

#include <QObject>
#include <cstdint>
#include <functional>
#include <string_view>

class QKeyEvent;

namespace qel {

class ShortcutRecordingMonitor final : public QObject {
public:
    // Returns true when the key was taken.
    using Sink = std::function<bool(std::uint32_t code, std::uint64_t flags, std::string_view characters,
                                    bool isRepeat)>;
    explicit ShortcutRecordingMonitor(Sink sink);
    ~ShortcutRecordingMonitor() override;

    // What the monitor hands on for a key event; false when the key has no virtual code.
    bool deliver(const QKeyEvent& event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Sink sink_;
};

} // namespace qel
