// The start-up sequence, the re-announcement of the areas' changes and the consequences of
// switching the automatic captures.

#include "Orrelin/Store/Store.h"

#include "Orrelin/Store/StoreLocations.h"
#include "PluginCore/Model/LibraryFile.h"
#include "PluginCore/Support/Files.h"

#include <QVariant>
#include <new>
#include <stdexcept>
#include <system_error>

namespace qel {

namespace fs = std::filesystem;

namespace {

constexpr const char* deferredFileName = "deferred-plugins.json";
constexpr const char* automaticArtworkFileName = "automatic-au-artwork.json";
constexpr const char* batchReportFileName = "last-au-capture.json";
constexpr const char* imageLookupFileName = "last-image-lookup.json";

// The whole side file, or absent when it is missing or cannot be read.
std::optional<std::string> readSideFile(const fs::path& path) {
    try {
        return files::readWhole(path);
    } catch (const files::FileError&) {
        return std::nullopt;
    }
}

template <typename Record> std::optional<Record> decodeSideFile(const fs::path& path) {
    auto text = readSideFile(path);
    if (!text)
        return std::nullopt;
    try {
        return Record::fromJson(json::parse(*text));
    } catch (const json::JsonError&) {
        return std::nullopt;
    }
}

std::string unreadableFile(const fs::path& path) {
    return "Die Datei „" + path.filename().string() + "“ konnte nicht geöffnet werden.";
}

std::string corruptFile(const fs::path& path) {
    return "Die Datei „" + path.filename().string() +
           "“ konnte nicht geöffnet werden, da sie nicht das richtige Format hat.";
}

constexpr const char* corruptData =
    "Die Daten konnten nicht gelesen werden, da sie nicht das korrekte Format haben.";

} // namespace

Store::~Store() {
    // A walk still under way has nobody left to hand its report to.
    scanStop_.request_stop();
}

Store::Store(StoreContext context, std::optional<fs::path> directory, QSettings& preferences, bool readOnly,
             QObject* parent)
    : QObject(parent), clock_(context.clock), scheduler_(context.scheduler), writer_(context.writer),
      services_(std::move(context.services)), preferences_(preferences) {
    // The areas; the store re-announces their changes to the views that show it as a whole.
    notices_ = std::make_unique<Notices>(scheduler_);
    connect(notices_.get(), &Notices::statusChanged, this, [this] { emit changed(Property::status); });
    connect(notices_.get(), &Notices::problemChanged, this, [this] { emit changed(Property::problem); });
    connect(notices_.get(), &Notices::dropNoticeChanged, this,
            [this] { emit changed(Property::dropNotice); });
    connect(notices_.get(), &Notices::copiedIDChanged, this, [this] { emit changed(Property::copiedID); });
    scans_ = std::make_unique<ScanCoordination>();
    connect(scans_.get(), &ScanCoordination::scanningChanged, this,
            [this] { emit changed(Property::scanning); });
    connect(scans_.get(), &ScanCoordination::scanIssuesChanged, this,
            [this] { emit changed(Property::scanIssues); });
    busy_ = std::make_unique<BusyStates>();
    connect(busy_.get(), &BusyStates::placementBusyChanged, this,
            [this] { emit changed(Property::placementBusy); });
    connect(busy_.get(), &BusyStates::placementConfirmationChanged, this,
            [this] { emit changed(Property::placementConfirmation); });
    connect(busy_.get(), &BusyStates::importingProToolsCategoriesChanged, this,
            [this] { emit changed(Property::importingProToolsCategories); });
    connect(busy_.get(), &BusyStates::artworkTransferBusyChanged, this,
            [this] { emit changed(Property::artworkTransferBusy); });
    research_ = std::make_unique<Research>();
    connect(research_.get(), &Research::lookingUpChanged, this,
            [this] { emit changed(Property::lookingUp); });
    connect(research_.get(), &Research::lookupProgressChanged, this,
            [this] { emit changed(Property::lookupProgress); });
    connect(research_.get(), &Research::lookupMessagesChanged, this,
            [this] { emit changed(Property::lookupMessages); });
    connect(research_.get(), &Research::pendingProductsChanged, this,
            [this] { emit changed(Property::pendingProducts); });
    connect(research_.get(), &Research::researchReportsChanged, this,
            [this] { emit changed(Property::researchReports); });
    connect(research_.get(), &Research::overviewPluginIDsChanged, this,
            [this] { emit changed(Property::overviewPluginIDs); });
    connect(research_.get(), &Research::imageLookupReportChanged, this,
            [this] { emit changed(Property::imageLookupReport); });

    // 1. The insert controller.
    dawInsertion_ = services_.makeInsertController ? services_.makeInsertController() : nullptr;
    if (!dawInsertion_)
        dawInsertion_ = std::make_unique<PassiveInsertController>();

    // 2. Initial values (the member initialisers); the caches and the save gate come with the folder.
    research_->setOverviewArtworkSession(services_.makeOverviewArtworkSession
                                             ? services_.makeOverviewArtworkSession()
                                             : std::make_shared<ArtworkFallbackSession>());

    // 3. The mirrored settings; reading them writes nothing back.
    settings_ = std::make_unique<MirroredSettings>(preferences_);
    connect(settings_.get(), &MirroredSettings::replaceWebArtworkChanged, this,
            [this] { emit changed(Property::replaceWebArtwork); });
    connect(settings_.get(), &MirroredSettings::automaticAUArtworkChanged, this, [this](bool previous) {
        emit changed(Property::automaticAUArtwork);
        automaticAUArtworkChanged(previous);
    });
    connect(settings_.get(), &MirroredSettings::defaultScanOptionsChanged, this,
            [this] { emit changed(Property::defaultScanOptions); });
    requests_ = std::make_unique<UIRequests>();
    connect(requests_.get(), &UIRequests::scanSetupRequestChanged, this,
            [this] { emit changed(Property::scanSetupRequest); });
    connect(requests_.get(), &UIRequests::searchFocusRequestChanged, this,
            [this] { emit changed(Property::searchFocusRequest); });
    connect(requests_.get(), &UIRequests::requestedPluginDetailChanged, this,
            [this] { emit changed(Property::requestedPluginDetail); });
    connect(requests_.get(), &UIRequests::workspaceToolChanged, this,
            [this] { emit changed(Property::workspaceTool); });
    connect(requests_.get(), &UIRequests::projectFileRequestChanged, this,
            [this] { emit changed(Property::projectFileRequest); });
    connect(requests_.get(), &UIRequests::saveSearchRequestChanged, this,
            [this] { emit changed(Property::saveSearchRequest); });
    connect(requests_.get(), &UIRequests::insertSelectionRequestChanged, this,
            [this] { emit changed(Property::insertSelectionRequest); });

    // 4. The library folder.
    const auto testFolder = directory ? std::nullopt : StoreLocations::testFolder();
    document_ = std::make_unique<LibraryDocument>(
        writer_, *notices_, StoreLocations::libraryFolder(directory), !directory && testFolder, !readOnly,
        [this](const Library& previous) { queries_->libraryChanged(previous); });
    connect(document_.get(), &LibraryDocument::libraryChanged, this,
            [this] { emit changed(Property::library); });
    hosts_ = std::make_unique<HostData>(*document_, services_.refreshHostLayouts,
                                        services_.proToolsCacheDirectory);
    connect(hosts_.get(), &HostData::installedDAWsChanged, this,
            [this] { emit changed(Property::installedDAWs); });
    connect(hosts_.get(), &HostData::hostLayoutsChanged, this,
            [this] { emit changed(Property::hostLayouts); });
    connect(hosts_.get(), &HostData::hostDSPChanged, this, [this] { emit changed(Property::hostDSP); });
    queries_ = std::make_unique<LibraryQueries>(*document_, *hosts_);
    connect(hosts_.get(), &HostData::published, this, [this] { queries_->hostDataPublished(); });
    connect(document_.get(), &LibraryDocument::searchedDetailsChanged, this,
            [this] { queries_->dropSearchMemo(); });
    organisation_ = std::make_unique<Organisation>(
        *document_, *notices_,
        Organisation::Queries{[this](const Plugin& plugin) { return queries_->categories(plugin); },
                              [this] { queries_->dropSearchMemo(); }});
    connect(organisation_.get(), &Organisation::editingManufacturerChanged, this,
            [this] { emit changed(Property::editingManufacturer); });
    connect(organisation_.get(), &Organisation::groupingPluginChanged, this,
            [this] { emit changed(Property::groupingPlugin); });
    captures_ = std::make_unique<Captures>(document_->directory(), *notices_);
    connect(captures_.get(), &Captures::capturingPluginIDChanged, this,
            [this] { emit changed(Property::capturingPluginID); });
    connect(captures_.get(), &Captures::auBatchRunningChanged, this,
            [this] { emit changed(Property::auBatchRunning); });
    connect(captures_.get(), &Captures::auBatchCurrentChanged, this,
            [this] { emit changed(Property::auBatchCurrent); });
    connect(captures_.get(), &Captures::auBatchReportChanged, this,
            [this] { emit changed(Property::auBatchReport); });
    connect(captures_.get(), &Captures::auBatchAutomaticChanged, this,
            [this] { emit changed(Property::auBatchAutomatic); });
    connect(captures_.get(), &Captures::firstRunCaptureNoticeChanged, this,
            [this] { emit changed(Property::firstRunCaptureNotice); });
    connect(captures_.get(), &Captures::automaticArtworkPausedChanged, this,
            [this] { emit changed(Property::automaticArtworkPaused); });
    deferred_ = std::make_unique<DeferredPlugins>(document_->directory(), clock_, *notices_);
    connect(deferred_.get(), &DeferredPlugins::deferredPluginsChanged, this,
            [this] { emit changed(Property::deferredPlugins); });
    usageRecords_ = std::make_unique<UsageRecords>(*document_, clock_, scheduler_, services_.seedUsage);
    connect(usageRecords_.get(), &UsageRecords::usageChanged, this,
            [this] { emit changed(Property::usage); });
    images_ = std::make_unique<Images>(document_->directory(), services_.downloadImage);
    if (!directory && services_.setInsertLogDirectory)
        services_.setInsertLogDirectory(document_->directory());

    // 5. to 7. The folder, the writes still under way, the library.
    prepareFolder(readOnly, context.preload);

    // 8. to 12. The side files and the usage records.
    readSideFiles();
    usageRecords_->loadUsage();

    // 13. Uses reported by the insert controller.
    dawInsertion_->setOnUse(
        [self = QPointer<Store>(this)](const std::vector<std::string>& ids, bool inserted) {
            if (self)
                self->usageRecords().noteUse(ids, inserted);
        });
    dawInsertion_->setCategoryLookup([self = QPointer<Store>(this)](const Plugin& plugin) {
        return self ? self->queries().categories(plugin) : std::vector<std::string>{};
    });
}

void Store::prepareFolder(bool readOnly, LibraryPreload* preload) {
    if (!readOnly) {
        try {
            files::createPrivateDirectories(document_->directory());
        } catch (const files::FileError&) {
            reportLoadFailure("Der Ordner „" + document_->directory().filename().string() +
                              "“ konnte nicht erstellt werden.");
            return;
        }
    }
    writer_.flush();
    // No save of this process is under way now; the companion never writes, so it leaves them.
    if (!readOnly)
        LibraryFile::removeAbandonedTemporaries(document_->directory());
    loadLibrary(preload);
}

void Store::loadLibrary(LibraryPreload* preload) {
    const fs::path file = document_->directory() / LibraryFile::fileName;
    LibraryPreload::Outcome outcome = preload && preload->folder() == document_->directory()
                                          ? preload->take()
                                          : LibraryPreload::load(document_->directory());
    try {
        if (outcome.readFailure)
            std::rethrow_exception(outcome.readFailure);
    } catch (const files::FileError&) {
        reportLoadFailure(unreadableFile(file));
        return;
    } catch (const UnsupportedSchemaVersion&) {
        reportLoadFailure(corruptFile(file));
        return;
    } catch (const json::JsonError&) {
        reportLoadFailure(corruptData);
        return;
    } catch (const std::bad_alloc&) {
        // Too large for the memory left: refused like any unreadable file, and the program goes on.
        reportLoadFailure(unreadableFile(file));
        return;
    } catch (const std::length_error&) {
        reportLoadFailure(unreadableFile(file));
        return;
    }
    if (outcome.otherFailure)
        std::rethrow_exception(outcome.otherFailure);
    if (!outcome.library)
        return; // a first start: the first save creates the file
    // Normalised before it is assigned: nothing observes the store while it is being made, so
    // assigning the decoded document first as well would only copy and compare every plug-in.
    const std::size_t count = outcome.library->plugins.size();
    document_->setLibrary(std::move(*outcome.library));
    if (outcome.prepared)
        queries_->adopt(std::move(*outcome.prepared));
    notices_->setStatus(std::to_string(count) + " Produkte · lokal gespeichert");
}

void Store::reportLoadFailure(const std::string& description) {
    document_->lockSaving();
    notices_->setProblem(StoreProblem{"Bibliothek konnte nicht geladen werden",
                                      "Die Datei bleibt unverändert. " + description});
}

void Store::readSideFiles() {
    // 8. Deferred plug-ins: an undecodable file gives an empty list.
    if (auto text = readSideFile(document_->directory() / deferredFileName)) {
        std::vector<DeferredPlugin> deferred;
        try {
            const json::Value list = json::parse(*text);
            for (const auto& item : list.asArray())
                deferred.push_back(DeferredPlugin::fromJson(item));
        } catch (const json::JsonError&) {
            deferred.clear();
        }
        deferred_->setDeferredPlugins(std::move(deferred));
    }

    // 9. The automatic captures' progress; a damaged file pauses them.
    const fs::path artworkFile = document_->directory() / automaticArtworkFileName;
    std::error_code error;
    if (fs::exists(fs::symlink_status(artworkFile, error))) {
        if (auto state = decodeSideFile<AutomaticAUArtworkState>(artworkFile)) {
            captures_->setAutomaticArtworkState(std::move(*state));
        } else {
            captures_->setStoredPause(true);
            notices_->setStatus(
                "Automatische AU-Aufnahmen pausiert: gespeicherter Fortschritt nicht lesbar.");
        }
    }
    captures_->setAutomaticArtworkPaused(captures_->automaticArtworkState().paused);

    // 10. and 11. The last reports.
    captures_->setAUBatchReport(
        decodeSideFile<AUCaptureBatchReport>(document_->directory() / batchReportFileName));
    research_->setImageLookupReport(
        decodeSideFile<ImageLookupReport>(document_->directory() / imageLookupFileName));
}

void Store::automaticAUArtworkChanged(bool previous) {
    const bool automatic = settings_->automaticAUArtwork();
    if (!automatic && captures_->auBatchAutomatic())
        captures_->cancelAUBatch();
    if (automatic && !previous && scans_->startupPrepared()) {
        captures_->setStoredPause(false);
        if (captures_->persistAutomaticArtworkState())
            startAutomaticAUBatch();
    }
}

} // namespace qel
