#pragma once
// Login items as XDG autostart entries: "<identifier>.desktop" in the "autostart" folder of the
// user's configuration folder ($XDG_CONFIG_HOME, else ~/.config). An entry there is enabled.

#include "Platform/LoginItems.h"

#include <optional>

namespace qel {

class XdgAutostartLoginItems final : public platform::LoginItems {
public:
    // Absent: the folder of the environment, looked up at each call.
    explicit XdgAutostartLoginItems(std::optional<std::filesystem::path> folder = std::nullopt);

    platform::LoginItemStatus status(const std::string& identifier) const override;
    bool registerItem(const std::string& identifier, const std::filesystem::path& executable) override;
    bool unregisterItem(const std::string& identifier) override;

    // The entry file of an identifier; absent for an identifier that cannot name a file.
    std::optional<std::filesystem::path> entry(const std::string& identifier) const;
    // The entry's text for an executable; absent when the path cannot be written into an entry.
    static std::optional<std::string> entryText(const std::filesystem::path& executable);

private:
    std::optional<std::filesystem::path> folder() const;

    std::optional<std::filesystem::path> folder_;
};

} // namespace qel
