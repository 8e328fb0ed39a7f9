#include "PluginCore/Scanning/ScanOptions.h"

namespace qel {

json::Value ScanOptions::toJson() const {
    json::Value o = json::Value::object();
    o.set("mode", rawValue(mode));
    o.set("licenseInteraction", rawValue(licenseInteraction));
    o.set("replaceWebArtwork", replaceWebArtwork);
    o.set("deferredOnly", deferredOnly);
    if (pluginIDs)
        o.set("pluginIDs", json::stringArrayValue(*pluginIDs));
    if (compatibleDAWsOnly)
        o.set("compatibleDAWsOnly", *compatibleDAWsOnly);
    if (retakeExistingArtwork)
        o.set("retakeExistingArtwork", *retakeExistingArtwork);
    return o;
}

ScanOptions ScanOptions::fromJson(const json::Value& v) {
    if (!v.isObject())
        throw json::JsonError("scan options must be an object");
    ScanOptions options;
    std::string mode = json::requiredString(v, "mode");
    auto parsedMode = scanModeFromRaw(mode);
    if (!parsedMode)
        throw json::JsonError("\"mode\": unknown scan mode " + mode);
    options.mode = *parsedMode;
    std::string interaction = json::requiredString(v, "licenseInteraction");
    auto parsedInteraction = licenseInteractionFromRaw(interaction);
    if (!parsedInteraction)
        throw json::JsonError("\"licenseInteraction\": unknown value " + interaction);
    options.licenseInteraction = *parsedInteraction;
    options.replaceWebArtwork = json::requiredBool(v, "replaceWebArtwork");
    options.deferredOnly = json::requiredBool(v, "deferredOnly");
    options.pluginIDs = json::optionalStringArray(v, "pluginIDs");
    options.compatibleDAWsOnly = json::optionalBool(v, "compatibleDAWsOnly");
    options.retakeExistingArtwork = json::optionalBool(v, "retakeExistingArtwork");
    return options;
}

} // namespace qel
