// The insert of one plug-in into the selected MixConsole channel, and the end-of-chain offer.
#include "Orrelin/Bridges/Cubase/CubaseConnection.h"
#include "Platform/Cancelled.h"
#include "PluginCore/Bridges/Cubase/CubasePluginCatalog.h"
#include "PluginCore/Bridges/Cubase/SteinbergOffer.h"
#include "PluginCore/Insert/DAWInsertError.h"
#include "PluginCore/Insert/DAWInsertion.h"
#include "PluginCore/ProTools/DAWInsertPlanning.h"
#include "PluginCore/Support/JsonInteger.h"
#include "PluginCore/Support/Uuid.h"

namespace qel {

namespace {

using namespace std::chrono_literals;
using K = DAWInsertError::Kind;

constexpr int statusTries = 25;
constexpr int preparedPolls = 40;
constexpr int receiptPolls = 300;
constexpr int maxEntriesPerPage = 20;

[[noreturn]] void fail(K kind) {
    throw DAWInsertError(kind);
}

bool isOne(const json::Value& object, std::string_view key) {
    return json::optionalInteger(object.find(key)) == 1;
}
bool isTrue(const json::Value& object, std::string_view key) {
    const auto* value = object.find(key);
    return value && value->isBool() && value->asBool();
}
bool textIs(const json::Value& object, std::string_view key, const std::string& expected) {
    const auto* value = object.find(key);
    return value && value->isString() && value->asString() == expected;
}

struct BusyGuard {
    std::atomic<bool>& busy;
    ~BusyGuard() { busy = false; }
};

} // namespace

void CubaseConnection::pause(std::stop_token stop) {
    if (!services_.clock.sleep(100ms, stop))
        throw platform::Cancelled();
}

std::optional<json::Value> CubaseConnection::tryRead(const std::string& name) const {
    try {
        return read(name);
    } catch (const DAWInsertError&) {
        return std::nullopt;
    }
}

DAWInsertPlan CubaseConnection::insert(const Plugin& plugin, const std::vector<std::string>& categories,
                                       platform::Pid pid,
                                       const std::optional<SteinbergEndOffer>& confirmedEnd,
                                       std::stop_token stop) {
    if (busy_.exchange(true))
        throw DAWInsertError::unavailable(daw::title(configuration_.target()) +
                                          " verarbeitet noch einen Insert.");
    BusyGuard guard{busy_};
    return runInsert(plugin, categories, pid, confirmedEnd, stop);
}

DAWInsertPlan CubaseConnection::runInsert(const Plugin& plugin, const std::vector<std::string>& categories,
                                          platform::Pid pid,
                                          const std::optional<SteinbergEndOffer>& confirmedEnd,
                                          std::stop_token stop) {
    const auto target = configuration_.target();
    const auto& title = daw::title(target);
    start();

    const auto running = services_.workspace.running(daw::bundleID(target));
    if (running.size() != 1 || services_.workspace.running(daw::bundleID(target)).front().pid != pid)
        fail(K::selection);

    for (int attempt = 0; attempt < statusTries; ++attempt) {
        try {
            status();
            break;
        } catch (const DAWInsertError&) {
            pause(stop);
        }
    }
    const json::Value current = status();

    if (!isOne(current, "anchor_placement") || !isOne(current, "foreign_editor_check") ||
        !isOne(current, "named_editor_check"))
        throw DAWInsertError::unavailable(title +
                                          " ist verbunden und verwendet noch eine ältere Version des "
                                          "Vellumo-Skripts. Öffne in " +
                                          title +
                                          " «Studio \u2192 MIDI Remote Manager», lade die Skripte neu und "
                                          "klicke erneut auf «Einsetzen».");
    const std::string instance = current.at("instance").asString();
    const bool supportsBetween = isOne(current, "between_placement");
    const bool supportsCascade = isOne(current, "cascade_placement");

    auto windowTitle = focusedWindowTitle(pid);
    json::Value fields = json::Value::object();
    fields.set("offer_end", true);
    fields.set("check_other_editors", !windowTitle.has_value());
    if (supportsBetween)
        fields.set("offer_between", true);
    if (supportsCascade)
        fields.set("offer_cascade", true);
    if (const auto editor = CubaseSnapshot::focusedEditor(windowTitle))
        fields.set("editor_slot", editor->insert);

    std::optional<CubaseSnapshot> offerBefore;
    if (confirmedEnd) {
        const auto& offer = *confirmedEnd;
        if (!isOne(current, "end_placement") || offer.instance != instance || offer.target != target ||
            offer.pid != pid || offer.pluginID != plugin.id)
            fail(K::changed);
        try {
            offerBefore = SteinbergOffer::before(offer);
        } catch (const json::JsonError&) {
            fail(K::changed);
        }
        if (offer.insertBetween) {
            if (!supportsBetween || !offer.betweenSlot)
                fail(K::changed);
            const int gap = offer.betweenGap.value_or(*offer.betweenSlot + 1);
            if (gap - *offer.betweenSlot != 1 && !supportsCascade)
                fail(K::changed);
            fields.set("confirm_between", offer.token);
        } else {
            int end = -1;
            try {
                end = offerBefore->insertionIndex(true);
            } catch (const DAWInsertError&) {
                fail(K::changed);
            }
            if (end != offer.slot)
                fail(K::changed);
            fields.set("confirm_end", offer.token);
        }
    }

    const std::string requestID = send("prepare", instance, std::move(fields), Uuid::random().string());

    std::optional<json::Value> prepared;
    pause(stop);
    for (int poll = 1;; ++poll) {
        if (auto receipt = tryRead("receipt");
            receipt && textIs(*receipt, "id", requestID) && textIs(*receipt, "instance", instance))
            checkError(*receipt);
        if (auto reply = tryRead("prepared");
            reply && textIs(*reply, "id", requestID) && textIs(*reply, "instance", instance)) {
            prepared = std::move(reply);
            break;
        }
        if (poll >= preparedPolls)
            setupFailure();
        pause(stop);
    }

    const auto slotValue = json::optionalInteger(prepared->find("slot"));
    if (!textIs(*prepared, "token", requestID) || !slotValue)
        setupFailure();
    const std::string token = requestID;
    const int slot = static_cast<int>(*slotValue);
    const CubaseSnapshot before = snapshot(prepared->find("snapshot"));
    before.validateFocusedEditor(windowTitle);
    DAWInsertPlan plan =
        DAWInsertPlanning::plan(plugin, target, before.track(instance), categories, std::nullopt);

    const bool asksDecision =
        isTrue(*prepared, "end_offer") ||
        (json::optionalInteger(prepared->find("between_slot")) && !isTrue(*prepared, "between_prepared"));
    if (asksDecision) {
        before.validateFocusedEditor(focusedWindowTitle(pid));
        if (!isOne(current, "end_placement") || confirmedEnd)
            fail(K::changed);
        throw placementOffer(before, *prepared, slot, token, instance, plugin, pid, supportsBetween,
                             supportsCascade, stop);
    }

    // From here on a prepared between placement that does not complete is dropped again.
    const bool discardOnExit = confirmedEnd && confirmedEnd->insertBetween;
    bool completed = false;
    struct DiscardOnExit {
        CubaseConnection& connection;
        const bool& armed;
        const bool& completed;
        const std::string& instance;
        const std::string& token;
        ~DiscardOnExit() {
            if (!armed || completed)
                return;
            try {
                const auto current = connection.status();
                if (!textIs(current, "instance", instance))
                    return;
                json::Value fields = json::Value::object();
                fields.set("token", token);
                connection.send("discard_end", instance, std::move(fields), Uuid::random().string());
            } catch (...) {
            }
        }
    } discardGuard{*this, discardOnExit, completed, instance, token};

    if (confirmedEnd && !(before == *offerBefore))
        fail(K::changed);
    std::optional<SteinbergMoveJournal> journal;
    if (discardOnExit) {
        const auto emptySlot = json::optionalInteger(prepared->find("empty_slot"));
        if (!isTrue(*prepared, "between_prepared") || confirmedEnd->betweenSlot != slot || !emptySlot ||
            !confirmedEnd->betweenGap || *confirmedEnd->betweenGap != *emptySlot)
            fail(K::changed);
        journal.emplace(before, slot, *confirmedEnd->betweenGap);
    } else {
        if (isTrue(*prepared, "between_prepared"))
            fail(K::changed);
        if (before.insertionIndex(confirmedEnd.has_value()) != slot ||
            (confirmedEnd && slot != confirmedEnd->slot))
            fail(K::changed);
    }
    plan.slotIndex = slot;

    const auto pages = json::optionalInteger(prepared->find("pages"));
    if (!pages || *pages < 1 || *pages > CubaseFeedbackReceiver::maxPages)
        setupFailure();
    std::vector<CubasePluginEntry> entries;
    for (std::int64_t page = 0; page < *pages; ++page) {
        const auto catalog = read("catalog-" + std::to_string(page));
        if (!textIs(catalog, "token", token) || !textIs(catalog, "instance", instance))
            fail(K::changed);
        const auto* list = catalog.find("entries");
        if (!list || !list->isArray() || list->asArray().size() > maxEntriesPerPage)
            fail(K::changed);
        try {
            for (const auto& item : list->asArray())
                entries.push_back(CubasePluginEntry::fromJSON(item));
        } catch (const json::JsonError&) {
            fail(K::changed);
        }
    }
    const auto entry = CubasePluginCatalog::match(plugin, entries);

    bool attempted = false;
    if (!journal) {
        load(entry, slot, pid, instance, token, before, nullptr, confirmedEnd.has_value(), attempted, stop);
        completed = true;
        return plan;
    }

    before.validateFocusedEditor(focusedWindowTitle(pid));
    const MoveRequest request{token, instance, entry.mPluginUID, journal->sources.count() >= 2};
    if (request.cascade) {
        const int last = journal->sources.upper - 1;
        gesture(stop).preflightRun(pid, target, before, journal->sources, [&] {
            if (!before.hasSameMix(checkMove("before", last, request, stop)))
                fail(K::changed);
        });
    }
    runMoves(*journal, pid, request, stop);
    plan.snapshot = journal->current.track(instance);
    plan.shiftedEffectCount = int(journal->confirmed.size());

    try {
        load(entry, slot, pid, instance, token, journal->current, &*journal, true, attempted, stop);
    } catch (const platform::Cancelled&) {
        throw;
    } catch (const std::exception& error) {
        const bool unconfirmed = [&] {
            const auto* insertError = dynamic_cast<const DAWInsertError*>(&error);
            return insertError && insertError->kind() == K::unconfirmed;
        }();
        const std::string suffix = unconfirmed ? "" : std::string(" ") + error.what();
        if (!attempted)
            throw DAWInsertError::unavailable(confirmedPositions(*journal) +
                                              "Vellumo hat den neuen Effekt noch nicht geladen." + suffix);
        std::string statusText = "Die Schlussbestätigung für Insert " + std::to_string(slot + 1) +
                                 " fehlt. Prüfe diesen Platz, bevor du erneut einsetzt.";
        if (const auto after = nextMixerSnapshot(instance, stop)) {
            try {
                journal->validateLoad(journal->current, *after, slot, entry.mPluginName);
                statusText = "Insert " + std::to_string(slot + 1) + " zeigt bereits «" + entry.mPluginName +
                             "». Die Schlussbestätigung fehlt. Prüfe den geladenen Effekt, bevor du erneut "
                             "einsetzt.";
            } catch (const DAWInsertError&) {
            }
        }
        throw DAWInsertError::unavailable(confirmedPositions(*journal) + statusText + suffix);
    }
    completed = true;
    return plan;
}

void CubaseConnection::load(const CubasePluginEntry& entry, int slot, platform::Pid pid,
                            const std::string& instance, const std::string& token,
                            const CubaseSnapshot& before, const SteinbergMoveJournal* journal, bool confirmed,
                            bool& attempted, std::stop_token stop) {
    const auto current = status();
    if (!textIs(current, "instance", instance))
        fail(K::changed);
    const auto windowTitle = focusedWindowTitle(pid);
    before.validateFocusedEditor(windowTitle);

    json::Value fields = json::Value::object();
    fields.set("token", token);
    fields.set("plugin_uid", entry.mPluginUID);
    fields.set("check_other_editors", !windowTitle.has_value());
    if (const auto editor = CubaseSnapshot::focusedEditor(windowTitle))
        fields.set("editor_slot", editor->insert);
    attempted = true;
    const std::string requestID = send("insert", instance, std::move(fields), Uuid::random().string());

    std::optional<json::Value> receipt;
    pause(stop);
    for (int counted = 0;;) {
        auto found = tryRead("receipt");
        if (found && textIs(*found, "id", requestID) && textIs(*found, "instance", instance) &&
            !textIs(*found, "state", "sent")) {
            receipt = std::move(found);
            break;
        }
        if (++counted >= receiptPolls)
            fail(K::unconfirmed);
        pause(stop);
    }
    checkError(*receipt);

    const auto receiptSlot = json::optionalInteger(receipt->find("slot"));
    const auto* loaded = receipt->find("plugin");
    if (receiptSlot != slot || !loaded || !loaded->isObject() ||
        !textIs(*loaded, "mPluginUID", entry.mPluginUID))
        fail(K::unconfirmed);
    const auto receiptBefore = snapshot(receipt->find("before"));
    const auto receiptAfter = snapshot(receipt->find("after"));
    if (journal) {
        journal->validateLoad(receiptBefore, receiptAfter, slot, entry.mPluginName);
        return;
    }
    if (!(receiptBefore == before))
        fail(K::unconfirmed);
    CubaseProtocol::validateInsertion(before, receiptAfter, slot, entry.mPluginName, confirmed);
}

SteinbergEndOffer CubaseConnection::placementOffer(const CubaseSnapshot& before, const json::Value& fields,
                                                   int slot, const std::string& token,
                                                   const std::string& instance, const Plugin& plugin,
                                                   platform::Pid pid, bool supportsBetween,
                                                   bool supportsCascade, std::stop_token stop) {
    auto offer = SteinbergOffer::make(configuration_.target(), pid, instance, token, plugin.id, before, slot);
    const auto& title = daw::title(configuration_.target());
    const auto endMatches = [&] {
        try {
            return before.insertionIndex(true) == slot;
        } catch (const DAWInsertError&) {
            return false;
        }
    };
    const auto refuse = [&]() -> SteinbergEndOffer {
        discard(offer);
        fail(K::changed);
    };

    if (const auto b = json::optionalInteger(fields.find("between_slot"))) {
        int gap = 0;
        const auto blocked = before.blockedSuccessors();
        if (supportsCascade) {
            const auto g = json::optionalInteger(fields.find("between_gap"));
            if (!g || !supportsBetween)
                return refuse();
            gap = static_cast<int>(*g);
        } else {
            if (!blocked || blocked->count() != 1 || !supportsBetween)
                return refuse();
            gap = blocked->lower + 1;
        }
        if (!blocked || blocked->lower != *b || blocked->upper != gap)
            return refuse();
        if (!endMatches() && slot != gap)
            return refuse();
        if (!services_.permissions.accessibilityTrusted()) {
            offer.missingMovePermission = DAWPermissionGuide::accessibility;
            offer.betweenUnavailableReason =
                "Für «Dazwischen» muss diese App " + title + " über die Bedienungshilfen steuern dürfen.";
        } else if (!services_.permissions.screenCapturePreflight()) {
            offer.missingMovePermission = DAWPermissionGuide::screenRecording;
            offer.betweenUnavailableReason =
                "Für «Dazwischen» braucht diese App die Bildschirmaufnahme, damit sie "
                "die sichtbaren Insert-Plätze prüfen kann.";
        } else {
            try {
                auto eye = gesture(stop);
                const auto mixer = eye.locateMixer(pid, configuration_.target(), before, gap - 1, gap);
                eye.grid(eye.capture(mixer), before, gap - 1, gap);
                offer.betweenSlot = int(*b);
                offer.betweenGap = gap;
                SteinbergOffer::describe(offer);
                return offer;
            } catch (const platform::Cancelled&) {
                throw;
            } catch (const std::exception& error) {
                offer.betweenUnavailableReason = error.what();
            }
        }
    } else if (supportsBetween) {
        if (const auto* reason = fields.find("between_reason"); reason && reason->isString())
            offer.betweenUnavailableReason = reason->asString();
    }
    SteinbergOffer::describe(offer);

    if (endMatches())
        return offer;
    discard(offer);
    if (offer.missingMovePermission)
        return offer;
    throw DAWInsertError::unavailable(
        offer.betweenUnavailableReason.value_or("Insert 16 ist belegt. Für das Einsetzen direkt hinter dem "
                                                "geöffneten Effekt fehlt ein nutzbarer freier "
                                                "Folgeplatz."));
}

} // namespace qel
