#pragma once
// What the sheet of the last maker image lookup shows and does: the report's summary and caption,
// its entries filtered by result and searched by name or maker, the copied text of the whole
// report and opening an entry's plug-in. Follows the store's current report; UI thread.

#include "PluginCore/Artwork/ImageLookupReport.h"
#include "PluginCore/Support/URL.h"

#include <QLocale>
#include <QString>
#include <QTimeZone>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qel {

class Pasteboard;
class Store;

class ImageLookupReportViewModel {
public:
    using OpenPlugin = std::function<void(const std::string& pluginID)>;

    struct FilterChoice {
        std::string value; // "all" or a state's raw value
        QString title;
    };

    // `dismiss` closes the sheet; `openPlugin` is the main window's.
    ImageLookupReportViewModel(Store& store, Pasteboard& pasteboard, OpenPlugin openPlugin,
                               std::function<void()> dismiss, QLocale locale = QLocale::system(),
                               QTimeZone zone = QTimeZone::systemTimeZone());

    static constexpr const char* allResults = "all";

    // "Bild gespeichert", "Bitte prüfen", …
    static QString label(ImageLookupState state);
    // Only a stored picture is drawn in the accent colour.
    static bool accented(ImageLookupState state) { return state == ImageLookupState::saved; }
    // "Alle Ergebnisse", then the six states in their order.
    static const std::vector<FilterChoice>& filterChoices();

    QString query;
    std::string filter = allResults;
    bool copied = false;

    // The title of the chosen filter; "Alle Ergebnisse" for anything that is no state.
    QString filterTitle() const;
    // The report's entries in report order, of the chosen result and matching the search.
    std::vector<ImageLookupEntry> entries() const;
    bool showsEmptyText() const { return entries().empty(); }
    // Only while there is a report.
    std::optional<QString> summary() const;
    // "Abgebrochen · 12 von 40 Plugins geprüft · 28. Dez. 2026, 04:41".
    std::optional<QString> caption() const;
    // The address of the entry's source when it is a public https address.
    static std::optional<URL> sourceLink(const ImageLookupEntry& entry);

    // Whether the library's active plug-ins hold the entry's plug-in.
    bool canOpen(const std::string& pluginID) const;
    // Closes the sheet first, then asks the main window for the plug-in.
    void open(const std::string& pluginID);
    void close();

    // Copies the whole report, whatever the filter and search; nothing without a report.
    void copyReport();
    QString copyTitle() const;
    // The summary, then per entry "maker · name: label — message source", joined by line feeds.
    static std::string reportText(const ImageLookupReport& report);

    static inline const QString emptyText = QStringLiteral("Keine Einträge für diese Auswahl.");

private:
    Store& store_;
    Pasteboard& pasteboard_;
    OpenPlugin openPlugin_;
    std::function<void()> dismiss_;
    QLocale locale_;
    QTimeZone zone_;
};

} // namespace qel
