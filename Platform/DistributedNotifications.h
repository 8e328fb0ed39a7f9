#pragma once
// Notifications between the processes of one user session: a name and an object text, no user
// information. Anyone in the session may post one, so an observer treats it only as a hint.

#include <functional>
#include <memory>
#include <string>

namespace qel::platform {

class DistributedNotifications {
public:
    using Observer = std::function<void()>;
    // Ends the observation when the last copy goes away.
    using Subscription = std::shared_ptr<void>;

    virtual ~DistributedNotifications() = default;

    // Delivered at once to every observer of that name and object, the posting process's own too.
    virtual void post(const std::string& name, const std::string& object) = 0;
    // Calls the observer on the UI thread for each notification with exactly that name and object.
    virtual Subscription observe(const std::string& name, const std::string& object, Observer observer) = 0;
};

} // namespace qel::platform
