#include "support/SimulatedApplicationLocator.h"

namespace qel::test {

void SimulatedApplicationLocator::add(const std::string& bundleIdentifier, std::filesystem::path location) {
    std::lock_guard lock(mutex_);
    locations_[bundleIdentifier].push_back(std::move(location));
}

std::vector<std::filesystem::path>
SimulatedApplicationLocator::applications(std::string_view bundleIdentifier) const {
    std::lock_guard lock(mutex_);
    queries_.emplace_back(bundleIdentifier);
    auto it = locations_.find(bundleIdentifier);
    return it == locations_.end() ? std::vector<std::filesystem::path>{} : it->second;
}

std::vector<std::string> SimulatedApplicationLocator::queries() const {
    std::lock_guard lock(mutex_);
    return queries_;
}

} // namespace qel::test
