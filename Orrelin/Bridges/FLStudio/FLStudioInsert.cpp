// The FL Studio insert: the preparation on the application's side, and the prepared insert through
// FL's plug-in picker with its confirmation and, behind an open effect, the verified shift.

#include "Orrelin/Bridges/FLStudio/FLStudioConnection.h"
#include "Platform/Cancelled.h"
#include "PluginCore/Insert/DAWInsertError.h"
#include "PluginCore/Insert/DAWInsertion.h"
#include "PluginCore/Model/DAWTarget.h"
#include "PluginCore/ProTools/DAWInsertPlanning.h"
#include "PluginCore/Support/Uuid.h"

namespace qel {

namespace fs = std::filesystem;
using Kind = DAWInsertError::Kind;

namespace {

// Every way out of an insert frees the connection for the next one.
struct InsertScope {
    std::recursive_mutex& mutex;
    bool& busy;
    std::optional<FLStudioUserData>& active;
    ~InsertScope() {
        std::lock_guard lock(mutex);
        busy = false;
        active.reset();
    }
};

json::Object beforeObject(const json::Value& raw) {
    json::Object before;
    for (const char* key : {"instance", "project_generation", "mixer_track_index", "mixer_track_name",
                            "slots", "focused_effect"})
        if (raw.isObject()) {
            const auto& object = raw.asObject();
            if (auto found = object.find(std::string_view(key)); found != object.end())
                before[key] = found->second;
        }
    return before;
}

bool pickerShown(const json::Value& raw, const std::string& token) {
    const json::Value* picker = raw.find("picker_token");
    const json::Value* caption = raw.find("focused_caption");
    return picker && picker->isString() && picker->asString() == token && caption && caption->isString() &&
           caption->asString() == "PlugList";
}

bool sameSlot(const DAWSlotState& a, const DAWSlotState& b) {
    return a.kind == b.kind && (!a.isOccupied() || a.name == b.name);
}

} // namespace

bool FLStudioConnection::sameConnection(std::uint64_t generation, const FLStudioUserData& userData) {
    std::lock_guard lock(mutex_);
    return disconnectCount_ == generation && connectedUserData_ && *connectedUserData_ == userData;
}

bool FLStudioConnection::flInFront(platform::Pid pid) {
    const auto front = services_.workspace.frontmost();
    return front && *front == pid;
}

FLStudioConnection::Status FLStudioConnection::unchangedTrack(const FLStudioSnapshot& before,
                                                              platform::Pid pid) {
    Status current = status(pid);
    FLStudioProtocol::validateUnchanged(before, current.snapshot);
    return current;
}

DAWInsertPlan FLStudioConnection::insert(const Plugin& plugin, const std::vector<std::string>& categories,
                                         platform::Pid pid, std::stop_token stop) {
    {
        std::lock_guard lock(mutex_);
        if (busy_)
            throw DAWInsertError::unavailable("FL verarbeitet noch einen Insert.");
        busy_ = true;
    }
    InsertScope scope{mutex_, busy_, activeInsertUserData_};
    const FLStudioUserData userData = start(stop);
    if (stop.stop_requested())
        throw platform::Cancelled();
    std::uint64_t generation = 0;
    {
        std::lock_guard lock(mutex_);
        if (!source_ || !connectedUserData_ || !(*connectedUserData_ == userData))
            throw DAWInsertError(Kind::changed);
        activeInsertUserData_ = userData;
        generation = disconnectCount_;
    }
    const auto running = services_.workspace.running(daw::bundleID(DAWTarget::flStudio));
    if (running.size() != 1 || running.front().pid != pid)
        throw DAWInsertError(Kind::selection);
    const platform::Element app = services_.scene.application(pid);
    services_.scene.setMessagingTimeout(app, 0.5);
    services_.scene.setAttribute(app, "AXFrontmost", platform::AXValue(true));
    for (int sleeps = 0; !flInFront(pid); ++sleeps) {
        if (sleeps == 20)
            throw DAWInsertError(Kind::changed);
        pause(0.05, stop);
    }
    for (int check = 0; check < 15; ++check) {
        if (isConnected())
            break;
        pause(0.1, stop);
    }
    const Status current = status(pid);
    const int slot = FLStudioProtocol::pickerDestination(current.snapshot, true);
    DAWTrackSnapshot track;
    track.sessionID = current.snapshot.instance + ":" + std::to_string(current.snapshot.projectGeneration);
    track.trackID = std::to_string(current.snapshot.trackIndex);
    track.trackName = current.snapshot.trackName;
    track.selectedTrackCount = 1;
    track.channel = DAWChannel::stereo();
    track.slots = current.snapshot.slots;
    const DAWInsertPlan plan =
        DAWInsertPlanning::plan(plugin, DAWTarget::flStudio, track, categories, std::nullopt);
    FLStudioPreset preset;
    FLStudioPickerPreset picker;
    try {
        preset = FLStudioPresetCatalog::match(plugin, userData.database());
        picker = FLStudioPresetCatalog::preparePicker(preset, userData.database());
    } catch (...) {
        std::rethrow_exception(fileAccessError(std::current_exception(), userData));
    }
    std::exception_ptr failure;
    DAWInsertPlan result;
    try {
        result = insertPrepared(preset, picker, current.snapshot, current.raw, pid, slot, plan, userData,
                                generation, stop);
    } catch (...) {
        failure = std::current_exception();
    }
    FLStudioPresetCatalog::cleanupPicker(picker);
    if (failure)
        std::rethrow_exception(failure);
    return result;
}

DAWInsertPlan FLStudioConnection::insertPrepared(const FLStudioPreset& preset,
                                                 const FLStudioPickerPreset& picker,
                                                 const FLStudioSnapshot& before, const json::Value& raw,
                                                 platform::Pid pid, int slot, const DAWInsertPlan& plan,
                                                 const FLStudioUserData& userData,
                                                 std::uint64_t connectionGeneration, std::stop_token stop) {
    if (stop.stop_requested())
        throw platform::Cancelled();
    if (!sameConnection(connectionGeneration, userData))
        throw DAWInsertError(Kind::changed);
    if (!flInFront(pid))
        throw DAWInsertError(Kind::changed);
    std::string token = Uuid::random().string();
    std::erase(token, '-');
    token = "QELH" + token;
    const json::Object beforeFields = beforeObject(raw);
    unchangedTrack(before, pid);
    const std::vector<std::string> names = preset.confirmationNames();

    std::optional<FLStudioSlotRows> rows;
    int target = slot;
    if (before.focusedEffect && before.focusedEffect->slot + 1 < slot) {
        target = int(before.focusedEffect->slot) + 1;
        const json::Value* version = raw.find("bridge_version");
        if (!version || !version->isNumber() || !version->asNumber().isInteger || version->asInt64() != 4)
            throw DAWInsertError::unavailable(
                "Zum Verschieben hinter einen belegten Slot lade das aktualisierte "
                "Vellumo-Skript in FL über View → Script output → Reload script.");
        for (int s = target; s < slot; ++s)
            if (FLStudioProtocol::matches(before.slots[s], names))
                throw DAWInsertError::unavailable(
                    "„" + preset.name() +
                    "“ kommt im Verschiebebereich bereits vor. Klicke im Mixer auf den "
                    "Kanal, um eine weitere Instanz im freien Slot einzusetzen.");
        rows = FLStudioSlotRows::locate(services_.scene, services_.permissions, services_.recognizer, pid,
                                        before.slots, stop);
        requireHover(rows->point(slot), slot, pid, stop);
        command("move-prepare", token, pid, {{"before", json::Value(beforeFields)}}, stop);
    }

    // From "picker-open" to "picker-commit" a failure closes the picker again where it can.
    try {
        command("picker-open", token, pid,
                {{"before", json::Value(beforeFields)}, {"slot", json::Value(slot)}}, stop);
        pause(0.25, stop);
        if (!flInFront(pid))
            throw DAWInsertError(Kind::changed);
        if (!pickerShown(unchangedTrack(before, pid).raw, token))
            throw DAWInsertError::unavailable(
                "FL hat den Plugin-Picker noch nicht eindeutig bestätigt. Es wurde kein Plugin gewählt.");
        typeQuery(picker.query, pid);
        pause(0.2, stop);
        if (!flInFront(pid))
            throw DAWInsertError(Kind::changed);
        unchangedTrack(before, pid);
        try {
            if (!(resolveUserData_() == userData))
                throw DAWInsertError(Kind::changed);
            FLStudioPresetCatalog::validatePicker(picker, userData.database());
        } catch (...) {
            std::rethrow_exception(fileAccessError(std::current_exception(), userData));
        }
        if (stop.stop_requested())
            throw platform::Cancelled();
        bool ready = sameConnection(connectionGeneration, userData) && flInFront(pid);
        if (ready) {
            try {
                ready = pickerShown(unchangedTrack(before, pid).raw, token);
            } catch (const std::exception&) {
                ready = false;
            }
        }
        if (!ready)
            throw DAWInsertError(Kind::changed);
    } catch (...) {
        if (sameConnection(connectionGeneration, userData)) {
            try {
                if (status(pid).snapshot.instance == before.instance)
                    command("picker-cancel", token, pid, {}, {});
            } catch (const std::exception&) {
                // The failure that brought us here is the one to report.
            }
        }
        throw;
    }

    const auto diagnosis = [&]() -> DAWInsertError {
        try {
            const Status after = status(pid);
            if (slot < 0 || slot >= int(after.snapshot.slots.size()) ||
                !after.snapshot.slots[slot].isOccupied())
                return DAWInsertError(Kind::unconfirmed);
            const std::string label = after.snapshot.slots[slot].name;
            if (FLStudioProtocol::matches(after.snapshot.slots[slot], names))
                return DAWInsertError(Kind::unconfirmed);
            FLStudioProtocol::validateInsertion(before, after.snapshot, slot, {label});
            return DAWInsertError::unavailable("Slot " + std::to_string(slot + 1) + " auf „" +
                                               after.snapshot.trackName + "“ enthält „" + label +
                                               "“. Prüfe den Effekt im FL-Mixer, bevor du erneut einsetzt.");
        } catch (const std::exception&) {
            return DAWInsertError(Kind::unconfirmed);
        }
    };

    try {
        command("picker-commit", token, pid, {}, stop);
    } catch (const DAWInsertError& error) {
        if (error.kind() == Kind::unconfirmed && sameConnection(connectionGeneration, userData))
            throw diagnosis();
        throw;
    }

    std::optional<FLStudioSnapshot> confirmed;
    for (int polls = 0; !confirmed;) {
        pause(0.1, stop);
        if (!sameConnection(connectionGeneration, userData))
            throw DAWInsertError(Kind::unconfirmed);
        std::optional<Status> after;
        try {
            after = status(pid);
        } catch (const std::exception&) {
        }
        if (after) {
            try {
                FLStudioProtocol::validateInsertion(before, after->snapshot, slot, names);
                confirmed = after->snapshot;
                break;
            } catch (const DAWInsertError&) {
            }
            const FLStudioSnapshot& now = after->snapshot;
            bool onlyTarget = now.instance == before.instance &&
                              now.projectGeneration == before.projectGeneration &&
                              now.trackIndex == before.trackIndex && now.trackName == before.trackName &&
                              now.slots.size() == before.slots.size();
            for (std::size_t i = 0; onlyTarget && i < now.slots.size(); ++i)
                if (int(i) != slot && !sameSlot(now.slots[i], before.slots[i]))
                    onlyTarget = false;
            if (!onlyTarget)
                throw DAWInsertError(Kind::unconfirmed);
        }
        if (++polls == 300)
            throw diagnosis();
    }

    if (!rows)
        return plan;
    const DAWSlotState& placed = confirmed->slots[slot];
    if (!placed.isOccupied())
        return plan;
    moveInserted(*rows, slot, target, token, pid, *confirmed, placed.name, stop);
    DAWInsertPlan moved = plan;
    moved.slotIndex = target;
    moved.shiftedEffectCount = slot - target;
    return moved;
}

} // namespace qel
