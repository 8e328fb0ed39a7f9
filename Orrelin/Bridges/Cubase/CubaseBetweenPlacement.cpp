// The connection's side of a between-slots insert: one verified drag per insert, each move
// confirmed by the script's receipt and status, and the German account of an interrupted move.
#include "Orrelin/Bridges/Cubase/CubaseConnection.h"
#include "Platform/Cancelled.h"
#include "PluginCore/Insert/DAWInsertError.h"
#include "PluginCore/Support/JsonInteger.h"
#include "PluginCore/Support/Uuid.h"

#include <chrono>

namespace qel {

namespace {

using namespace std::chrono_literals;
using K = DAWInsertError::Kind;

bool textIs(const json::Value& object, std::string_view key, const std::string& expected) {
    const auto* value = object.find(key);
    return value && value->isString() && value->asString() == expected;
}

double wallSeconds(const platform::Clock& clock) {
    return std::chrono::duration<double>(clock.wallNow().time_since_epoch()).count();
}

} // namespace

SteinbergInsertGesture CubaseConnection::gesture(std::stop_token stop) {
    return SteinbergInsertGesture(SteinbergScreen{services_.uiScene, services_.textRecognizer,
                                                  services_.permissions, services_.workspace,
                                                  services_.clock},
                                  std::move(stop));
}

CubaseSnapshot CubaseConnection::moveSuccessor(const SteinbergMoveJournal& journal, int slot,
                                               platform::Pid pid, const MoveRequest& request,
                                               std::stop_token stop) {
    std::optional<CubaseSnapshot> confirmed;
    const CubaseSnapshot& before = journal.current;
    const auto validate = [&] {
        if (!before.hasSameMix(checkMove("before", slot, request, stop)))
            throw DAWInsertError(K::changed);
    };
    const auto confirmEditor = [&] {
        const auto after = checkMove("source", slot, request, stop);
        if (!before.hasSameMix(after) || after.focused_slot_uid != before.slots[std::size_t(slot)].uid ||
            after.focus_requires_confirmation.value_or(false))
            throw DAWInsertError(K::changed);
        const auto title = focusedWindowTitle(pid);
        const auto editor = CubaseSnapshot::focusedEditor(title);
        if (!editor || editor->insert != slot + 1)
            throw DAWInsertError(K::changed);
        after.validateFocusedEditor(title);
    };
    const auto confirmMoved = [&] {
        awaitNativeMove(journal, slot, request.instance, stop);
        const auto after = checkMove("after", slot, request, stop);
        journal.validateNext(after, slot);
        confirmed = after;
    };
    gesture(stop).moveToEmpty(pid, configuration_.target(), before, slot, slot + 1, validate, confirmEditor,
                              confirmMoved);
    if (!confirmed)
        throw DAWInsertError(K::unconfirmed);
    return *confirmed;
}

CubaseSnapshot CubaseConnection::checkMove(const std::string& phase, int source, const MoveRequest& request,
                                           std::stop_token stop) {
    if (!textIs(status(), "instance", request.instance))
        throw DAWInsertError(K::changed);
    json::Value fields = json::Value::object();
    fields.set("token", request.token);
    fields.set("phase", phase);
    if (request.cascade) {
        fields.set("step_slot", source);
        fields.set("plugin_uid", request.pluginUID);
    }
    const std::string id = Uuid::random().string();
    const auto receiverNow = receiver();
    if (!receiverNow)
        setupFailure();
    const auto accept = [&]() -> std::optional<json::Value> {
        const auto receipt = tryRead("receipt");
        if (!receipt || !textIs(*receipt, "id", id) || !textIs(*receipt, "instance", request.instance))
            return std::nullopt;
        if (!textIs(*receipt, "state", "move_checked")) {
            checkError(*receipt);
            throw DAWInsertError(K::changed);
        }
        if (request.cascade && json::optionalInteger(receipt->find("step_slot")) != source)
            throw DAWInsertError(K::changed);
        return snapshot(receipt->find("after")).toJSON();
    };
    const auto value = receiverNow->awaitMoveReceipt(
        id, 40ms, [&] { send("check_between", request.instance, fields, id); }, accept, stop);
    if (!value)
        throw DAWInsertError::unavailable(daw::title(configuration_.target()) +
                                          " hat die aktuellen Insert-Plätze nicht rechtzeitig bestätigt.");
    return CubaseSnapshot::fromJSON(*value);
}

void CubaseConnection::awaitNativeMove(const SteinbergMoveJournal& journal, int slot,
                                       const std::string& instance, std::stop_token stop) {
    for (int read = 0; read < 34; ++read) {
        const auto current = status();
        if (!textIs(current, "instance", instance))
            throw DAWInsertError(K::changed);
        try {
            journal.validateNext(snapshot(current.find("snapshot")), slot);
            return;
        } catch (const DAWInsertError&) {
            // Not shown yet.
        }
        if (!services_.clock.sleep(80ms, stop))
            throw platform::Cancelled();
    }
    throw DAWInsertError(K::unconfirmed);
}

std::optional<CubaseSnapshot> CubaseConnection::nextMixerSnapshot(const std::string& instance,
                                                                  std::stop_token stop) {
    const double start = wallSeconds(services_.clock);
    if (stop.stop_requested())
        return std::nullopt;
    for (int attempt = 1; attempt <= 12; ++attempt) {
        services_.clock.sleep(85ms, stop);
        try {
            const auto current = status();
            const auto* heartbeat = current.find("heartbeat");
            if (textIs(current, "instance", instance) && heartbeat && heartbeat->isNumber() &&
                heartbeat->asDouble() > start)
                return snapshot(current.find("snapshot"));
        } catch (const DAWInsertError&) {
        }
        if (stop.stop_requested())
            return std::nullopt;
    }
    return std::nullopt;
}

std::string CubaseConnection::observedPosition(const SteinbergMoveJournal& journal, int slot,
                                               const std::string& instance, std::stop_token stop) {
    const auto after = nextMixerSnapshot(instance, stop);
    const std::string& name = journal.current.slots[std::size_t(slot)].name;
    const auto insert = [](int p) { return std::to_string(p + 1); };
    if (after) {
        bool moved = true;
        try {
            journal.validateNext(*after, slot);
        } catch (const DAWInsertError&) {
            moved = false;
        }
        if (moved)
            return "Die MixConsole zeigt «" + name + "» jetzt auf Insert " + insert(slot + 1) +
                   " und Insert " + insert(slot) +
                   " als frei. Prüfe die Einstellungen und Verbindungen des verschobenen Effekts.";
        if (journal.current.hasSameMix(*after))
            return "Die MixConsole zeigt «" + name + "» weiterhin auf Insert " + insert(slot) +
                   " und Insert " + insert(slot + 1) + " als frei.";
    }
    return "Prüfe «" + name + "» auf Insert " + insert(slot) + " und " + insert(slot + 1) + ". " +
           daw::title(configuration_.target()) + " konnte die Verschiebung nicht sicher bestätigen.";
}

void CubaseConnection::runMoves(SteinbergMoveJournal& journal, platform::Pid pid, const MoveRequest& request,
                                std::stop_token stop) {
    while (const auto source = journal.nextSource()) {
        std::string detail;
        try {
            const auto after = moveSuccessor(journal, *source, pid, request, stop);
            journal.record(after, *source);
            continue;
        } catch (const SteinbergGestureError&) {
            detail = observedPosition(journal, *source, request.instance, stop);
        } catch (const platform::Cancelled&) {
            throw;
        } catch (const std::exception& error) {
            detail = error.what();
        }
        throw DAWInsertError::unavailable(confirmedPositions(journal) + detail +
                                          " Vellumo hat den neuen Effekt noch nicht geladen.");
    }
}

} // namespace qel
