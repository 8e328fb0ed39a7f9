/*
 * Translates between tab-separated text lines and a model of routes with their processors, and
 * decides where a plug-in goes. Incoming text runs through lines and parseState into a State;
 * requestText writes the opposite direction. An insert position comes from windowAnchor or
 * selectedRoute followed by place, and confirm compares the route before and after. Two kinds of
 * index occur: positions count all processors of a route, while slots count plug-ins only, and
 * pluginSlot converts the first into the second.
 */
#include "PluginCore/Bridges/Mixbus/MixbusProtocol.h"

#include "PluginCore/Insert/DAWInsertError.h"
#include "PluginCore/Support/Text.h"

#include <algorithm>

namespace qel::mixbus {
namespace {

bool isHex32(const std::string& s) {
    return s.size() == 32 && std::all_of(s.begin(), s.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
           });
}

// Gives one spelling to IDs that differ only in case, so that candidates can recognise them as
// duplicates.
std::string upperHex(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'f')
            c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// Takes the highest byte first: 0x61756678 becomes "aufx". Bytes that do not form valid UTF-8 are
// replaced, so the result can go into a text line.
std::string fourChars(std::uint32_t code) {
    std::string bytes;
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes += static_cast<char>((code >> shift) & 0xFF);
    return text::replacingInvalidUTF8(bytes);
}

} // namespace

// The whole field must be the one letter; an empty or longer field gives nullopt, and parseState
// then drops that processor.
std::optional<Processor::Kind> Processor::kindFromLetter(std::string_view letter) {
    if (letter == "p")
        return Kind::plugin;
    if (letter == "s")
        return Kind::strip;
    if (letter == "f")
        return Kind::fader;
    if (letter == "o")
        return Kind::other;
    return std::nullopt;
}

char Processor::letter(Kind kind) {
    switch (kind) {
    case Kind::plugin:
        return 'p';
    case Kind::strip:
        return 's';
    case Kind::fader:
        return 'f';
    case Kind::other:
        break;
    }
    return 'o';
}

std::vector<std::string> Route::plugins() const {
    std::vector<std::string> names;
    for (const Processor& p : processors)
        if (p.kind == Processor::Kind::plugin)
            names.push_back(p.name);
    return names;
}

// Joins kind and name in processing order, for example "p:EQ|f:Fader", so adding, renaming or
// reordering processors shows up in the string.
std::string Route::signature() const {
    std::string out;
    for (std::size_t i = 0; i < processors.size(); ++i) {
        if (i)
            out += '|';
        out += Processor::letter(processors[i].kind);
        out += ':';
        out += processors[i].name;
    }
    return out;
}

// The pointer refers into routes: it is valid only while the State lives and its vector is not
// changed. An unknown ID gives nullptr.
const Route* State::route(std::string_view id) const {
    for (const Route& r : routes)
        if (r.id == id)
            return &r;
    return nullptr;
}

// Control characters, the backslash and DEL become a backslash with three decimal digits: a tab
// turns into \009, a backslash into \092. This keeps tabs and newlines free to separate fields and
// lines.
std::string escape(std::string_view field) {
    std::string out;
    out.reserve(field.size());
    // Read as unsigned, so that UTF-8 bytes from 0x80 up do not look negative and fall under the
    // test for control characters.
    for (unsigned char c : field) {
        if (c < 0x20 || c == 0x5C || c == 0x7F) {
            char digits[5];
            digits[0] = '\\';
            digits[1] = static_cast<char>('0' + c / 100);
            digits[2] = static_cast<char>('0' + c / 10 % 10);
            digits[3] = static_cast<char>('0' + c % 10);
            out.append(digits, 4);
        } else {
            out += static_cast<char>(c);
        }
    }
    return text::replacingInvalidUTF8(out);
}

