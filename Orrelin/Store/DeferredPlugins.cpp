#include "Orrelin/Store/DeferredPlugins.h"

#include "Orrelin/Store/Notices.h"
#include "Orrelin/Store/StoreFiles.h"
#include "Platform/Clock.h"
#include "PluginCore/Support/Files.h"
#include "PluginCore/Support/Json.h"

#include <utility>

namespace qel {

DeferredPlugins::DeferredPlugins(const std::filesystem::path& directory, platform::Clock& clock,
                                 Notices& notices, QObject* parent)
    : QObject(parent), directory_(directory), clock_(clock), notices_(notices) {}

void DeferredPlugins::setDeferredPlugins(std::vector<DeferredPlugin> value) {
    deferredPlugins_ = std::move(value);
    emit deferredPluginsChanged();
}

void DeferredPlugins::rememberDeferred(const Plugin& plugin, const std::string& reason) {
    auto deferred = deferredPlugins_;
    std::erase_if(deferred, [&](const DeferredPlugin& entry) { return entry.id == plugin.id; });
    deferred.push_back(DeferredPlugin::make(plugin, reason, clock_));
    setDeferredPlugins(std::move(deferred));
    persistDeferred();
}

void DeferredPlugins::resolveDeferred(const std::set<std::string>& pluginIDs) {
    auto deferred = deferredPlugins_;
    const auto removed =
        std::erase_if(deferred, [&](const DeferredPlugin& entry) { return pluginIDs.contains(entry.id); });
    if (removed == 0)
        return;
    setDeferredPlugins(std::move(deferred));
    persistDeferred();
}

void DeferredPlugins::persistDeferred() {
    json::Value list = json::Value::array();
    for (const auto& entry : deferredPlugins_)
        list.push(entry.toJson());
    const auto file = directory_ / "deferred-plugins.json";
    try {
        storefiles::write(file, json::write(list, json::Style::compact));
    } catch (const files::FileError& error) {
        notices_.setProblem(StoreProblem{"Zurückgestellte Plugins konnten nicht gespeichert werden",
                                         storefiles::saveFailure(file, error)});
    }
}

} // namespace qel
