#pragma once
// The workspace's news of applications coming to the front: each time another application is
// activated, its bundle identifier when it has one.

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace qel::platform {

class WorkspaceEvents {
public:
    // Called with the activated application's bundle identifier (none for an application without one).
    using Observer = std::function<void(const std::optional<std::string>& bundleIdentifier)>;
    // Ends the observation when the last copy goes away.
    using Subscription = std::shared_ptr<void>;

    virtual ~WorkspaceEvents() = default;

    // Calls the observer on the UI thread for every activation of another application until the
    // subscription ends.
    virtual Subscription observeActivations(Observer observer) = 0;
};

} // namespace qel::platform
