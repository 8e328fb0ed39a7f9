// The memoised split of a plug-in list into family cards and single plug-ins.

#include "Orrelin/Store/Store.h"

#include <algorithm>
#include <type_traits>

namespace qel {

namespace {

// The split of the list, from the memo when the list has the remembered ids in their order. The
// list is compared in place: the redraws ask again and again for the same list, and a new list of
// thousands of ids per question cost more than the answer.
template <typename Item>
const PluginFamily::Split& remembered(std::optional<Store::FamilyMemo>& memo, const PluginFamilyIndex& index,
                                      const std::vector<Item>& plugins) {
    const auto idOf = [](const Item& item) -> const std::string& {
        if constexpr (std::is_pointer_v<Item>)
            return item->id;
        else
            return item.id;
    };
    if (memo && std::equal(memo->ids.begin(), memo->ids.end(), plugins.begin(), plugins.end(),
                           [&](const std::string& id, const Item& item) { return id == idOf(item); }))
        return memo->result;
    std::vector<std::string> ids;
    ids.reserve(plugins.size());
    for (const auto& plugin : plugins)
        ids.push_back(idOf(plugin));
    memo = Store::FamilyMemo{std::move(ids), index.collect(plugins)};
    return memo->result;
}

} // namespace

const PluginFamily::Split& Store::families(const std::vector<Plugin>& plugins) {
    if (!familyIndex_)
        familyIndex_.emplace(document_->library());
    return remembered(lastFamilies_, *familyIndex_, plugins);
}

const PluginFamily::Split& Store::families(const std::vector<const Plugin*>& plugins) {
    if (!familyIndex_)
        familyIndex_.emplace(document_->library());
    return remembered(lastFamilies_, *familyIndex_, plugins);
}

} // namespace qel