// Reverses escape in a single pass, so decoded output is not decoded again: \092009 yields the
// text \009 and not a tab.
std::string unescape(std::string_view field) {
    std::string out;
    out.reserve(field.size());
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    for (std::size_t i = 0; i < field.size(); ++i) {
        // All three digits must be present, otherwise the backslash is copied as an ordinary
        // character.
        if (field[i] == '\\' && i + 3 < field.size() && digit(field[i + 1]) && digit(field[i + 2]) &&
            digit(field[i + 3])) {
            int value = (field[i + 1] - '0') * 100 + (field[i + 2] - '0') * 10 + (field[i + 3] - '0');
            // A value such as 300 does not fit a byte, so the sequence stays literal.
            if (value <= 255) {
                out += static_cast<char>(value);
                // Skips the digits; the loop's own increment skips the backslash.
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return text::replacingInvalidUTF8(out);
}

// Splits first and unescapes each field afterwards, so an escaped tab or newline stays inside its
// field. Empty lines are dropped, but empty fields are kept: a line ending in a tab has an empty
// last field.
std::vector<Line> lines(std::string_view text) {
    std::vector<Line> result;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty()) {
            Line fields;
            std::size_t from = 0;
            while (true) {
                std::size_t tab = line.find('\t', from);
                fields.push_back(
                    unescape(line.substr(from, tab == std::string_view::npos ? tab : tab - from)));
                if (tab == std::string_view::npos)
                    break;
                from = tab + 1;
            }
            result.push_back(std::move(fields));
        }
        // At the end of the text this moves start past size(), which ends the loop.
        start = end + 1;
    }
    return result;
}

// Every line ends in a newline, the last one too; lines reads the result back without an extra
// entry.
std::string requestText(const std::vector<Line>& lines) {
    std::string out;
    for (const Line& line : lines) {
        for (std::size_t i = 0; i < line.size(); ++i) {
            if (i)
                out += '\t';
            out += escape(line[i]);
        }
        out += '\n';
    }
    return out;
}

// Depends on line order: a "proc" line is attached to a route already read, and processors keep
// the order in which they arrive. Lines of unknown kind or with too few fields are skipped, as is
// a processor whose route is not known yet.
State parseState(const std::vector<Line>& lines) {
    State state;
    for (const Line& line : lines) {
        if (line.empty())
            continue;
        const std::string& kind = line[0];
        if (kind == "route" && line.size() >= 3) {
            state.routes.push_back(Route{line[1], line[2], {}});
        } else if (kind == "proc" && line.size() >= 5) {
            auto letter = Processor::kindFromLetter(line[3]);
            if (!letter)
                continue;
            // Searching from the back finds the latest route line with that ID.
            for (auto r = state.routes.rbegin(); r != state.routes.rend(); ++r) {
                if (r->id == line[1]) {
                    r->processors.push_back(Processor{*letter, line[4]});
                    break;
                }
            }
        } else if (kind == "selected" && line.size() >= 2) {
            state.selected.push_back(line[1]);
        }
    }
    return state;
}

// Lists the ways to name the plug-in to Mixbus, in the order AU, VST3, VST2. AU and VST3 use exact
// IDs where an installation has them; the plug-in's plain name stands in only if no installation
// of that format supplied one.
std::vector<Candidate> candidates(const Plugin& plugin) {
    std::vector<Candidate> found;
    bool anyAU = false, anyVST3 = false, anyVST = false;
    std::vector<Candidate> au, vst3;
    for (const Installation& inst : plugin.installations) {
        // Bundle references do not even set the format flags, so they cannot trigger the fallback
        // to the name.
        if (inst.isBundleReference.value_or(false))
            continue;
        switch (inst.format()) {
        case PluginFormat::au:
            anyAU = true;
            // An AU needs all three codes; they are joined as type-subtype-manufacturer.
            if (inst.componentType && inst.componentSubType && inst.componentManufacturer)
                au.push_back({"AU", fourChars(*inst.componentType) + "-" + fourChars(*inst.componentSubType) +
                                        "-" + fourChars(*inst.componentManufacturer)});
            break;
        case PluginFormat::vst3:
            anyVST3 = true;
            if (inst.processorCID && isHex32(*inst.processorCID))
                vst3.push_back({"VST3", upperHex(*inst.processorCID)});
            break;
        case PluginFormat::vst:
            anyVST = true;
            break;
        default:
            break;
        }
    }
    if (anyAU && au.empty())
        au.push_back({"AU", plugin.name});
    if (anyVST3 && vst3.empty())
        vst3.push_back({"VST3", plugin.name});
    found = au;
    found.insert(found.end(), vst3.begin(), vst3.end());
    if (anyVST)
        found.push_back({"VST2", plugin.name});
    // A linear search instead of sorting keeps the order of formats while removing repeats.
    std::vector<Candidate> unique;
    for (Candidate& c : found)
        if (std::find(unique.begin(), unique.end(), c) == unique.end())
            unique.push_back(std::move(c));
    return unique;
}

// Matches window titles of the form "Route: Plugin", optionally followed by " (by " or " [" and
// more text. With "Bass: EQ" as base, "Bass: EQ Pro" is therefore no match. Each matching pair of
// title and processor adds an anchor, so a plug-in that sits twice on a route yields two for one
// title.
std::vector<Anchor> anchors(const std::vector<std::string>& titles, const State& state) {
    std::vector<Anchor> result;
    for (const std::string& title : titles) {
        for (const Route& route : state.routes) {
            for (std::size_t i = 0; i < route.processors.size(); ++i) {
                const Processor& p = route.processors[i];
                if (p.kind != Processor::Kind::plugin)
                    continue;
                std::string base = route.name + ": " + p.name;
                // The index counts all processors, as place expects, and not just the plug-ins.
                if (title == base || text::startsWith(title, base + " (by ") ||
                    text::startsWith(title, base + " ["))
                    result.push_back(Anchor{route.id, static_cast<int>(i)});
            }
        }
    }
    return result;
}

// Two or more anchors leave the target ambiguous, so this throws instead of choosing one. No match
// is not an error and gives nullopt.
std::optional<Anchor> windowAnchor(const std::vector<std::string>& titles, const State& state) {
    std::vector<Anchor> found = anchors(titles, state);
    if (found.size() > 1)
        throw DAWInsertError::unavailable("In Mixbus sind mehrere Plugin-Fenster offen, oder ein Plugin "
                                          "kommt auf der Spur mehrfach vor. Lass nur "
                                          "das Fenster des Plugins offen, hinter dem du einsetzen möchtest.");
    if (found.empty())
        return std::nullopt;
    return found.front();
}

// Selected IDs without a route in the state are ignored before counting; exactly one route must
// remain. The reference points into state, so the caller has to keep that object alive.
const Route& selectedRoute(const State& state) {
    std::vector<const Route*> chosen;
    for (const std::string& id : state.selected)
        if (const Route* r = state.route(id))
            chosen.push_back(r);
    if (chosen.empty())
        throw DAWInsertError::unavailable("Wähle in Mixbus eine Spur oder einen Bus aus. Vellumo setzt den "
                                          "Effekt hinter das letzte Plugin des "
                                          "Kanals.");
    if (chosen.size() > 1)
        throw DAWInsertError::unavailable(
            "In Mixbus sind " + std::to_string(chosen.size()) +
            " Spuren ausgewählt. Wähle genau eine Spur oder öffne das Fenster des "
            "Plugins, hinter dem du einsetzen möchtest.");
    return *chosen.front();
}

// Returns the processor index at which to insert, or -1 if the route offers no reference point.
// With strip, plugin, plugin, fader and no anchor the last plug-in is at 2, so the result is 3;
// with strip, fader it is 1, directly before the fader.
int place(const Route& route, std::optional<int> after) {
    const auto& procs = route.processors;
    if (after) {
        int i = *after;
        // The anchor may stem from an earlier reading; if that index no longer holds a plug-in,
        // the route counts as changed.
        if (i >= 0 && i < static_cast<int>(procs.size()) &&
            procs[static_cast<std::size_t>(i)].kind == Processor::Kind::plugin)
            return i + 1;
        throw DAWInsertError(DAWInsertError::Kind::changed);
    }
    if (procs.empty())
        return -1;
    for (int i = static_cast<int>(procs.size()) - 1; i >= 0; --i)
        if (procs[static_cast<std::size_t>(i)].kind == Processor::Kind::plugin)
            return i + 1;
    for (std::size_t i = 0; i < procs.size(); ++i)
        if (procs[i].kind == Processor::Kind::fader)
            return static_cast<int>(i);
    return -1;
}

// Counts the plug-ins before position. For plugin, strip, plugin, fader and position 3 the slot is
// 2; a negative position means the end and counts them all.
int pluginSlot(const Route& route, int position) {
    std::size_t end = position < 0 ? route.processors.size()
                                   : std::min(route.processors.size(), static_cast<std::size_t>(position));
    return static_cast<int>(
        std::count_if(route.processors.begin(), route.processors.begin() + static_cast<long>(end),
                      [](const Processor& p) { return p.kind == Processor::Kind::plugin; }));
}

// Confirms an insert only if the route gained exactly the named plug-in at index at and is
// otherwise the same. The -1 that place can return confirms nothing, so at must be a real index.
// The result is a slot among plug-ins, not a processor index.
std::optional<int> confirm(const Route& before, const Route& after, int at, std::string_view name) {
    if (after.processors.size() != before.processors.size() + 1)
        return std::nullopt;
    if (at < 0 || at >= static_cast<int>(after.processors.size()))
        return std::nullopt;
    const Processor& added = after.processors[static_cast<std::size_t>(at)];
    if (added.kind != Processor::Kind::plugin || added.name != name)
        return std::nullopt;
    std::vector<Processor> rest = after.processors;
    // Without the new entry the list must equal the old one in content and order. From EQ, Comp,
    // Fader with at 1 this leaves EQ, Fader.
    rest.erase(rest.begin() + at);
    if (rest != before.processors)
        return std::nullopt;
    return pluginSlot(after, at);
}

// Only plug-ins become slots, so slot numbers agree with pluginSlot.
DAWTrackSnapshot snapshot(const Route& route, std::int32_t pid, bool afterInsert) {
    DAWTrackSnapshot track;
    track.sessionID = std::to_string(pid);
    track.trackID = route.id;
    track.trackName = route.name;
    track.selectedTrackCount = 1;
    track.channel = DAWChannel::hostManaged();
    for (const std::string& name : route.plugins())
        track.slots.push_back(DAWSlotState::occupied(name));
    // Before an insert one empty slot follows the occupied ones as room for the new effect: two
    // plug-ins give three slots.
    if (!afterInsert)
        track.slots.push_back(DAWSlotState::empty());
    return track;
}

// Throws on every path and never returns normally. A code without a branch of its own appears
// verbatim in the last message.
void throwForCode(std::string_view code, std::string_view pluginName, std::string_view routeName) {
    if (code == "changed")
        throw DAWInsertError(DAWInsertError::Kind::changed);
    if (code == "missing")
        throw DAWInsertError::unavailable(
            "Mixbus kennt «" + std::string(pluginName) +
            "» nicht. Prüfe unter «Window → Plugin Manager», ob es gescannt und nicht "
            "ausgeblendet ist.");
    if (code == "refused")
        throw DAWInsertError::unavailable("Mixbus hat «" + std::string(pluginName) +
                                          "» an dieser Stelle von «" + std::string(routeName) +
                                          "» abgelehnt.");
    throw DAWInsertError::unavailable("Mixbus meldet einen Fehler: " + std::string(code));
}

// This text and the ones below are returned, not thrown, so the caller chooses how to report them.
std::string busyMessage() {
    return "Mixbus verarbeitet noch einen Auftrag. Bitte kurz warten.";
}
std::string installFailedMessage(std::string_view folder) {
    return "Vellumo kann seine Brücke nicht nach «" + std::string(folder) +
           "» kopieren. Prüfe, ob du diesen Ordner beschreiben darfst, und versuche es erneut.";
}
std::string unreachableMessage() {
    return "Vellumo erreicht Mixbus nicht. Schalte in Mixbus einmalig die Brücke ein: «Edit → Lua Scripts → "
           "Script "
           "Manager», Reiter «Action Hooks», «New Hook», dort «Vellumo Bridge» wählen und «Add». Vellumo hat "
           "das "
           "Skript bereits bereitgelegt.";
}
std::string orderMessage(std::string_view routeName) {
    return "Mixbus zeigt auf «" + std::string(routeName) +
           "» eine andere Reihenfolge als erwartet. Bitte in Mixbus "
           "prüfen.";
}

} // namespace qel::mixbus
