#include "PluginCore/Model/SavedPluginSearch.h"

#include "PluginCore/Support/Text.h"

#include <algorithm>

namespace qel {

namespace {

bool isReaper(const std::optional<PluginFormat>& f) {
    return f == PluginFormat::reaper;
}

bool namesReaper(const PluginSearchCriteria& c) {
    if (isReaper(c.format) || isReaper(c.sidebarFormat))
        return true;
    return c.compatibleFormats && std::find(c.compatibleFormats->begin(), c.compatibleFormats->end(),
                                            PluginFormat::reaper) != c.compatibleFormats->end();
}

PluginSearchCriteria withReaperAsVST(PluginSearchCriteria c) {
    if (isReaper(c.format))
        c.format = PluginFormat::vst;
    if (isReaper(c.sidebarFormat))
        c.sidebarFormat = PluginFormat::vst;
    if (c.compatibleFormats) {
        auto& formats = *c.compatibleFormats;
        std::erase(formats, PluginFormat::reaper);
        // The copy is made only for criteria that name REAPER somewhere, and there REAPER stands for VST.
        if (std::find(formats.begin(), formats.end(), PluginFormat::vst) == formats.end())
            formats.push_back(PluginFormat::vst);
    }
    return c;
}

} // namespace

bool SavedPluginSearch::isValid() const {
    return !id.empty() && !text::trimmed(name).empty() && text::graphemeCount(name) <= maximumName &&
           criteria.isValid();
}

json::Value SavedPluginSearch::toJson() const {
    json::Value o = json::Value::object();
    o.set("id", id);
    o.set("name", name);
    if (namesReaper(criteria)) {
        o.set("hostCriteria", criteria.toJson());
        o.set("criteria", withReaperAsVST(criteria).toJson());
    } else {
        o.set("criteria", criteria.toJson());
    }
    return o;
}

SavedPluginSearch SavedPluginSearch::fromJson(const json::Value& v) {
    SavedPluginSearch s;
    s.id = json::requiredString(v, "id");
    s.name = json::requiredString(v, "name");
    const char* key = v.find("hostCriteria") ? "hostCriteria" : "criteria";
    try {
        s.criteria = PluginSearchCriteria::fromJson(v.at(key));
    } catch (const json::JsonError& e) {
        throw json::JsonError("\"" + std::string(key) + "\": " + e.what());
    }
    return s;
}

} // namespace qel
