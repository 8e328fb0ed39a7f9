#pragma once
// What every browser control works on: the window's state, its view settings and the store, and
// the window's hook that redraws after a control wrote to them.

#include "Orrelin/MainWindow/Content/ContentViewSettings.h"
#include "Orrelin/MainWindow/Content/ContentViewState.h"

#include <functional>

namespace qel {

class Store;

struct BrowserContext {
    ContentViewState& state;
    ContentViewSettings& settings;
    Store& store;
    std::function<void()> changed;

    void notify() const {
        if (changed)
            changed();
    }
};

} // namespace qel
