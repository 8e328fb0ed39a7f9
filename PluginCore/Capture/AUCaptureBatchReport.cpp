#include "PluginCore/Capture/AUCaptureBatchReport.h"

namespace qel {

json::Value AUCaptureBatchReport::toJson() const {
    json::Value o = json::Value::object();
    o.set("startedAt", startedAt.secondsSinceReference);
    if (completedAt)
        o.set("completedAt", completedAt->secondsSinceReference);
    if (mode)
        o.set("mode", rawValue(*mode));
    o.set("total", total);
    o.set("entries", entries);
    return o;
}

std::size_t AUCaptureBatchReport::count(std::string_view state) const {
    std::size_t n = 0;
    for (const json::Value& entry : entries)
        if (entry.isObject())
            if (const json::Value* value = entry.find("state");
                value && value->isString() && value->asString() == state)
                ++n;
    return n;
}

AUCaptureBatchReport AUCaptureBatchReport::fromJson(const json::Value& v) {
    if (!v.isObject())
        throw json::JsonError("a capture report must be an object");
    AUCaptureBatchReport report;
    report.startedAt = Date{json::requiredDouble(v, "startedAt")};
    if (auto completed = json::optionalDouble(v, "completedAt"))
        report.completedAt = Date{*completed};
    if (auto mode = json::optionalString(v, "mode")) {
        report.mode = scanModeFromRaw(*mode);
        if (!report.mode)
            throw json::JsonError("\"mode\": unknown scan mode \"" + *mode + "\"");
    }
    report.total = json::requiredInt64(v, "total");
    report.entries = json::withKey("entries", [&] { return v.at("entries").asArray(); });
    return report;
}

} // namespace qel
