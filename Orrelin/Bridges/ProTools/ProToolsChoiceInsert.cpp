// The user's pick from a variant and placement offer: Pro Tools is read again and must still show
// the offered track and anchor; then the verified insert, or the drag placement for a pick that
// moves existing inserts, with the own application hidden during the drags.

#include "Orrelin/Bridges/ProTools/ProToolsInsertBridge.h"
#include "PluginCore/QuickDeck/ProToolsDeckChoice.h"

#include <atomic>
#include <exception>
#include <memory>

namespace qel {

namespace {

using Kind = DAWInsertError::Kind;

bool isOffered(const ProToolsVariantChoice& choice, const std::optional<DAWInsertVariant>& variant,
               const std::optional<ProToolsInsertPlacement>& placement) {
    for (const auto& option : pro_tools_deck::options(choice))
        if (option.variant == variant && option.placement == placement)
            return true;
    return false;
}

// A marked slot must be empty or the anchor the offer was computed with.
void checkReported(ProToolsInsertSlot slot, const DAWTrackSnapshot& snapshot,
                   const std::optional<ProToolsInsertSlot>& anchor) {
    const auto index = std::size_t(proToolsInsertSlot::rawValue(slot));
    if (index >= snapshot.slots.size())
        throw DAWInsertError(Kind::changed);
    const DAWSlotState& state = snapshot.slots[index];
    if (state.isEmpty())
        return;
    if (state.isOccupied() && anchor == slot)
        return;
    throw DAWInsertError(Kind::changed);
}

} // namespace

void ProToolsInsertBridge::onUiThread(std::function<void()> work, std::stop_token stop) {
    if (ownApplication_.onUiThread)
        ownApplication_.onUiThread(std::move(work), stop);
    else
        work();
}

DAWInsertPlan ProToolsInsertBridge::insertChoice(const Plugin& plugin,
                                                 const std::vector<std::string>& categories, Pid pid,
                                                 const ProToolsVariantChoice& choice,
                                                 std::optional<DAWInsertVariant> variant,
                                                 std::optional<ProToolsInsertPlacement> placement,
                                                 std::stop_token stop) {
    // 1.–4. The request itself; nothing in Pro Tools is touched yet.
    if (choice.pid != pid || choice.pluginID != plugin.id)
        throw DAWInsertError(Kind::changed);
    if (!isOffered(choice, variant, placement))
        throw DAWInsertError(Kind::changed);
    const bool moving = placement && !placement->moves.empty();
    if (moving && choice.channelPolicy &&
        choice.channelPolicy->kind == DAWQuickChannelPolicy::Kind::preferWidening &&
        choice.snapshot.channel == DAWChannel::mono())
        throw DAWInsertError::unavailable(
            "Mono → Stereo braucht einen Platz am Ende der Kette. Wähle «Ans Ende».");
    if (!services_.permissions.accessibilityTrusted())
        throw DAWInsertError(Kind::permission);
    bool canRecheck = true;

    // 6. The reading before activation; a failure here ends the call before anything is hidden.
    std::optional<PreActivationReading> previous;
    if (moving || !frontmost(pid))
        previous = readFocusedInsertBeforeActivation(pid, choice.anchorInventory, canRecheck,
                                                     !choice.fixedSlot, stop);
    // Shared with the hop: a hop the quit cut short may still run after the call has gone on.
    auto hidden = std::make_shared<std::atomic<bool>>(false);
    if (moving)
        onUiThread(
            [&own = services_.workspace.self(), companion = ownApplication_.companion, hidden] {
                if (!companion && !own.isHidden()) {
                    own.hide();
                    *hidden = true;
                }
            },
            stop);

    DAWInsertPlan plan;
    std::exception_ptr failure;
    try {
        // 7.–9. Pro Tools in front, the offered track, no insert menu open.
        const Element app = focusedApp(pid, stop);
        Session session = readSession(app);
        if (!(session.snapshot == choice.snapshot))
            throw DAWInsertError(Kind::changed);
        if (activeInsertMenu(app))
            throw DAWInsertError(Kind::changed);
        // 10.–12. Still the offered track and anchor.
        std::optional<ProToolsInsertSlot> focused;
        if (!choice.fixedSlot)
            focused = focusedInsert(session, choice.anchorInventory, canRecheck, true, stop);
        if (!(session.snapshot == choice.snapshot))
            throw DAWInsertError(Kind::changed);
        if (previous && !(previous->snapshot == choice.snapshot))
            throw DAWInsertError(Kind::changed);
        if (previous && previous->anchor)
            checkReported(*previous->anchor, session.snapshot, choice.anchor);
        if (focused)
            checkReported(*focused, session.snapshot, choice.anchor);

        if (moving) {
            // 13. The drags and the insert behind the anchor.
            const auto interval = insertTiming_.begin("Place between existing inserts");
            try {
                plan = placeEffects({ChainEffect{plugin, categories}}, session, pid, *placement,
                                    choice.anchor, variant, placement->moves.front().to, stop);
            } catch (...) {
                insertTiming_.end(interval);
                throw;
            }
            insertTiming_.end(interval);
        } else {
            // 14. The verified insert; only a pick without variant may hand over to the search.
            Request request;
            request.intended = choice.snapshot;
            request.slot = choice.fixedSlot ? choice.fixedSlot
                                            : (placement ? std::optional(placement->slot) : std::nullopt);
            request.variant = variant;
            request.preserveChannel = false;
            request.channelPolicy = choice.channelPolicy;
            request.allowSearch = !variant.has_value();
            request.checkedSession = session;
            plan = insertEffectVerified(plugin, categories, DAWTarget::proTools, pid, request, stop).plan;
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // 15. Shown again without taking the front from Pro Tools, whatever happened.
    if (*hidden)
        onUiThread([&own = services_.workspace.self()] { own.unhide(); }, stop);
    if (failure)
        std::rethrow_exception(failure);
    return plan;
}

} // namespace qel
