// The memoised split of a plug-in list into family cards and single plug-ins.

#include "Orrelin/Store/Store.h"

namespace qel {

const PluginFamily::Split& Store::families(const std::vector<Plugin>& plugins) {
    if (!familyIndex_)
        familyIndex_.emplace(document_->library());
    std::vector<std::string> ids;
    ids.reserve(plugins.size());
    for (const auto& plugin : plugins)
        ids.push_back(plugin.id);
    if (!lastFamilies_ || lastFamilies_->ids != ids)
        lastFamilies_ = FamilyMemo{std::move(ids), familyIndex_->collect(plugins)};
    return lastFamilies_->result;
}

const PluginFamily::Split& Store::families(const std::vector<const Plugin*>& plugins) {
    if (!familyIndex_)
        familyIndex_.emplace(document_->library());
    std::vector<std::string> ids;
    ids.reserve(plugins.size());
    for (const auto* plugin : plugins)
        ids.push_back(plugin->id);
    if (!lastFamilies_ || lastFamilies_->ids != ids)
        lastFamilies_ = FamilyMemo{std::move(ids), familyIndex_->collect(plugins)};
    return lastFamilies_->result;
}

} // namespace qel
