#pragma once
// What a drag inside the application carries, as plain text: some plug-ins (onto folders,
// categories and Quick Deck slots) or one category (onto plug-in cards). Never stored.

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace qel {

class PluginDragPayload {
public:
    struct Plugins {
        std::vector<std::string> ids;
        bool operator==(const Plugins&) const = default;
    };
    struct Category {
        std::string rawValue;
        bool operator==(const Category&) const = default;
    };

    static constexpr std::string_view pluginsPrefix = "vellumo-plugins:";
    static constexpr std::string_view categoryPrefix = "vellumo-category:";

    static PluginDragPayload ofPlugins(std::vector<std::string> ids) {
        return PluginDragPayload(Plugins{std::move(ids)});
    }
    static PluginDragPayload ofCategory(std::string rawValue) {
        return PluginDragPayload(Category{std::move(rawValue)});
    }

    // The ids, or the category raw value; null for the other case.
    const std::vector<std::string>* plugins() const;
    const std::string* category() const;

    // "vellumo-plugins:" and the ids one per line, or "vellumo-category:" and the raw value.
    std::string text() const;
    // The payload one dropped text encodes: 1 to 5000 ids after cleaning, or exactly one
    // category raw value. Prefixes are case-sensitive and nothing is trimmed.
    static std::optional<PluginDragPayload> fromText(std::string_view text);

    // All ids that the texts of one drop carry, each once in order of first appearance.
    static std::vector<std::string> pluginIDs(const std::vector<std::string>& texts);
    // The first dragged category of one drop.
    static std::optional<std::string> category(const std::vector<std::string>& texts);

    bool operator==(const PluginDragPayload&) const = default;

private:
    explicit PluginDragPayload(std::variant<Plugins, Category> value) : value_(std::move(value)) {}
    std::variant<Plugins, Category> value_;
};

} // namespace qel
