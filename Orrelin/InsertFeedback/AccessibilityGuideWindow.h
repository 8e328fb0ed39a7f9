#pragma once
// The guide for a missing privacy permission an insert needs (Accessibility, Screen Recording):
// one floating panel at a time, brought to the front again for the same permission. On Linux no
// DAW of these runs and no such permission exists to grant, so the guide says that plainly; the
// desktop has no settings pane to open beside it.

#include "Platform/SystemAppearance.h"
#include "PluginCore/Insert/DAWPermissionGuide.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>

namespace qel {

class AccessibilityGuideWindow final {
public:
    explicit AccessibilityGuideWindow(platform::SystemAppearance& appearance);
    ~AccessibilityGuideWindow();
    AccessibilityGuideWindow(const AccessibilityGuideWindow&) = delete;
    AccessibilityGuideWindow& operator=(const AccessibilityGuideWindow&) = delete;

    void show(DAWPermissionGuide guide, bool autoOpenSettings);

    QWidget* panel() const { return panel_; }
    std::optional<DAWPermissionGuide> shown() const;

    static QString title(DAWPermissionGuide guide);
    static QString explanation(DAWPermissionGuide guide);

private:
    platform::SystemAppearance& appearance_;
    QPointer<QWidget> panel_;
    DAWPermissionGuide guide_ = DAWPermissionGuide::accessibility;
};

} // namespace qel
