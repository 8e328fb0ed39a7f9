// The quick insert request: the direct road to the insert controller and, for Pro Tools, the
// variant probe before it.

#include "Orrelin/QuickDeck/QuickDeck.h"
#include "Orrelin/Store/Store.h"
#include "PluginCore/Classification/ChannelVariants.h"
#include "PluginCore/Insert/DAWInsertion.h"
#include "PluginCore/QuickDeck/QuickDeckSlots.h"

namespace qel {

namespace {

using Outcome = DAWInsertFeedback::Outcome;

constexpr const char* quickSource = "Schnellstarter";
constexpr const char* proToolsSource = "Pro Tools";
const std::string choiceOpen =
    "In Vellumo ist bereits eine Insert-Auswahl offen. Bestätige sie oder brich sie mit Esc ab.";
const std::string anotherInsert = "Ein anderer Insert läuft noch. Klicke danach erneut.";
const std::string notActive = "Dieses Plugin ist nicht mehr in der aktiven Bibliothek.";
const std::string bindingChanged = "Die Tastenbelegung hat sich geändert. Wähle die aktualisierte Taste.";
const std::string probeCancelled = "Durch neue Eingabe abgebrochen";

const Plugin* activePlugin(const Library& library, const std::string& id) {
    for (const auto& plugin : library.plugins)
        if (plugin.id == id && library.visibility(plugin) == LibraryVisibility::active)
            return &plugin;
    return nullptr;
}

} // namespace

struct QuickDeck::ProbeRequest {
    Plugin plugin;
    std::vector<std::string> categories;
    bool automatic = false;
    std::optional<ProToolsInsertSlot> fixedSlot;
    std::optional<SlotBinding> binding;
    std::optional<DAWInsertVariant> requestedVariant;
    std::optional<DAWQuickChannelPolicy> policy;
    std::optional<SearchContext> search;
    QuickDeckReply reply;
    bool launcher = false;
    std::optional<platform::Rect> panelFrame;
    bool fromLibrary = false;
};

std::optional<Plugin> QuickDeck::plugin(int slot) const {
    const std::string slotKey = quick_deck::slotKey(slot);
    if (chains_.count(slotKey))
        return std::nullopt;
    const auto bound = bindings_.find(slotKey);
    if (bound == bindings_.end() || !store_)
        return std::nullopt;
    const Library& library = store_->document().library();
    for (const auto& candidate : library.plugins)
        if (candidate.id == bound->second) {
            if (library.visibility(candidate) != LibraryVisibility::active || candidate.isSystemComponent())
                return std::nullopt;
            return candidate;
        }
    return std::nullopt;
}

Plugin QuickDeck::productPlugin(const Plugin& plugin, DAWTarget target) const {
    if (!store_ || DAWInsertion::supports(plugin, target))
        return plugin;
    const std::string key = ChannelVariants::artworkKey(plugin);
    const bool labelled = ChannelVariants::parse(plugin).has_value();
    const Library& library = store_->document().library();
    for (const auto& candidate : library.plugins)
        if ((labelled || ChannelVariants::parse(candidate)) &&
            ChannelVariants::artworkKey(candidate) == key && DAWInsertion::supports(candidate, target) &&
            library.visibility(candidate) == LibraryVisibility::active && !candidate.isSystemComponent() &&
            !candidate.isShell())
            return candidate;
    return plugin;
}

std::optional<DAWTarget> QuickDeck::targetForInvocation() const {
    auto& workspace = context_.platform.workspace;
    std::optional<std::string> front;
    if (const auto pid = workspace.frontmost())
        for (const auto& app : workspace.running())
            if (app.pid == *pid)
                front = app.bundleID;
    const auto own = context_.platform.mainBundle.bundleIdentifier();
    const bool ownInFront = front == own || (front && *front == context_.process.hostID);
    const auto fromBundle = [](const std::optional<std::string>& bundleID) -> std::optional<DAWTarget> {
        if (bundleID)
            for (const auto target : allDAWTargets)
                if (daw::bundleID(target) == *bundleID)
                    return target;
        return std::nullopt;
    };
    if (ownInFront && controller()) {
        const auto& availability = controller()->availability();
        if (panelVisible() && panelTarget_ && availability.running.count(*panelTarget_))
            return panelTarget_;
        if (panelVisible() && previousApplication_ && previousApplication_ != front)
            return fromBundle(previousApplication_);
        if (availability.preferred)
            return availability.preferred;
        return availability.automaticTarget(
            std::vector<DAWTarget>(availability.running.begin(), availability.running.end()));
    }
    return fromBundle(front);
}

std::optional<QuickDeck::SearchContext> QuickDeck::panelSearchContext(const std::string& selectedID) const {
    if (!panelVisible() || launcherVisible_)
        return std::nullopt;
    return SearchContext{searchQuery_, searchScope_, selectedID, panelFrame()};
}

void QuickDeck::insertFromQuickAction(const Plugin& requested, DAWTarget target, bool launcher,
                                      bool automatic, std::optional<int> quickSlot,
                                      std::optional<ProToolsInsertSlot> fixedSlot,
                                      std::optional<DAWInsertVariant> requestedVariant, bool fromLibrary,
                                      QuickDeckReply reply) {
    const Plugin product = productPlugin(requested, target);
    std::optional<SlotBinding> binding;
    if (quickSlot)
        binding = SlotBinding{*quickSlot, requested.id};
    std::optional<DAWQuickChannelPolicy> policy;
    if (automatic && !requestedVariant)
        policy = quickSlot && wideningSlots_.count(*quickSlot) ? DAWQuickChannelPolicy::preferWidening()
                                                               : DAWQuickChannelPolicy::automatic();
    const bool launcherFlag = launcher && !fromLibrary;

    if (proToolsVariantChoice_ || confirmingInsert_) {
        record(Outcome::ignored, quickSource, requested.name, target, choiceOpen);
        if (reply) {
            reply({"choice", choiceOpen});
            return;
        }
        if (proToolsVariantChoice_ && !panelVisible())
            show("", false, true, std::nullopt);
        toast(choiceOpen, DAWInsertFeedback::ToastKind::info);
        return;
    }
    if (target == DAWTarget::proTools) {
        proToolsRoad(product, launcherFlag, automatic && !requestedVariant, binding, fixedSlot,
                     requestedVariant, policy, fromLibrary, std::move(reply));
        return;
    }
    libraryInsert_ = fromLibrary;
    // F1: the caller's answer, or the panel's line, or the failure beside the DAW.
    const FailureReport direct = [this, fromLibrary, launcherFlag](const std::string& text,
                                                                   const QuickDeckReply& answer) {
        if (answer) {
            answer({"failed", text});
            return;
        }
        if (!fromLibrary && panelVisible())
            return;
        showFailure(text, launcherFlag, std::nullopt);
    };
    insertStart(product, target, binding, std::move(reply), std::nullopt, std::nullopt, std::nullopt,
                std::nullopt, policy, direct);
}

void QuickDeck::insertStart(Plugin plugin, DAWTarget target, std::optional<SlotBinding> binding,
                            QuickDeckReply reply, std::optional<SearchContext> search,
                            std::optional<ProToolsVariantChoice> choice,
                            std::optional<ProToolsInsertPlacement> placement,
                            std::optional<DAWInsertVariant> variant,
                            std::optional<DAWQuickChannelPolicy> policy, const FailureReport& fail) {
    const auto failWith = [&](std::string text) {
        message_ = std::move(text);
        changed();
        fail(message_, reply);
    };
    if (context_.process.isCompanion) {
        if (context_.refreshCompanionData)
            context_.refreshCompanionData();
        const Plugin* current = store_ ? activePlugin(store_->document().library(), plugin.id) : nullptr;
        if (!current)
            return failWith(notActive);
        plugin = *current;
    }
    DAWInsertController* insertion = controller();
    if (!insertion)
        return; // nothing can be inserted before the store is attached
    if (binding) {
        const auto occupant = this->plugin(binding->slot);
        if (!occupant || occupant->id != binding->pluginID)
            return failWith(bindingChanged);
    }
    if (const auto reason = store_->insertBlockedReason()) {
        record(Outcome::ignored, quickSource, plugin.name, target, *reason);
        return failWith(*reason);
    }
    if (insertion->busy() || pending_ || chainTask_ || probe_ || proToolsVariantChoice_ ||
        confirmingInsert_) {
        record(Outcome::ignored, quickSource, plugin.name, target, anotherInsert);
        return failWith(anotherInsert);
    }
    std::vector<std::string> categories = store_->queries().categories(plugin);
    if (const auto reason = insertion->availability().unavailableReason(plugin, categories, target))
        return failWith(*reason);
    if (!search)
        search = panelSearchContext(plugin.id);
    const bool launcherFlag = !search && launcherVisible_;
    pending_ = Pending{plugin, target, launcherFlag, search, choice, placement, binding, reply};
    DAWInsertController::Options options;
    options.variant = variant;
    options.proToolsChoice = choice;
    options.placement = placement;
    options.channelPolicy = policy;
    insertion->insert(plugin, std::move(categories), target, std::move(options));
    if (insertion->busy()) {
        if (!dockTarget_)
            dismiss(false);
        return;
    }
    pending_.reset();
    failWith(insertion->message());
}

void QuickDeck::proToolsRoad(const Plugin& plugin, bool launcherFlag, bool automatic,
                             std::optional<SlotBinding> binding, std::optional<ProToolsInsertSlot> fixedSlot,
                             std::optional<DAWInsertVariant> requestedVariant,
                             std::optional<DAWQuickChannelPolicy> policy, bool fromLibrary,
                             QuickDeckReply reply) {
    DAWInsertController* insertion = controller();
    if (!insertion)
        return; // nothing can be inserted before the store is attached
    if (const auto reason = store_->insertBlockedReason()) {
        message_ = *reason;
        changed();
        if (reply)
            reply({"failed", *reason});
        record(Outcome::ignored, proToolsSource, plugin.name, DAWTarget::proTools, *reason);
        if (!reply)
            toast(*reason, DAWInsertFeedback::ToastKind::info);
        return;
    }
    if (probe_ || chainTask_ || pending_ || insertion->busy()) {
        message_ = anotherInsert;
        changed();
        if (reply)
            reply({"failed", anotherInsert});
        else
            insertion->rejectBusy(plugin, DAWTarget::proTools, proToolsSource);
        return;
    }
    libraryInsert_ = fromLibrary;
    std::vector<std::string> categories = store_->queries().categories(plugin);
    if (const auto reason =
            insertion->availability().unavailableReason(plugin, categories, DAWTarget::proTools)) {
        message_ = *reason;
        changed();
        if (reply)
            reply({"failed", *reason});
        else if (fromLibrary || !panelVisible())
            showFailure(*reason, launcherFlag, std::nullopt);
        return;
    }
    std::optional<platform::Rect> frame;
    if (panelVisible())
        frame = panelFrame();
    std::optional<SearchContext> search;
    if (!launcherFlag)
        search = SearchContext{searchQuery_, searchScope_, plugin.id, frame};
    dismiss(false);
    probeReply_ = reply;
    auto request = std::make_shared<ProbeRequest>(
        ProbeRequest{plugin, std::move(categories), automatic, fixedSlot, binding, requestedVariant, policy,
                     search, reply, launcherFlag, frame, fromLibrary});
    probe_.emplace();
    runProbe(std::move(request), probe_->stop.get_token());
}

QCoro::Task<> QuickDeck::runProbe(std::shared_ptr<ProbeRequest> request, std::stop_token stop) {
    const std::stop_token alive = lifetime_.token();
    // A task of its own: the request returns before Pro Tools is read.
    co_await context_.scheduler.sleep(Scheduler::Duration::zero());
    if (alive.stop_requested())
        co_return;
    DAWInsertController* insertion = controller();
    if (!insertion)
        co_return;
    // No temporaries inside the awaited expressions: GCC 12 destroys some of them twice.
    std::vector<Plugin> installed;
    if (store_)
        installed = store_->document().library().plugins;
    std::function<QCoro::Task<ProToolsVariantChoice>(DAWProToolsMenuDriver&, Pid)> body =
        [request, installed](DAWProToolsMenuDriver& menu, Pid pid) -> QCoro::Task<ProToolsVariantChoice> {
        std::exception_ptr failure;
        std::optional<ProToolsVariantChoice> read;
        try {
            auto call = menu.availableVariants(request->plugin, request->categories, pid, request->automatic,
                                               request->fixedSlot, installed);
            read = co_await std::move(call);
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            auto restore = menu.restoreView(pid);
            co_await std::move(restore);
            std::rethrow_exception(failure);
        }
        menu.scheduleViewRestore(pid);
        co_return std::move(*read);
    };
    std::optional<ProToolsVariantChoice> choice;
    std::exception_ptr error;
    try {
        auto probe = insertion->withProToolsMenu<ProToolsVariantChoice>(std::move(body));
        choice = co_await std::move(probe);
    } catch (...) {
        error = std::current_exception();
    }
    if (alive.stop_requested())
        co_return;
    QuickDeck& deck = *this;
    if (error) {
        deck.probeFailed(*request, error, stop.stop_requested());
        co_return;
    }
    if (stop.stop_requested()) {
        deck.record(Outcome::cancelled, proToolsSource, request->plugin.name, DAWTarget::proTools,
                    probeCancelled);
        co_return;
    }
    // The decision, with the user still in Pro Tools and the slot unchanged.
    pro_tools_deck::DeckStep step;
    try {
        const auto front = deck.context_.platform.workspace.frontmost();
        if (!front || *front != choice->pid)
            throw DAWInsertError(DAWInsertError::Kind::changed);
        if (request->binding) {
            const auto occupant = deck.plugin(request->binding->slot);
            if (!occupant || occupant->id != request->binding->pluginID)
                throw DAWInsertError(DAWInsertError::Kind::changed);
        }
        if (request->requestedVariant)
            pro_tools_deck::selectVariant(*choice, *request->requestedVariant);
        step = pro_tools_deck::deckStep(*choice, request->policy);
    } catch (...) {
        deck.probeFailed(*request, std::current_exception(), false);
        co_return;
    }
    deck.probe_.reset();
    deck.probeReply_ = nullptr;
    if (step.kind == pro_tools_deck::DeckStep::Kind::choose) {
        deck.proToolsVariantChoice_ = PendingProToolsChoice{
            request->plugin, *choice, request->search, request->binding, static_cast<bool>(request->reply)};
        deck.show("", false, true, std::nullopt);
        if (auto frame = deck.panelFrame(); request->launcher && request->panelFrame && frame) {
            frame->x = request->panelFrame->x;
            frame->y = request->panelFrame->y;
            deck.setPanelFrame(frame);
        }
        if (request->reply)
            request->reply({"choice", "Wähle in Vellumo die Einfügeposition oder brich mit Esc ab."});
        co_return;
    }
    // F2: the caller's answer, or the failure beside the DAW whether or not the panel shows.
    const FailureReport afterProbe = [&deck, request](const std::string& text, const QuickDeckReply& answer) {
        if (answer) {
            answer({"failed", text});
            return;
        }
        deck.showFailure(text, request->launcher, request->search);
    };
    deck.insertStart(request->plugin, DAWTarget::proTools, request->binding, request->reply, request->search,
                     *choice, step.placement, step.variant, std::nullopt, afterProbe);
}

void QuickDeck::probeFailed(const ProbeRequest& request, std::exception_ptr error, bool cancelled) {
    if (cancelled) {
        record(Outcome::cancelled, proToolsSource, request.plugin.name, DAWTarget::proTools, probeCancelled);
        return;
    }
    probe_.reset();
    const QuickDeckReply reply = std::move(probeReply_);
    probeReply_ = nullptr;
    message_ = insertErrorText(error);
    changed();
    if (auto* insertion = controller())
        insertion->reportProToolsPlacementError(error, request.plugin, request.categories);
    if (reply)
        reply({"failed", message_});
    else if (request.fromLibrary || frontIs(DAWTarget::proTools))
        showFailure(message_, request.launcher, request.search);
}

bool QuickDeck::frontIs(DAWTarget target) const {
    auto& workspace = context_.platform.workspace;
    const auto front = workspace.frontmost();
    if (!front)
        return false;
    for (const auto& app : workspace.running())
        if (app.pid == *front)
            return app.bundleID && *app.bundleID == daw::bundleID(target);
    return false;
}

bool QuickDeck::applicationActive() const {
    return context_.platform.workspace.self().isActive();
}

} // namespace qel
