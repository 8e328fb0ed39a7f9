#pragma once
// The desktop's colour scheme from the freedesktop settings portal ("org.freedesktop.appearance",
// "color-scheme") on the session bus. Without a bus or a portal the scheme is light.

#include "Platform/SystemAppearance.h"

#include <QDBusConnection>
#include <cstdint>
#include <memory>
#include <optional>

namespace qel::platform::linux_impl {

class PortalSystemAppearance final : public SystemAppearance {
public:
    // Create on the UI thread once the application object exists: the first value is read at once
    // (with a short wait), changes arrive through the bus's signal.
    PortalSystemAppearance();
    explicit PortalSystemAppearance(const QDBusConnection& bus);
    ~PortalSystemAppearance() override;
    PortalSystemAppearance(const PortalSystemAppearance&) = delete;
    PortalSystemAppearance& operator=(const PortalSystemAppearance&) = delete;

    ColorScheme colorScheme() const override;
    Subscription observe(Observer observer) override;

    // The portal's value: 1 prefers dark; 0 (no preference), 2 (prefers light) and anything else is light.
    static ColorScheme fromPortalValue(std::optional<std::uint32_t> value);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace qel::platform::linux_impl
