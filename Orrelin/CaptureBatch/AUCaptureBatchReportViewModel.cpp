#include "Orrelin/CaptureBatch/AUCaptureBatchReportViewModel.h"

#include "Orrelin/Store/Store.h"
#include "Orrelin/Support/Pasteboard.h"
#include "Orrelin/Support/Scheduler.h"

#include <QDateTime>
#include <QString>
#include <QTimeZone>
#include <chrono>
#include <qcoro/qcorotask.h>

namespace qel {

namespace {

QString q(const std::string& text) {
    return QString::fromStdString(text);
}

QCoro::Task<> applyLater(Scheduler& scheduler, std::stop_token stop, std::shared_ptr<bool> alive,
                         std::function<void()> apply) {
    auto waiting = scheduler.sleep(std::chrono::milliseconds(160), stop);
    const bool waited = co_await waiting;
    if (waited && *alive && !stop.stop_requested())
        apply();
}

} // namespace

AUCaptureBatchReportViewModel::AUCaptureBatchReportViewModel(Store& store, Scheduler& scheduler,
                                                             Pasteboard& pasteboard,
                                                             std::function<void()> dismiss,
                                                             OpenPlugin openPlugin, QLocale locale)
    : store_(store), scheduler_(scheduler), pasteboard_(pasteboard), dismiss_(std::move(dismiss)),
      openPlugin_(std::move(openPlugin)), locale_(std::move(locale)) {}

AUCaptureBatchReportViewModel::~AUCaptureBatchReportViewModel() {
    *alive_ = false;
    if (pendingSearch_)
        pendingSearch_->request_stop();
}

void AUCaptureBatchReportViewModel::notify() const {
    if (changed)
        changed();
}

void AUCaptureBatchReportViewModel::setQuery(std::string text) {
    query_ = std::move(text);
    if (pendingSearch_)
        pendingSearch_->request_stop();
    pendingSearch_.reset();
    if (query_.empty()) {
        search_.clear();
        notify();
        return;
    }
    pendingSearch_ = std::make_shared<std::stop_source>();
    applyLater(scheduler_, pendingSearch_->get_token(), alive_, [this] {
        search_ = query_;
        notify();
    });
    notify();
}

void AUCaptureBatchReportViewModel::setFilter(std::string raw) {
    filter_ = std::move(raw);
    notify();
}

std::optional<AUCaptureBatchReportViewModel::Header> AUCaptureBatchReportViewModel::header() const {
    const auto& report = store_.captures().auBatchReport();
    if (!report)
        return std::nullopt;
    Header header;
    header.summary = report->summary();
    if (report->mode)
        header.modeLine = qel::title(*report->mode) + " · " +
                          std::to_string(report->hostAttempts.value_or(0)) + " Aufnahmeversuche";
    const QDateTime started = QDateTime::fromMSecsSinceEpoch(
        static_cast<qint64>(report->startedAt.secondsSince1970() * 1000.0), QTimeZone::systemTimeZone());
    const QString when = locale_.toString(started.date(), QStringLiteral("d. MMM yyyy")) +
                         QStringLiteral(", ") + locale_.toString(started.time(), QLocale::ShortFormat);
    header.caption = std::string(report->cancelled ? "Abgebrochen · " : "") +
                     std::to_string(report->entries.size()) + " von " + std::to_string(report->total) +
                     " Einträgen bearbeitet · " + when.toStdString();
    header.stopReason = report->stopReason;
    if (!report->completedAt && !store_.captures().auBatchRunning())
        header.unfinished = "Der vorherige Lauf wurde nicht abgeschlossen. Ein neuer Lauf prüft die noch "
                            "fehlenden Bilder erneut.";
    return header;
}

std::optional<std::string> AUCaptureBatchReportViewModel::deferredNote() const {
    const auto count = store_.deferred().deferredPlugins().size();
    if (count == 0)
        return std::nullopt;
    return std::to_string(count) +
           " Aufnahmen vorgemerkt. Du findest sie unter «Scannen → Zurückgestellte Plugins».";
}

std::vector<std::pair<std::string, std::string>> AUCaptureBatchReportViewModel::filterOptions() const {
    std::vector<std::pair<std::string, std::string>> options{{allFilter, allTitle}};
    for (AUBatchState state : allAUBatchStates)
        options.emplace_back(rawValue(state), qel::title(state));
    return options;
}

std::string AUCaptureBatchReportViewModel::selectedFilterText() const {
    if (const auto state = auBatchStateFromRaw(filter_))
        return qel::title(*state);
    return allTitle;
}

std::vector<AUBatchEntry> AUCaptureBatchReportViewModel::entries() const {
    const auto& report = store_.captures().auBatchReport();
    if (!report)
        return {};
    std::vector<AUBatchEntry> shown;
    const QString search = q(search_);
    for (const AUBatchEntry& entry : report->entries) {
        if (filter_ != allFilter && rawValue(entry.state) != filter_)
            continue;
        if (!search.isEmpty() && !q(entry.name).contains(search, Qt::CaseInsensitive) &&
            !q(entry.manufacturer).contains(search, Qt::CaseInsensitive))
            continue;
        shown.push_back(entry);
    }
    return shown;
}

bool AUCaptureBatchReportViewModel::canOpen(const std::string& pluginID) const {
    for (const Plugin& plugin : store_.document().library().plugins)
        if (plugin.id == pluginID)
            return true;
    return false;
}

void AUCaptureBatchReportViewModel::open(const std::string& pluginID) {
    if (!canOpen(pluginID))
        return;
    // The presenter may end this model while it closes the sheet.
    const OpenPlugin openPlugin = openPlugin_;
    const auto dismiss = dismiss_;
    if (dismiss)
        dismiss();
    if (openPlugin)
        openPlugin(pluginID);
}

void AUCaptureBatchReportViewModel::close() {
    if (dismiss_)
        dismiss_();
}

QImage AUCaptureBatchReportViewModel::thumbnail(const AUBatchEntry& entry) const {
    Images& images = store_.images();
    if (entry.imageFile)
        for (const PluginImage& picture : store_.document().details(entry.id).gallery())
            if (picture.file == *entry.imageFile) {
                const bool trim = picture.source &&
                                  picture.source->starts_with("Automatische lokale AAX-Interface-Aufnahme");
                QImage image = images.image(picture.file, 256, trim);
                if (!image.isNull())
                    return image;
                break;
            }
    return images.image(entry.imageFile, 256, false);
}

std::optional<std::string> AUCaptureBatchReportViewModel::reportText() const {
    const auto& report = store_.captures().auBatchReport();
    if (!report)
        return std::nullopt;
    std::string text = report->summary();
    for (const AUBatchEntry& entry : report->entries)
        text += "\n" + entry.manufacturer + " · " + entry.name + ": " + qel::title(entry.state) + " · " +
                entry.message;
    return text;
}

void AUCaptureBatchReportViewModel::copyReport() {
    const auto text = reportText();
    if (!text)
        return;
    pasteboard_.clear();
    copied_ = pasteboard_.setString(*text);
    notify();
}

} // namespace qel
