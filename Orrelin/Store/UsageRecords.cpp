#include "Orrelin/Store/UsageRecords.h"

#include "Orrelin/Store/LibraryDocument.h"
#include "Orrelin/Store/StoreFiles.h"
#include "Orrelin/Support/Scheduler.h"
#include "Platform/Clock.h"
#include "PluginCore/Support/Files.h"
#include "PluginCore/Support/Json.h"

#include <QPointer>
#include <chrono>
#include <utility>

namespace qel {

namespace {

constexpr const char* usageFileName = "plugin-usage.json";
constexpr auto usageSaveDelay = std::chrono::milliseconds(400);

} // namespace

UsageRecords::UsageRecords(LibraryDocument& document, platform::Clock& clock, Scheduler& scheduler, Seed seed,
                           QObject* parent)
    : QObject(parent), document_(document), clock_(clock), scheduler_(scheduler), seed_(std::move(seed)) {}

void UsageRecords::setUsage(std::map<std::string, PluginUsage> value) {
    usage_ = std::move(value);
    emit usageChanged();
}

void UsageRecords::loadUsage() {
    std::string text;
    try {
        text = files::readWhole(document_.directory() / usageFileName);
    } catch (const files::FileError&) {
        auto seeded = seed_ ? seed_(document_.directory(), document_.library().plugins)
                            : std::map<std::string, PluginUsage>{};
        if (seeded.empty())
            return;
        setUsage(std::move(seeded));
        scheduleUsageSave();
        return;
    }
    std::map<std::string, PluginUsage> records;
    try {
        const json::Value table = json::parse(text);
        for (const auto& [id, record] : table.asObject())
            records.emplace(id, PluginUsage::fromJson(record, PluginUsage::DateForm::iso8601));
    } catch (const json::JsonError&) {
        records.clear();
    }
    setUsage(std::move(records));
}

void UsageRecords::noteUse(const std::vector<std::string>& pluginIDs, bool inserted) {
    if (pluginIDs.empty())
        return;
    const auto since1970 = std::chrono::duration<double>(clock_.wallNow().time_since_epoch()).count();
    const Date now = Date::fromSecondsSince1970(since1970);
    auto records = usage_;
    for (const auto& id : pluginIDs) {
        auto& record = records[id];
        if (inserted)
            record.noteInserted(now);
        else
            record.noteUsed(now);
    }
    setUsage(std::move(records));
    scheduleUsageSave();
}

void UsageRecords::scheduleUsageSave() {
    if (!document_.maySave())
        return;
    if (usageSaveTask_)
        usageSaveTask_->cancel();
    TaskHandle task;
    usageSaveTask_ = task;
    saveUsageLater(task);
}

QCoro::Task<> UsageRecords::saveUsageLater(TaskHandle task) {
    QPointer<UsageRecords> self(this);
    const bool elapsed = co_await scheduler_.sleep(usageSaveDelay, task.token());
    if (!elapsed || !self || task.isCancelled())
        co_return;
    json::Value table = json::Value::object();
    for (const auto& [id, record] : usage_)
        table.set(id, record.toJson(PluginUsage::DateForm::iso8601));
    try {
        storefiles::write(document_.directory() / usageFileName, json::write(table, json::Style::compact));
    } catch (const files::FileError&) {
        // The records stay in memory; the next change writes them again.
    }
    if (usageSaveTask_ == task)
        usageSaveTask_.reset();
}

} // namespace qel
