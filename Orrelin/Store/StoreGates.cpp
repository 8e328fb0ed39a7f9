// The busy gate, the insert gate and the plug-ins whose capture was put off.

#include "Orrelin/Store/Store.h"
#include "Orrelin/Store/StoreFiles.h"
#include "PluginCore/Support/Files.h"

#include <algorithm>

namespace qel {

bool Store::scanBusy() const {
    return busy_->placementBusy() || busy_->importingProToolsCategories() || scans_->scanning() ||
           captures_->auBatchRunning() || research_->lookingUp() ||
           captures_->capturingPluginID().has_value();
}

std::optional<std::string> Store::insertBlockedReason() {
    if (busy_->placementBusy())
        return "Plugin-Dateien werden gerade verschoben. Versuche es gleich nochmals.";
    if (busy_->importingProToolsCategories())
        return "Vellumo liest gerade die Pro-Tools-Kategorien. Versuche es gleich nochmals.";
    if (captures_->auBatchRunning() && captures_->auBatchAutomatic()) {
        pauseAUBatchForInsert();
        return std::nullopt;
    }
    if (captures_->auBatchRunning() || captures_->capturingPluginID())
        return "Interface-Aufnahmen laufen. Brich sie unter «Scannen» ab, um jetzt einzusetzen.";
    return std::nullopt;
}

void Store::pauseAUBatchForInsert() {
    captures_->stopBatch();
    notices_->setStatus("Plugin-Bilder im Hintergrund pausiert, weil du ein Plugin einsetzt.");
}

void Store::rememberDeferred(const Plugin& plugin, const std::string& reason) {
    auto deferred = deferredPlugins_;
    std::erase_if(deferred, [&](const DeferredPlugin& entry) { return entry.id == plugin.id; });
    deferred.push_back(DeferredPlugin::make(plugin, reason, clock_));
    setDeferredPlugins(std::move(deferred));
    persistDeferred();
}

void Store::resolveDeferred(const std::set<std::string>& pluginIDs) {
    auto deferred = deferredPlugins_;
    const auto removed =
        std::erase_if(deferred, [&](const DeferredPlugin& entry) { return pluginIDs.contains(entry.id); });
    if (removed == 0)
        return;
    setDeferredPlugins(std::move(deferred));
    persistDeferred();
}

void Store::persistDeferred() {
    json::Value list = json::Value::array();
    for (const auto& entry : deferredPlugins_)
        list.push(entry.toJson());
    const auto file = document_->directory() / "deferred-plugins.json";
    try {
        storefiles::write(file, json::write(list, json::Style::compact));
    } catch (const files::FileError& error) {
        notices_->setProblem(StoreProblem{"Zurückgestellte Plugins konnten nicht gespeichert werden",
                                          storefiles::saveFailure(file, error)});
    }
}

} // namespace qel
