#include "PluginCore/Capture/AutomaticAUArtworkState.h"

namespace qel {

json::Value AutomaticAUArtworkState::toJson() const {
    json::Value o = json::Value::object();
    json::Value tried = json::Value::object();
    for (const auto& [key, value] : attempts)
        tried.set(key, value);
    o.set("attempts", std::move(tried));
    o.set("paused", paused);
    if (fallbackAttempts) {
        json::Value fallback = json::Value::object();
        for (const auto& [key, date] : *fallbackAttempts)
            fallback.set(key, date.secondsSinceReference);
        o.set("fallbackAttempts", std::move(fallback));
    }
    if (fallbackRevision)
        o.set("fallbackRevision", *fallbackRevision);
    return o;
}

AutomaticAUArtworkState AutomaticAUArtworkState::fromJson(const json::Value& v) {
    if (!v.isObject())
        throw json::JsonError("the automatic capture state must be an object");
    AutomaticAUArtworkState state;
    json::withKey("attempts", [&] {
        for (const auto& [key, value] : v.at("attempts").asObject())
            state.attempts.emplace(key, value.asString());
    });
    state.paused = json::requiredBool(v, "paused");
    if (const auto* fallback = v.find("fallbackAttempts")) {
        json::withKey("fallbackAttempts", [&] {
            std::map<std::string, Date> dates;
            for (const auto& [key, value] : fallback->asObject())
                dates.emplace(key, Date{value.asDouble()});
            state.fallbackAttempts = std::move(dates);
        });
    }
    state.fallbackRevision = json::optionalInt64(v, "fallbackRevision");
    return state;
}

} // namespace qel
