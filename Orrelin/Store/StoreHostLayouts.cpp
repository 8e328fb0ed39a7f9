// Pro Tools' knowledge of the AAX plug-ins: track layouts and DSP variants from its plug-in cache,
// read on a worker thread at most once per plug-in list.

#include "Orrelin/Store/Store.h"
#include "PluginCore/Classification/PluginChannels.h"
#include "PluginCore/ProTools/ProToolsDSP.h"
#include "PluginCore/ProTools/ProToolsHostCategories.h"
#include "PluginCore/ProTools/ProToolsPlugInCache.h"

#include <QFuture>
#include <QPromise>
#include <QThreadPool>
#include <qcoro/qcorofuture.h>

namespace qel {

namespace {

// Below the pool's default: nobody waits for the layouts.
constexpr int utilityPriority = -1;

struct HostData {
    Store::HostLayouts layouts;
    std::set<std::string> dsp;
};

HostData readHostData(const std::vector<Plugin>& plugins, const std::filesystem::path& directory) {
    const ProToolsPlugInCache::Map cache = ProToolsPlugInCache::currentAllTypes(directory);
    HostData data;
    for (const Plugin& plugin : plugins) {
        auto layouts = ProToolsPlugInCache::trackLayouts(plugin, cache);
        if (!layouts.empty())
            data.layouts.emplace(plugin.id, std::move(layouts));
        if (ProToolsPlugInCache::supportsDSP(plugin, cache))
            data.dsp.insert(plugin.id);
    }
    return data;
}

} // namespace

void Store::refreshHostLayouts() {
    if (services_.refreshHostLayouts) {
        services_.refreshHostLayouts(*this);
        return;
    }
    if (hostLayoutTask)
        return;
    TaskHandle task;
    hostLayoutTask = task;
    readHostLayouts(ProToolsHostCategories::aaxPlugins(document_->library()), task);
}

QCoro::Task<> Store::readHostLayouts(std::vector<Plugin> plugins, TaskHandle task) {
    const std::filesystem::path directory = services_.proToolsCacheDirectory.empty()
                                                ? ProToolsPlugInCache::defaultDirectory()
                                                : services_.proToolsCacheDirectory;
    auto promise = std::make_shared<QPromise<HostData>>();
    QFuture<HostData> future = promise->future();
    QThreadPool::globalInstance()->start(
        [promise, plugins = std::move(plugins), directory] {
            promise->start();
            promise->addResult(readHostData(plugins, directory));
            promise->finish();
        },
        utilityPriority);
    QPointer<Store> self(this);
    HostData data = co_await future;
    // A library change since the start cancelled the task: its data belong to the old list.
    if (!self || task.isCancelled())
        co_return;
    hostLayoutTask.reset();
    setHostLayouts(std::move(data.layouts));
    setHostDSP(std::move(data.dsp));
    criteriaResults_.clear();
    criteriaPositions_.clear();
    derivedResults.clear();
}

std::vector<std::string> Store::trackLayouts(const Plugin& plugin) {
    const auto stored = document_->library().details.find(plugin.id);
    const std::optional<PluginDetails> details =
        stored == document_->library().details.end() ? std::nullopt : std::optional(stored->second);
    std::vector<std::string> host;
    if (!hostLayouts_) {
        refreshHostLayouts();
    } else if (auto entry = hostLayouts_->find(plugin.id); entry != hostLayouts_->end()) {
        host = entry->second;
    }
    return PluginChannels::knownLayouts(plugin, details, host);
}

const std::set<std::string>& Store::proToolsDSPIDs() {
    if (!hostLayouts_)
        refreshHostLayouts();
    return hostDSP_;
}

bool Store::supportsDSP(const Plugin& plugin) {
    return ProToolsDSP::supportsDSP(plugin, document_->details(plugin.id), proToolsDSPIDs());
}

} // namespace qel
