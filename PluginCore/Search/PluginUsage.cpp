/*
 * Updates a plug-in's usage record and converts it to and from JSON. Both note methods move dates
 * through keepLater. The JSON does not say which date form it uses, so a record must be read with
 * the form it was written in.
 */
#include "PluginCore/Search/PluginUsage.h"

#include "PluginCore/Support/Hash.h"

namespace qel {

namespace {

void keepLater(std::optional<Date>& stored, Date at) {
    if (!stored || at >= *stored)
        stored = at;
}

json::Value dateValue(Date date, PluginUsage::DateForm form) {
    if (form == PluginUsage::DateForm::iso8601)
        return json::Value(date.iso8601());
    return json::Value(date.secondsSinceReference);
}

// A missing date gives an empty result in either form.
std::optional<Date> optionalDate(const json::Value& object, std::string_view key,
                                 PluginUsage::DateForm form) {
    if (form == PluginUsage::DateForm::referenceSeconds) {
        auto seconds = json::optionalDouble(object, key);
        if (!seconds)
            return std::nullopt;
        return Date{*seconds};
    }
    auto text = json::optionalString(object, key);
    if (!text)
        return std::nullopt;
    // Whole seconds in UTC only: "2026-03-01T10:00:00Z", nothing finer and no offset.
    auto date = text->size() == 20 && text->back() == 'Z' ? Date::fromISO8601(*text) : std::nullopt;
    // Text that is present but unreadable is an error, so a damaged date is not mistaken for a
    // plug-in that was never used.
    if (!date)
        throw json::JsonError("\"" + std::string(key) + "\": not an ISO 8601 date: \"" + *text + "\"");
    return date;
}

} // namespace

void PluginUsage::noteUsed(Date at) {
    keepLater(lastUsed, at);
}

// Both dates take the same value, so a record changed only through these methods never has
// lastUsed before lastInserted.
void PluginUsage::noteInserted(Date at) {
    keepLater(lastInserted, at);
    noteUsed(at);
    ++insertCount;
}

json::Value PluginUsage::toJson(DateForm form) const {
    json::Value o = json::Value::object();
    if (lastInserted)
        o.set("lastInserted", dateValue(*lastInserted, form));
    if (lastUsed)
        o.set("lastUsed", dateValue(*lastUsed, form));
    o.set("insertCount", insertCount);
    return o;
}

PluginUsage PluginUsage::fromJson(const json::Value& value, DateForm form) {
    PluginUsage usage;
    usage.lastInserted = optionalDate(value, "lastInserted", form);
    usage.lastUsed = optionalDate(value, "lastUsed", form);
    usage.insertCount = json::requiredInt64(value, "insertCount");
    return usage;
}

} // namespace qel

// Covers the three fields operator== compares. An absent date goes in as an empty optional, not as
// zero seconds, which is a real date.
std::size_t std::hash<qel::PluginUsage>::operator()(const qel::PluginUsage& usage) const noexcept {
    std::size_t seed = 0;
    auto seconds = [](const std::optional<qel::Date>& d) {
        return d ? std::optional<double>(d->secondsSinceReference) : std::nullopt;
    };
    qel::hashField(seed, seconds(usage.lastInserted));
    qel::hashField(seed, seconds(usage.lastUsed));
    qel::hashField(seed, usage.insertCount);
    return seed;
}
