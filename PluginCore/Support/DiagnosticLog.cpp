#include "PluginCore/Support/DiagnosticLog.h"

#include <cstdio>
#include <mutex>

namespace qel::diagnostics {

namespace {

struct State {
    std::mutex mutex;
    Listener listener;
};

State& state() {
    static State instance;
    return instance;
}

} // namespace

void note(std::string_view text) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    std::fprintf(stderr, "QELOrrelin: %.*s\n", static_cast<int>(text.size()), text.data());
    if (s.listener)
        s.listener(std::string(text));
}

Listener setListener(Listener listener) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    std::swap(s.listener, listener);
    return listener;
}

} // namespace qel::diagnostics
