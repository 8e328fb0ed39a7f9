// Pushing the anchor insert's open plug-in editor off the insert buttons a drag has to press, so
// the placement can find its drag points; the placement puts the window back afterwards.

#include "Orrelin/Bridges/ProTools/ProToolsDiagnosticText.h"
#include "Orrelin/Bridges/ProTools/ProToolsInsertBridge.h"
#include "PluginCore/Insert/InsertLog.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>

namespace qel {

namespace {

using platform::Point;
using platform::Rect;

void logParking(const std::string& text) {
    InsertLog::record(InsertOutcome::ignored, "Pro Tools Diagnose", std::nullopt, DAWTarget::proTools,
                      "Editor parken: " + text);
}

// Works byte by byte. The cast is needed because tolower is undefined for negative values, which
// bytes of non-ASCII text can be where char is signed.
std::string lowered(std::string text) {
    for (auto& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

// Lists the windows titled as plug-in editors, leaving out those whose selector shows that no
// insert is loaded. A window without a selector child is kept.
std::vector<platform::Element> ProToolsInsertBridge::pluginEditors(Element app) {
    std::vector<Element> editors;
    for (const auto& window : kids(app, "AXWindows")) {
        if (!str(window, "AXTitle").starts_with("Plug-in: "))
            continue;
        bool empty = false;
        for (const auto& child : kids(window, "AXChildren"))
            if (str(child, "AXTitle").starts_with("Plugin Selector")) {
                const std::string value = lowered(str(child, "AXValue"));
                empty = value == "no insert" || value == "unassigned";
                break;
            }
        if (!empty)
            editors.push_back(window);
    }
    return editors;
}

// Moves the anchor's editor away from the buttons the moves need and returns its old and new
// position, from which placeEffects later puts it back. An empty result means no move was
// accepted, and the caller then rethrows its own failure.
std::optional<ProToolsInsertBridge::ParkedEditor>
ProToolsInsertBridge::parkBlockingEditor(const Session& session, ProToolsInsertSlot anchor,
                                         const std::vector<Move>& moves, Pid pid) {
    auto& scene = services_.scene;
    const Element app = session.app;
    // A held mouse button may mean that the user is in the middle of a drag, so the window is left
    // alone.
    if (!frontmost(pid) || activeInsertMenu(app) || scene.buttonDown(platform::MouseButton::left) ||
        scene.buttonDown(platform::MouseButton::right))
        return std::nullopt;
    // Tells a missing child, which gives no value, from one that is present with an empty text.
    auto field = [&](Element window, const std::string& identifier) -> std::optional<std::string> {
        for (const auto& child : kids(window, "AXChildren"))
            if (str(child, "AXIdentifier") == identifier)
                return str(child, "AXValue");
        return std::nullopt;
    };
    std::vector<Element> candidates;
    for (const auto& editor : pluginEditors(app)) {
        const auto track = field(editor, "Trck");
        const auto label = field(editor, "Numb");
        // Track name and insert label must both match, as other tracks can have an editor open for
        // the same slot.
        if (track && label && *track == session.snapshot.trackName &&
            proToolsInsertSlot::fromEditorLabel(*label) == anchor)
            candidates.push_back(editor);
    }
    auto countLine = [&](std::size_t count) {
        logParking(std::to_string(count) + " passende von " + std::to_string(pluginEditors(app).size()) +
                   " Editoren");
    };
    // With two matches it would be unclear which window is in the way, so exactly one is required.
    if (candidates.size() != 1) {
        countLine(candidates.size());
        return std::nullopt;
    }
    const Element window = candidates.front();
    const auto box = frame(window);
    if (!box) {
        countLine(1);
        return std::nullopt;
    }
    // A slot shared by two moves is taken once: 4 to 5 and 5 to 6 give 4, 5 and 6.
    std::set<std::size_t> slots;
    for (const auto& move : moves) {
        slots.insert(std::size_t(move.from));
        slots.insert(std::size_t(move.to));
    }
    std::vector<Rect> areas;
    for (const auto slot : slots)
        for (const auto& button : {session.assignments.at(slot), session.selectors.at(slot)})
            if (const auto r = frame(button); r && !r->isEmpty() && std::isfinite(r->width) &&
                                              std::isfinite(r->height) && std::isfinite(r->x) &&
                                              std::isfinite(r->y))
                areas.push_back(*r);
    std::vector<platform::DisplayInfo> under;
    for (const auto& display : scene.displays())
        if (display.bounds.contains(box->center()))
            under.push_back(display);
    std::optional<Rect> displayBounds;
    // The editor belongs to the display that contains its centre. If none or more than one does,
    // no position is tried and the log line below says "keines".
    if (under.size() == 1) {
        displayBounds = under.front().bounds;
        if (const auto origin = editorPosition(*box, areas, *displayBounds)) {
            if (scene.setAttribute(window, "AXPosition", platform::AXValue(*origin)) ==
                platform::AXError::success) {
                const Point old{box->x, box->y};
                logParking("verschoben von " + diagnostic::point(old) + " nach " +
                           diagnostic::point(*origin));
                return ParkedEditor{window, old, *origin};
            }
        }
    }
    // Reached when there is no single display, no suitable position or the window refused the new
    // one. The log gets the rectangles the decision was based on.
    std::vector<std::string> fields;
    for (const auto& area : areas)
        fields.push_back(diagnostic::rect(area));
    logParking("Editor " + diagnostic::rect(*box) + " · Display " +
               (displayBounds ? diagnostic::rect(*displayBounds) : std::string("keines")) + " · Felder [" +
               ProToolsInsertMenu::joined(fields, ", ") + "]");
    return std::nullopt;
}

} // namespace qel
