// The REAPER connection pane as a widget: the button during and after an attempt, and the outcome
// line, with a connection the test holds until it lets it end.

#include "Orrelin/Bridges/Reaper/ReaperConnectionView.h"
#include "Orrelin/StyleKit/StyleKitTesting.h"
#include "PluginCore/Insert/DAWInsertError.h"

#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <optional>

using namespace qel;

namespace {

// Each attempt waits until the test hands it its outcome: none for success, else the error.
class HeldConnection {
public:
    void operator()() {
        std::unique_lock lock(mutex_);
        ++started_;
        changed_.notify_all();
        changed_.wait(lock, [&] { return outcome_.has_value(); });
        const auto error = *outcome_;
        outcome_.reset();
        if (error)
            throw *error;
    }
    void finish(std::optional<DAWInsertError> error) {
        std::lock_guard lock(mutex_);
        outcome_ = std::move(error);
        changed_.notify_all();
    }
    int started() {
        std::lock_guard lock(mutex_);
        return started_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<std::optional<DAWInsertError>> outcome_;
    int started_ = 0;
};

TEST(ReaperConnectionViewTest, AFailedThenASuccessfulAttemptShowTheirOutcomes) {
    HeldConnection connection;
    ReaperConnectionView view([&connection] { connection(); });
    view.show();
    EXPECT_EQ(view.button()->text().toStdString(), "REAPER verbinden");
    EXPECT_TRUE(view.button()->isEnabled());
    EXPECT_TRUE(view.messageLabel()->isHidden()) << "no line while there is no outcome";

    view.button()->click();
    EXPECT_EQ(view.button()->text().toStdString(), "Verbinde …");
    EXPECT_FALSE(view.button()->isEnabled());
    ASSERT_TRUE(test::waitUntil([&] { return connection.started() == 1; }));
    view.button()->click(); // disabled: no second attempt
    const DAWInsertError setup(DAWInsertError::Kind::reaperSetup);
    connection.finish(setup);
    ASSERT_TRUE(test::waitUntil([&] { return view.button()->isEnabled(); }));
    EXPECT_EQ(view.button()->text().toStdString(), "REAPER verbinden");
    EXPECT_FALSE(view.messageLabel()->isHidden());
    EXPECT_EQ(view.messageLabel()->text().toStdString(), setup.what());
    EXPECT_TRUE(view.messageLabel()->textInteractionFlags() & Qt::TextSelectableByMouse);

    // The second attempt keeps the error in sight until it ends.
    view.button()->click();
    ASSERT_TRUE(test::waitUntil([&] { return connection.started() == 2; }));
    EXPECT_EQ(view.messageLabel()->text().toStdString(), setup.what());
    EXPECT_FALSE(view.messageLabel()->isHidden());
    connection.finish(std::nullopt);
    ASSERT_TRUE(test::waitUntil([&] { return view.button()->isEnabled(); }));
    EXPECT_EQ(view.messageLabel()->text().toStdString(),
              "REAPER ist verbunden. Du kannst jetzt Audioeffekte einsetzen.");
    EXPECT_EQ(connection.started(), 2);
}

} // namespace
