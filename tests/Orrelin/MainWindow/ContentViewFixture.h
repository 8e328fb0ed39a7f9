#pragma once
// The library window's model over a real store on the small test library, in virtual time, with
// the window resizes and insert toasts it asks for recorded.

#include "LibraryWindowFixture.h"
#include "Orrelin/MainWindow/Content/ContentViewModel.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace qel::test {

class ContentViewTest : public LibraryWindowTest {
protected:
    ContentViewModel& make(const Library& l) {
        openWith(l);
        ContentViewServices s;
        s.setMainWindowSize = [this](double w, double h) { resizes.emplace_back(w, h); };
        s.contentHeight = [] { return 640.0; };
        s.showInsertToast = [this](const std::string& text) { toasts.push_back(text); };
        s.pasteboard = pasteboard;
        vm = std::make_unique<ContentViewModel>(*store, settings, scheduler, std::move(s));
        return *vm;
    }
    ContentViewModel& make() { return make(library()); }

    // Writes to the state as a view would: change, then let the body react.
    template <typename Change> void change(Change&& c) {
        c(vm->state);
        vm->update();
    }
    void advance(double seconds) {
        scheduler.advance(
            std::chrono::duration_cast<Scheduler::Duration>(std::chrono::duration<double>(seconds)));
    }

    std::vector<std::pair<double, double>> resizes;
    std::vector<std::string> toasts;
    Pasteboard* pasteboard = nullptr;
    std::unique_ptr<ContentViewModel> vm;
};

} // namespace qel::test
