#include "Orrelin/CleanupView/UnusedPluginFilesViewModel.h"

#include "Orrelin/Store/LibraryDocument.h"
#include "Orrelin/Store/Store.h"
#include "Orrelin/Support/InBackground.h"

#include <QPointer>
#include <QSettings>
#include <QStringList>
#include <algorithm>
#include <qcoro/qcorofuture.h>
#include <stdexcept>

namespace qel {

namespace fs = std::filesystem;

namespace {

struct MoveOutcome {
    int moved = 0;
    std::vector<std::string> failures;
};

} // namespace

UnusedPluginFilesViewModel::UnusedPluginFilesViewModel(Store& store, QSettings& preferences,
                                                       UnusedPluginFilesServices services, QObject* parent)
    : QObject(parent), store_(store), preferences_(preferences), services_(std::move(services)) {
    keepVSTFiles_ = preferences_.value(QString::fromUtf8(keepVSTFilesKey), false).toBool();
    if (!services_.roots)
        services_.roots = [] { return PluginScanner::defaultRoots(); };
}

void UnusedPluginFilesViewModel::setKeepVSTFiles(bool keep) {
    keepVSTFiles_ = keep;
    preferences_.setValue(QString::fromUtf8(keepVSTFilesKey), keep);
    std::set<fs::path> kept;
    for (const auto& file : files())
        if (selected_.contains(file.url))
            kept.insert(file.url);
    selected_ = std::move(kept);
    announce();
}

void UnusedPluginFilesViewModel::setSelected(std::set<fs::path> urls) {
    selected_ = std::move(urls);
    announce();
}

void UnusedPluginFilesViewModel::setConfirming(bool confirming) {
    confirming_ = confirming;
    announce();
}

std::vector<UnusedPluginFile> UnusedPluginFilesViewModel::files() const {
    if (!review_)
        return {};
    std::vector<UnusedPluginFile> shown;
    for (const auto& file : review_->files)
        if (!keepVSTFiles_ || (file.format != PluginFormat::vst && file.format != PluginFormat::vst3))
            shown.push_back(file);
    return shown;
}

QString UnusedPluginFilesViewModel::dawLine() const {
    if (hosts_.empty())
        return QString::fromUtf8("Es wurde keine bekannte DAW gefunden.");
    QStringList titles;
    for (const DAWTarget target : allDAWTargets)
        if (hosts_.contains(target))
            titles << QString::fromStdString(daw::title(target));
    return QString::fromUtf8("Erkannte DAWs: ") + titles.join(QStringLiteral(", "));
}

QString UnusedPluginFilesViewModel::wrapperLine() const {
    if (!review_ || review_->wrappers.empty())
        return {};
    QStringList names;
    for (const auto& name : review_->wrappers)
        names << QString::fromStdString(name);
    return QString::fromUtf8("VST und VST3 werden geschützt. Erkannte Wrapper · ") +
           names.join(QStringLiteral(", "));
}

QString UnusedPluginFilesViewModel::incompleteLine() const {
    if (!review_ || !review_->incomplete)
        return {};
    return QString::fromUtf8("Einige Plugin-Ordner waren nicht lesbar. VST und VST3 bleiben geschützt.");
}

QString UnusedPluginFilesViewModel::confirmTitle() const {
    return QString::number(selected_.size()) + QString::fromUtf8(" in den Papierkorb");
}

bool UnusedPluginFilesViewModel::canTrash() const {
    return !selected_.empty() && !busy_ && !store_.scanBusy();
}

QCoro::Task<> UnusedPluginFilesViewModel::reload() {
    QPointer<UnusedPluginFilesViewModel> self(this);
    hosts_ = services_.detectDAWs ? services_.detectDAWs() : std::set<DAWTarget>{};
    announce();
    auto plugins = store_.document().library().plugins;
    auto work = [plugins = std::move(plugins), hosts = hosts_, roots = services_.roots(),
                 applications = services_.applications ? services_.applications() : std::vector<fs::path>{},
                 waves = services_.wavesDirectory, scan = services_.scan] {
        const UnusedPluginFiles::Scan walk =
            scan ? scan : [](const std::vector<fs::path>&) { return ScanReport{}; };
        return UnusedPluginFiles::review(plugins, hosts, roots, applications, waves, walk);
    };
    auto reviewing = inBackground(std::move(work), background::userInitiated);
    auto result = co_await std::move(reviewing);
    if (!self)
        co_return;
    review_ = std::move(result);
    std::set<fs::path> kept;
    for (const auto& file : files())
        if (selected_.contains(file.url))
            kept.insert(file.url);
    selected_ = std::move(kept);
    announce();
}

QCoro::Task<> UnusedPluginFilesViewModel::trashSelection() {
    if (busy_ || store_.scanBusy())
        co_return;
    QPointer<UnusedPluginFilesViewModel> self(this);
    busy_ = true;
    confirming_ = false;
    announce();
    const std::set<fs::path> request = selected_;
    co_await reload();
    if (!self)
        co_return;

    std::vector<UnusedPluginFile> chosen;
    for (const auto& file : files())
        if (request.contains(file.url))
            chosen.push_back(file);
    auto moving = [chosen, roots = services_.roots(), trash = services_.moveToTrash] {
        MoveOutcome outcome;
        for (const auto& file : chosen) {
            const std::string name = file.url.filename().string();
            if (!UnusedPluginFiles::validated(file.url, file.format, roots)) {
                outcome.failures.push_back(name);
                continue;
            }
            try {
                if (!trash)
                    throw std::runtime_error("Der Papierkorb ist nicht verfügbar.");
                trash(file.url);
                ++outcome.moved;
            } catch (const std::exception& error) {
                outcome.failures.push_back(name + " (" + error.what() + ")");
            }
        }
        return outcome;
    };
    auto trashing = inBackground(std::move(moving), background::userInitiated);
    const MoveOutcome outcome = co_await std::move(trashing);
    if (!self)
        co_return;

    selected_.clear();
    message_ = QString::number(outcome.moved) + QString::fromUtf8(" in den Papierkorb verschoben.");
    if (chosen.size() < request.size())
        message_ += QLatin1Char(' ') + QString::number(request.size() - chosen.size()) +
                    QString::fromUtf8(" Dateien waren bei der erneuten Prüfung nicht mehr verfügbar.");
    if (!outcome.failures.empty()) {
        QStringList failures;
        for (const auto& failure : outcome.failures)
            failures << QString::fromStdString(failure);
        message_ += QString::fromUtf8(" Fehlgeschlagen: ") + failures.join(QStringLiteral(", "));
    }
    announce();
    if (outcome.moved > 0) {
        auto scanning = store_.scan(services_.roots(), 20);
        co_await std::move(scanning);
        if (!self)
            co_return;
    }
    co_await reload();
    if (!self)
        co_return;
    busy_ = false;
    announce();
}

} // namespace qel
