// One Qt application object for the whole test program: the store and the library writer hand
// work to the UI thread through its event queue.

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <memory>

namespace {

class QtApplication final : public ::testing::Environment {
public:
    void SetUp() override {
        if (!QCoreApplication::instance())
            application_ = std::make_unique<QCoreApplication>(argc_, argv_);
    }
    void TearDown() override { application_.reset(); }

private:
    int argc_ = 1;
    char name_[14] = "OrrelinTests";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QCoreApplication> application_;
};

const auto* const environment = ::testing::AddGlobalTestEnvironment(new QtApplication);

} // namespace
