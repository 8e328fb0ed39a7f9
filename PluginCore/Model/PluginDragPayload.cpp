#include "PluginCore/Model/PluginDragPayload.h"

#include "PluginCore/Model/PluginCategory.h"
#include "PluginCore/Model/PluginFolder.h"

namespace qel {

const std::vector<std::string>* PluginDragPayload::plugins() const {
    if (auto p = std::get_if<Plugins>(&value_))
        return &p->ids;
    return nullptr;
}

const std::string* PluginDragPayload::category() const {
    if (auto c = std::get_if<Category>(&value_))
        return &c->rawValue;
    return nullptr;
}

std::string PluginDragPayload::text() const {
    if (auto c = category())
        return std::string(categoryPrefix) + *c;
    std::string out(pluginsPrefix);
    const auto& ids = *plugins();
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (i > 0)
            out.push_back('\n');
        out += ids[i];
    }
    return out;
}

std::optional<PluginDragPayload> PluginDragPayload::fromText(std::string_view text) {
    if (text.starts_with(pluginsPrefix)) {
        std::string_view rest = text.substr(pluginsPrefix.size());
        std::vector<std::string> pieces;
        for (std::size_t start = 0;;) {
            std::size_t end = rest.find('\n', start);
            std::size_t length = end == std::string_view::npos ? std::string_view::npos : end - start;
            pieces.emplace_back(rest.substr(start, length));
            if (end == std::string_view::npos)
                break;
            start = end + 1;
        }
        std::vector<std::string> ids = PluginFolder::unique(pieces);
        if (ids.empty() || ids.size() > PluginFolder::maximumPlugins)
            return std::nullopt;
        return ofPlugins(std::move(ids));
    }
    if (text.starts_with(categoryPrefix)) {
        std::string_view rest = text.substr(categoryPrefix.size());
        if (!pluginCategoryFromRaw(rest))
            return std::nullopt;
        return ofCategory(std::string(rest));
    }
    return std::nullopt;
}

std::vector<std::string> PluginDragPayload::pluginIDs(const std::vector<std::string>& texts) {
    std::vector<std::string> all;
    for (const auto& t : texts)
        if (auto payload = fromText(t))
            if (auto ids = payload->plugins())
                all.insert(all.end(), ids->begin(), ids->end());
    return PluginFolder::unique(all);
}

std::optional<std::string> PluginDragPayload::category(const std::vector<std::string>& texts) {
    for (const auto& t : texts)
        if (auto payload = fromText(t))
            if (auto c = payload->category())
                return *c;
    return std::nullopt;
}

} // namespace qel
