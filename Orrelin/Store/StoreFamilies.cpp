// Manual plug-in groups, switched-off automatic families and the memoised split of a plug-in list
// into family cards and single plug-ins. A plug-in is in at most one manual group.

#include "Orrelin/Store/Store.h"
#include "PluginCore/Support/Text.h"

#include <algorithm>
#include <type_traits>

namespace qel {

namespace {

constexpr std::string_view manualPrefix = "manual:";
constexpr std::size_t maximumGroupName = 120;

void removeMembers(std::vector<PluginGroup>& groups, const std::set<std::string>& members) {
    for (auto& group : groups)
        std::erase_if(group.pluginIDs, [&](const std::string& id) { return members.contains(id); });
    std::erase_if(groups, [](const PluginGroup& group) { return group.pluginIDs.size() < 2; });
}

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

bool Store::saveGroup(const std::optional<std::string>& id, const std::string& name,
                      const std::set<std::string>& members) {
    std::string trimmed = text::trimmed(name);
    if (trimmed.empty() || text::graphemeCount(trimmed) > maximumGroupName || members.size() < 2)
        return false;
    Library changed = library_;
    auto groups = changed.pluginGroups.value_or(std::vector<PluginGroup>{});
    if (id)
        std::erase_if(groups, [&](const PluginGroup& group) { return group.id == *id; });
    removeMembers(groups, members);
    groups.emplace_back(id ? *id : Uuid::random().string(), std::move(trimmed),
                        std::vector<std::string>(members.begin(), members.end()));
    changed.pluginGroups = std::move(groups);
    return commit(std::move(changed), library_);
}

int Store::addToGroup(const std::string& familyID, const std::vector<std::string>& pluginIDs) {
    return addingToGroup(familyID, pluginIDs).value_or(0);
}

std::optional<int> Store::addingToGroup(const std::string& familyID,
                                        const std::vector<std::string>& pluginIDs) {
    if (!text::startsWith(familyID, manualPrefix) || !library_.pluginGroups)
        return 0;
    Library changed = library_;
    auto& groups = *changed.pluginGroups;
    auto target = std::find_if(groups.begin(), groups.end(), [&](const PluginGroup& group) {
        return std::string(manualPrefix) + group.id == familyID;
    });
    if (target == groups.end())
        return 0;
    std::set<std::string> added;
    for (const auto& id : pluginIDs)
        if (std::find(target->pluginIDs.begin(), target->pluginIDs.end(), id) == target->pluginIDs.end())
            added.insert(id);
    if (added.empty())
        return 0;
    for (auto& group : groups)
        if (&group != &*target)
            std::erase_if(group.pluginIDs, [&](const std::string& id) { return added.contains(id); });
    std::set<std::string> members(target->pluginIDs.begin(), target->pluginIDs.end());
    members.insert(added.begin(), added.end());
    target->pluginIDs.assign(members.begin(), members.end());
    std::erase_if(groups, [](const PluginGroup& group) { return group.pluginIDs.size() < 2; });
    if (!commit(std::move(changed), library_))
        return std::nullopt;
    return static_cast<int>(added.size());
}

void Store::dissolveGroup(const PluginFamily& family) {
    Library previous = library_;
    Library changed = library_;
    if (!family.automatic && changed.pluginGroups) {
        std::erase_if(*changed.pluginGroups, [&](const PluginGroup& group) {
            return std::string(manualPrefix) + group.id == family.id;
        });
        setLibrary(changed);
    }
    std::set<std::string> disabled;
    if (changed.disabledAutoGroups)
        disabled.insert(changed.disabledAutoGroups->begin(), changed.disabledAutoGroups->end());
    // An automatic family is switched off by its own id: a product in several entries has no
    // family id of its members' own.
    if (family.automatic)
        disabled.insert(family.id);
    const std::set<std::string> members(family.allMemberIDs.begin(), family.allMemberIDs.end());
    for (const auto& plugin : changed.plugins)
        if (members.contains(plugin.id))
            if (auto automatic = PluginFamily::autoID(plugin))
                disabled.insert(*automatic);
    changed.disabledAutoGroups = std::vector<std::string>(disabled.begin(), disabled.end());
    commit(std::move(changed), std::move(previous));
}

const PluginFamily::Split& Store::families(const std::vector<Plugin>& plugins) {
    if (!familyIndex_)
        familyIndex_.emplace(library_);
    return remembered(lastFamilies_, *familyIndex_, plugins);
}

const PluginFamily::Split& Store::families(const std::vector<const Plugin*>& plugins) {
    if (!familyIndex_)
        familyIndex_.emplace(library_);
    return remembered(lastFamilies_, *familyIndex_, plugins);
}

} // namespace qel
