#include "PluginCore/QuickDeck/QuickDeckHotKey.h"

#include "PluginCore/Support/Json.h"

#include <charconv>

namespace qel {

namespace quick_deck_shortcut {

std::string_view rawValue(QuickDeckShortcut shortcut) {
    switch (shortcut) {
    case QuickDeckShortcut::standard:
        return "standard";
    case QuickDeckShortcut::alternate:
        return "alternate";
    case QuickDeckShortcut::disabled:
        return "disabled";
    }
    return "standard";
}

std::optional<QuickDeckShortcut> fromRaw(std::string_view raw) {
    for (auto shortcut :
         {QuickDeckShortcut::standard, QuickDeckShortcut::alternate, QuickDeckShortcut::disabled})
        if (rawValue(shortcut) == raw)
            return shortcut;
    return std::nullopt;
}

QuickDeckShortcut load(const std::optional<std::string>& stored) {
    if (!stored)
        return QuickDeckShortcut::standard;
    return fromRaw(*stored).value_or(QuickDeckShortcut::standard);
}

} // namespace quick_deck_shortcut

std::string encodeQuickDeckCustomKeys(const std::map<int, QuickDeckHotKey>& keys) {
    json::Value object = json::Value::object();
    for (const auto& [action, key] : keys) {
        json::Value entry = json::Value::object();
        entry.set("code", key.code);
        entry.set("modifiers", key.modifiers);
        entry.set("key", key.key);
        object.set(std::to_string(action), std::move(entry));
    }
    return json::write(object, json::Style::compact);
}

std::optional<std::map<int, QuickDeckHotKey>> decodeQuickDeckCustomKeys(std::string_view bytes) {
    try {
        const json::Value value = json::parse(bytes);
        std::map<int, QuickDeckHotKey> keys;
        for (const auto& [name, entry] : value.asObject()) {
            int action = 0;
            const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), action);
            if (error != std::errc() || end != name.data() + name.size())
                return std::nullopt;
            QuickDeckHotKey key;
            key.code = entry.at("code").asUInt32();
            key.modifiers = entry.at("modifiers").asUInt32();
            key.key = entry.at("key").asString();
            keys[action] = std::move(key);
        }
        return keys;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace qel
