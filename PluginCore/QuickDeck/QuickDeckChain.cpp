#include "PluginCore/QuickDeck/QuickDeckChain.h"

#include "PluginCore/Support/Json.h"
#include "PluginCore/Support/Sha256.h"

namespace qel {

std::string QuickDeckChain::bindingBytes() const {
    std::string bytes;
    auto append = [&bytes](const std::string& element) {
        bytes += std::to_string(element.size());
        bytes += ':';
        bytes += element;
    };
    append(name);
    for (const auto& id : pluginIDs)
        append(id);
    return bytes;
}

std::string QuickDeckChain::bindingID() const {
    return "chain:" + sha256Hex(bindingBytes());
}

std::string encodeQuickDeckChains(const std::map<std::string, QuickDeckChain>& chains) {
    json::Value object = json::Value::object();
    for (const auto& [slot, chain] : chains) {
        json::Value entry = json::Value::object();
        entry.set("name", chain.name);
        entry.set("pluginIDs", json::stringArrayValue(chain.pluginIDs));
        object.set(slot, std::move(entry));
    }
    return json::write(object, json::Style::compact);
}

std::optional<std::map<std::string, QuickDeckChain>> decodeQuickDeckChains(std::string_view bytes) {
    try {
        const json::Value value = json::parse(bytes);
        std::map<std::string, QuickDeckChain> chains;
        for (const auto& [slot, entry] : value.asObject()) {
            if (!entry.isObject())
                return std::nullopt;
            const json::Value* name = entry.find("name");
            const json::Value* ids = entry.find("pluginIDs");
            if (!name || !ids || !name->isString() || !ids->isArray())
                return std::nullopt;
            chains[slot] = QuickDeckChain{name->asString(), json::stringArray(*ids)};
        }
        return chains;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace qel
