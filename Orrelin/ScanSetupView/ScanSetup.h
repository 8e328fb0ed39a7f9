#pragma once
// The scan setup sheet's logic: what the user may choose for a scan, which items the sheet shows
// for the choices as they stand, when the start button may be pressed, and the start itself, which
// hands the options to the store's scan start and closes the sheet.

#include "Orrelin/ScanSetupView/ProToolsScanSetup.h"
#include "Orrelin/Support/Lifetime.h"
#include "PluginCore/ProTools/ProToolsCaptureScratch.h"
#include "PluginCore/Scanning/ScanOptions.h"

#include <QString>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <string>
#include <vector>

namespace qel {

class Store;

// One item of the sheet's scroll content, top to bottom.
struct ScanSetupItem {
    enum class Kind { label, text, select, toggle, radio, divider, heading, segmented, button, section };
    // What the item's control changes; `none` for texts.
    enum class Control {
        none,
        mode,
        limitToHits,
        compatibleDAWsOnly,
        licenseInteraction,
        retakeExistingArtwork,
        replaceWebArtwork,
        deferredOnly,
        useOpenSession,
        checkTrack,
        chooseSession,
    };
    enum class Tone { primary, accent, muted, orange };
    enum class Font { body, callout, caption, headline };

    Kind kind = Kind::text;
    Control control = Control::none;
    QString text; // localised, with the data shown as it is
    std::string symbol;
    Tone tone = Tone::primary;
    Font font = Font::body;
    bool enabled = true;
    bool checked = false;
    bool selectable = false;
    std::vector<ScanSetupItem> children; // a section's content, under `text` as its heading

    bool operator==(const ScanSetupItem&) const = default;
};

struct ScanSetupChoice {
    QString title;
    bool selected = false;
    bool operator==(const ScanSetupChoice&) const = default;
};

class ScanSetup {
public:
    struct Input {
        ScanOptions options;
        bool firstRun = false;
        std::optional<std::vector<std::string>> selectionIDs;
        bool fixedSelection = false;
    };
    // The first-run setup: the remembered default options (hybrid ones when there are none) and no
    // selection.
    static Input firstRunInput(const Store& store);

    // `dismiss` closes the sheet; `changed` is told after every change of what the sheet shows.
    ScanSetup(Store& store, Input input, ProToolsScanSetup proTools, std::function<void()> dismiss,
              std::function<void()> changed = {});
    ~ScanSetup();
    ScanSetup(const ScanSetup&) = delete;
    ScanSetup& operator=(const ScanSetup&) = delete;

    static constexpr int width = 620;
    static constexpr int padding = 24;
    static constexpr int spacing = 18;
    static constexpr int contentSpacing = 14;
    // The tallest the sheet may be: the main screen's visible height less 110, any height without a
    // screen. Below it the sheet is as tall as its content, whatever the mode.
    static std::optional<int> maximumHeight(std::optional<int> visibleScreenHeight);

    const ScanOptions& options() const { return options_; }
    bool firstRun() const { return input_.firstRun; }
    bool fixedSelection() const { return input_.fixedSelection; }
    bool useOpenSession() const { return useOpenSession_; }
    bool checkingTrack() const { return checkingTrack_; }
    bool choosingProToolsSession() const { return choosingProToolsSession_; }
    const std::optional<ProToolsCaptureScratch>& proToolsScratch() const { return proToolsScratch_; }
    const std::optional<PinnedProToolsTrack>& chosenTrack() const { return chosenTrack_; }
    const QString& chosenTrackName() const { return chosenTrackName_; }
    const QString& proToolsSetupError() const { return proToolsSetupError_; }

    QString title() const;
    std::vector<ScanSetupItem> items() const;
    // The "Aktion" select's choices, in the order of the modes.
    std::vector<ScanMode> modeChoices() const;
    std::vector<ScanSetupChoice> licenseChoices() const;
    std::vector<ScanSetupChoice> sessionChoices() const;

    bool showsCancel() const { return !input_.firstRun; }
    QString startTitle() const;
    bool canStart() const;

    // Edits, with the couplings between the options.
    void setMode(ScanMode mode);
    void setLimitToHits(bool on);
    void setCompatibleDAWsOnly(bool on);
    void setLicenseInteraction(LicenseInteraction interaction);
    void setRetakeExistingArtwork(bool on);
    void setReplaceWebArtwork(bool on);
    void setDeferredOnly(bool on);
    void setUseOpenSession(bool on);

    // "Ausgewählte Spur übernehmen": pins the track with a fresh bridge. A result that arrives after
    // the user left the open session or the AAX mode is dropped.
    QCoro::Task<> checkTrack();
    // Opens the file panel; its completion comes back through `finishSessionPanel`.
    void chooseSession();
    // The panel's outcome: a chosen file, the user's cancel (absent), or the panel's own failure.
    void finishSessionPanel(std::optional<std::filesystem::path> file, std::exception_ptr failure = nullptr);

    void start();
    void cancel();

private:
    void notify() const;
    void setOptionsMode(ScanMode mode);
    void clearTrack();
    bool pluginCaptureMode() const;

    Store& store_;
    Input input_;
    ProToolsScanSetup proTools_;
    std::function<void()> dismiss_;
    std::function<void()> changed_;
    ScanOptions options_;
    bool choosingProToolsSession_ = false;
    std::optional<ProToolsCaptureScratch> proToolsScratch_;
    bool useOpenSession_ = false;
    bool checkingTrack_ = false;
    std::optional<PinnedProToolsTrack> chosenTrack_;
    QString chosenTrackName_;
    QString proToolsSetupError_;
    // Late results of a track check find out through this whether the sheet is still there.
    Lifetime lifetime_;
};

} // namespace qel
