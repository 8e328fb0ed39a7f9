#pragma once
// The permission guide's content: what the permission is for, whether it is granted now (checked
// every second), the path to its privacy pane, a small looping demonstration of dragging the app
// into the pane's list, and the buttons. This desktop has no settings pane to open, so the path is
// always shown as text, with what the permission means here.

#include "Orrelin/Support/Scheduler.h"
#include "PluginCore/Insert/DAWPermissionGuide.h"

#include <QWidget>
#include <functional>
#include <optional>
#include <string>

class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace qel {

class GuideDemonstration;

// The view's texts and state, without a screen.
struct AccessibilityGuideModel {
    DAWPermissionGuide kind = DAWPermissionGuide::accessibility;
    PrivacyPaneTitles panes = PrivacyPaneTitles::classic;
    bool granted = false;
    bool settingsError = false;
    double phase = 0;
    bool showDrop = false;

    std::string title() const;
    std::string description() const;
    std::string statusText() const;
    std::string statusSymbol() const;
    // "Datenschutz & Sicherheit → <pane>".
    std::string panePath() const;
    // The two sentences joined by one blank.
    std::string instruction() const;
    std::string manualPath() const { return permission_guide::settingsPath(kind, panes); }
    std::string mockCaption() const;
    std::string mockSymbol() const;
    // What the permission means on this desktop.
    std::string desktopNote() const;

    static constexpr const char* grantedBody = "Du kannst die Hilfe schliessen und in Vellumo fortfahren.";
    static constexpr const char* closeTitle = "Hilfe schliessen";
    static constexpr const char* openSettingsTitle = "Systemeinstellungen öffnen";
    static constexpr const char* checkTitle = "Status prüfen";
    static constexpr const char* dragCaption = "Dieses App-Symbol ziehen";
    static constexpr const char* fallbackAppName = "QEL Orrelin";

    // One cycle of the demonstration, in seconds.
    static constexpr double restSeconds = 0.9;
    static constexpr double moveSeconds = 1.25;
    static constexpr double dropSeconds = 1.1;
};

class AccessibilityGuideView : public QWidget {
public:
    struct Context {
        Scheduler& scheduler;
        DAWPermissionGuide kind;
        // The permission check, without prompting.
        std::function<bool()> check;
        // Opens the desktop's settings at the pane; false when refused. Unset: there is no pane to
        // open here, and the path stays on screen as text.
        std::function<bool()> openSettings;
        // Closes the panel.
        std::function<void()> close;
        bool autoOpenSettings = true;
        bool reduceMotion = false;
        std::string appName = AccessibilityGuideModel::fallbackAppName;
    };

    explicit AccessibilityGuideView(Context context, QWidget* parent = nullptr);
    ~AccessibilityGuideView() override;

    const AccessibilityGuideModel& model() const { return model_; }
    // Sets the granted state from the check at once ("Status prüfen").
    void checkNow();
    // The system's reduce-motion setting changed: the demonstration restarts (or rests).
    void setReduceMotion(bool reduce);

    QLabel* statusLabel() const { return status_; }
    QPushButton* closeButton() const { return closeButton_; }
    QPushButton* checkButton() const { return checkButton_; }
    QPushButton* settingsButton() const { return settingsButton_; }
    QWidget* demonstration() const;

private:
    void rebuildBody();
    void refreshStatus();
    void openSettings();
    void poll();
    void startAnimation();
    void stopAnimation();
    void animationStep(int stage);
    void tweenPhase(double from, double to, Scheduler::Duration elapsed);

    Context context_;
    AccessibilityGuideModel model_;
    QScrollArea* scroll_;
    QVBoxLayout* column_;
    QLabel* symbol_ = nullptr;
    QLabel* status_ = nullptr;
    QWidget* body_ = nullptr;
    GuideDemonstration* demonstration_ = nullptr;
    QPushButton* closeButton_ = nullptr;
    QPushButton* checkButton_ = nullptr;
    QPushButton* settingsButton_ = nullptr;
    QLabel* manual_ = nullptr;
    std::optional<Scheduler::TimerID> pollTimer_;
    std::optional<Scheduler::TimerID> animationTimer_;
    std::optional<bool> shownGranted_;
};

} // namespace qel
