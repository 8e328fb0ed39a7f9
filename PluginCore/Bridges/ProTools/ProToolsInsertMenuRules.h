#pragma once
// The rules of Pro Tools' insert menu as the bridge walks it: collecting a menu's rows through
// nested containers, following a title path, the walk's bounds, and the texts of a plug-in the
// menu does not offer, of the matching diagnosis and of the search hand-off.

#include "Platform/UiScene.h"
#include "PluginCore/Insert/DAWInsertPlan.h"
#include "PluginCore/Insert/DAWInsertVariant.h"
#include "PluginCore/ProTools/ProToolsMenuIdentity.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qel::ProToolsInsertMenu {

using Element = platform::Element;

inline constexpr std::string_view noInsertTitle = "no insert";
inline constexpr int rowContainerDepth = 4;
// A walk phase fails at its 6000th node or at a node of depth 14.
inline constexpr std::int64_t nodeBudget = 6000;
inline constexpr int depthLimit = 14;
inline constexpr std::int64_t cancellationInterval = 64;
inline constexpr std::size_t nearMissesKept = 30;
inline constexpr std::size_t nearMissesShown = 12;

struct MenuRow {
    Element element;
    std::string title;
};

struct MenuIdentity {
    std::string role;
    std::string title;
};

// The row the bridge presses: the titles from the branch row down, the variant it stands for and
// the candidate name it matched.
struct MenuMatch {
    std::vector<std::string> path;
    DAWInsertVariant mode = DAWInsertVariant::native;
    std::string name;
    bool operator==(const MenuMatch&) const = default;
};

using Children = std::function<std::vector<Element>(Element)>;
using Identity = std::function<MenuIdentity(Element)>;
using Rows = std::function<std::vector<MenuRow>(Element)>;

// The rows of an element at `depth`: a menu item itself, or the rows inside up to four containers.
std::vector<MenuRow> menuRows(Element element, int depth, const Children& children, const Identity& identity);
// The rows of a menu: those of each of its children at depth 0.
std::vector<MenuRow> menuRowsOf(Element menu, const Children& children, const Identity& identity);
// The element of the path's last title (the menu for an empty path); DAWInsertError pluginNotFound
// when a title has no row, ambiguous when it has several.
Element resolveMenuPath(const std::vector<std::string>& path, Element menu, const Rows& rows);

std::string notInInsertMenu(const DAWInsertPlan& plan);
// The description of a plug-in window's AAX package selector.
bool isAAXSelector(std::string_view text);
std::string joined(const std::vector<std::string>& parts, std::string_view separator);

// The insert-log text when no variant found a row.
struct Diagnosis {
    std::vector<std::string> roots;
    std::int64_t visited = 0;
    std::vector<std::pair<DAWInsertVariant, std::vector<std::string>>> sought;
    std::vector<std::string> hostNames;
    std::vector<std::string> nearMisses;
};
std::string diagnosisText(const DAWInsertPlan& plan, const Diagnosis& diagnosis);

// The message of a search hand-off: `term` none (something changed), empty (no search field) or the
// typed term; `observed` the last confirmed result list and its query.
std::string searchHandoffText(
    const std::optional<std::string>& term, const DAWInsertPlan& plan,
    const std::optional<std::pair<std::string, ProToolsMenuIdentity::InsertSearchResults>>& observed);

// Search row titles, and the roles of result rows and labels.
bool isSearchRowTitle(std::string_view title);
bool isSearchRowRole(std::string_view role);

// The playback state from the transport's Play and Record button values.
enum class TransportState { stopped, playing, recording, unreadable, playingRecordUnreadable };
TransportState transportState(const std::optional<std::string>& play,
                              const std::optional<std::string>& record);

// A direct child of the Edit window: its title and frame.
struct Marker {
    std::string title;
    platform::Rect frame;
};
// The band of the Edit window between the controls above the tracks and those below them.
std::optional<platform::Rect> trackViewport(const platform::Rect& window, const std::vector<Marker>& markers);

} // namespace qel::ProToolsInsertMenu
