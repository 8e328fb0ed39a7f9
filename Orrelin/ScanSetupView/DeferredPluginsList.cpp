#include "Orrelin/ScanSetupView/DeferredPluginsList.h"

#include "Orrelin/Store/Store.h"
#include "Orrelin/StyleKit/Localized.h"

#include <QDateTime>

namespace qel {

DeferredPluginsList::DeferredPluginsList(Store& store, std::function<void()> dismiss,
                                         std::function<void()> retry, QLocale locale, QTimeZone zone)
    : store_(store), dismiss_(std::move(dismiss)), retry_(std::move(retry)), locale_(std::move(locale)),
      zone_(std::move(zone)) {}

QString DeferredPluginsList::title() {
    return localized(QStringLiteral("Zurückgestellte Plugins"));
}

QString DeferredPluginsList::explanation() {
    return localized(
        QStringLiteral("Diese Aufnahmen fehlen noch. Bereits gefundene Herstellerbilder bleiben sichtbar."));
}

QString DeferredPluginsList::emptyText() {
    return localized(QStringLiteral("Keine Plugins zurückgestellt."));
}

QString DeferredPluginsList::closeTitle() {
    return localized(QStringLiteral("Schliessen"));
}

QString DeferredPluginsList::retryTitle() {
    return localized(QStringLiteral("Aufnahmen nachholen …"));
}

QString DeferredPluginsList::attemptText(const Date& date, const QLocale& locale, const QTimeZone& zone) {
    const auto milliseconds = static_cast<qint64>(date.secondsSince1970() * 1000.0);
    const QDateTime moment = QDateTime::fromMSecsSinceEpoch(milliseconds, zone);
    // The long date form with abbreviated month names and without the weekday.
    QString dateFormat = locale.dateFormat(QLocale::LongFormat);
    dateFormat.replace(QStringLiteral("dddd, "), QString()).replace(QStringLiteral("dddd"), QString());
    dateFormat.replace(QStringLiteral("MMMM"), QStringLiteral("MMM"));
    return locale.toString(moment, dateFormat.trimmed() + QStringLiteral(", ") +
                                       locale.timeFormat(QLocale::ShortFormat));
}

std::vector<DeferredPluginsList::Row> DeferredPluginsList::rows() const {
    std::vector<Row> rows;
    for (const DeferredPlugin& plugin : store_.deferred().deferredPlugins())
        rows.push_back({QString::fromStdString(plugin.id),
                        QString::fromStdString(plugin.name) + QStringLiteral(" · ") +
                            QString::fromStdString(plugin.manufacturer),
                        localized(plugin.reason), attemptText(plugin.attemptedAt, locale_, zone_)});
    return rows;
}

bool DeferredPluginsList::showsEmptyText() const {
    return store_.deferred().deferredPlugins().empty();
}

bool DeferredPluginsList::canRetry() const {
    return !store_.deferred().deferredPlugins().empty() && !store_.scanBusy();
}

void DeferredPluginsList::close() const {
    if (dismiss_)
        dismiss_();
}

void DeferredPluginsList::retry() const {
    // The sheet may be gone once it is closed: keep the action.
    const auto retry = retry_;
    close();
    if (retry)
        retry();
}

} // namespace qel
