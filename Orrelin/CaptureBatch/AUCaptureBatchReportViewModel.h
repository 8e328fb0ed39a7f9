#pragma once
// The logic of the capture batch's report sheet: the header lines of the store's report, the
// entries that pass the result filter and the search (applied 160 ms after the last keystroke),
// which entries can open their plug-in, the row pictures and the copy of the whole report. It
// follows the store live and tells its view through `changed`. UI thread only.

#include "PluginCore/Capture/AUCaptureBatchReport.h"

#include <QImage>
#include <QLocale>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

namespace qel {

class Pasteboard;
class Scheduler;
class Store;

class AUCaptureBatchReportViewModel {
public:
    using OpenPlugin = std::function<void(const std::string& pluginID)>;

    struct Header {
        std::string summary;
        std::optional<std::string> modeLine;
        std::string caption;
        std::optional<std::string> stopReason;
        std::optional<std::string> unfinished;
    };

    AUCaptureBatchReportViewModel(Store& store, Scheduler& scheduler, Pasteboard& pasteboard,
                                  std::function<void()> dismiss, OpenPlugin openPlugin,
                                  QLocale locale = QLocale::system());
    ~AUCaptureBatchReportViewModel();

    static constexpr const char* title = "Plugin-Aufnahmen";
    static constexpr const char* closeTitle = "Schliessen";
    static constexpr const char* privacyNote =
        "Die Bilder bleiben lokal. Prüfe die Vorschauen auf eingeblendete Lizenzhinweise.";
    static constexpr const char* emptyText = "Keine Einträge für diese Auswahl.";
    static constexpr const char* searchPrompt = "Plugin oder Hersteller suchen";
    static constexpr const char* clearTitle = "Suche leeren";
    static constexpr const char* filterTitle = "Ergebnis";
    static constexpr const char* allFilter = "all";
    static constexpr const char* allTitle = "Alle Ergebnisse";
    static constexpr const char* openTitle = "Plugin öffnen";

    // The view state; a new sheet starts with an empty search and "all".
    const std::string& query() const { return query_; }
    // Applied to `search` at once when empty, else 160 ms after the last change.
    void setQuery(std::string text);
    const std::string& search() const { return search_; }
    const std::string& filter() const { return filter_; }
    void setFilter(std::string raw);
    bool copied() const { return copied_; }

    std::optional<Header> header() const;
    // "N Aufnahmen vorgemerkt. …" while the store keeps deferred plug-ins.
    std::optional<std::string> deferredNote() const;
    // ("all", "Alle Ergebnisse") and then each state's raw value and title.
    std::vector<std::pair<std::string, std::string>> filterOptions() const;
    std::string selectedFilterText() const;

    std::vector<AUBatchEntry> entries() const;
    bool canOpen(const std::string& pluginID) const;
    // Closes the sheet, then opens the plug-in.
    void open(const std::string& pluginID);
    void close();
    // The row's picture at most 256 pixels, or a null image.
    QImage thumbnail(const AUBatchEntry& entry) const;

    std::string copyTitle() const { return copied_ ? "Bericht kopiert" : "Gesamten Bericht kopieren"; }
    // The summary, then one line per entry of the whole report; none without a report.
    std::optional<std::string> reportText() const;
    void copyReport();

    // Called after every change the view shows.
    std::function<void()> changed;

private:
    void notify() const;

    Store& store_;
    Scheduler& scheduler_;
    Pasteboard& pasteboard_;
    std::function<void()> dismiss_;
    OpenPlugin openPlugin_;
    QLocale locale_;
    std::string query_;
    std::string search_;
    std::string filter_ = allFilter;
    bool copied_ = false;
    std::shared_ptr<std::stop_source> pendingSearch_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace qel
