#pragma once
// How a capture batch puts its pictures into the library: the commit of the waiting pictures as
// covers (shared within each product, one save), the sharing of usable pictures the library
// already has, and the report file "last-au-capture.json". UI thread only.

#include "Orrelin/CaptureBatch/AUBatchBuffer.h"
#include "PluginCore/Model/PluginDetails.h"
#include "PluginCore/Model/PluginImage.h"

#include <QPointer>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <qcoro/qcorotask.h>
#include <set>
#include <stop_token>
#include <string>

namespace qel {

class Store;

struct AUBatchCommit {
    static constexpr const char* reportFileName = "last-au-capture.json";
    static constexpr const char* savedMessage =
        "Produktbild lokal gespeichert und dem Plugin zugeordnet. Vorschau bei Bedarf prüfen.";
    static constexpr const char* notSavedMessage =
        "Bibliothek konnte nicht gespeichert werden; Sammelaufnahme beendet.";
    static constexpr const char* notSavedReason = "Bibliothek konnte nicht gespeichert werden.";

    // Commits the waiting pictures in the order they were taken and empties `buffer.photos`. False
    // only when the save was refused. A committed row stays waiting until the writer reports the
    // file written: only then is it "saved"; a failed write marks it failed, stops the batch and
    // calls `afterWrite` with false. `afterWrite` runs once the write's outcome is in.
    static bool commit(Store& store, AUBatchBuffer& buffer, bool replacingWeb,
                       const std::map<std::string, PluginDetails>& baselines,
                       const std::set<std::string>& forceIDs,
                       std::function<void(bool stored)> afterWrite = {});

    // Lets the plug-ins of a product without a picture of their own share the best usable one the
    // product has. False when `stop` was requested meanwhile or the save was refused.
    static QCoro::Task<bool> shareExistingProductArtwork(Store& store, bool replacingWeb,
                                                         std::optional<std::set<std::string>> selected,
                                                         std::stop_token stop = {});

    // Writes the store's batch report, if any; a failure is told in the status line.
    static void persistReport(Store& store);

    // The picture's file in the folder's "Images" is a usable picture (at most 5,000,000 bytes);
    // the review warning is not looked at. Any thread; never throws.
    static bool usableFile(const PluginImage& image, const std::filesystem::path& directory);
};

} // namespace qel
