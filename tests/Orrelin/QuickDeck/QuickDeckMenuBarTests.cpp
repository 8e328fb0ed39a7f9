// Who the process is: the application, or the companion inside the application's bundle whose
// settings domain and broadcast object are the host application's identifier.

#include "Orrelin/QuickDeck/QuickDeckMenuBar.h"
#include "support/FakeApplicationBundle.h"
#include "support/SimulatedMainBundle.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace qel::test {
namespace {

TEST(QuickDeckMenuBarTest, TheCompanionTakesTheIdentifierOfTheBundleFourLevelsUp) {
    TempDir folder;
    const auto host =
        makeApplicationBundle(folder.path(), "QELOrrelin", "ch.qelmedia.orrelin.qa", FakeExecutable::script);
    SimulatedMainBundle companion;
    companion.place(host / "Contents/Library/LoginItems/Vellumo Schnellstarter.app");
    companion.identifier = "ch.qelmedia.vellumo.quickstarter";

    const auto inside = QuickDeckMenuBar::of(companion, true);
    EXPECT_TRUE(inside.isCompanion);
    EXPECT_EQ(inside.hostURL, host);
    EXPECT_EQ(inside.hostID, "ch.qelmedia.orrelin.qa");

    // A copy started by hand has no application above it.
    SimulatedMainBundle loose;
    loose.place(folder.path() / "Vellumo Schnellstarter.app");
    EXPECT_EQ(QuickDeckMenuBar::of(loose, true).hostID, "ch.qelmedia.orrelin.prototype");

    // The application is its own host; a flag that is no Boolean makes no companion.
    SimulatedMainBundle application;
    application.place(host);
    application.identifier = "ch.qelmedia.orrelin.qa";
    for (const auto flag : {std::optional<bool>(false), std::optional<bool>()}) {
        const auto own = QuickDeckMenuBar::of(application, flag);
        EXPECT_FALSE(own.isCompanion);
        EXPECT_EQ(own.hostID, "ch.qelmedia.orrelin.qa");
        EXPECT_EQ(own.hostURL, host);
    }
    EXPECT_EQ(inside.companionDefaults()->applicationName(), QStringLiteral("ch.qelmedia.orrelin.qa"));
}

} // namespace
} // namespace qel::test
