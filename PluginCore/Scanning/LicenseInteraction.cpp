#include "PluginCore/Scanning/LicenseInteraction.h"

namespace qel {

namespace {

const std::array<std::string, 2>& rawValues() {
    static const std::array<std::string, 2> values{"skip", "wait"};
    return values;
}

const std::array<std::string, 2>& titles() {
    static const std::array<std::string, 2> values{"Unbeaufsichtigt · Dialoge überspringen",
                                                   "Ich bin dabei · bis zu 10 Minuten warten"};
    return values;
}

} // namespace

const std::string& rawValue(LicenseInteraction interaction) {
    return rawValues()[static_cast<std::size_t>(interaction)];
}

std::optional<LicenseInteraction> licenseInteractionFromRaw(std::string_view raw) {
    for (LicenseInteraction interaction : allLicenseInteractions)
        if (rawValue(interaction) == raw)
            return interaction;
    return std::nullopt;
}

const std::string& title(LicenseInteraction interaction) {
    return titles()[static_cast<std::size_t>(interaction)];
}

double timeout(LicenseInteraction interaction) {
    return interaction == LicenseInteraction::wait ? 600 : 30;
}

} // namespace qel
