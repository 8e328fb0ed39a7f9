#pragma once
// The plug-ins whose capture was put off, with the reason and the time of the attempt, kept in
// "deferred-plugins.json" beside the library document. The list has its own change signal, so a
// view that shows it follows it without reacting to the rest of the store. Lives on the UI
// thread.

#include "PluginCore/Model/Plugin.h"
#include "PluginCore/Scanning/DeferredPlugin.h"

#include <QObject>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace qel {

class Notices;
namespace platform {
class Clock;
}

class DeferredPlugins final : public QObject {
    Q_OBJECT

public:
    // `directory` is the library folder; it must outlive the area.
    DeferredPlugins(const std::filesystem::path& directory, platform::Clock& clock, Notices& notices,
                    QObject* parent = nullptr);

    // Every assignment announces itself, also an unchanged value.
    const std::vector<DeferredPlugin>& deferredPlugins() const { return deferredPlugins_; }
    void setDeferredPlugins(std::vector<DeferredPlugin> value);

    // Puts the plug-in at the end of the list with the reason and now, replacing its entry, and
    // writes the list.
    void rememberDeferred(const Plugin& plugin, const std::string& reason);
    // Drops the plug-ins from the list and writes it; nothing when none of them is on it.
    void resolveDeferred(const std::set<std::string>& pluginIDs);
    // Writes the list; a failure becomes the problem.
    void persistDeferred();

signals:
    void deferredPluginsChanged();

private:
    const std::filesystem::path& directory_;
    platform::Clock& clock_;
    Notices& notices_;
    std::vector<DeferredPlugin> deferredPlugins_;
};

} // namespace qel
