#include "PluginCore/Bridges/DigitalPerformer/DigitalPerformerSlots.h"

#include "PluginCore/Classification/PluginGrouping.h"
#include "PluginCore/Insert/DAWInsertError.h"
#include "PluginCore/Support/Regex.h"
#include "PluginCore/Support/Text.h"

#include <set>

namespace qel::dp {

std::optional<int> Slots::lastOccupied() const {
    for (int i = count() - 1; i >= 0; --i)
        if (!names[std::size_t(i)].empty())
            return i;
    return std::nullopt;
}

std::string letter(int index) {
    if (index >= 0 && index < 26)
        return std::string(1, char('A' + index));
    return std::to_string(index + 1);
}

Placement placement(const Slots& slots, std::optional<int> anchorSlot, const std::string& trackName) {
    const int n = slots.count();
    auto empty = [&](int i) { return slots.names[std::size_t(i)].empty(); };
    if (!anchorSlot) {
        auto last = slots.lastOccupied();
        int s = last ? *last + 1 : 0;
        if (s < n)
            return Placement::direct(s);
        for (int i = 0; i < n; ++i)
            if (empty(i))
                return Placement::direct(i);
        throw DAWInsertError::unavailable("«" + trackName +
                                          "» hat keinen freien Insert-Platz. Zeige im Mixing Board mehr "
                                          "Insert-Zeilen an oder entferne einen Effekt.");
    }
    const int a = *anchorSlot;
    if (a < 0 || a >= n || empty(a))
        throw DAWInsertError::unavailable("Insert " + letter(a) + " von «" + trackName +
                                          "» ist leer. Öffne das Effektfenster eines belegten Inserts oder "
                                          "schliesse es, um am Ende einzusetzen.");
    const int s = a + 1;
    if (s < n && empty(s))
        return Placement::direct(s);
    for (int f = s + 1; f < n; ++f)
        if (empty(f))
            return Placement::shift(s, f);
    throw DAWInsertError::unavailable("Hinter Insert " + letter(a) + " («" + slots.names[std::size_t(a)] +
                                      "») ist auf «" + trackName +
                                      "» kein Platz mehr frei, auf den die folgenden Effekte nachrücken "
                                      "könnten. Entferne einen Effekt oder schliesse das Effektfenster, um "
                                      "am Ende einzusetzen.");
}

std::optional<Entry> parseEntry(std::string_view e) {
    auto r1 = e.find(": ");
    if (r1 == std::string_view::npos)
        return std::nullopt;
    if (e.empty() || e.back() != ')')
        return std::nullopt;
    auto r2 = e.rfind(" (");
    if (r2 == std::string_view::npos)
        return std::nullopt;
    if (r2 < r1 + 2)
        return std::nullopt;
    Entry out;
    out.category = std::string(e.substr(0, r1));
    out.name = std::string(e.substr(r1 + 2, r2 - (r1 + 2)));
    out.format = std::string(e.substr(r2 + 2, e.size() - 1 - (r2 + 2)));
    return out;
}

int choose(const Plugin& plugin, const std::vector<std::string>& entries) {
    std::set<std::string> wanted;
    for (const auto& name :
         {Plugin::normalized(plugin.name), Plugin::normalized(PluginGrouping::productName(plugin))})
        if (!name.empty())
            wanted.insert(name);
    std::vector<int> candidates, preferred;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        auto entry = parseEntry(entries[i]);
        if (!entry || entry->category != "AU" || !wanted.count(Plugin::normalized(entry->name)))
            continue;
        candidates.push_back(int(i));
        auto format = text::asciiLowercased(entry->format);
        if (format == "mono" || format == "stereo")
            preferred.push_back(int(i));
    }
    if (candidates.empty())
        throw DAWInsertError::unavailable("Digital Performer bietet «" + plugin.name +
                                          "» für diesen Insert nicht an. Prüfe in DP unter «Setup → Audio "
                                          "Plug-in Manager», ob das Audio Unit aktiviert ist.");
    const auto& pick = preferred.empty() ? candidates : preferred;
    if (pick.size() != 1)
        throw DAWInsertError(DAWInsertError::Kind::ambiguous);
    return pick.front();
}

std::optional<int> parseHeader(const std::vector<std::string>& lines) {
    static const Regex pattern(R"(^\s*Insert\s+([A-Z])\s*$)");
    std::optional<int> found;
    int hits = 0;
    for (const auto& line : lines) {
        auto match = pattern.firstMatch(line);
        if (!match)
            continue;
        auto group = match->group(1);
        if (!group || group->size() != 1)
            continue;
        found = (*group)[0] - 'A';
        ++hits;
    }
    if (hits != 1)
        return std::nullopt;
    return found;
}

std::string effectsWindowTitle(const std::string& chunk, const std::string& track) {
    return "Effects: " + chunk + ": " + track;
}

} // namespace qel::dp
