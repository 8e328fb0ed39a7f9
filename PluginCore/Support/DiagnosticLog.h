#pragma once
// One line for whoever looks after the machine: a refused folder, a dropped MIDI frame, a settings
// file that is too large. Written to standard error (the session's journal); tests may listen in.

#include <functional>
#include <string>
#include <string_view>

namespace qel::diagnostics {

// Writes "QELOrrelin: <text>" as one line. Callable from any thread.
void note(std::string_view text);

// While set, each line goes to the listener as well (empty: none). Returns the previous one.
using Listener = std::function<void(const std::string& text)>;
Listener setListener(Listener listener);

} // namespace qel::diagnostics
