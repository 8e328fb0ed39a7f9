// Bringing Logic to the front and reading its selected channel strip, in the left inspector or in
// the Mixer, into a Session.

#include "Orrelin/Bridges/Logic/LogicInsertBridge.h"
#include "Orrelin/Support/CancellationError.h"
#include "PluginCore/Insert/DAWInsertError.h"
#include "PluginCore/Support/Text.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace qel {

namespace {

bool startsWithAny(std::string_view text, std::initializer_list<std::string_view> prefixes) {
    return std::any_of(prefixes.begin(), prefixes.end(), [&](auto p) { return text::startsWith(text, p); });
}

} // namespace

LogicInsertBridge::LogicInsertBridge(Services services) : services_(services) {}

bool LogicInsertBridge::logicFrontmost(Pid pid) {
    return services_.workspace.frontmost() == pid;
}

void LogicInsertBridge::pause(double seconds, std::stop_token stop) {
    auto duration =
        std::chrono::duration_cast<platform::Clock::Duration>(std::chrono::duration<double>(seconds));
    if (!services_.clock.sleep(duration, stop))
        throw CancellationError();
}

void LogicInsertBridge::activate(Pid pid, std::stop_token stop) {
    auto& scene = services_.scene;
    Element app = scene.application(pid);
    scene.setMessagingTimeout(app, 1.0);
    if (!logicFrontmost(pid) &&
        scene.setAttribute(app, "AXFrontmost", platform::AXValue(true)) != platform::AXError::success)
        throw DAWInsertError::unavailable("Logic konnte nicht in den Vordergrund wechseln. Öffne das "
                                          "Logic-Projektfenster und versuche es erneut.");
    if (auto main = element(app, "AXMainWindow"))
        (void)scene.perform(*main, "AXRaise");
    for (int pass = 0; pass < 20; ++pass) {
        if (logicFrontmost(pid))
            return;
        pause(0.1, stop);
    }
    throw DAWInsertError::unavailable(
        "Logic ist nicht im Vordergrund. Öffne das Projektfenster und versuche es erneut.");
}

std::vector<platform::Element> LogicInsertBridge::selectedTracks(const std::vector<Element>& elements) {
    std::vector<Element> rows;
    for (auto e : elements) {
        auto description = string(e, "AXDescription");
        if (text::startsWith(description, "Spur ") || text::startsWith(description, "Track "))
            rows.push_back(e);
    }
    std::vector<Element> selectedChildren;
    for (auto e : elements)
        for (auto child : children(e, "AXSelectedChildren"))
            selectedChildren.push_back(child);
    std::vector<Element> result;
    for (auto row : rows) {
        auto selected = services_.scene.attribute(row, "AXSelected");
        bool flagged = selected && selected->get<bool>() && *selected->get<bool>();
        if (flagged ||
            std::find(selectedChildren.begin(), selectedChildren.end(), row) != selectedChildren.end())
            result.push_back(row);
    }
    return result;
}

