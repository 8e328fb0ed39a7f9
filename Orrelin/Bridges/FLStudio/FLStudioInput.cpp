// The synthetic input of the FL Studio bridge: typing the picker query, confirming the hover over a
// slot's menu button, and moving an inserted effect up slot by slot through FL's slot menu.

#include "Orrelin/Bridges/FLStudio/FLStudioConnection.h"
#include "Platform/Cancelled.h"
#include "PluginCore/Insert/DAWInsertError.h"
#include "PluginCore/Support/JsonInteger.h"

#include <cmath>

namespace qel {

using Kind = DAWInsertError::Kind;

namespace {

constexpr std::uint64_t modifierMask = 0x1E0000;
constexpr double tolerance = 2.0;

std::u16string utf16(char32_t scalar) {
    if (scalar < 0x10000)
        return std::u16string(1, char16_t(scalar));
    scalar -= 0x10000;
    return {char16_t(0xD800 + (scalar >> 10)), char16_t(0xDC00 + (scalar & 0x3FF))};
}

std::vector<char32_t> scalars(const std::string& text) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        const std::size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
        char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        for (std::size_t k = 1; k < len && i + k < text.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        out.push_back(cp);
        i += len;
    }
    return out;
}

bool near(platform::Point a, platform::Point b) {
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance;
}

std::optional<std::int64_t> integerField(const json::Value& raw, std::string_view key) {
    return json::optionalInteger(raw.find(key));
}

} // namespace

void FLStudioConnection::typeQuery(const std::string& query, platform::Pid pid) {
    if (!flInFront(pid))
        throw DAWInsertError(Kind::changed);
    if (!services_.permissions.accessibilityTrusted())
        throw DAWInsertError(Kind::permission);
    if (services_.scene.modifierFlags() & modifierMask)
        throw DAWInsertError(Kind::changed);
    // A line break would act as Return in the picker and choose whatever it shows.
    if (FLStudioPresetCatalog::holdsControlCharacters(query))
        throw DAWInsertError::unavailable(FLStudioPresetCatalog::controlCharacterMessage());
    for (char32_t scalar : scalars(query)) {
        platform::KeyEvent down{0, true, 0, utf16(scalar)};
        platform::KeyEvent up{0, false, 0, utf16(scalar)};
        services_.scene.postKey(down, pid);
        services_.scene.postKey(up, pid);
    }
}

void FLStudioConnection::requireHover(platform::Point at, int slot, platform::Pid pid, std::stop_token stop) {
    auto& scene = services_.scene;
    if (!flInFront(pid))
        throw DAWInsertError(Kind::changed);
    if (!FLStudioSlotRows::belongsToFL(scene, at, pid) || scene.buttonDown(platform::MouseButton::left) ||
        (scene.modifierFlags() & modifierMask))
        throw DAWInsertError(Kind::changed);
    platform::MouseEvent move;
    move.kind = platform::MouseEvent::Kind::moved;
    move.at = at;
    const double posted = std::chrono::duration<double>(services_.clock.wallNow().time_since_epoch()).count();
    scene.post(move);
    for (int poll = 0; poll < 18; ++poll) {
        pause(0.065, stop);
        if (!flInFront(pid))
            throw DAWInsertError(Kind::changed);
        const Status current = status(pid);
        const auto popup = integerField(current.raw, "popup");
        if (!popup || *popup != 0)
            throw DAWInsertError(Kind::changed);
        const auto hovered = integerField(current.raw, "hover_slot");
        const json::Value* heartbeat = current.raw.find("heartbeat");
        const double written = heartbeat && heartbeat->isNumber() ? heartbeat->asDouble() : 0;
        if (hovered && *hovered == slot && written > posted && near(scene.pointer(), at) &&
            FLStudioSlotRows::belongsToFL(scene, at, pid))
            return;
    }
    throw DAWInsertError::unavailable("FL hat den Menüknopf von Slot " + std::to_string(slot + 1) +
                                      " nicht bestätigt. Zeige die Effektplätze im Mixer.");
}

void FLStudioConnection::moveStep(const FLStudioSlotRows& rows, int current, const std::string& token,
                                  platform::Pid pid, std::stop_token stop) {
    auto& scene = services_.scene;
    const platform::Point at = rows.point(current);
    requireHover(at, current, pid, stop);
    command("move-arm", token, pid, {{"slot", json::Value(current)}}, stop);
    if (!flInFront(pid) || !near(scene.pointer(), at) || !FLStudioSlotRows::belongsToFL(scene, at, pid))
        throw DAWInsertError(Kind::changed);
    platform::MouseEvent down;
    down.kind = platform::MouseEvent::Kind::down;
    down.at = at;
    platform::MouseEvent up = down;
    up.kind = platform::MouseEvent::Kind::up;
    scene.post(down);
    const bool waited = services_.clock.sleep(std::chrono::milliseconds(65), stop);
    // The button is never left down.
    scene.post(up);
    if (!waited)
        throw platform::Cancelled();
    pause(0.12, stop);
    command("move-send", token, pid, {{"slot", json::Value(current)}}, stop);
    if (!flInFront(pid) || !near(scene.pointer(), at) || (scene.modifierFlags() & modifierMask))
        throw DAWInsertError(Kind::changed);
    scene.postKey({32, true, 0, u"u"}, pid);
    scene.postKey({32, false, 0, u"u"}, pid);
    pause(0.14, stop);
    command("move-read", token, pid, {}, stop);
}

void FLStudioConnection::moveInserted(const FLStudioSlotRows& rows, int from, int to,
                                      const std::string& token, platform::Pid pid,
                                      const FLStudioSnapshot& snapshot, const std::string& name,
                                      std::stop_token stop) {
    int lastConfirmed = from;
    try {
        command("move-begin", token, pid, {{"name", json::Value(name)}}, stop);
        for (int current = from; to < current; --current) {
            lastConfirmed = current;
            moveStep(rows, current, token, pid, stop);
            lastConfirmed = current - 1;
        }
        return;
    } catch (const std::exception&) {
        // Replaced by the report of where the effect is.
    }
    std::optional<int> single;
    try {
        const Status now = status(pid);
        const FLStudioSnapshot& seen = now.snapshot;
        if (seen.instance == snapshot.instance && seen.projectGeneration == snapshot.projectGeneration &&
            seen.trackIndex == snapshot.trackIndex && seen.trackName == snapshot.trackName) {
            std::vector<int> found;
            for (std::size_t i = 0; i < seen.slots.size(); ++i)
                if (seen.slots[i].isOccupied() && FLStudioProtocol::sameName(seen.slots[i].name, name))
                    found.push_back(int(i));
            if (found.size() == 1)
                single = found.front();
        }
    } catch (const std::exception&) {
        // An unreadable status leaves the last confirmed slot to report.
    }
    if (single)
        throw DAWInsertError::unavailable(
            "„" + name + "“ ist bereits in Slot " + std::to_string(*single + 1) + " auf „" +
            snapshot.trackName +
            "“. FL hat das weitere Verschieben gestoppt. Prüfe die Kette, bevor du "
            "erneut einsetzt.");
    throw DAWInsertError::unavailable("„" + name + "“ wurde einmal auf „" + snapshot.trackName +
                                      "“ geladen. Letzter bestätigter Platz: Slot " +
                                      std::to_string(lastConfirmed + 1) +
                                      ". Prüfe die Kette vor einem weiteren Insert.");
}

} // namespace qel
