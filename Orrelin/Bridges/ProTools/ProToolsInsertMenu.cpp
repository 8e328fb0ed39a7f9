#include "Orrelin/Bridges/ProTools/ProToolsInsertBridge.h"
#include "Orrelin/Support/CancellationError.h"
#include "PluginCore/Classification/ChannelVariants.h"
#include "PluginCore/Insert/InsertLog.h"
#include "PluginCore/Research/ManufacturerSources.h"

#include <algorithm>
#include <set>

namespace qel {

using platform::AXValue;
namespace Menu = ProToolsInsertMenu;

namespace {

bool placeholderMaker(const std::string& key) {
    return key.empty() || key == "unbekannt" || key == "unknown";
}

std::string firstCharacters(const std::string& text, std::size_t count) {
    std::size_t i = 0, seen = 0;
    while (i < text.size() && seen < count) {
        const auto c = static_cast<unsigned char>(text[i]);
        i += c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        ++seen;
    }
    return text.substr(0, std::min(i, text.size()));
}

} // namespace

std::optional<platform::Element> ProToolsInsertBridge::activeInsertMenu(Element app) {
    std::vector<Element> candidates;
    for (const auto& child : kids(app, "AXChildren")) {
        for (const auto& item : kids(child, "AXChildren"))
            if (str(item, "AXRole") == "AXMenuItem" && str(item, "AXTitle") == Menu::noInsertTitle) {
                candidates.push_back(child);
                break;
            }
    }
    if (candidates.size() != 1)
        return std::nullopt;
    return candidates.front();
}

Menu::MenuIdentity ProToolsInsertBridge::menuIdentity(Element element) {
    auto values = services_.scene.attributes(element, menuIdentityAttributes());
    if (values && values->size() == 2 && (*values)[0].is<std::string>()) {
        Menu::MenuIdentity identity{*(*values)[0].get<std::string>(), {}};
        if (const auto* title = (*values)[1].get<std::string>())
            identity.title = *title;
        else if (identity.role == "AXMenuItem")
            identity.title = str(element, "AXTitle");
        return identity;
    }
    Menu::MenuIdentity identity{str(element, "AXRole"), {}};
    if (identity.role == "AXMenuItem")
        identity.title = str(element, "AXTitle");
    return identity;
}

ProToolsInsertBridge::MenuNode ProToolsInsertBridge::menuNode(Element element) {
    static const std::vector<std::string> names{"AXRole", "AXTitle", "AXChildren"};
    auto values = services_.scene.attributes(element, names);
    if (values && values->size() == 3 && (*values)[0].is<std::string>()) {
        MenuNode node{*(*values)[0].get<std::string>(), {}, {}};
        if (const auto* title = (*values)[1].get<std::string>())
            node.title = *title;
        if (const auto* list = (*values)[2].get<platform::AXArray>()) {
            bool allElements = true;
            std::vector<Element> children;
            for (const auto& item : *list) {
                if (const auto* e = item.get<Element>())
                    children.push_back(*e);
                else
                    allElements = false;
            }
            if (allElements)
                node.children = std::move(children);
        }
        return node;
    }
    return MenuNode{str(element, "AXRole"), str(element, "AXTitle"), kids(element, "AXChildren")};
}

std::vector<ProToolsInsertBridge::MenuRow> ProToolsInsertBridge::menuRows(Element menu) {
    return Menu::menuRowsOf(
        menu, [this](Element e) { return kids(e, "AXChildren"); },
        [this](Element e) { return menuIdentity(e); });
}

ProToolsInsertBridge::Matches
ProToolsInsertBridge::matchingPluginPaths(Element menu, const Plugin& plugin, const DAWInsertPlan& plan,
                                          const std::vector<DAWInsertVariant>& variants, bool adaptChannel,
                                          bool stopAfterFirst, std::stop_token stop) {
    const auto cache = ProToolsPlugInCache::current(options_.cacheDirectory);
    const auto hostNames = ProToolsPlugInCache::hostNames(plugin, cache);
    std::map<DAWInsertVariant, std::vector<std::string>> candidates;
    std::map<DAWInsertVariant, std::map<std::string, std::string>> nameTables;
    for (const auto variant : variants) {
        auto names = ProToolsMenuIdentity::menuNames(plan, &plugin, variant, adaptChannel);
        std::set<std::string> keys;
        for (const auto& name : names)
            keys.insert(Plugin::normalized(name));
        for (const auto& name : hostNames)
            if (!keys.count(Plugin::normalized(name))) {
                keys.insert(Plugin::normalized(name));
                names.push_back(name);
            }
        auto& table = nameTables[variant];
        for (const auto& name : names)
            table.emplace(Plugin::normalized(name), name);
        candidates[variant] = std::move(names);
    }
    const auto parsed = ChannelVariants::parse(plugin);
    const std::string nearKey =
        Plugin::normalized(firstCharacters(parsed ? parsed->product : plugin.name, 4));
    lastNearMisses_.clear();

    const auto topRows = menuRows(menu);
    lastRoots_.clear();
    for (const auto& row : topRows)
        lastRoots_.push_back(row.title);
    const ProToolsMenuIdentity::InsertBranches branches(lastRoots_);
    const std::string makerKey = ManufacturerSources::canonicalKey(plan.manufacturer);

    std::int64_t count = 0;
    std::map<DAWInsertVariant, std::map<std::string, std::vector<std::vector<std::string>>>> found;
    auto finish = [&] { lastVisited_ = count; };

    std::function<void(Element, const std::vector<std::string>&, int, const std::vector<DAWInsertVariant>&,
                       const std::optional<std::string>&)>
        walk = [&](Element element, const std::vector<std::string>& path, int depth,
                   const std::vector<DAWInsertVariant>& modes, const std::optional<std::string>& maker) {
            ++count;
            if (count >= Menu::nodeBudget || depth >= Menu::depthLimit)
                throw DAWInsertError(DAWInsertError::Kind::ambiguous);
            if (count % Menu::cancellationInterval == 0)
                checkCancelled(stop);
            MenuNode node;
            if (path.size() == 1 && maker) {
                const auto identity = menuIdentity(element);
                if (identity.role == "AXMenuItem" &&
                    ManufacturerSources::canonicalKey(identity.title) != *maker)
                    return;
                node = MenuNode{identity.role, identity.title, kids(element, "AXChildren")};
            } else {
                node = menuNode(element);
            }
            if (node.role != "AXMenuItem") {
                for (const auto& child : node.children)
                    walk(child, path, depth + 1, modes, maker);
                return;
            }
            std::vector<std::string> rowPath = path;
            rowPath.push_back(node.title);
            if (node.children.empty() && !nearKey.empty() &&
                Plugin::normalized(node.title).find(nearKey) != std::string::npos &&
                lastNearMisses_.size() < Menu::nearMissesKept)
                lastNearMisses_.push_back(Menu::joined(rowPath, " > "));
            for (const auto mode : modes) {
                const auto label = ProToolsMenuIdentity::insertProductLabel(node.title, plan, mode);
                auto table = nameTables.find(mode);
                if (!label || table == nameTables.end())
                    continue;
                auto hit = table->second.find(Plugin::normalized(*label));
                if (hit == table->second.end()) {
                    const auto unbranded =
                        ProToolsMenuIdentity::unbrandedName(*label, plan.manufacturer, rowPath);
                    if (unbranded)
                        hit = table->second.find(Plugin::normalized(*unbranded));
                }
                if (hit == table->second.end())
                    continue;
                if (enabled(element) == false) {
                    if (!lastDisabledLeaf_)
                        lastDisabledLeaf_ = Menu::joined(rowPath, " > ");
                    continue;
                }
                found[mode][hit->second].push_back(rowPath);
                return;
            }
            for (const auto& child : node.children)
                walk(child, rowPath, depth + 1, modes, maker);
        };

    Matches results;
    std::set<std::string> seenBranches;
    try {
        for (const auto v : variants) {
            const auto branch = branches.title(plan.snapshot.channel, v);
            if (!branch)
                continue;
            if (!seenBranches.count(*branch)) {
                const bool multi = v == DAWInsertVariant::multiMono;
                std::vector<DAWInsertVariant> family;
                for (const auto other : variants)
                    if ((other == DAWInsertVariant::multiMono) == multi)
                        family.push_back(other);
                std::vector<Element> branchRows;
                for (const auto& row : topRows)
                    if (row.title == *branch)
                        branchRows.push_back(row.element);
                if (!placeholderMaker(makerKey) && !found.count(v)) {
                    count = 0;
                    for (const auto& row : branchRows)
                        walk(row, {}, 0, {v}, makerKey);
                }
                if (!found.count(v)) {
                    count = 0;
                    for (const auto other : family)
                        found.erase(other);
                    for (const auto& row : branchRows)
                        walk(row, {}, 0, family, std::nullopt);
                    seenBranches.insert(*branch);
                }
            }
            auto paths = found.find(v);
            if (paths == found.end())
                continue;
            std::set<std::string> headings;
            for (const auto& h :
                 ProToolsPlugInCache::headings(ProToolsPlugInCache::categoryMask(plugin, cache)))
                headings.insert(h);
            for (const auto& name : candidates[v]) {
                auto entry = paths->second.find(name);
                if (entry == paths->second.end())
                    continue;
                const int owners = ProToolsPlugInCache::productOwnerCount(name, cache);
                std::optional<ProToolsMenuIdentity::HostEvidence> evidence;
                if (headings.size() >= 2)
                    evidence = ProToolsMenuIdentity::HostEvidence{headings, owners == 1};
                else
                    evidence = ProToolsMenuIdentity::uncachedMirrorEvidence(entry->second, name,
                                                                            plugin.manufacturer, owners);
                try {
                    auto path = ProToolsMenuIdentity::uniquePath(entry->second, name, plugin.manufacturer,
                                                                 &plugin, evidence);
                    results.emplace(v, MenuMatch{std::move(path), v, name});
                    break;
                } catch (const DAWInsertError& error) {
                    if (error.kind() == DAWInsertError::Kind::pluginNotFound)
                        continue;
                    results.emplace(v, error);
                    break;
                }
            }
            if (results.count(v) && stopAfterFirst)
                break;
        }
    } catch (...) {
        finish();
        throw;
    }
    finish();
    return results;
}

bool ProToolsInsertBridge::revalidatedVendorRow(const MenuMatch& match, Element menu, const Plugin& plugin,
                                                const DAWInsertPlan& plan) {
    try {
        if (match.path.size() != 3)
            return false;
        const std::string makerKey = ManufacturerSources::canonicalKey(plan.manufacturer);
        if (placeholderMaker(makerKey) || ManufacturerSources::canonicalKey(match.path[1]) != makerKey)
            return false;
        const auto top = menuRows(menu);
        std::vector<std::string> titles;
        for (const auto& row : top)
            titles.push_back(row.title);
        const auto branch =
            ProToolsMenuIdentity::InsertBranches(titles).title(plan.snapshot.channel, match.mode);
        if (!branch || *branch != match.path[0])
            return false;
        const auto branchRow = std::find_if(top.begin(), top.end(),
                                            [&](const MenuRow& row) { return row.title == match.path[0]; });
        if (branchRow == top.end())
            return false;
        std::vector<MenuRow> makers;
        for (const auto& row : menuRows(branchRow->element))
            if (ManufacturerSources::canonicalKey(row.title) == makerKey)
                makers.push_back(row);
        if (makers.size() != 1 || makers.front().title != match.path[1])
            return false;
        std::vector<std::string> labels;
        std::optional<bool> productEnabled;
        for (const auto& row : menuRows(makers.front().element)) {
            const MenuNode node = menuNode(row.element);
            if (node.role != "AXMenuItem" || !node.children.empty())
                return false;
            labels.push_back(node.title);
            if (node.title == match.path[2])
                productEnabled = enabled(row.element) == true;
        }
        if (productEnabled != true)
            return false;
        return ProToolsMenuIdentity::confirmsVendorRow(match.path, match.name, labels, plugin, plan,
                                                       match.mode);
    } catch (...) {
        return false;
    }
}

ProToolsInsertMenu::MenuMatch ProToolsInsertBridge::findPath(Element menu, const Plugin& plugin,
                                                             const DAWInsertPlan& plan,
                                                             const std::vector<DAWInsertVariant>& variants,
                                                             bool adaptChannel, std::stop_token stop) {
    const auto results = matchingPluginPaths(menu, plugin, plan, variants, adaptChannel, true, stop);
    for (const auto v : variants) {
        auto it = results.find(v);
        if (it == results.end())
            continue;
        if (const auto* match = std::get_if<MenuMatch>(&it->second))
            return *match;
        throw std::get<DAWInsertError>(it->second);
    }
    Menu::Diagnosis diagnosis;
    diagnosis.roots = lastRoots_;
    diagnosis.visited = lastVisited_;
    for (const auto v : variants)
        diagnosis.sought.emplace_back(v, ProToolsMenuIdentity::menuNames(plan, &plugin, v, adaptChannel));
    diagnosis.hostNames =
        ProToolsPlugInCache::hostNames(plugin, ProToolsPlugInCache::current(options_.cacheDirectory));
    diagnosis.nearMisses = lastNearMisses_;
    InsertLog::record(InsertOutcome::failed, "Pro Tools Diagnose", plugin.name, DAWTarget::proTools,
                      Menu::diagnosisText(plan, diagnosis));
    throw DAWInsertError(DAWInsertError::Kind::pluginNotFound);
}

} // namespace qel
