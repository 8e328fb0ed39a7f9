// Pro Tools' knowledge of the AAX plug-ins: track layouts and DSP variants from its plug-in cache,
// read on a worker thread at most once per plug-in list.

#include "Orrelin/Store/HostData.h"

#include "Orrelin/Store/LibraryDocument.h"
#include "PluginCore/Classification/PluginChannels.h"
#include "PluginCore/ProTools/ProToolsDSP.h"
#include "PluginCore/ProTools/ProToolsHostCategories.h"
#include "PluginCore/ProTools/ProToolsPlugInCache.h"

#include <QFuture>
#include <QPointer>
#include <QPromise>
#include <QThreadPool>
#include <memory>
#include <qcoro/qcorofuture.h>
#include <utility>

namespace qel {

namespace {

// Below the pool's default: nobody waits for the layouts.
constexpr int utilityPriority = -1;

struct CacheData {
    HostData::HostLayouts layouts;
    std::set<std::string> dsp;
};

CacheData readCacheData(const std::vector<Plugin>& plugins, const std::filesystem::path& directory) {
    const ProToolsPlugInCache::Map cache = ProToolsPlugInCache::currentAllTypes(directory);
    CacheData data;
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

HostData::HostData(LibraryDocument& document, Refresh refresh, std::filesystem::path proToolsCacheDirectory,
                   QObject* parent)
    : QObject(parent), document_(document), refresh_(std::move(refresh)),
      proToolsCacheDirectory_(std::move(proToolsCacheDirectory)) {}

void HostData::setInstalledDAWs(std::set<DAWTarget> value) {
    installedDAWs_ = std::move(value);
    emit installedDAWsChanged();
}

void HostData::setHostLayouts(std::optional<HostLayouts> value) {
    hostLayouts_ = std::move(value);
    emit hostLayoutsChanged();
}

void HostData::setHostDSP(std::set<std::string> value) {
    hostDSP_ = std::move(value);
    emit hostDSPChanged();
}

void HostData::refreshHostLayouts() {
    if (refresh_) {
        refresh_(*this);
        return;
    }
    if (task_)
        return;
    TaskHandle task;
    task_ = task;
    readHostLayouts(ProToolsHostCategories::aaxPlugins(document_.library()), task);
}

QCoro::Task<> HostData::readHostLayouts(std::vector<Plugin> plugins, TaskHandle task) {
    const std::filesystem::path directory =
        proToolsCacheDirectory_.empty() ? ProToolsPlugInCache::defaultDirectory() : proToolsCacheDirectory_;
    auto promise = std::make_shared<QPromise<CacheData>>();
    QFuture<CacheData> future = promise->future();
    QThreadPool::globalInstance()->start(
        [promise, plugins = std::move(plugins), directory] {
            promise->start();
            promise->addResult(readCacheData(plugins, directory));
            promise->finish();
        },
        utilityPriority);
    QPointer<HostData> self(this);
    CacheData data = co_await future;
    // A library change since the start cancelled the task: its data belong to the old list.
    if (!self || task.isCancelled())
        co_return;
    task_.reset();
    setHostLayouts(std::move(data.layouts));
    setHostDSP(std::move(data.dsp));
    emit published();
}

void HostData::pluginsChanged() {
    if (hostLayouts_)
        setHostLayouts(std::nullopt);
    if (task_) {
        task_->cancel();
        task_.reset();
    }
}

std::vector<std::string> HostData::trackLayouts(const Plugin& plugin) {
    const auto stored = document_.library().details.find(plugin.id);
    const std::optional<PluginDetails> details =
        stored == document_.library().details.end() ? std::nullopt : std::optional(stored->second);
    std::vector<std::string> host;
    if (!hostLayouts_) {
        refreshHostLayouts();
    } else if (auto entry = hostLayouts_->find(plugin.id); entry != hostLayouts_->end()) {
        host = entry->second;
    }
    return PluginChannels::knownLayouts(plugin, details, host);
}

const std::set<std::string>& HostData::proToolsDSPIDs() {
    if (!hostLayouts_)
        refreshHostLayouts();
    return hostDSP_;
}

bool HostData::supportsDSP(const Plugin& plugin) {
    return ProToolsDSP::supportsDSP(plugin, document_.details(plugin.id), proToolsDSPIDs());
}

} // namespace qel
