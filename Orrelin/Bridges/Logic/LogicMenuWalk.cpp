// Logic's plug-in menu: finding the open one, walking it to the one row that inserts the plug-in in
// the wanted channel variant; the open editor windows of a planned insert; slot fingerprints.

#include "Orrelin/Bridges/Logic/LogicInsertBridge.h"
#include "PluginCore/Insert/DAWInsertError.h"
#include "PluginCore/Research/ManufacturerSources.h"

#include <algorithm>

namespace qel {

platform::Element LogicInsertBridge::activeMenu(Element root) {
    std::vector<Element> stack = children(root);
    std::optional<Element> found;
    int count = 0;
    while (!stack.empty()) {
        Element next = stack.back();
        stack.pop_back();
        if (++count > 6000)
            throw DAWInsertError(DAWInsertError::Kind::unknownSlots);
        if (string(next, "AXRole") != "AXMenu") {
            for (auto child : children(next))
                stack.push_back(child);
            continue;
        }
        auto items = children(next);
        bool plugins = std::any_of(items.begin(), items.end(),
                                   [&](Element item) { return string(item, "AXTitle") == "Audio Units"; });
        if (!plugins)
            continue;
        if (found)
            throw DAWInsertError(DAWInsertError::Kind::ambiguous);
        found = next;
    }
    if (!found)
        throw DAWInsertError(DAWInsertError::Kind::pluginNotFound);
    return *found;
}

std::pair<std::vector<platform::Element>, DAWInsertVariant>
LogicInsertBridge::pluginPath(Element menu, const Plugin& plugin, const DAWInsertPlan& plan,
                              const std::vector<DAWInsertVariant>& variants) {
    auto formats = plugin.formats();
    bool logicEffect = std::find(formats.begin(), formats.end(), PluginFormat::logic) != formats.end();
    std::string makerKey = ManufacturerSources::canonicalKey(plugin.manufacturer);
    std::map<DAWInsertVariant, std::vector<std::vector<Element>>> found;
    int visited = 0;

    std::function<void(Element, const std::vector<Element>&, int)> walk =
        [&](Element e, const std::vector<Element>& path, int depth) {
            if (depth > 15)
                return;
            if (++visited > 2500)
                throw DAWInsertError::unavailable("Logic-Menü konnte nicht vollständig geprüft werden.");
            auto role = string(e, "AXRole");
            auto title = string(e, "AXTitle");
            if (role != "AXMenuItem" || title.empty()) {
                for (auto child : children(e))
                    walk(child, path, depth + 1);
                return;
            }
            auto newPath = path;
            newPath.push_back(e);
            std::size_t n = path.size();
            bool productTest = false;
            if (n == 0) {
                if (logicEffect) {
                    if (title == "Audio Units")
                        return;
                    productTest = true;
                } else {
                    if (title != "Audio Units")
                        return;
                }
            } else if (logicEffect) {
                productTest = true;
            }
            if (!logicEffect) {
                if (n == 1 && ManufacturerSources::canonicalKey(title) != makerKey)
                    return;
                productTest = n >= 2;
            }
            if (productTest) {
                std::vector<DAWInsertVariant> matching;
                for (auto v : variants)
                    if (LogicChannelLayout::menuProductMatches(title, plan, v))
                        matching.push_back(v);
                if (!matching.empty()) {
                    std::vector<Element> items;
                    for (auto d : descendants(e, 80, true))
                        if (string(d, "AXRole") == "AXMenuItem")
                            items.push_back(d);
                    for (auto v : matching)
                        for (auto item : items)
                            if (insertVariant::matchesLogicMenu(v, string(item, "AXTitle"),
                                                                plan.snapshot.channel)) {
                                auto complete = newPath;
                                complete.push_back(item);
                                found[v].push_back(std::move(complete));
                            }
                    return;
                }
            }
            for (auto child : children(e))
                walk(child, newPath, depth + 1);
        };
    walk(menu, {}, 0);

    for (auto v : variants) {
        auto it = found.find(v);
        if (it == found.end() || it->second.empty())
            continue;
        auto& paths = it->second;
        if (logicEffect) {
            std::stable_sort(paths.begin(), paths.end(),
                             [](const auto& a, const auto& b) { return a.size() < b.size(); });
            return {paths.front(), v};
        }
        if (paths.size() == 1)
            return {paths.front(), v};
        throw DAWInsertError(DAWInsertError::Kind::ambiguous);
    }
    throw DAWInsertError(DAWInsertError::Kind::pluginNotFound);
}

std::string LogicInsertBridge::pluginFingerprint(Element e) {
    auto title = string(e, "AXTitle");
    std::string label = title.empty() ? string(e, "AXDescription") : title;
    std::string state;
    for (auto child : children(e)) {
        auto d = string(child, "AXDescription");
        if (d != "Umgehen" && d != "Bypass")
            continue;
        auto value = services_.scene.attribute(child, "AXValue");
        if (value && value->get<bool>())
            state = *value->get<bool>() ? "1" : "0";
        else
            state = string(child, "AXValue");
        break;
    }
    return label + "|bypass=" + state;
}

std::vector<platform::Element> LogicInsertBridge::matchingEditors(const DAWInsertPlan& plan, Element app) {
    auto windows = children(app, "AXWindows");
    if (auto focused = element(app, "AXFocusedWindow");
        focused && std::find(windows.begin(), windows.end(), *focused) == windows.end())
        windows.push_back(*focused);
    std::vector<Element> result;
    const auto& track = plan.snapshot.trackName;
    for (auto window : windows) {
        auto title = string(window, "AXTitle");
        auto description = string(window, "AXDescription");
        if (!(title == track || (title.empty() && description == track)))
            continue;
        std::vector<Element> all;
        try {
            all = descendants(window, 1500, false);
        } catch (const DAWInsertError&) {
            continue;
        }
        for (auto d : all) {
            bool matches = false;
            for (auto attribute : {"AXValue", "AXTitle", "AXDescription"}) {
                auto label = string(d, attribute);
                if (!label.empty() && LogicChannelLayout::editorLabelMatches(label, plan.menuName, track)) {
                    matches = true;
                    break;
                }
            }
            if (matches) {
                result.push_back(window);
                break;
            }
        }
    }
    return result;
}

} // namespace qel
