#pragma once
// The scan menu of the toolbar: scans of the current results in a chosen mode, retaking missing
// pictures, the image sources and the deferred list and run reports. It never scans itself: every
// scan opens the scan setup sheet through the window's scan presentation.

#include "Orrelin/MainWindow/Browser/BrowserContext.h"
#include "Orrelin/ScanSetupView/ScanModeMenu.h"
#include "PluginCore/Model/Plugin.h"

#include <QString>
#include <functional>
#include <string>
#include <vector>

class QMenu;

namespace qel {

class ScanMenu {
public:
    struct Item {
        enum class Kind {
            scanModes,
            divider,
            retakeMissing,
            imageSources,
            deferred,
            auBatchReport,
            lookupReport
        };
        Kind kind;
        QString title; // empty for the scan modes and dividers
        bool enabled = true;
        bool operator==(const Item&) const = default;
    };

    struct Sources {
        // The current results in display order.
        std::function<std::vector<const Plugin*>()> results;
        std::function<double()> windowWidth;
        // Sets the main window's content size; does nothing without a main window.
        std::function<void(double width, double height)> resizeMainWindow;
    };

    static inline const std::string labelSymbol = "arrow.triangle.2.circlepath";
    static QString label() { return QStringLiteral("Scannen"); }
    static QString helpText();

    ScanMenu(BrowserContext context, Sources sources)
        : context_(std::move(context)), sources_(std::move(sources)) {}

    std::vector<Item> items() const;
    // The modes offered by the first item, the inventory included.
    ScanModeMenu modes();

    // The user's default options in mode `mode`, never deferred-only, for the current results.
    void startScan(ScanMode mode);
    // Opens the sheet for exactly the results without a picture, or tells that every one has one.
    void retakeMissingPictures();
    // The image-sources panel; a narrow window is widened first.
    void openImageSources();
    void activate(Item::Kind kind);

    // Rebuilt from the items each time it opens; disabled entries stay visible.
    void fill(QMenu& menu);

    // The window's way into the scan setup sheet; plug-ins without a picture go through
    // ArtworkSourcesActions::retryMissing.
    static void presentScan(ContentViewState& state, const ScanOptions& options,
                            std::vector<std::string> resultIDs);

private:
    std::vector<const Plugin*> results() const {
        return sources_.results ? sources_.results() : std::vector<const Plugin*>{};
    }

    BrowserContext context_;
    Sources sources_;
};

} // namespace qel
