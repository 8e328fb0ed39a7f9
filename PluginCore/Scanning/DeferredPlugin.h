#pragma once
// A plug-in whose interface capture was put off, to be caught up later. The store keeps the list
// in "deferred-plugins.json", at most one record per plug-in id.

#include "Platform/Clock.h"
#include "PluginCore/Model/Plugin.h"
#include "PluginCore/Support/Date.h"
#include "PluginCore/Support/Json.h"

#include <string>

namespace qel {

struct DeferredPlugin {
    std::string id;
    std::string name;
    std::string manufacturer;
    std::string reason; // a German sentence of the capture batch
    Date attemptedAt;

    // The plug-in's id, name and maker as they are now, attempted at the clock's present time.
    static DeferredPlugin make(const Plugin& plugin, std::string reason, const platform::Clock& clock);

    // Every key is written and required; "attemptedAt" is seconds since 2001.
    json::Value toJson() const;
    static DeferredPlugin fromJson(const json::Value& value);

    bool operator==(const DeferredPlugin&) const = default;
};

} // namespace qel
