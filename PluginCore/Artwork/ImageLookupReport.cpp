#include "PluginCore/Artwork/ImageLookupReport.h"

namespace qel {

ImageLookupReport ImageLookupReport::started(Date now, std::int64_t total, bool automatic) {
    ImageLookupReport report;
    report.startedAt = now;
    report.reportVersion = 1;
    report.total = total;
    report.automatic = automatic;
    return report;
}

json::Value ImageLookupReport::entry(const std::string& id, const std::string& name,
                                     const std::string& manufacturer, const std::string& state,
                                     const std::string& message) {
    json::Value o = json::Value::object();
    o.set("id", id);
    o.set("name", name);
    o.set("manufacturer", manufacturer);
    o.set("state", state);
    o.set("message", message);
    return o;
}

std::string ImageLookupReport::summary() const {
    auto count = [&](const char* state) {
        std::int64_t n = 0;
        for (const json::Value& e : entries)
            if (e.isObject() && e.contains("state") && e.at("state").isString() &&
                e.at("state").asString() == state)
                ++n;
        return std::to_string(n);
    };
    return count(saved) + " Bilder gespeichert · " + count(review) + " zur Prüfung · " + count(noSource) +
           " ohne Herstellerquelle · " + count(noMatch) + " ohne Treffer · " + count(failed) + " Fehler";
}

json::Value ImageLookupReport::toJson() const {
    json::Value o = json::Value::object();
    o.set("startedAt", startedAt.secondsSinceReference);
    if (completedAt)
        o.set("completedAt", completedAt->secondsSinceReference);
    if (cancelled)
        o.set("cancelled", *cancelled);
    if (parentBatchStartedAt)
        o.set("parentBatchStartedAt", parentBatchStartedAt->secondsSinceReference);
    if (reportVersion)
        o.set("reportVersion", *reportVersion);
    o.set("automatic", automatic);
    o.set("total", total);
    o.set("entries", entries);
    return o;
}

ImageLookupReport ImageLookupReport::fromJson(const json::Value& v) {
    if (!v.isObject())
        throw json::JsonError("an image lookup report must be an object");
    ImageLookupReport report;
    report.startedAt = Date{json::requiredDouble(v, "startedAt")};
    if (auto completed = json::optionalDouble(v, "completedAt"))
        report.completedAt = Date{*completed};
    report.cancelled = json::optionalBool(v, "cancelled");
    if (auto parent = json::optionalDouble(v, "parentBatchStartedAt"))
        report.parentBatchStartedAt = Date{*parent};
    report.reportVersion = json::optionalInt64(v, "reportVersion");
    report.automatic = json::requiredBool(v, "automatic");
    report.total = json::requiredInt64(v, "total");
    report.entries = json::withKey("entries", [&] { return v.at("entries").asArray(); });
    return report;
}

} // namespace qel
