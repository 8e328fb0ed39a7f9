// The launch-time preparation of the library and the check for plug-ins installed, updated or
// removed since the last scan.
//
// Awaited work is always made in a statement of its own and then awaited (see StoreScan.cpp).

#include "Orrelin/Store/ScanWalker.h"
#include "Orrelin/Store/Store.h"
#include "Orrelin/Support/InBackground.h"
#include "PluginCore/Capture/CaptureInstallationKey.h"
#include "PluginCore/ProTools/ProToolsPlugInCache.h"

#include <QPointer>
#include <qcoro/qcorofuture.h>
#include <unordered_set>

namespace qel {

namespace fs = std::filesystem;

namespace {

constexpr const char* inventoryRevisionKey = "staticInventoryRevision";
constexpr const char* signatureKey = "installedPluginSignature";
constexpr double refreshIntervalSeconds = 20;
constexpr std::int64_t currentFallbackRevision = 4;

// The native settings format keeps no types: a stored boolean comes back as "true" or "false".
bool storedTrue(const QSettings& settings, const char* key) {
    const QVariant value = settings.value(key);
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    return value.typeId() == QMetaType::QString && value.toString() == QLatin1String("true");
}

} // namespace

QCoro::Task<> Store::prepareLibrary(std::vector<fs::path> roots, bool showNotice, std::stop_token stop) {
    QPointer<Store> self(this);
    // 1. Nothing runs before the user has seen the first-run scan setup.
    if (showNotice && !(storedTrue(preferences_, "captureIntroductionSeen") &&
                        preferences_.value("scanOptionsIntroductionRevision", 0).toInt() > 0)) {
        captures_->setFirstRunCaptureNotice(true);
        co_return;
    }
    // 2. Once per launch.
    if (scans_->startupPrepared())
        co_return;
    scans_->setStartupPrepared(true);

    // 3. Runs on by itself; it changes and saves the library when it finds categories.
    {
        const fs::path cacheFolder = services_.proToolsCacheDirectory.empty()
                                         ? ProToolsPlugInCache::defaultDirectory()
                                         : services_.proToolsCacheDirectory;
        auto categories = applyProToolsHostCategories(cacheFolder);
    }

    // 4. A new revision of the alternative picture search makes every plug-in due again.
    if (captures_->automaticArtworkState().fallbackRevision != currentFallbackRevision) {
        AutomaticAUArtworkState state = captures_->automaticArtworkState();
        state.fallbackAttempts = std::map<std::string, Date>{};
        state.fallbackRevision = currentFallbackRevision;
        captures_->setAutomaticArtworkState(std::move(state));
        captures_->persistAutomaticArtworkState();
    }

    // 5. The standard folders, in their order, with an inventory of an older revision.
    const bool standardRoots = roots == PluginScanner::defaultRoots();
    const bool inventoryDue = standardRoots && preferences_.value(inventoryRevisionKey, 0).toInt() <
                                                   PluginScanner::inventoryRevision;

    // 6. Never scanned.
    if (!document_->library().lastScan) {
        auto scanning = scan(roots, refreshIntervalSeconds);
        const bool scanned = co_await std::move(scanning);
        if (!self || !scanned)
            co_return;
        if (standardRoots)
            preferences_.setValue(inventoryRevisionKey, PluginScanner::inventoryRevision);
        if (settings_->defaultScanOptions().mode != ScanMode::inventory)
            startAutomaticAUBatch();
        co_return;
    }

    // 7. Scanned with an older inventory.
    if (inventoryDue) {
        auto scanning = scan(roots, refreshIntervalSeconds);
        const bool scanned = co_await std::move(scanning);
        if (!self || !scanned)
            co_return;
        preferences_.setValue(inventoryRevisionKey, PluginScanner::inventoryRevision);
        if (!stop.stop_requested())
            startAutomaticAUBatch();
        co_return;
    }

    // 8. Otherwise only what changed on disk; the captures follow whatever the check did.
    auto checking = checkForPluginChanges(roots, false, stop);
    co_await std::move(checking);
    if (self && !stop.stop_requested())
        startAutomaticAUBatch();
}

QCoro::Task<> Store::checkForPluginChanges(std::vector<fs::path> roots, bool completeArtwork,
                                           std::stop_token stop) {
    QPointer<Store> self(this);
    // 1. Not before the preparation, not for a library that was never scanned, not while busy.
    if (!scans_->startupPrepared() || !document_->library().lastScan || scanBusy())
        co_return;
    const std::shared_ptr<ScanWalker> walker = services_.scanWalker;
    if (!walker)
        co_return;

    // 2. and 3.
    auto signing = inBackground([walker, roots] { return walker->inventorySignature(roots); });
    const std::optional<std::string> signature = co_await signing;
    if (!self || stop.stop_requested() || !signature)
        co_return;

    // 4. A missing stored signature counts as a change.
    const QVariant stored = preferences_.value(signatureKey);
    if (stored.isValid() && stored.toString().toStdString() == *signature)
        co_return;
    // 5.
    if (scanBusy())
        co_return;

    // 6. What the library knew of its installations before the rescan.
    std::unordered_set<CaptureInstallationKey> earlier;
    if (completeArtwork)
        for (const Plugin& plugin : document_->library().plugins)
            for (const Installation& installation : plugin.installations)
                earlier.insert(CaptureInstallationKey::of(installation));

    // 7.
    auto scanning = scan(roots, refreshIntervalSeconds);
    const bool scanned = co_await std::move(scanning);
    if (!self || !scanned || stop.stop_requested())
        co_return;

    // 8. New plug-ins and those with a new, moved or updated installation; lost ones do not count.
    if (!completeArtwork)
        co_return;
    std::vector<std::string> changed;
    for (const Plugin& plugin : document_->library().plugins)
        for (const Installation& installation : plugin.installations)
            if (!earlier.contains(CaptureInstallationKey::of(installation))) {
                changed.push_back(plugin.id);
                break;
            }
    if (!changed.empty())
        startAutomaticAUBatch(std::move(changed));
}

void Store::startAutomaticAUBatch(std::optional<std::vector<std::string>> pluginIDs) {
    startAutomaticAUBatch({}, {}, std::move(pluginIDs));
}

void Store::startAutomaticAUBatch(BatchReview review, BatchCapture capture,
                                  std::optional<std::vector<std::string>> pluginIDs) {
    if (!settings_->automaticAUArtwork() || captures_->automaticArtworkState().paused)
        return;
    const ScanOptions defaults = settings_->defaultScanOptions();
    if (defaults.mode == ScanMode::aax || defaults.mode == ScanMode::inventory)
        return;
    // A plug-in's own licence or activation dialogs are never waited for.
    ScanOptions options(defaults.mode);
    options.replaceWebArtwork = defaults.replaceWebArtwork;
    options.compatibleDAWsOnly = defaults.compatibleDAWsOnly;
    options.licenseInteraction = LicenseInteraction::skip;
    options.deferredOnly = false;
    options.pluginIDs = std::move(pluginIDs);
    if (metadataOnly(defaults.mode)) {
        // A replaced capture step is for a batch; a metadata scan would not use it.
        if (!capture)
            startScan(options);
        return;
    }
    AUBatchRequest request;
    request.automatic = true;
    request.replacingWebArtwork = defaults.replaceWebArtwork;
    request.flushInterval = 20;
    request.options = std::move(options);
    request.review = std::move(review);
    request.capture = std::move(capture);
    // The capture batch itself comes with the capture helpers; until then nothing is captured.
    if (services_.startAUBatch)
        services_.startAUBatch(*this, request);
}

} // namespace qel
