#include "PluginCore/Bridges/StudioPro/StudioProProtocol.h"

#include "PluginCore/Insert/DAWInsertError.h"

#include <set>
#include <string>

namespace qel {

namespace {

bool labelsDistinct(const std::vector<StudioProSlot>& slots) {
    std::set<std::string> seen;
    for (const auto& slot : slots)
        if (!seen.insert(slot.label).second)
            return false;
    return true;
}

[[noreturn]] void unconfirmed() {
    throw DAWInsertError(DAWInsertError::Kind::unconfirmed);
}

} // namespace

std::optional<std::int64_t> StudioProProtocol::validateOpenEditors(
    const StudioProSnapshot& snapshot, std::optional<std::int64_t> revision,
    const std::optional<std::vector<std::int64_t>>& open, bool canReorder) {
    const std::string& channel = snapshot.label;
    if (revision != 1)
        throw DAWInsertError::unavailable(
            "Fender verwendet noch eine ältere Geräteverbindung. Beende Studio Pro und öffne es erneut, "
            "damit "
            "Vellumo den geöffneten Insert erkennen kann. Deine Port-Zuordnung bleibt erhalten.");
    auto count = static_cast<std::int64_t>(snapshot.slots.size());
    bool usable = open.has_value();
    if (usable) {
        std::set<std::int64_t> seen;
        for (auto slot : *open)
            usable = usable && slot >= 0 && slot < count && seen.insert(slot).second;
    }
    if (!usable)
        throw DAWInsertError::unavailable(
            "Studio Pro kann die geöffneten Inserts auf «" + channel +
            "» gerade nicht zuordnen. Schliesse die Effekteditoren, wähle den Kanal "
            "erneut und klicke auf «Einsetzen».");
    if (open->size() >= 2)
        throw DAWInsertError::unavailable(
            "Auf «" + channel +
            "» sind mehrere Effekteditoren offen. Schliesse die Effekteditoren und "
            "klicke erneut auf «Einsetzen», um den neuen Effekt am Ende der Kette zu "
            "laden.");
    if (open->empty())
        return std::nullopt;
    std::int64_t a = open->front();
    if (a + 1 >= count)
        return std::nullopt;
    if (canReorder) {
        if (labelsDistinct(snapshot.slots))
            return a;
        throw DAWInsertError::unavailable("Gib gleich benannten Inserts auf «" + channel +
                                          "» eindeutige Namen oder schliesse den Effekteditor, um am Ende "
                                          "einzusetzen.");
    }
    const auto& anchor = snapshot.slots[static_cast<std::size_t>(a)].label;
    const auto& next = snapshot.slots[static_cast<std::size_t>(a + 1)].label;
    throw DAWInsertError::unavailable(
        "Nach «" + anchor + "» auf «" + channel + "» liegt bereits «" + next +
        "». Schliesse den Effekteditor und klicke erneut auf «Einsetzen», um den "
        "neuen Effekt am Ende der Kette zu laden.");
}

void StudioProProtocol::validateInsertion(const StudioProSnapshot& before, const StudioProSnapshot& after,
                                          std::string_view name) {
    before.validate();
    after.validate();
    if (!before.sameChannel(after) || after.slots.size() != before.slots.size() + 1)
        unconfirmed();
    for (std::size_t i = 0; i < before.slots.size(); ++i)
        if (!(after.slots[i] == before.slots[i]))
            unconfirmed();
    if (!instanceName(after.slots.back().label, name))
        unconfirmed();
}

void StudioProProtocol::validateReorder(const StudioProSnapshot& appended, const StudioProSnapshot& after,
                                        std::int64_t destination) {
    appended.validate();
    after.validate();
    auto n = static_cast<std::int64_t>(appended.slots.size());
    if (!appended.sameChannel(after) || destination <= 0 || destination >= n - 1 ||
        static_cast<std::int64_t>(after.slots.size()) != n || !labelsDistinct(appended.slots))
        unconfirmed();
    std::vector<std::string> expected;
    for (const auto& slot : appended.slots)
        expected.push_back(slot.label);
    std::string moved = expected.back();
    expected.pop_back();
    expected.insert(expected.begin() + destination, moved);
    for (std::int64_t i = 0; i < n; ++i) {
        const auto& slot = after.slots[static_cast<std::size_t>(i)];
        if (slot.label != expected[static_cast<std::size_t>(i)])
            unconfirmed();
        if (i < destination && !(slot == appended.slots[static_cast<std::size_t>(i)]))
            unconfirmed();
    }
}

bool StudioProProtocol::instanceName(std::string_view label, std::string_view name) {
    if (label == name)
        return true;
    if (label.size() <= name.size() + 1 || label.substr(0, name.size()) != name || label[name.size()] != ' ')
        return false;
    std::string_view rest = label.substr(name.size() + 1);
    if (rest.size() >= 2 && rest.front() == '(' && rest.back() == ')')
        rest = rest.substr(1, rest.size() - 2);
    if (rest.empty() || rest.size() > 6 || rest.front() == '0')
        return false;
    std::int64_t value = 0;
    for (char c : rest) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    return value >= 2;
}

} // namespace qel
