#include "PluginCore/Scanning/DeferredPlugin.h"

#include <chrono>

namespace qel {

DeferredPlugin DeferredPlugin::make(const Plugin& plugin, std::string reason, const platform::Clock& clock) {
    const auto since1970 = std::chrono::duration<double>(clock.wallNow().time_since_epoch()).count();
    return DeferredPlugin{plugin.id, plugin.name, plugin.manufacturer, std::move(reason),
                          Date::fromSecondsSince1970(since1970)};
}

json::Value DeferredPlugin::toJson() const {
    json::Value o = json::Value::object();
    o.set("id", id);
    o.set("name", name);
    o.set("manufacturer", manufacturer);
    o.set("reason", reason);
    o.set("attemptedAt", attemptedAt.secondsSinceReference);
    return o;
}

DeferredPlugin DeferredPlugin::fromJson(const json::Value& v) {
    if (!v.isObject())
        throw json::JsonError("a deferred plug-in must be an object");
    DeferredPlugin d;
    d.id = json::requiredString(v, "id");
    d.name = json::requiredString(v, "name");
    d.manufacturer = json::requiredString(v, "manufacturer");
    d.reason = json::requiredString(v, "reason");
    d.attemptedAt = Date::fromSecondsSinceReference(json::requiredDouble(v, "attemptedAt"));
    return d;
}

} // namespace qel
