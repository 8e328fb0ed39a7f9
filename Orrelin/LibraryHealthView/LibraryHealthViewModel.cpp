#include "Orrelin/LibraryHealthView/LibraryHealthViewModel.h"

#include "Orrelin/Store/LibraryDocument.h"
#include "Orrelin/Store/Store.h"
#include "Orrelin/StyleKit/Localized.h"
#include "Orrelin/Support/InBackground.h"
#include "Platform/Cancelled.h"
#include "PluginCore/Support/Files.h"

#include <QPointer>
#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotask.h>

namespace qel {

namespace fs = std::filesystem;
using Health = LibraryHealth;

namespace {

const char* const unreachableFolder = "Der gespeicherte Ordner ist gerade nicht erreichbar. Verbinde das "
                                      "Laufwerk oder wähle den Ordner erneut.";
const char* const unreadableFolder = "Der Ableton-Ordner konnte nicht gelesen werden.";

QCoro::Task<>
inspectInBackground(QPointer<LibraryHealthViewModel> model, std::uint64_t generation,
                    std::vector<Plugin> plugins,
                    std::function<std::vector<Health::Finding>(const std::vector<Plugin>&)> inspect,
                    std::function<void(std::uint64_t, std::vector<Health::Finding>)> apply) {
    // The future first, then the wait: temporaries inside a co_await expression are not safe here.
    auto future = inBackground(
        [plugins = std::move(plugins), inspect = std::move(inspect)] { return inspect(plugins); });
    auto findings = co_await future;
    if (model)
        apply(generation, std::move(findings));
}

// Our own cache file, read only within its limit; anything wrong with it means no cache.
std::optional<Health::AbletonCache> readCache(const fs::path& file) {
    try {
        files::ReadLimits limits;
        limits.maxBytes = LibraryHealthViewModel::cacheLimit;
        return Health::AbletonCache::decode(files::readBounded(file, limits));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

struct ScanOutcome {
    std::optional<Health::AbletonRun> run;
    bool cancelled = false;
};

// Hands the run's outcome back on the UI thread, if the model is still there.
QCoro::Task<> awaitScan(QPointer<LibraryHealthViewModel> self, QFuture<ScanOutcome> future,
                        std::function<void(ScanOutcome)> done) {
    ScanOutcome outcome = co_await future;
    if (self)
        done(std::move(outcome));
}

} // namespace

LibraryHealthViewModel::LibraryHealthViewModel(Store& store, QSettings& preferences, Services services,
                                               QObject* parent)
    : QObject(parent), store_(store), preferences_(preferences), services_(std::move(services)) {
    if (!services_.inspect)
        services_.inspect = [](const std::vector<Plugin>& plugins) { return Health::inspect(plugins); };
    if (!services_.scanAbletonFolder)
        services_.scanAbletonFolder = [](const fs::path& folder, const std::vector<Plugin>& installed,
                                         const std::vector<Plugin>& disabled,
                                         const std::optional<Health::AbletonCache>& previous,
                                         std::stop_token stop) {
            return Health::scanAbletonFolder(folder, installed, disabled, previous, stop);
        };
}

LibraryHealthViewModel::~LibraryHealthViewModel() {
    if (stop_)
        stop_->request_stop();
}

void LibraryHealthViewModel::appear() {
    const auto inspectIfChanged = [this] {
        const auto& plugins = store_.document().library().plugins;
        if (!inspected_ || *inspected_ != plugins)
            refreshFindings(plugins);
    };
    if (!appeared_) {
        appeared_ = true;
        connect(&store_.document(), &LibraryDocument::libraryChanged, this, inspectIfChanged);
    }
    inspectIfChanged();
}

void LibraryHealthViewModel::refreshFindings(std::vector<Plugin> plugins) {
    inspected_ = plugins;
    const std::uint64_t generation = ++inspection_;
    checking_ = true;
    emit changed();
    inspectInBackground(this, generation, std::move(plugins), services_.inspect,
                        [this](std::uint64_t run, std::vector<Health::Finding> findings) {
                            // A superseded inspection's findings are not the library's any more.
                            if (run != inspection_)
                                return;
                            findings_ = std::move(findings);
                            if (focus_ && count(*focus_) == 0)
                                focus_.reset();
                            checking_ = false;
                            emit changed();
                        });
}

int LibraryHealthViewModel::count(Kind kind) const {
    return static_cast<int>(std::ranges::count(findings_, kind, &Health::Finding::kind));
}

std::vector<const Health::Finding*> LibraryHealthViewModel::findings(Kind kind) const {
    std::vector<const Health::Finding*> out;
    for (const auto& f : findings_)
        if (f.kind == kind)
            out.push_back(&f);
    return out;
}

std::vector<LibraryHealthViewModel::Kind> LibraryHealthViewModel::shownKinds() const {
    std::vector<Kind> out;
    for (Kind kind : Health::Finding::allCases())
        if (count(kind) > 0 && (!focus_ || *focus_ == kind))
            out.push_back(kind);
    return out;
}

bool LibraryHealthViewModel::libraryIsEmpty() const {
    return store_.document().library().plugins.empty();
}

void LibraryHealthViewModel::pressTile(Kind kind) {
    if (!tileEnabled(kind))
        return;
    const int n = count(kind);
    if (!focus_) {
        if (n > 0)
            focus_ = kind;
    } else if (*focus_ == kind || n == 0) {
        focus_.reset();
    } else {
        focus_ = kind;
    }
    emit changed();
}

bool LibraryHealthViewModel::tileEnabled(Kind kind) const {
    return count(kind) > 0 || focus_ == kind;
}

QString LibraryHealthViewModel::tileNumber(Kind kind) const {
    return checking_ ? QStringLiteral("…") : QString::number(count(kind));
}

LibraryHealthViewModel::Controls LibraryHealthViewModel::controls() const {
    if (stop_)
        return Controls::running;
    return bookmark().isEmpty() ? Controls::choose : Controls::recheck;
}

QByteArray LibraryHealthViewModel::bookmark() const {
    return preferences_.value(QLatin1String(bookmarkKey)).toByteArray();
}

QString LibraryHealthViewModel::lastFolderName() const {
    return preferences_.value(QLatin1String(folderNameKey)).toString();
}

fs::path LibraryHealthViewModel::cacheFile() const {
    return store_.document().directory() / cacheFileName;
}

void LibraryHealthViewModel::start(const fs::path& folder, bool full) {
    if (stop_)
        return;
    const auto& library = store_.document().library();
    std::vector<Plugin> installed = library.plugins;
    std::vector<Plugin> disabled = library.disabledPlugins.value_or(std::vector<Plugin>{});
    const fs::path cache = cacheFile();
    // This desktop has no bookmarks: the folder's own path stands for one.
    if (!folder.empty()) {
        preferences_.setValue(QLatin1String(bookmarkKey), QByteArray::fromStdString(folder.string()));
        preferences_.setValue(QLatin1String(folderNameKey),
                              QString::fromStdString(folder.filename().string()));
    }
    runFolderName_ = QString::fromStdString(folder.filename().string());
    error_.clear();
    stop_.emplace();
    const std::uint64_t run = ++scanRun_;
    emit changed();

    auto scan = services_.scanAbletonFolder;
    std::stop_token token = stop_->get_token();
    auto work = [=]() -> ScanOutcome {
        std::optional<Health::AbletonCache> previous;
        if (!full)
            previous = readCache(cache);
        try {
            auto result = scan(folder, installed, disabled, previous, token);
            // A cancelled run never writes the cache.
            if (token.stop_requested())
                return {std::nullopt, true};
            const std::string bytes = result.cache.encoded();
            if (bytes.size() <= cacheLimit) {
                try {
                    files::writeAtomically(cache, bytes);
                } catch (const std::exception&) {
                    // The next run reads every set again.
                }
            }
            return {std::move(result), false};
        } catch (const platform::Cancelled&) {
            return {std::nullopt, true};
        } catch (const std::exception&) {
            return {std::nullopt, false};
        }
    };
    auto future = inBackground(std::move(work));
    awaitScan(this, std::move(future), [this, run](ScanOutcome outcome) {
        finishScan(run, std::move(outcome.run), outcome.cancelled);
    });
}

void LibraryHealthViewModel::finishScan(std::uint64_t run, std::optional<Health::AbletonRun> result,
                                        bool cancelled) {
    if (run != scanRun_)
        return;
    stop_.reset();
    if (result) {
        usage_ = std::move(result->usage);
        directoryName_ = runFolderName_;
    } else if (!cancelled) {
        error_ = localized(unreadableFolder);
    }
    emit changed();
}

void LibraryHealthViewModel::recheck(bool full) {
    const QByteArray stored = bookmark();
    const fs::path folder = stored.toStdString();
    std::error_code error;
    if (stored.isEmpty() || !fs::exists(folder, error)) {
        error_ = localized(unreachableFolder);
        emit changed();
        return;
    }
    start(folder, full);
}

void LibraryHealthViewModel::cancel() {
    if (!stop_)
        return;
    // The run stops before its next set and reports back; until then only one run exists.
    stop_->request_stop();
}

void LibraryHealthViewModel::chooserFailed(const QString& description) {
    error_ = description;
    emit changed();
}

QString LibraryHealthViewModel::countersLine(const Health::AbletonUsage& usage) {
    return QString::number(usage.scanned) + localized(" Sets geprüft · ") + QString::number(usage.reused) +
           localized(" unverändert · ") + QString::number(usage.failed) + localized(" nicht lesbar");
}

} // namespace qel
