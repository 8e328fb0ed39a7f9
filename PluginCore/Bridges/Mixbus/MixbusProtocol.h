#pragma once
// The line format of the Mixbus hook's request and response files (TAB-separated fields with
// backslash-decimal escapes), the mixer state a response reports, the ways of naming a plug-in
// to Mixbus, and the placement and confirmation rules of an insert. Pure functions.

#include "PluginCore/Insert/DAWTrackSnapshot.h"
#include "PluginCore/Model/Plugin.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qel::mixbus {

// Below the user's data folder.
inline constexpr const char* exchangeFolder = "Vellumo/Mixbus";
inline constexpr const char* requestName = "request.txt";
inline constexpr const char* responseName = "response.txt";
inline constexpr const char* stagedPrefix = "staged-";
// The application reads no larger response.
inline constexpr std::uintmax_t maxResponseBytes = 1024 * 1024;

using Line = std::vector<std::string>;

struct Candidate {
    std::string type;
    std::string id;
    bool operator==(const Candidate&) const = default;
};

struct Processor {
    enum class Kind { plugin, strip, fader, other };
    Kind kind = Kind::other;
    std::string name;
    static std::optional<Kind> kindFromLetter(std::string_view letter);
    static char letter(Kind kind);
    bool operator==(const Processor&) const = default;
};

struct Route {
    std::string id;
    std::string name;
    std::vector<Processor> processors;

    std::vector<std::string> plugins() const;
    std::string signature() const;
    bool operator==(const Route&) const = default;
};

struct State {
    std::vector<Route> routes;
    std::vector<std::string> selected;
    const Route* route(std::string_view id) const;
    bool operator==(const State&) const = default;
};

struct Anchor {
    std::string route;
    int index = 0;
    bool operator==(const Anchor&) const = default;
};

std::string escape(std::string_view field);
std::string unescape(std::string_view field);
// The response text split into lines of unescaped fields; empty lines dropped.
std::vector<Line> lines(std::string_view text);
// The request text: fields escaped, joined by TAB, lines by LF, with a final LF.
std::string requestText(const std::vector<Line>& lines);
State parseState(const std::vector<Line>& lines);
std::vector<Candidate> candidates(const Plugin& plugin);

// Every anchor that a window title names: "<route>: <plug-in>", optionally followed by " (by " or " [".
std::vector<Anchor> anchors(const std::vector<std::string>& titles, const State& state);
// The one anchor of the titles, none, or `unavailable` for several.
std::optional<Anchor> windowAnchor(const std::vector<std::string>& titles, const State& state);
// The single selected route; `unavailable` with the Parts' texts for none or several.
const Route& selectedRoute(const State& state);
// The position the new plug-in takes (-1: the end); `changed` when the anchor is no plug-in.
int place(const Route& route, std::optional<int> after);
// Plug-ins before the position (all for -1).
int pluginSlot(const Route& route, int position);
// The plug-in slot of the confirmed insert, or none.
std::optional<int> confirm(const Route& before, const Route& after, int at, std::string_view name);
// The route for the planning: before the insert with one empty slot at the end, after without.
DAWTrackSnapshot snapshot(const Route& route, std::int32_t pid, bool afterInsert);
// The error an insert response's "error" code stands for.
[[noreturn]] void throwForCode(std::string_view code, std::string_view pluginName,
                               std::string_view routeName);

std::string busyMessage();
std::string unreachableMessage();
// The hook script could not be copied into this script folder.
std::string installFailedMessage(std::string_view folder);
std::string orderMessage(std::string_view routeName);

} // namespace qel::mixbus
