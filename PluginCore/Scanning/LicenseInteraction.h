#pragma once
// How interface captures treat the licence, activation and sign-in dialogs of the plug-ins.

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace qel {

enum class LicenseInteraction {
    skip, // unattended: dialogs are not waited for, the capture is put off
    wait, // the user is there and deals with the dialogs
};

inline constexpr std::array<LicenseInteraction, 2> allLicenseInteractions{LicenseInteraction::skip,
                                                                          LicenseInteraction::wait};

const std::string& rawValue(LicenseInteraction interaction);
std::optional<LicenseInteraction> licenseInteractionFromRaw(std::string_view raw);

const std::string& title(LicenseInteraction interaction);
// The longest wait of a capture for the plug-in's dialogs, in seconds.
double timeout(LicenseInteraction interaction);

} // namespace qel
