#pragma once
// A real store over a scanned library with a scripted walker, a recorded research run and a
// stand-in capture batch, for the scan setup's tests.

#include "Orrelin/ScanSetupView/ScanSetup.h"
#include "Orrelin/Store/ScanTesting.h"
#include "Orrelin/Store/StoreFixture.h"

#include <QCoreApplication>

namespace qel::test {

class ScanSetupTest : public StoreTest {
protected:
    ScanSetupTest() {
        walker->active.plugins = {alpha, beta};
        services.scanWalker = walker;
        services.performLookup = [this](Store&, LookupRequest request, std::stop_token) -> QCoro::Task<> {
            lookups.push_back(std::move(request));
            co_return;
        };
        // Marks the batch as running with an empty task handle. Nothing here ends it, so a test or
        // the destructor has to clear the flag.
        services.startAUBatch = [this](Store& s, const AUBatchRequest& request) {
            batches.push_back(request);
            s.captures().setAUBatchTask(TaskHandle());
            s.captures().setAUBatchRunning(true);
        };
    }

    // Runs before the members and the base are destroyed, so events still queued find the
    // recording vectors alive.
    ~ScanSetupTest() override {
        if (store && store->captures().auBatchRunning())
            store->captures().setAUBatchRunning(false);
        QCoreApplication::processEvents();
    }

    // A library scanned before, at the current inventory revision.
    Store& openScanned() {
        Library library = libraryWith({alpha, beta});
        library.lastScan = Date{1000};
        writeLibrary(library);
        settings.setValue("staticInventoryRevision", 11);
        return open();
    }

    // The dismiss callback holds this, so the sheet must not outlive the fixture.
    std::unique_ptr<ScanSetup> setup(ScanSetup::Input input, ProToolsScanSetup proTools = {}) {
        return std::make_unique<ScanSetup>(*store, std::move(input), std::move(proTools),
                                           [this] { ++dismissed; });
    }

    Plugin alpha = makePlugin("Alpha");
    Plugin beta = makePlugin("Beta");
    std::shared_ptr<ScriptedWalker> walker = std::make_shared<ScriptedWalker>();
    std::vector<LookupRequest> lookups;
    std::vector<AUBatchRequest> batches;
    int dismissed = 0;
};

// The items' texts, sections flattened in place, for looking items up.
inline std::vector<ScanSetupItem> flatItems(const ScanSetup& setup) {
    std::vector<ScanSetupItem> flat;
    for (const ScanSetupItem& item : setup.items()) {
        flat.push_back(item);
        for (const ScanSetupItem& child : item.children)
            flat.push_back(child);
    }
    return flat;
}

// Returns a copy of the first match: look the item up again after each change to the sheet.
inline std::optional<ScanSetupItem> itemFor(const ScanSetup& setup, ScanSetupItem::Control control) {
    for (const ScanSetupItem& item : flatItems(setup))
        if (item.control == control)
            return item;
    return std::nullopt;
}

inline bool shows(const ScanSetup& setup, const QString& text) {
    for (const ScanSetupItem& item : flatItems(setup))
        if (item.text == text)
            return true;
    return false;
}

} // namespace qel::test
