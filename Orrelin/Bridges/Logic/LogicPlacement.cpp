// An insert while a plug-in editor is open goes right behind that editor's effect: recognising the
// focused editor, the destination on an inspector strip, and on a Mixer strip one verified drag of
// the freshly appended effect up behind the anchor.

#include "Orrelin/Bridges/Logic/LogicInsertBridge.h"
#include "Orrelin/Support/CancellationError.h"
#include "PluginCore/Insert/DAWInsertError.h"
#include "PluginCore/Support/Text.h"

#include <algorithm>
#include <cmath>

namespace qel {

namespace {

bool isMixer(const DAWTrackSnapshot& snapshot) {
    return snapshot.trackID.rfind("mixer:", 0) == 0;
}

std::string loadNotice(const DAWInsertPlan& plan) {
    return "„" + plan.menuName + "“ ist auf „" + plan.snapshot.trackName + "“ in Insert " +
           std::to_string(plan.slotIndex + 1) + " geladen.";
}

// Rounds halves away from zero.
double roundedPoint(double v) {
    return std::round(v);
}

} // namespace

std::optional<LogicInsertBridge::EffectEditor> LogicInsertBridge::focusedEffect(Pid pid) {
    auto& scene = services_.scene;
    Element app = scene.application(pid);
    scene.setMessagingTimeout(app, 0.5);
    auto focused = element(app, "AXFocusedWindow");
    auto main = element(app, "AXMainWindow");
    if (!focused || !main || *focused == *main)
        return std::nullopt;
    if (string(*focused, "AXSubrole") != "AXDialog")
        return std::nullopt;
    auto w = frame(*focused);
    auto title = string(*focused, "AXTitle");
    if (!w || title.empty())
        return std::nullopt;
    auto kids = children(*focused);
    bool link = std::any_of(kids.begin(), kids.end(), [&](Element e) {
        return string(e, "AXRole") == "AXCheckBox" && string(e, "AXDescription") == "Link";
    });
    if (!link)
        return std::nullopt;
    std::vector<std::string> names;
    for (auto e : kids) {
        if (string(e, "AXRole") != "AXStaticText")
            continue;
        auto f = frame(e);
        if (!f)
            continue;
        double gap = w->maxY() - f->maxY();
        auto value = string(e, "AXValue");
        if (std::fabs((w->x + w->width / 2) - (f->x + f->width / 2)) <= 3 && f->width >= 0.6 * w->width &&
            gap >= 0 && gap <= 12 && f->height <= 40 && !value.empty())
            names.push_back(value);
    }
    if (names.size() != 1)
        return std::nullopt;
    return EffectEditor{*main, title, names.front()};
}

int LogicInsertBridge::inspectorDestination(const std::string& product, const DAWTrackSnapshot& snapshot) {
    std::string hint = "Öffne den Mixer (X) und wähle „" + snapshot.trackName + "“, um hinter „" + product +
                       "“ einzusetzen.";
    auto anchor = snapshot.selectedTrackCount == 1
                      ? LogicChannelLayout::uniqueEditorSlot(product, snapshot.slots)
                      : std::nullopt;
    if (!anchor)
        throw DAWInsertError::unavailable(
            "Logic kann den geöffneten Effekt keinem eindeutigen Insert zuordnen. " + hint);
    for (std::size_t i = std::size_t(*anchor) + 1; i < snapshot.slots.size(); ++i)
        if (!snapshot.slots[i].isEmpty())
            throw DAWInsertError::unavailable("Hinter „" + product + "“ stehen weitere Effekte. " + hint);
    auto firstEmpty =
        std::find_if(snapshot.slots.begin(), snapshot.slots.end(), [](const auto& s) { return s.isEmpty(); });
    if (firstEmpty == snapshot.slots.end())
        throw DAWInsertError(DAWInsertError::Kind::noFreeSlot);
    if (int(firstEmpty - snapshot.slots.begin()) != *anchor + 1)
        throw DAWInsertError::unavailable(hint);
    return *anchor + 1;
}

LogicInsertBridge::Appended LogicInsertBridge::placeAfterEditor(const EffectEditor& editor,
                                                                const Plugin& plugin,
                                                                const Appended& appended, Pid pid,
                                                                std::stop_token stop) {
    const auto& plan = appended.plan;
    const auto& after = appended.after;
    int x = plan.slotIndex;
    auto refuse = [&] {
        return DAWInsertError::unavailable(
            loadNotice(plan) + " Logic kann das geöffnete Plug-in keinem eindeutigen Insert zuordnen.");
    };
    if (!(editor.project == after.window) || editor.channel != plan.snapshot.trackName)
        throw refuse();
    for (const auto& [key, entry] : after.otherChannels)
        if (!entry.empty() && entry.front() == editor.channel)
            throw refuse();
    auto a = LogicChannelLayout::uniqueEditorSlot(editor.product, plan.snapshot.slots);
    if (!a)
        throw refuse();
    std::vector<DAWSlotState> before(
        after.snapshot.slots.begin(),
        after.snapshot.slots.begin() +
            std::min<std::ptrdiff_t>(x, std::ptrdiff_t(after.snapshot.slots.size())));
    if (LogicChannelLayout::uniqueEditorSlot(editor.product, before) != a)
        throw refuse();
    if (isMixer(plan.snapshot))
        return placeAppended(plugin, appended, *a, editor.product, pid, stop);
    if (x == *a + 1)
        return appended;
    throw DAWInsertError::unavailable(loadNotice(plan) +
                                      " Die Position hinter dem geöffneten Effekt ist unbestätigt.");
}

LogicInsertBridge::Appended LogicInsertBridge::placeAppended(const Plugin& plugin, const Appended& appended,
                                                             int anchorSlot, const std::string& label,
                                                             Pid pid, std::stop_token stop) {
    (void)label;
    const auto& plan = appended.plan;
    const auto& after = appended.after;
    const int x = plan.slotIndex, s = anchorSlot, t = anchorSlot + 1;
    if (t >= x)
        return appended;
    if (plan.variant == DAWInsertVariant::monoToStereo)
        throw DAWInsertError::unavailable(loadNotice(plan) + " Mono → Stereo bleibt hinter den vorhandenen "
                                                             "Mono-Effekten.");
    DAWTrackSnapshot predicted = after.snapshot;
    if (std::size_t(x) < predicted.slots.size()) {
        auto state = predicted.slots[std::size_t(x)];
        predicted.slots.erase(predicted.slots.begin() + x);
        predicted.slots.insert(predicted.slots.begin() + t, state);
    }
    if (!LogicChannelLayout::validatesMovedEffect(after.snapshot, predicted, x, t))
        throw DAWInsertError::unavailable(
            loadNotice(plan) + " Die Instanzen in der Kette lassen sich nicht eindeutig unterscheiden.");

    auto conclude = [&](bool dragged) -> DAWInsertError {
        std::optional<Session> reading;
        try {
            reading = inspect(pid);
        } catch (...) {
        }
        if (reading && samePicture(*reading, after))
            return DAWInsertError::unavailable(loadNotice(plan) + " Die Einfügeposition nach Insert " +
                                               std::to_string(s + 1) + " konnte nicht bestätigt werden.");
        if (!dragged)
            return DAWInsertError::unavailable("„" + plan.menuName + "“ wurde in Insert " +
                                               std::to_string(x + 1) + " auf „" + plan.snapshot.trackName +
                                               "“ geladen. Der Zielkanal hat sich danach geändert.");
        return DAWInsertError::unavailable(
            "„" + plan.menuName + "“ wurde einmal auf „" + plan.snapshot.trackName +
            "“ geladen. Prüfe nach dem Verschieben die Reihenfolge im Mixer, bevor du "
            "erneut einsetzt.");
    };

    // Readiness: any miss ends the attempt before a single mouse event.
    auto elementAtSlot = [](const Session& session, int index) -> std::optional<Element> {
        for (const auto& [i, e] : session.occupied)
            if (i == index)
                return e;
        return std::nullopt;
    };
    std::optional<Session> r2;
    Element handle{}, source{}, anchor{}, nextSlot{};
    platform::Rect h, fa, fn;
    platform::Point grab, drop;
    std::vector<std::string> predictedPrints;
    bool ready = [&] {
        try {
            if (!logicFrontmost(pid))
                return false;
            Session r1 = inspect(pid);
            if (!(r1.window == after.window && r1.strip == after.strip && samePicture(r1, after)))
                return false;
            if (auto editor = focusedEffect(pid))
                LogicChannelLayout::validateFocusedEditor(
                    editor->product, editor->channel, editor->project == r1.window, r1.snapshot.trackName);
            (void)services_.scene.perform(r1.window, "AXRaise");
            if (!logicFrontmost(pid))
                return false;
            r2 = inspect(pid);
            if (!(r2->window == after.window && samePicture(*r2, after)))
                return false;
            auto src = elementAtSlot(*r2, x), anc = elementAtSlot(*r2, s), nxt = elementAtSlot(*r2, t);
            if (!src || !anc || !nxt)
                return false;
            source = *src, anchor = *anc, nextSlot = *nxt;
            std::optional<Element> found;
            for (auto child : children(source)) {
                auto d = text::lowercased(string(child, "AXDescription"));
                if (d == "geöffnet" || d == "öffnen" || d == "open") {
                    found = child;
                    break;
                }
            }
            if (!found)
                return false;
            handle = *found;
            auto fh = frame(handle), fAnchor = frame(anchor), fNext = frame(nextSlot);
            if (!fh || !fAnchor || !fNext)
                return false;
            h = *fh, fa = *fAnchor, fn = *fNext;
            if (!(std::fabs(fa.x - fn.x) < 1 && std::fabs(fa.maxX() - fn.maxX()) < 1))
                return false;
            double gap = fn.y - fa.maxY();
            if (!(gap > 0 && gap <= 3))
                return false;
            double dropLine = std::ceil(fa.maxY());
            if (!(fn.y > dropLine))
                return false;
            grab = {roundedPoint(h.x + h.width / 2), roundedPoint(h.y + h.height / 2)};
            if (!(grab.x > fa.x + 3 && grab.x < fa.maxX() - 3))
                return false;
            drop = {grab.x, dropLine};
            if (!hitBelongs(grab, handle) || !hitBelongs(drop, r2->strip) ||
                !hitBelongs({grab.x, fa.maxY() - 2}, anchor) || !hitBelongs({grab.x, fn.y + 2}, nextSlot))
                return false;
            std::vector<std::string> prints;
            for (std::size_t i = 0; i < r2->occupied.size(); ++i) {
                if (r2->occupied[i].first != int(i))
                    return false;
                prints.push_back(pluginFingerprint(r2->occupied[i].second));
            }
            if (!(std::size_t(x) < prints.size()))
                return false;
            predictedPrints = prints;
            auto moved = predictedPrints[std::size_t(x)];
            predictedPrints.erase(predictedPrints.begin() + x);
            predictedPrints.insert(predictedPrints.begin() + t, moved);
            auto& scene = services_.scene;
            if (!logicFrontmost(pid) || (scene.modifierFlags() & 0x1E0000) != 0 ||
                scene.buttonDown(platform::MouseButton::left))
                return false;
            return true;
        } catch (const DAWInsertError&) {
            return false;
        }
    }();
    if (!ready)
        throw conclude(false);

    auto canStart = [&] {
        try {
            Session now = inspect(pid);
            if (!samePicture(now, *r2))
                return false;
            auto src = elementAtSlot(now, x);
            if (!src)
                return false;
            auto kids = children(*src);
            if (std::find(kids.begin(), kids.end(), handle) == kids.end())
                return false;
            auto fh = frame(handle);
            return fh && *fh == h && hitBelongs(grab, handle);
        } catch (const DAWInsertError&) {
            return false;
        }
    };
    auto canDrop = [&] {
        auto fAnchor = frame(anchor), fNext = frame(nextSlot), fh = frame(handle), fs = frame(r2->strip);
        return fAnchor && *fAnchor == fa && fNext && *fNext == fn && fh && *fh == h && fs &&
               fs->contains(drop);
    };
    try {
        moveEffect(grab, drop, h, pid, plugin, x, canStart, canDrop, stop);
        for (int attempt = 0; attempt < 12; ++attempt) {
            pause(0.1, stop);
            try {
                Session r = inspect(pid);
                if (r.protectedLabels != after.protectedLabels || r.otherChannels != after.otherChannels ||
                    !LogicChannelLayout::validatesMovedEffect(after.snapshot, r.snapshot, x, t))
                    continue;
                std::vector<std::string> prints;
                for (const auto& [i, e] : r.occupied)
                    prints.push_back(pluginFingerprint(e));
                if (prints != predictedPrints)
                    continue;
                DAWInsertPlan placed = plan;
                placed.slotIndex = t;
                placed.shiftedEffectCount = x - t;
                return {placed, r};
            } catch (const DAWInsertError&) {
            }
        }
    } catch (...) {
    }
    throw conclude(true);
}

} // namespace qel
