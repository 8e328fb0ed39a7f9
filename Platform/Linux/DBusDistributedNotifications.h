#pragma once
// Distributed notifications as a signal on the session bus: every process of the session that
// listens receives it, the sender too. Without a session bus nothing is sent or received.

#include "Platform/DistributedNotifications.h"

#include <string>

namespace qel::platform::linux_impl {

class DBusDistributedNotifications final : public DistributedNotifications {
public:
    // The session bus of the environment.
    DBusDistributedNotifications() = default;
    // A bus of its own address (a test's private session bus).
    explicit DBusDistributedNotifications(std::string busAddress);
    ~DBusDistributedNotifications() override;
    DBusDistributedNotifications(const DBusDistributedNotifications&) = delete;
    DBusDistributedNotifications& operator=(const DBusDistributedNotifications&) = delete;

    static constexpr const char* path = "/ch/qelmedia/DistributedNotifications";
    static constexpr const char* interface = "ch.qelmedia.DistributedNotifications";
    static constexpr const char* member = "Posted";

    void post(const std::string& name, const std::string& object) override;
    Subscription observe(const std::string& name, const std::string& object, Observer observer) override;

private:
    std::string connectionName_;
};

} // namespace qel::platform::linux_impl
