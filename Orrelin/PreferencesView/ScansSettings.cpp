/*
 * Answers what the scans tab shows and passes its changes to the store, without keeping any value
 * itself. The automatic pictures switch governs the mode select and the resume button. A choice in
 * that select goes through chooseMode(), which rewrites the default scan options as a whole, and
 * mode() and modeNote() then read the result back.
 */
#include "Orrelin/PreferencesView/ScansSettings.h"

#include "Orrelin/Store/Store.h"
#include "PluginCore/Scanning/PluginScanner.h"

#include <QSettings>
#include <QVariant>

namespace qel {

bool ScansSettings::showsScanIssues() const {
    return !store_.scans().scanIssues().empty();
}

std::vector<QString> ScansSettings::scanIssues() const {
    std::vector<QString> issues;
    for (const auto& issue : store_.scans().scanIssues())
        issues.push_back(QString::fromStdString(issue));
    return issues;
}

bool ScansSettings::canSetUpScan() const {
    return !store_.scanBusy();
}

void ScansSettings::requestScanSetup() {
    // Checked again here, so a call while the store is busy does nothing even if the button was
    // still enabled. The random id makes each request differ from the one before, so a repeated
    // request still counts as a change.
    if (canSetUpScan())
        store_.requests().setScanSetupRequest(Uuid::random());
}

bool ScansSettings::automaticPictures() const {
    return store_.settings().automaticAUArtwork();
}

void ScansSettings::setAutomaticPictures(bool on) {
    store_.settings().setAutomaticAUArtwork(on);
}

ScanMode ScansSettings::mode() const {
    return store_.settings().defaultScanOptions().mode;
}

std::shared_ptr<StudioSelect<ScanMode>> ScansSettings::modeSelect() {
    std::vector<StudioSelectChoice<ScanMode>> choices;
    // The AAX mode is not offered, yet the select's current text comes from mode() and would still
    // name it if it were stored.
    for (auto each : allScanModes)
        if (each != ScanMode::aax)
            choices.push_back({each, QString::fromStdString(title(each))});
    return std::make_shared<StudioSelect<ScanMode>>(
        Texts::mode,
        Binding<ScanMode>{[this] { return mode(); }, [this](const ScanMode& chosen) { chooseMode(chosen); }},
        QString::fromStdString(title(mode())), std::move(choices));
}

void ScansSettings::chooseMode(ScanMode chosen) {
    const ScanOptions current = store_.settings().defaultScanOptions();
    // Starts from fresh options for the chosen mode, so a field not copied below takes the value
    // the constructor gives it. A new option that should survive a mode change has to be added to
    // the copies.
    ScanOptions options(chosen);
    options.licenseInteraction = LicenseInteraction::skip;
    options.replaceWebArtwork = current.replaceWebArtwork;
    options.deferredOnly = false;
    options.pluginIDs = current.pluginIDs;
    options.compatibleDAWsOnly = current.compatibleDAWsOnly;
    options.retakeExistingArtwork = current.retakeExistingArtwork;
    store_.settings().setDefaultScanOptions(options);
    // Announced only after storing, so a listener that reads the options gets the new ones.
    store_.settings().announceDefaultScanOptions();
}

QString ScansSettings::modeNote() const {
    const ScanMode current = mode();
    if (loadsPlugins(current))
        return Texts::loadsPluginsNote;
    return QString::fromStdString(explanation(current));
}

bool ScansSettings::showsResume() const {
    return automaticPictures() && store_.captures().automaticArtworkPaused();
}

bool ScansSettings::canResume() const {
    // One running job of the four is enough to block resuming: an AU batch, a scan, a research
    // lookup or the capture of a single plug-in.
    return !store_.captures().auBatchRunning() && !store_.scans().scanning() &&
           !store_.research().lookingUp() && !store_.captures().capturingPluginID().has_value();
}

void ScansSettings::resume() {
    if (!canResume())
        return;
    store_.captures().setStoredPause(false);
    // The pause flag has to be cleared before this call, as the state being saved should already
    // be the resumed one.
    if (store_.captures().persistAutomaticArtworkState())
        store_.startAutomaticAUBatch();
}

bool ScansSettings::productOverview() const {
    // On unless explicitly switched off. QSettings backends that store text return a boolean as a
    // string, hence the second check for "false". A missing key or any other value, even the
    // string "0", counts as on.
    const QVariant value = store_.preferences().value(productOverviewKey);
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    if (value.typeId() == QMetaType::QString && value.toString() == QLatin1String("false"))
        return false;
    return true;
}

void ScansSettings::setProductOverview(bool on) {
    store_.preferences().setValue(productOverviewKey, on);
}

bool ScansSettings::replaceWebArtwork() const {
    return store_.settings().replaceWebArtwork();
}

void ScansSettings::setReplaceWebArtwork(bool on) {
    store_.settings().setReplaceWebArtwork(on);
}

// Lists the scanner's own default roots, so the tab shows the folders the scanner names rather
// than a second list to maintain.
std::vector<QString> ScansSettings::folders() {
    std::vector<QString> paths;
    for (const auto& root : PluginScanner::defaultRoots())
        paths.push_back(QString::fromStdString(root.string()));
    return paths;
}

} // namespace qel
