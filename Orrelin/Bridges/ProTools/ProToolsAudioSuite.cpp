// The AudioSuite way of an AAX capture: the plug-in chosen in Pro Tools' "AudioSuite" menu opens
// in a window of its own, which is photographed and closed again; no track is touched. Any doubt
// gives no picture, and the caller falls back to a temporary insert.

#include "Orrelin/Bridges/ProTools/ProToolsInsertBridge.h"
#include "Orrelin/Support/CancellationError.h"
#include "PluginCore/Classification/ChannelVariants.h"
#include "PluginCore/Classification/PluginGrouping.h"
#include "PluginCore/ProTools/ProToolsCaptureStop.h"

#include <exception>

namespace qel {

namespace {

constexpr int menuLimit = 12000;
constexpr int windowLimit = 240;
constexpr const char* notClosed =
    "Das neu geöffnete AudioSuite-Fenster konnte nicht eindeutig geschlossen werden.";

} // namespace

std::vector<platform::Element> ProToolsInsertBridge::audioSuiteWindows(Element app) {
    std::vector<Element> windows;
    for (const auto& window : kids(app, "AXWindows")) {
        const std::string title = str(window, "AXTitle");
        if (title == "AudioSuite" || title.starts_with("AudioSuite: ") || title.starts_with("AudioSuite - "))
            windows.push_back(window);
    }
    return windows;
}

bool ProToolsInsertBridge::audioSuiteWindowMatches(Element window, const std::string& name) {
    std::vector<Element> elements;
    try {
        elements = descend(window, windowLimit);
    } catch (...) {
    }
    const std::string wanted = Plugin::normalized(name);
    for (const auto& element : elements) {
        const std::string role = str(element, "AXRole");
        if (role != "AXPopUpButton" && role != "AXMenuButton" && role != "AXComboBox" && role != "AXButton")
            continue;
        if (Plugin::normalized(str(element, "AXValue")) == wanted ||
            Plugin::normalized(str(element, "AXTitle")) == wanted)
            return true;
    }
    return false;
}

std::optional<platform::Bytes> ProToolsInsertBridge::captureAudioSuite(const Plugin& plugin, Element app,
                                                                       Pid pid, std::stop_token stop) {
    if (!audioSuiteWindows(app).empty() || activeInsertMenu(app))
        return std::nullopt;
    const auto bar = attributeElement(app, "AXMenuBar");
    if (!bar)
        return std::nullopt;
    std::vector<Element> menus;
    for (const auto& child : kids(*bar, "AXChildren"))
        if (str(child, "AXTitle") == "AudioSuite")
            menus.push_back(child);
    if (menus.size() != 1)
        return std::nullopt;
    const Element menu = menus.front();

    const auto variant = ChannelVariants::parse(plugin);
    const std::string product = variant ? variant->product : PluginGrouping::productName(plugin);
    const std::string name = ProToolsMenuIdentity::menuName(plugin, product, std::nullopt);

    if (!audioSuiteIndex_ || audioSuiteIndex_->pid != pid || !(audioSuiteIndex_->menu == menu)) {
        AudioSuiteIndex index{pid, menu, {}};
        std::vector<Element> elements;
        try {
            elements = descend(menu, menuLimit);
        } catch (...) {
        }
        for (const auto& element : elements)
            if (str(element, "AXRole") == "AXMenuItem" && kids(element, "AXChildren").empty())
                index.items[Plugin::normalized(str(element, "AXTitle"))].push_back(element);
        audioSuiteIndex_ = std::move(index);
    }
    const std::string key = Plugin::normalized(name);
    std::vector<Element> candidates;
    if (const auto found = audioSuiteIndex_->items.find(key); found != audioSuiteIndex_->items.end())
        for (const auto& item : found->second)
            if (Plugin::normalized(str(item, "AXTitle")) == key && enabled(item) != false)
                candidates.push_back(item);
    if (candidates.size() != 1)
        return std::nullopt;
    checkCancelled(stop);
    if (!frontmost(pid) || !audioSuiteWindows(app).empty())
        return std::nullopt;
    try {
        perform(candidates.front());
    } catch (const DAWInsertError&) {
    }

    std::optional<Element> seen;
    std::optional<platform::Bytes> data;
    std::exception_ptr failure;
    try {
        data = audioSuiteAttempts(app, pid, name, seen, stop);
    } catch (...) {
        failure = std::current_exception();
    }
    // The closing runs to its end whatever became of the picture or the caller's task.
    closeAudioSuite(app, name, seen);
    if (failure)
        std::rethrow_exception(failure);
    checkCancelled(stop);
    return data;
}

std::optional<platform::Bytes> ProToolsInsertBridge::audioSuiteAttempts(Element app, Pid pid,
                                                                        const std::string& name,
                                                                        std::optional<Element>& seen,
                                                                        std::stop_token stop) {
    for (int attempt = 0; attempt < 20; ++attempt) {
        pause(0.25, stop);
        const auto windows = audioSuiteWindows(app);
        if (windows.size() >= 2)
            throw DAWInsertError(DAWInsertError::Kind::ambiguous);
        if (windows.empty())
            continue;
        const Element window = windows.front();
        if (seen && !(*seen == window))
            throw DAWInsertError(DAWInsertError::Kind::changed);
        seen = window;
        if (!audioSuiteWindowMatches(window, name))
            continue;
        const auto bounds = frame(window);
        if (!bounds)
            continue;
        auto data = imageOfWindow(window, *bounds, app, pid, stop);
        if (!audioSuiteWindowMatches(window, name))
            throw DAWInsertError(DAWInsertError::Kind::changed);
        if (data)
            return data;
    }
    return std::nullopt;
}

void ProToolsInsertBridge::closeAudioSuite(Element app, const std::string& name,
                                           const std::optional<Element>& seen) {
    const std::stop_token untouched;
    const auto windows = audioSuiteWindows(app);
    if (windows.empty())
        return;
    if (windows.size() > 1)
        throw ProToolsCaptureStop(std::string(notClosed));
    const Element window = windows.front();
    if (seen ? !(*seen == window) : !audioSuiteWindowMatches(window, name))
        throw ProToolsCaptureStop(std::string(notClosed));
    const auto close = attributeElement(window, "AXCloseButton");
    if (!close || services_.scene.perform(*close, "AXPress") != platform::AXError::success)
        throw ProToolsCaptureStop(std::string(notClosed));
    for (int check = 0;; ++check) {
        const auto open = audioSuiteWindows(app);
        if (std::find(open.begin(), open.end(), window) == open.end())
            return;
        if (check == 12)
            break;
        pause(0.125, untouched);
    }
    throw ProToolsCaptureStop(std::string("Das neu geöffnete AudioSuite-Fenster ist noch offen. Schliesse es "
                                          "in Pro Tools und starte die Aufnahme "
                                          "erneut."));
}

} // namespace qel
