// One Qt application object for the whole test program, made before the first test: the store and
// the library writer hand work to the UI thread through its event queue. It is the style kit's
// offscreen application, since a process can have only one.

#include "Orrelin/StyleKit/StyleKitTesting.h"

#include <gtest/gtest.h>

namespace {

class QtApplication final : public ::testing::Environment {
public:
    void SetUp() override { qel::test::styleKitApplication(); }
};

const auto* const environment = ::testing::AddGlobalTestEnvironment(new QtApplication);

} // namespace
