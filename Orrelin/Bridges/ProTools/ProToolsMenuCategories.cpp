// The categories Pro Tools itself files plug-ins under, read from the insert menu of a free slot
// without choosing anything.

#include "Orrelin/Bridges/ProTools/ProToolsInsertBridge.h"
#include "Orrelin/Support/CancellationError.h"

#include <algorithm>
#include <exception>

namespace qel {

namespace {

constexpr int visitLimit = 14000;
constexpr int depthLimit = 14;
constexpr int cancelEvery = 64;

} // namespace

ProToolsInsertBridge::MenuCategories
ProToolsInsertBridge::readMenuCategories(const std::vector<Plugin>& plugins, Pid pid, std::stop_token stop) {
    MenuCategories result;
    try {
        result = readMenuCategoriesPrepared(plugins, pid, stop);
    } catch (...) {
        restoreView(pid);
        throw;
    }
    restoreView(pid);
    return result;
}

ProToolsInsertBridge::MenuCategories
ProToolsInsertBridge::readMenuCategoriesPrepared(const std::vector<Plugin>& plugins, Pid pid,
                                                 std::stop_token stop) {
    using Kind = DAWInsertError::Kind;
    const Element app = focusedApp(pid, stop);
    const Session session = readSession(app);
    if (activeInsertMenu(app))
        throw DAWInsertError(Kind::changed);
    std::optional<int> slot;
    for (std::size_t index = 0; index < session.snapshot.slots.size() && index < 10; ++index)
        if (session.snapshot.slots[index].isEmpty()) {
            slot = int(index);
            break;
        }
    if (!slot)
        throw DAWInsertError(Kind::noFreeSlot);

    std::exception_ptr failure;
    std::vector<std::vector<std::string>> paths;
    try {
        const Element menu = openInsertMenu(session, *slot, pid, stop);
        paths = categoryPaths(menu, session.snapshot.channel, stop);
    } catch (...) {
        failure = std::current_exception();
    }
    // The menu is closed even when the caller was cancelled: the dismissal gets no stop token.
    if (const auto open = activeInsertMenu(app))
        if (!dismissInsertMenu(*open, app, pid, session, {}))
            throw DAWInsertError(Kind::changed);
    checkCancelled(stop);
    if (!(readSession(app).snapshot == session.snapshot))
        throw DAWInsertError(Kind::changed);
    if (failure)
        std::rethrow_exception(failure);
    if (paths.empty())
        throw DAWInsertError::unavailable(
            "Keine Kategorien im Insert-Menü gefunden. Stelle in Pro Tools die Plug-in-Menüs auf «Category» "
            "oder «Category & Manufacturer».");
    return ProToolsMenuIdentity::categories(paths, session.snapshot.channel, plugins,
                                            options_.cacheDirectory);
}

std::vector<std::vector<std::string>>
ProToolsInsertBridge::categoryPaths(Element menu, const DAWChannel& channel, std::stop_token stop) {
    const auto rows = menuRows(menu);
    std::vector<std::vector<std::string>> paths;
    if (rows.empty())
        return paths;
    std::vector<std::string> titles;
    for (const auto& row : rows)
        titles.push_back(row.title);
    const ProToolsMenuIdentity::InsertBranches branches(titles);
    std::vector<std::string> roots;
    for (const auto variant : {DAWInsertVariant::native, DAWInsertVariant::multiMono})
        if (auto title = branches.title(channel, variant))
            roots.push_back(*title);
    int visits = 0;
    for (const auto& row : rows)
        if (std::find(roots.begin(), roots.end(), row.title) != roots.end())
            walkCategories(row.element, {}, 0, visits, paths, stop);
    return paths;
}

void ProToolsInsertBridge::walkCategories(Element element, const std::vector<std::string>& path, int depth,
                                          int& visits, std::vector<std::vector<std::string>>& paths,
                                          std::stop_token stop) {
    ++visits;
    if (visits >= visitLimit || depth >= depthLimit)
        throw DAWInsertError(DAWInsertError::Kind::ambiguous);
    if (visits % cancelEvery == 0)
        checkCancelled(stop);
    const bool item = str(element, "AXRole") == "AXMenuItem";
    std::vector<std::string> own = path;
    if (item)
        own.push_back(str(element, "AXTitle"));
    // Below a root branch only effect categories are entered; the plug-ins of a flat list are not.
    if (own.size() == 2) {
        if (!ProToolsMenuIdentity::effectCategory(own[1]))
            return;
    } else if (item && own.size() > 2) {
        paths.push_back(own);
    }
    for (const auto& child : kids(element, "AXChildren"))
        walkCategories(child, own, depth + 1, visits, paths, stop);
}

} // namespace qel
