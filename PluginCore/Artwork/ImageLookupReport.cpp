#include "PluginCore/Artwork/ImageLookupReport.h"

namespace qel {

json::Value ImageLookupReport::toJson() const {
    json::Value o = json::Value::object();
    o.set("startedAt", startedAt.secondsSinceReference);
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
    if (auto parent = json::optionalDouble(v, "parentBatchStartedAt"))
        report.parentBatchStartedAt = Date{*parent};
    report.reportVersion = json::optionalInt64(v, "reportVersion");
    report.automatic = json::requiredBool(v, "automatic");
    report.total = json::requiredInt64(v, "total");
    report.entries = json::withKey("entries", [&] { return v.at("entries").asArray(); });
    return report;
}

} // namespace qel
