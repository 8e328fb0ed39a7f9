#pragma once
// The two privacy permissions an insert can need; each has its own guide.

#include <string>

namespace qel {

enum class DAWPermissionGuide { accessibility, screenRecording };

// Which titles the desktop's privacy panes carry. The panes are macOS's; this build names the
// older titles, since no newer macOS stands behind it.
enum class PrivacyPaneTitles { classic, newer };

namespace permission_guide {

// The privacy pane's title as the settings name it.
inline std::string paneTitle(DAWPermissionGuide guide, PrivacyPaneTitles panes = PrivacyPaneTitles::classic) {
    const bool newer = panes == PrivacyPaneTitles::newer;
    if (guide == DAWPermissionGuide::accessibility)
        return newer ? "System & App Protection Override" : "Bedienungshilfen";
    return newer ? "Aufnahme von Bildschirm & Systemaudio" : "Bildschirm- & Systemaudioaufnahme";
}

// "Systemeinstellungen → Datenschutz & Sicherheit → <pane>", joined without further blanks.
inline std::string settingsPath(DAWPermissionGuide guide,
                                PrivacyPaneTitles panes = PrivacyPaneTitles::classic) {
    return "Systemeinstellungen \u2192 Datenschutz & Sicherheit \u2192 " + paneTitle(guide, panes);
}

} // namespace permission_guide

} // namespace qel
