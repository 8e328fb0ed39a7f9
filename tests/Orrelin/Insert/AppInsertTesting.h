#pragma once
// A card insert through the application as `main` assembles it: the simulated platform over the
// clock of a DAW test, the store's insert controller, and the insert awaited until it has ended.

#include "../App/AppTesting.h"
#include "Orrelin/App/OrrelinApp.h"
#include "Orrelin/Insert/DAWInsertController.h"
#include "Orrelin/Store/LibraryWriter.h"
#include "Orrelin/Store/Store.h"
#include "Orrelin/StyleKit/StyleKitTesting.h"

#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace qel::test {

class AppInsertTest : public ::testing::Test {
protected:
    // The derived test's clock goes before this part: it ends the application first.
    void stopApp() {
        app.reset();
        LibraryWriter::shared().flush();
    }

    void startApp(platform::Clock& clock) {
        app = std::make_unique<OrrelinApp>(OrrelinApp::assemble(env.simulated.platform(clock), env.scheduler,
                                                                LibraryWriter::shared(), env.settings,
                                                                env.library()));
    }

    DAWInsertController& controller() {
        return dynamic_cast<DAWInsertController&>(app->store().dawInsertion());
    }

    // The card's insert action with these categories, until the controller is free again.
    void insertFromCard(const Plugin& plugin, std::vector<std::string> categories) {
        controller().insertFromArtwork({plugin}, [categories](const Plugin&) { return categories; });
        ASSERT_TRUE(waitUntil([&] {
            env.scheduler.advance(std::chrono::milliseconds(10));
            return !controller().busy();
        }));
    }

    AppHome env;
    std::unique_ptr<OrrelinApp> app;
};

} // namespace qel::test
