#include "Orrelin/ImageLookupReportView/ImageLookupReportViewModel.h"

#include "Orrelin/Store/Store.h"
#include "Orrelin/Support/Pasteboard.h"
#include "PluginCore/Web/ProductPage.h"

#include <QDateTime>

namespace qel {

ImageLookupReportViewModel::ImageLookupReportViewModel(Store& store, Pasteboard& pasteboard,
                                                       OpenPlugin openPlugin, std::function<void()> dismiss,
                                                       QLocale locale, QTimeZone zone)
    : store_(store), pasteboard_(pasteboard), openPlugin_(std::move(openPlugin)),
      dismiss_(std::move(dismiss)), locale_(std::move(locale)), zone_(std::move(zone)) {}

QString ImageLookupReportViewModel::label(ImageLookupState state) {
    switch (state) {
    case ImageLookupState::saved:
        return QStringLiteral("Bild gespeichert");
    case ImageLookupState::review:
        return QStringLiteral("Bitte prüfen");
    case ImageLookupState::noSource:
        return QStringLiteral("Herstellerquelle fehlt");
    case ImageLookupState::noMatch:
        return QStringLiteral("Kein Bild gefunden");
    case ImageLookupState::failed:
        return QStringLiteral("Fehler");
    case ImageLookupState::skipped:
        return QStringLiteral("Beibehalten / übersprungen");
    }
    return {};
}

const std::vector<ImageLookupReportViewModel::FilterChoice>& ImageLookupReportViewModel::filterChoices() {
    static const std::vector<FilterChoice> choices = [] {
        std::vector<FilterChoice> list{{allResults, QStringLiteral("Alle Ergebnisse")}};
        for (ImageLookupState state : allImageLookupStates)
            list.push_back({std::string(rawValue(state)), label(state)});
        return list;
    }();
    return choices;
}

QString ImageLookupReportViewModel::filterTitle() const {
    for (const FilterChoice& choice : filterChoices())
        if (choice.value == filter)
            return choice.title;
    return filterChoices().front().title;
}

std::vector<ImageLookupEntry> ImageLookupReportViewModel::entries() const {
    std::vector<ImageLookupEntry> shown;
    const auto& report = store_.research().imageLookupReport();
    if (!report)
        return shown;
    for (const ImageLookupEntry& entry : report->entries) {
        if (filter != allResults && rawValue(entry.state) != filter)
            continue;
        if (!query.isEmpty() && !QString::fromStdString(entry.name).contains(query, Qt::CaseInsensitive) &&
            !QString::fromStdString(entry.manufacturer).contains(query, Qt::CaseInsensitive))
            continue;
        shown.push_back(entry);
    }
    return shown;
}

std::optional<QString> ImageLookupReportViewModel::summary() const {
    const auto& report = store_.research().imageLookupReport();
    if (!report)
        return std::nullopt;
    return QString::fromStdString(report->summary());
}

std::optional<QString> ImageLookupReportViewModel::caption() const {
    const auto& report = store_.research().imageLookupReport();
    if (!report)
        return std::nullopt;
    const QDateTime started = QDateTime::fromMSecsSinceEpoch(
        static_cast<qint64>(report->startedAt.secondsSince1970() * 1000.0), zone_);
    // An abbreviated date with a short time: the long date without its weekday, the month short.
    QString dateFormat = locale_.dateFormat(QLocale::LongFormat);
    dateFormat.remove(QStringLiteral("dddd, ")).remove(QStringLiteral("dddd"));
    dateFormat.replace(QStringLiteral("MMMM"), QStringLiteral("MMM"));
    const QString when = locale_.toString(started, dateFormat.trimmed() + QStringLiteral(", ") +
                                                       locale_.timeFormat(QLocale::ShortFormat));
    return (report->cancelled.value_or(false) ? QStringLiteral("Abgebrochen · ") : QString()) +
           QString::number(report->entries.size()) + QStringLiteral(" von ") +
           QString::number(report->total) + QStringLiteral(" Plugins geprüft · ") + when;
}

std::optional<URL> ImageLookupReportViewModel::sourceLink(const ImageLookupEntry& entry) {
    if (!entry.source)
        return std::nullopt;
    return ProductPage::publicURL(*entry.source);
}

bool ImageLookupReportViewModel::canOpen(const std::string& pluginID) const {
    for (const Plugin& plugin : store_.document().library().plugins)
        if (plugin.id == pluginID)
            return true;
    return false;
}

void ImageLookupReportViewModel::open(const std::string& pluginID) {
    if (!canOpen(pluginID))
        return;
    // The open action may end this model with the sheet: take what it needs first.
    OpenPlugin openPlugin = openPlugin_;
    close();
    if (openPlugin)
        openPlugin(pluginID);
}

void ImageLookupReportViewModel::close() {
    if (dismiss_)
        dismiss_();
}

std::string ImageLookupReportViewModel::reportText(const ImageLookupReport& report) {
    std::string text = report.summary();
    for (const ImageLookupEntry& entry : report.entries)
        text += "\n" + entry.manufacturer + " · " + entry.name + ": " + label(entry.state).toStdString() +
                " — " + entry.message + " " + entry.source.value_or("");
    return text;
}

void ImageLookupReportViewModel::copyReport() {
    const auto& report = store_.research().imageLookupReport();
    if (!report)
        return;
    pasteboard_.clear();
    pasteboard_.setString(reportText(*report));
    copied = true;
}

QString ImageLookupReportViewModel::copyTitle() const {
    return copied ? QStringLiteral("Bericht kopiert") : QStringLiteral("Gesamten Bericht kopieren");
}

} // namespace qel
