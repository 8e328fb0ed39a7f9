#include "Orrelin/Support/StartWarmUp.h"

#include "PluginCore/Support/Regex.h"
#include "PluginCore/Support/Uuid.h"

#include <system_error>

namespace qel {

StartWarmUp::StartWarmUp() {
    try {
        thread_ = std::thread(&StartWarmUp::run);
    } catch (const std::system_error&) {
        run();
    }
}

StartWarmUp::~StartWarmUp() {
    if (thread_.joinable())
        thread_.join();
}

void StartWarmUp::run() noexcept {
    try {
        (void)Uuid::random();
        (void)Regex("a").contains("a");
    } catch (...) {
        // Only a head start: whatever failed here is done again, and reported, where it is needed.
    }
}

} // namespace qel
