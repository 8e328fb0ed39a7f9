// Pro Tools categories of the AAX plug-ins: from the running Pro Tools' insert menu on the user's
// request, and from Pro Tools' AAX plug-in cache after a scan. Both only ever add categories.

#include "Orrelin/Store/Store.h"
#include "Orrelin/Support/CancellationError.h"
#include "PluginCore/Insert/DAWInsertError.h"
#include "PluginCore/Model/PluginCategory.h"
#include "PluginCore/ProTools/ProToolsHostCategories.h"

#include <QFuture>
#include <QPromise>
#include <QThreadPool>
#include <algorithm>
#include <chrono>
#include <qcoro/qcorofuture.h>
#include <set>
#include <unordered_set>

namespace qel {

namespace {

constexpr int utilityPriority = -1;

// Adds the menu's categories of the AAX plug-ins to the working copy; the number of plug-ins
// changed. Names that are no library category drop out; the order is the categories' own.
int addMenuCategories(Library& library, const InsertController::MenuCategories& answer) {
    std::unordered_set<std::string> aax;
    for (const Plugin& plugin : ProToolsHostCategories::aaxPlugins(library))
        aax.insert(plugin.id);
    int changed = 0;
    for (const auto& [id, names] : answer) {
        if (!aax.contains(id))
            continue;
        auto stored = library.details.find(id);
        PluginDetails details = stored == library.details.end() ? PluginDetails{} : stored->second;
        std::set<std::string> union_(names.begin(), names.end());
        if (details.proToolsCategories)
            union_.insert(details.proToolsCategories->begin(), details.proToolsCategories->end());
        std::vector<std::string> merged;
        for (PluginCategory category : category::allCases)
            if (union_.contains(rawValue(category)))
                merged.push_back(rawValue(category));
        if (merged.empty() || merged == details.proToolsCategories.value_or(std::vector<std::string>{}))
            continue;
        details.proToolsCategories = std::move(merged);
        library.details[id] = std::move(details);
        ++changed;
    }
    return changed;
}

} // namespace

// The store as the cache import sees it.
class Store::HostCategoriesAccess final : public ProToolsHostCategories::StoreAccess {
public:
    explicit HostCategoriesAccess(Store& store) : store_(store) {}
    Library library() const override { return store_.document_->library(); }
    void setLibrary(Library library) override { store_.document_->setLibrary(std::move(library)); }
    bool scanning() const override { return store_.scans_->scanning(); }
    bool maySave() const override { return store_.document_->maySave(); }
    void dropSearchCaches() override { store_.queries_->dropSearchMemo(); }
    bool save() override { return store_.document_->save(); }

private:
    Store& store_;
};

QCoro::Task<int> Store::importProToolsMenuCategories(std::stop_token stop) {
    if (scanBusy() || !document_->maySave())
        throw DAWInsertError::unavailable(
            "Die Bibliothek ist gerade beschäftigt oder kann nicht gespeichert werden.");
    busy_->setImportingProToolsCategories(true);

    QPointer<Store> self(this);
    InsertController::MenuCategories answer;
    try {
        answer = co_await dawInsertion_->readProToolsMenuCategories(document_->library().plugins);
    } catch (...) {
        if (self)
            busy_->setImportingProToolsCategories(false);
        throw;
    }
    if (!self)
        throw CancellationError();
    if (stop.stop_requested()) {
        busy_->setImportingProToolsCategories(false);
        throw CancellationError();
    }

    Library previous = document_->library();
    Library working = document_->library();
    const int changed = addMenuCategories(working, answer);
    if (changed == 0) {
        busy_->setImportingProToolsCategories(false);
        co_return 0;
    }
    queries_->dropSearchMemo();
    document_->setLibrary(std::move(working));
    if (!document_->save()) {
        document_->setLibrary(std::move(previous));
        queries_->dropSearchMemo();
        busy_->setImportingProToolsCategories(false);
        throw DAWInsertError::unavailable("Die Pro-Tools-Kategorien konnten nicht gespeichert werden.");
    }
    busy_->setImportingProToolsCategories(false);
    co_return changed;
}

QCoro::Task<int> Store::applyProToolsHostCategories(std::filesystem::path directory, std::stop_token stop) {
    const auto& listed = document_->library().plugins;
    const auto isAAX = [](const Installation& installation) {
        return installation.format() == PluginFormat::aax;
    };
    if (std::none_of(listed.begin(), listed.end(), [&](const Plugin& plugin) {
            return std::any_of(plugin.installations.begin(), plugin.installations.end(), isAAX);
        }))
        co_return 0;

    // The shared cache folder is read away from the UI thread; without entries (no Pro Tools) the
    // plug-ins are never copied for the look-up.
    auto reading = std::make_shared<QPromise<ProToolsPlugInCache::Map>>();
    QFuture<ProToolsPlugInCache::Map> read = reading->future();
    QThreadPool::globalInstance()->start(
        [reading, directory = std::move(directory)] {
            reading->start();
            reading->addResult(ProToolsPlugInCache::current(directory));
            reading->finish();
        },
        utilityPriority);
    QPointer<Store> self(this);
    ProToolsPlugInCache::Map cache = co_await read;
    if (!self || cache.empty())
        co_return 0;

    std::vector<Plugin> plugins = ProToolsHostCategories::aaxPlugins(document_->library());
    if (plugins.empty())
        co_return 0;
    auto promise = std::make_shared<QPromise<ProToolsHostCategories::Found>>();
    QFuture<ProToolsHostCategories::Found> future = promise->future();
    QThreadPool::globalInstance()->start(
        [promise, plugins = std::move(plugins), cache = std::move(cache)] {
            promise->start();
            promise->addResult(ProToolsHostCategories::lookUp(plugins, cache));
            promise->finish();
        },
        utilityPriority);
    const ProToolsHostCategories::Found found = co_await future;
    if (!self || found.empty())
        co_return 0;

    // A running scan replaces the plug-in list: wait for it, in pauses of the scheduler.
    for (int check = 0; check < ProToolsHostCategories::scanChecks && scans_->scanning(); ++check) {
        co_await scheduler_.sleep(ProToolsHostCategories::scanCheckInterval, stop);
        if (!self)
            co_return 0;
    }
    if (scans_->scanning())
        co_return 0;
    HostCategoriesAccess access(*this);
    co_return ProToolsHostCategories::store(access, found);
}

} // namespace qel
