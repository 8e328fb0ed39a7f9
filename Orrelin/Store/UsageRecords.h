#pragma once
// The store's usage records: how often and when each plug-in was inserted or used, read from
// "plugin-usage.json" at start, noted on every insert or use and written shortly after the last
// change, and the install dates the browser's order reads beside them. The records have their
// own change signal. Lives on the UI thread.

#include "Orrelin/Support/TaskHandle.h"
#include "PluginCore/Model/Plugin.h"
#include "PluginCore/Search/PluginUsage.h"
#include "PluginCore/Support/Date.h"

#include <QObject>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <qcoro/qcorotask.h>
#include <string>
#include <utility>
#include <vector>

namespace qel {

class LibraryDocument;
class Scheduler;
namespace platform {
class Clock;
}

class UsageRecords final : public QObject {
    Q_OBJECT

public:
    // Rebuilds the records from the insert log of the folder when the usage file cannot be read.
    using Seed = std::function<std::map<std::string, PluginUsage>(const std::filesystem::path& folder,
                                                                  const std::vector<Plugin>& plugins)>;

    UsageRecords(LibraryDocument& document, platform::Clock& clock, Scheduler& scheduler, Seed seed,
                 QObject* parent = nullptr);

    // Every assignment announces itself, also an unchanged value.
    const std::map<std::string, PluginUsage>& usage() const { return usage_; }
    void setUsage(std::map<std::string, PluginUsage> value);
    // The pending write of the usage file.
    const std::optional<TaskHandle>& usageSaveTask() const { return usageSaveTask_; }
    // The install dates found so far per plug-in id; absent date: none could be found.
    const std::map<std::string, std::optional<Date>>& installDateCache() const { return installDateCache_; }
    void setInstallDateCache(std::map<std::string, std::optional<Date>> value) {
        installDateCache_ = std::move(value);
    }
    // The earliest creation date of the plug-in's bundles, looked up once per process; later calls
    // answer from the cache, also when no date was found.
    std::optional<Date> installDate(const Plugin& plugin);
    // Looks up, off the UI thread, the install dates of the active plug-ins not looked up yet; a
    // date found meanwhile by installDate stays. Returns at once.
    void prewarmInstallDates();
    // The pending look-up of prewarmInstallDates, finished once its dates are in the cache.
    const std::optional<TaskHandle>& installDatesTask() const { return installDatesTask_; }

    // Reads "plugin-usage.json"; rebuilds the records from the insert log when it cannot be read.
    void loadUsage();
    // Counts an insert or a use of each plug-in now and schedules the usage save.
    void noteUse(const std::vector<std::string>& pluginIDs, bool inserted);
    // Writes the usage file 0.4 seconds after the last change; nothing while saving is locked.
    void scheduleUsageSave();

signals:
    void usageChanged();

private:
    QCoro::Task<> saveUsageLater(TaskHandle task);
    QCoro::Task<> prewarm(std::vector<std::pair<std::string, std::vector<std::string>>> requests,
                          TaskHandle task);

    LibraryDocument& document_;
    platform::Clock& clock_;
    Scheduler& scheduler_;
    Seed seed_;
    std::map<std::string, PluginUsage> usage_;
    std::optional<TaskHandle> usageSaveTask_;
    std::map<std::string, std::optional<Date>> installDateCache_;
    std::optional<TaskHandle> installDatesTask_;
};

} // namespace qel