LogicInsertBridge::Session LogicInsertBridge::inspect(Pid pid) {
    auto& scene = services_.scene;
    Session session;
    session.app = scene.application(pid);
    scene.setMessagingTimeout(session.app, 1.0);
    auto window = element(session.app, "AXMainWindow");
    auto noProject = [] {
        return DAWInsertError::unavailable("Öffne ein Logic-Projekt und schliesse offene Dialoge.");
    };
    if (!window || string(*window, "AXRole") != "AXWindow")
        throw noProject();
    for (auto child : children(*window))
        if (string(child, "AXRole") == "AXSheet")
            throw noProject();
    session.window = *window;
    auto all = descendants(*window, 4000, false);

    auto isPanel = [&](Element e) {
        return startsWithAny(string(e, "AXHelp"),
                             {"Linkes Informationsfenster", "Rechtes Informationsfenster", "Left Inspector",
                              "Left inspector", "Right Inspector", "Right inspector"});
    };
    auto childDescribed = [&](Element e,
                              std::initializer_list<std::string_view> names) -> std::optional<Element> {
        for (auto child : children(e)) {
            auto d = string(child, "AXDescription");
            if (std::find(names.begin(), names.end(), d) != names.end())
                return child;
        }
        return std::nullopt;
    };
    auto isMixerStrip = [&](Element e) { return childDescribed(e, {"Name"}).has_value(); };
    auto isPluginSlot = [&](Element e) {
        return childDescribed(e, {"Umgehen", "Bypass"}).has_value() &&
               childDescribed(e, {"Liste", "List"}).has_value();
    };
    auto stripsOf = [&](Element area, std::string_view attribute) {
        std::vector<Element> out;
        for (auto child : children(area, attribute))
            if (!isPanel(child) && isMixerStrip(child))
                out.push_back(child);
        return out;
    };

    std::vector<Element> areas;
    for (auto e : all)
        if (string(e, "AXRole") == "AXLayoutArea" && string(e, "AXDescription") == "Mixer" &&
            !stripsOf(e, "AXChildren").empty())
            areas.push_back(e);
    bool mixer = false;
    if (areas.size() == 1) {
        mixer = true;
        Element area = areas.front();
        auto selected = stripsOf(area, "AXSelectedChildren");
        if (selected.size() != 1)
            throw DAWInsertError::unavailable(
                "Logic: Wähle genau einen Channel-Strip im geöffneten Mixer. Dessen "
                "Auswahl kann vom Spurbereich abweichen.");
        session.strip = selected.front();
        auto strips = stripsOf(area, "AXChildren");
        auto found = std::find(strips.begin(), strips.end(), session.strip);
        if (found == strips.end())
            throw DAWInsertError(DAWInsertError::Kind::selection);
        auto position = found - strips.begin();
        session.snapshot.trackID =
            "mixer:" + std::to_string(std::hash<Element>{}(area)) + ":" + std::to_string(position);
        for (std::size_t i = 0; i < strips.size(); ++i) {
            if (std::ptrdiff_t(i) == position)
                continue;
            std::vector<std::string> entry;
            auto name = childDescribed(strips[i], {"Name"});
            entry.push_back(name ? string(*name, "AXValue") : std::string());
            auto format = childDescribed(strips[i], {"Kanalmodus", "Channel Mode"});
            entry.push_back(format ? string(*format, "AXValue") : std::string());
            std::vector<std::pair<double, Element>> plugins;
            for (auto child : children(strips[i]))
                if (isPluginSlot(child)) {
                    auto f = frame(child);
                    plugins.push_back({f ? f->y + f->height / 2 : 0.0, child});
                }
            std::stable_sort(plugins.begin(), plugins.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
            for (const auto& [y, child] : plugins)
                entry.push_back(pluginFingerprint(child));
            session.otherChannels[std::to_string(i)] = std::move(entry);
        }
    } else if (areas.size() > 1) {
        throw DAWInsertError(DAWInsertError::Kind::selection);
    } else {
        auto rows = selectedTracks(all);
        if (rows.size() != 1)
            throw DAWInsertError(DAWInsertError::Kind::selection);
        std::vector<Element> strips;
        for (auto e : all)
            if (startsWithAny(string(e, "AXHelp"),
                              {"Linkes Informationsfenster für Channel-Strip.",
                               "Left Inspector channel strip.", "Left inspector channel strip."}))
                strips.push_back(e);
        if (strips.size() != 1)
            throw DAWInsertError::unavailable(
                "Zeige in Logic den linken Inspector oder öffne den Mixer und wähle "
                "genau einen Channel-Strip.");
        session.strip = strips.front();
        session.snapshot.trackID = string(rows.front(), "AXDescription");
    }

    auto nameField = childDescribed(session.strip, {"Name"});
    std::string name;
    if (nameField) {
        auto value = scene.attribute(*nameField, "AXValue");
        if (value && value->get<std::string>())
            name = *value->get<std::string>();
    }
    if (name.empty())
        throw DAWInsertError::unavailable("Der Name der ausgewählten Logic-Spur lässt sich nicht lesen.");
    session.snapshot.trackName = name;

    auto stripChildren = children(session.strip);
    std::vector<LogicChannelControl> controls;
    for (std::size_t j = 0; j < stripChildren.size(); ++j) {
        Element child = stripChildren[j];
        auto f = frame(child);
        if (!f || !(f->width > 3) || !(f->height > 3))
            continue;
        LogicChannelControl control;
        control.id = std::int64_t(j);
        control.description = string(child, "AXDescription");
        control.help = string(child, "AXHelp");
        auto title = string(child, "AXTitle");
        control.label = title.empty() ? control.description : title;
        control.value = string(child, "AXValue");
        control.y = f->y + f->height / 2;
        control.plugin = isPluginSlot(child);
        controls.push_back(std::move(control));
    }
    auto layout = LogicChannelLayout::resolve(controls);
    auto controlOf = [&](std::int64_t id) {
        return *std::find_if(controls.begin(), controls.end(), [&](const auto& c) { return c.id == id; });
    };
    for (auto id : layout.audio) {
        Element child = stripChildren[std::size_t(id)];
        // The element may have vanished since the controls were read.
        if (!frame(child))
            throw DAWInsertError(DAWInsertError::Kind::unknownSlots);
        auto title = string(child, "AXTitle");
        auto label = title.empty() ? string(child, "AXDescription") : title;
        int index = int(session.snapshot.slots.size());
        if (controlOf(id).plugin) {
            session.snapshot.slots.push_back(DAWSlotState::occupied(label));
            session.occupied.push_back({index, child});
        } else {
            session.snapshot.slots.push_back(DAWSlotState::empty());
            if (!session.empty)
                session.empty = child;
        }
    }
    if (!mixer) {
        auto quoted = LogicChannelLayout::trackName(session.snapshot.trackID);
        if (quoted && *quoted != session.snapshot.trackName)
            throw DAWInsertError::unavailable(
                "Logic zeigt im linken Inspector eine andere Spur als die gewählte Stack-Hauptspur. Wähle im "
                "Mixer "
                "den gewünschten Kanal und erzeuge mit Ctrl-T eine eigene Spur dafür.");
    }
    auto document = scene.attribute(session.window, "AXDocument");
    std::string path =
        document && document->get<std::string>() ? *document->get<std::string>() : std::string();
    session.snapshot.sessionID = path + "|" + string(session.window, "AXTitle");
    session.snapshot.selectedTrackCount = 1;
    session.snapshot.channel = layout.channel;
    for (auto id : layout.protectedSlots) {
        Element child = stripChildren[std::size_t(id)];
        session.protectedSlots.push_back(child);
        session.protectedLabels.push_back(pluginFingerprint(child));
    }
    return session;
}

std::string LogicInsertBridge::inspectTarget(Pid pid) {
    if (!services_.permissions.accessibilityTrusted())
        throw DAWInsertError(DAWInsertError::Kind::permission);
    auto session = inspect(pid);
    int occupied = int(std::count_if(session.snapshot.slots.begin(), session.snapshot.slots.end(),
                                     [](const auto& s) { return s.isOccupied(); }));
    return session.snapshot.trackName + " \u00B7 " + session.snapshot.channel.rawValue + " \u00B7 " +
           std::to_string(occupied) + " Audioeffekte";
}

bool LogicInsertBridge::samePicture(const Session& a, const Session& b) const {
    return a.snapshot == b.snapshot && a.protectedLabels == b.protectedLabels &&
           a.otherChannels == b.otherChannels;
}

} // namespace qel
