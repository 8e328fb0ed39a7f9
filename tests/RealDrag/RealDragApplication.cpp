// The application of the real-drag tests, made before the first test on Qt's minimal screen: unlike
// the offscreen one, it runs Qt's own drag loop, fed by mouse events sent to the window.

#include "Orrelin/StyleKit/StyleKitTesting.h"

#include <gtest/gtest.h>

namespace {

class MinimalScreenApplication final : public ::testing::Environment {
public:
    void SetUp() override {
        qputenv("QT_QPA_PLATFORM", "minimal");
        qel::test::styleKitApplication();
    }
};

const auto* const environment = ::testing::AddGlobalTestEnvironment(new MinimalScreenApplication);

} // namespace
