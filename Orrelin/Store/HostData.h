#pragma once
// What the store knows of the installed DAWs: which of them are installed, and Pro Tools' own
// knowledge of the AAX plug-ins (their track layouts and DSP variants), read from its plug-in
// cache on a worker thread at most once per plug-in list. Each published value has its own change
// signal. Lives on the UI thread.

#include "Orrelin/Support/TaskHandle.h"
#include "PluginCore/Model/DAWTarget.h"
#include "PluginCore/Model/Plugin.h"

#include <QObject>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <qcoro/qcorotask.h>
#include <set>
#include <string>
#include <vector>

namespace qel {

class LibraryDocument;

class HostData final : public QObject {
    Q_OBJECT

public:
    using HostLayouts = std::map<std::string, std::vector<std::string>>;
    // Takes the place of the reading of the plug-in cache when set (the tests and the companion).
    using Refresh = std::function<void(HostData& hosts)>;

    HostData(LibraryDocument& document, Refresh refresh, std::filesystem::path proToolsCacheDirectory,
             QObject* parent = nullptr);

    // Published; every assignment announces itself, also an unchanged value.
    const std::set<DAWTarget>& installedDAWs() const { return installedDAWs_; }
    void setInstalledDAWs(std::set<DAWTarget> value);
    const std::optional<HostLayouts>& hostLayouts() const { return hostLayouts_; }
    void setHostLayouts(std::optional<HostLayouts> value);
    // The plug-in ids with Pro Tools DSP variants as last published; starts a refresh while the
    // host data are absent.
    const std::set<std::string>& proToolsDSPIDs();
    void setHostDSP(std::set<std::string> value);

    // Starts one reading of the plug-in cache unless one is under way.
    void refreshHostLayouts();
    // The reading under way, if any.
    const std::optional<TaskHandle>& refreshTask() const { return task_; }
    // The plug-in's known track-layout names; Pro Tools' own come in once the refresh has
    // published (a first call starts it).
    std::vector<std::string> trackLayouts(const Plugin& plugin);
    // The details' manual setting, else whether Pro Tools lists the AAX plug-in with DSP.
    bool supportsDSP(const Plugin& plugin);
    // The plug-in list changed: what was read belongs to the old list, and a reading under way
    // must not publish, even the first one.
    void pluginsChanged();

signals:
    void installedDAWsChanged();
    void hostLayoutsChanged();
    void hostDSPChanged();
    // A reading of the plug-in cache has published both values.
    void published();

private:
    QCoro::Task<> readHostLayouts(std::vector<Plugin> plugins, TaskHandle task);

    LibraryDocument& document_;
    Refresh refresh_;
    std::filesystem::path proToolsCacheDirectory_;
    std::set<DAWTarget> installedDAWs_;
    std::optional<HostLayouts> hostLayouts_;
    std::set<std::string> hostDSP_;
    std::optional<TaskHandle> task_;
};

} // namespace qel
