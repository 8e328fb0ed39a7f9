#include "Orrelin/Bridges/ProTools/ProToolsInsertBridge.h"

#include <chrono>

namespace qel {

namespace {
constexpr int menuChecks = 23;
constexpr double menuPause = 0.05;
constexpr int revealAttempts = 12;
constexpr double submenuDeadline = 0.4;
constexpr double submenuPause = 0.055;
constexpr int submenuRowDepth = 4;
} // namespace

platform::Element ProToolsInsertBridge::openInsertMenu(const Session& session, int slot, Pid pid,
                                                       std::stop_token stop) {
    perform(session.selectors.at(std::size_t(slot)));
    for (int check = 0; check < menuChecks; ++check) {
        requireFrontmost(pid);
        if (auto menu = activeInsertMenu(session.app))
            return *menu;
        pause(menuPause, stop);
    }
    throw DAWInsertError::unavailable("Pro Tools hat das Insert-Menü nicht geöffnet.");
}

platform::Element ProToolsInsertBridge::revealSubmenu(const std::vector<std::string>& path, Element menu,
                                                      const Session& session, Pid pid, std::stop_token stop,
                                                      const CaptureContext* capture) {
    checkCancelled(stop);
    auto attempt = [&](Element current) -> std::optional<Element> {
        Element row;
        try {
            row =
                ProToolsInsertMenu::resolveMenuPath(path, current, [this](Element e) { return menuRows(e); });
        } catch (const DAWInsertError&) {
            return std::nullopt;
        }
        try {
            hover(row, pid);
        } catch (const DAWInsertError& error) {
            if (error.kind() != DAWInsertError::Kind::changed)
                throw;
            return std::nullopt;
        }
        return row;
    };
    if (auto row = attempt(menu))
        return *row;
    for (int n = 1; n < revealAttempts; ++n) {
        pause(n <= 4 ? 0.07 : 0.14, stop);
        const Session current = readSession(session.app, capture);
        if (!(current.snapshot == session.snapshot) || !(current.window == session.window) ||
            !(current.strip == session.strip))
            throw DAWInsertError(DAWInsertError::Kind::changed);
        const auto open = activeInsertMenu(session.app);
        if (!open)
            throw DAWInsertError(DAWInsertError::Kind::changed);
        requireFrontmost(pid);
        checkCancelled(stop);
        if (auto row = attempt(*open))
            return *row;
    }
    throw DAWInsertError::unavailable(
        "Pro Tools hat das Insert-Untermenü nicht sichtbar geöffnet. Die Belegung blieb unverändert.");
}

void ProToolsInsertBridge::waitForSubmenu(Element row, Pid pid, std::stop_token stop) {
    auto& clock = services_.clock;
    const auto seconds = [](double s) {
        return std::chrono::duration_cast<platform::Clock::Duration>(std::chrono::duration<double>(s));
    };
    const auto deadline = clock.now() + seconds(submenuDeadline);
    const Element systemWide = services_.scene.systemWide();
    std::optional<Element> first;
    while (clock.now() < deadline) {
        checkCancelled(stop);
        requireFrontmost(pid);
        if (!first)
            first = firstSubmenuRow(row, 0);
        if (first) {
            if (auto rect = frame(*first); rect && rect->width > 4 && rect->height > 4) {
                const platform::Point centre{rect->x + rect->width * 0.5, rect->y + rect->height * 0.5};
                auto hit = services_.scene.elementAt(systemWide, centre);
                if (hit && *hit == *first) {
                    auto owner = services_.scene.pid(*hit);
                    if (owner && *owner == pid)
                        return;
                }
            }
        }
        const auto wake = std::min(clock.now() + seconds(submenuPause), deadline);
        const auto wait = wake - clock.now();
        if (wait > platform::Clock::Duration::zero() && !clock.sleep(wait, stop))
            checkCancelled(stop);
    }
}

std::optional<platform::Element> ProToolsInsertBridge::firstSubmenuRow(Element element, int depth) {
    if (depth > submenuRowDepth)
        return std::nullopt;
    for (const auto& child : kids(element, "AXChildren")) {
        const std::string role = str(child, "AXRole");
        if (role == "AXMenuItem")
            return child;
        if (role == "AXMenu" || role == "AXWindow")
            if (auto inner = firstSubmenuRow(child, depth + 1))
                return inner;
    }
    return std::nullopt;
}

} // namespace qel
