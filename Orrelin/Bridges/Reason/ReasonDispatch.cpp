// The selected mixer strip, the card the user marked in the rack, and the two placements in the rack:
// directly after a card through the plus control below it, and at the end of the master section.
// Every step compares a fresh screenshot with what the caller read and refuses with `changed`.
#include "Orrelin/Bridges/Reason/ReasonInsertBridge.h"
#include "Orrelin/Support/CancellationError.h"
#include "PluginCore/Insert/DAWInsertError.h"
#include "PluginCore/Insert/InsertLog.h"

#include <cstdlib>

namespace qel {

using Error = DAWInsertError;
using RVS = ReasonVisualState;
using Kind = RVS::CardSelection::Kind;

namespace {

Error changed() {
    return Error(Error::Kind::changed);
}

} // namespace

// Makes up to five attempts, each with a new screenshot. Only failures to read the image are
// retried; lost focus, a failed capture or a stop leaves the method at once, since those calls
// stand outside the try block.
std::pair<ReasonInsertBridge::Capture, ReasonInsertBridge::Mixer>
ReasonInsertBridge::visibleMixer(const Window& window, Element ax, std::stop_token stop) {
    for (int attempt = 0;; ++attempt) {
        ensureFocused(window, ax);
        Capture c = capture(window, stop);
        try {
            Mixer m = RVS::mixer(c.image, reader(stop));
            return {std::move(c), std::move(m)};
        } catch (const DAWInsertError&) {
        } catch (const platform::TextRecognitionError&) {
        }
        // Attempts count from 0, so 4 is the fifth and last, and no wait follows it.
        if (attempt == 4)
            throw RVS::mixerError();
        wait(0.09, stop);
    }
}

// Returns nothing when the focused rack has no marked card, which lets the caller choose the place
// itself. A marked card yields its screenshot, its position and the full track name; anything
// doubtful goes through reject, which never returns.
std::optional<ReasonInsertBridge::Anchor> ReasonInsertBridge::focusedCard(const std::string& song,
                                                                          const std::optional<Mixer>& mixer,
                                                                          platform::Pid pid, Element ax,
                                                                          std::stop_token stop) {
    const auto focused = element(ax, "AXFocusedWindow");
    std::optional<Window> rack;
    if (focused && string(*focused, "AXTitle") == song + " (Rack)")
        rack = identify(*focused, pid, stop);
    if (!rack)
        reject("Markierung abgelehnt: Rack-Fenster nicht fokussiert/erkannt");
    const Capture c1 = capture(*rack, stop);
    const auto s1 = RVS::cardSelection(c1.image);
    if (s1.kind == Kind::none) {
        if (mixer && mixer->isMaster) {
            bool readable = true;
            try {
                // The devices are discarded here. Only whether the master chain can be read
                // counts, because an unreadable one gives no assurance that really no card is
                // marked.
                RVS::chain(c1.image, "Master Section", true, std::nullopt, std::nullopt, reader(stop));
            } catch (const std::exception&) {
                readable = false;
            }
            if (!readable)
                reject("Markierung abgelehnt: Master-Rack ohne Kartenauswahl");
        }
        return std::nullopt;
    }
    if (s1.kind == Kind::unclear || !mixer)
        reject("Markierung abgelehnt: Kartenauswahl unklar oder Mixer unlesbar");
    const SelectedCard card = s1.card;
    // The card is read a second time with the rack raised. Frame and mark must match the first
    // reading exactly, since the second capture is what the anchor keeps and what the name click
    // is based on.
    focusRetry(*rack, ax, stop);
    Capture c2 = capture(*rack, stop);
    if (c2.frame != c1.frame || RVS::cardSelection(c2.image) != RVS::CardSelection::selected(card))
        throw changed();
    // For the master the mixer's name is taken as it stands, and no inline editor is opened.
    if (mixer->isMaster)
        return Anchor{std::move(c2), card, mixer->name};
    const auto point = RVS::sourceNamePoint(c2.image, card, reader(stop));
    if (!point)
        reject("Markierung abgelehnt: Quellname über der Karte nicht lesbar");
    std::string track = readName({c2.frame.x + point->x, c2.frame.y + point->y}, *rack, ax, stop);
    return Anchor{std::move(c2), card, std::move(track)};
}

// Selects the card by a click, proves from a new screenshot that the right one is selected, then
// moves the pointer to its lower edge and clicks the plus control found there. The plan's slot
// index must already be the card's index plus one.
std::string ReasonInsertBridge::dispatchAfterCard(const DAWInsertPlan& plan, const Mixer& selection,
                                                  const Window& project, const RackChain& chain,
                                                  SelectedCard card, Element ax, std::stop_token stop) {
    const Capture p = capture(project, stop);
    if (!sameStrip(RVS::mixer(p.image, reader(stop)), selection))
        throw changed();
    const Capture r1 = capture(chain.window, stop);
    // The card position comes from the chain's capture, so it only holds while the rack window has
    // the same frame.
    if (r1.frame != chain.capture.frame)
        throw changed();

    ensureFocused(chain.window, ax);
    // The click lands 32 percent across the window and 21 points below the card's top edge. A
    // frame at (100, 50) that is 1000 wide and a card top of 200 give (420, 271).
    const Point p1{r1.frame.x + 0.32 * r1.frame.width, r1.frame.y + card.top + 21};
    if (!hits(p1, chain.window))
        throw changed();
    click(p1, 1);
    wait(0.16, stop);

    const Capture r2 = capture(chain.window, stop);
    if (r2.frame != r1.frame)
        throw changed();
    const auto s2 = RVS::cardSelection(r2.image);
    // Up to 3 points of drift are accepted at either edge: for a top of 200, anything from 197 to
    // 203 still counts as the same card.
    if (s2.kind != Kind::selected || std::abs(s2.card.top - card.top) > 3 ||
        std::abs(s2.card.bottom - card.bottom) > 3)
        throw changed();
    const SelectedCard k2 = s2.card;
    const auto located = RVS::locate(k2, r2.image, chain.capture.image, chain.devices, selection.isMaster);
    // For slot 3 the selected card has to be device 2 of the chain, counted from 0. This catches a
    // click that selected a neighbour.
    if (!located || located->index != plan.slotIndex - 1)
        throw changed();

    ensureFocused(chain.window, ax);
    // The freshly read card supplies the lower edge, not the one passed in, which may be off by
    // the tolerated drift.
    const Point p2{r2.frame.center().x, r2.frame.y + k2.bottom};
    if (!hits(p2, chain.window))
        throw changed();
    if (!movePointer(p2))
        throw changed();
    wait(0.18, stop);

    const Capture r3 = capture(chain.window, stop);
    // The plus control is looked for only if neither the frame nor the selection changed while the
    // pointer moved; a difference ends in the same rack error as a control that is not found.
    const auto plus = r3.frame == r1.frame && RVS::cardSelection(r3.image) == RVS::CardSelection::selected(k2)
                          ? RVS::plusBelow(k2, r3.image)
                          : std::nullopt;
    if (!plus)
        throw RVS::rackError();
    return chooseRackEffect(plan, {r3.frame.x + plus->x, r3.frame.y + plus->y}, chain.window, ax, stop);
}

// Works out the append point from the selected rack group, uses it directly if the screenshot
// already shows it, and otherwise moves the pointer there and checks a second screenshot before
// clicking.
std::string ReasonInsertBridge::dispatchMaster(const DAWInsertPlan& plan, const Mixer& selection,
                                               const Window& project, const RackChain& chain, Element ax,
                                               std::stop_token stop) {
    const Capture p = capture(project, stop);
    if (!sameStrip(RVS::mixer(p.image, reader(stop)), selection))
        throw changed();
    const Capture r1 = capture(chain.window, stop);
    // The chain is read once more so that the click rests on the same devices the plan was made
    // for.
    const auto d1 = RVS::chain(r1.image, selection.name, true, std::nullopt, std::nullopt, reader(stop));
    if (!RVS::preservesDevices(chain.devices, d1))
        throw changed();
    const auto pixels = RVS::Pixels::from(r1.image);
    // The group is measured only in a picture of at least 630 by 300 pixels.
    if (!pixels || pixels->width < 630 || pixels->height < 300)
        throw RVS::rackError();
    // The point lies 24 pixels above the second value of the group, in the middle of the image:
    // 500 and a width of 630 give (315, 476).
    const int y0 = RVS::selectedRackGroup(*pixels).second - 24;
    const int x0 = pixels->width / 2;

    ensureFocused(chain.window, ax);
    const Point at{r1.frame.x + x0, r1.frame.y + y0};
    if (!r1.frame.contains(at) || !hits(at, chain.window))
        throw changed();
    bool visible = true;
    try {
        // The returned point is not used here; an exception means that the append point does not
        // show yet.
        RVS::masterAppendPoint(r1.image, true);
    } catch (const DAWInsertError&) {
        visible = false;
    }
    if (visible) {
        ensureFocused(chain.window, ax);
        if (!hits(at, chain.window))
            throw changed();
        return chooseRackEffect(plan, at, chain.window, ax, stop);
    }
    if (!movePointer(at))
        throw RVS::rackError();
    wait(0.2, stop);

    const Capture r2 = capture(chain.window, stop);
    const auto d2 = RVS::chain(r2.image, selection.name, true, std::nullopt, std::nullopt, reader(stop));
    // Moving the pointer may alter the picture, so both the window frame and the devices must
    // still match before the point is trusted.
    if (r2.frame != r1.frame || !RVS::preservesDevices(chain.devices, d2))
        throw changed();
    // The point now found has to equal the calculated one exactly, as the pointer already rests
    // there and the click goes to the same place.
    if (RVS::masterAppendPoint(r2.image, true) != Point{double(x0), double(y0)})
        throw changed();
    ensureFocused(chain.window, ax);
    if (!hits(at, chain.window))
        throw changed();
    return chooseRackEffect(plan, at, chain.window, ax, stop);
}

// Opens the rack's menu with one click, waits for it among the children of the window, picks the
// effect and presses it. Returns the name of the chosen entry, which the caller later looks for in
// the rack.
std::string ReasonInsertBridge::chooseRackEffect(const DAWInsertPlan& plan, Point at, const Window& window,
                                                 Element ax, std::stop_token stop) {
    auto& scene = services_.scene;
    ensureFocused(window, ax);
    if (!hits(at, window))
        throw changed();
    click(at, 1);
    wait(0.08, stop);
    std::optional<Element> menu;
    for (int look = 1; look <= 8; ++look) {
        ensureFocused(window, ax);
        std::vector<Element> menus;
        for (const auto& child : elements(window.element, "AXChildren"))
            if (string(child, "AXRole") == "AXMenu")
                menus.push_back(child);
        // With two open menus it is unclear which one the click opened, so neither is used.
        if (menus.size() > 1)
            throw changed();
        if (menus.size() == 1) {
            menu = menus.front();
            break;
        }
        // The eighth look is the last; with the wait before the loop, the menu gets about 0.64
        // seconds to appear.
        if (look == 8)
            throw RVS::rackError();
        wait(0.08, stop);
    }
    std::pair<Element, std::string> chosen;
    try {
        chosen = effectMenuItem(plan, elements(*menu, "AXChildren"));
        ensureFocused(window, ax);
    } catch (...) {
        // An open menu is cancelled before the error goes on, but only while the window still has
        // the focus. The bare throw at the end passes on the original error, not the one from this
        // inner focus check.
        bool focused = true;
        try {
            ensureFocused(window, ax);
        } catch (const DAWInsertError&) {
            focused = false;
        }
        if (focused)
            scene.perform(*menu, "AXCancel");
        throw;
    }
    // This is the last moment a stop can end the insert without an effect having been chosen.
    if (stop.stop_requested())
        throw CancellationError();
    // An error from the press does not prove that nothing happened, so it is reported as
    // unconfirmed and not as a plain refusal.
    if (scene.perform(chosen.first, "AXPress") != platform::AXError::success)
        throw Error(Error::Kind::unconfirmed);
    return chosen.second;
}

} // namespace qel
