#pragma once
// How library plug-ins appear in Pro Tools' insert menu and slot assignments: the names to look
// for, the menu's first-level branches, the channel suffixes of rows, and the layout checks before
// an insert. Pure functions of their arguments and fixed tables; safe from any thread.
// A menu path is the list of row texts from a first-level branch title down to the plug-in row.

#include "PluginCore/Insert/DAWChannel.h"
#include "PluginCore/Model/Plugin.h"
#include "PluginCore/ProTools/ProToolsPlugInCache.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qel {

struct DAWInsertPlan;
struct DAWTrackSnapshot;
enum class DAWInsertVariant;

namespace ProToolsMenuIdentity {

// --- Menu names and aliases -------------------------------------------------------------------

// The one menu name an insert plan stores; `defaultName` when no alias applies.
std::string menuName(const Plugin& plugin, std::string_view defaultName,
                     const std::optional<DAWChannel>& channel);
// Extra texts Pro Tools may show as the slot's assignment (only Blue Cat's Chorus 4 has any).
std::vector<std::string> assignmentNames(const Plugin& plugin);
// Further names under which Pro Tools may list the plug-in.
std::vector<std::string> aliases(const Plugin& plugin);
// The ordered, de-duplicated candidates to try in the insert menu. `adaptChannel`: a Blue Cat
// bundle of the other channel width is acceptable.
std::vector<std::string> menuNames(const DAWInsertPlan& plan, const Plugin* plugin, DAWInsertVariant variant,
                                   bool adaptChannel);

// --- Branches, product labels and assignment matching -----------------------------------------

// The first-level branch titles of a live insert menu.
struct InsertBranches {
    explicit InsertBranches(const std::vector<std::string>& liveTitles);

    // The one live title to open for a track channel and variant, or nothing.
    std::optional<std::string> title(const DAWChannel& channel, DAWInsertVariant variant) const;

    std::map<std::string, std::vector<std::string>> titles; // branch key -> live titles, in order
    bool specifiesEngine = false;
    bool dspOnly = false;
};

// The row without the channel suffix that belongs to the variant, or nothing without one.
std::optional<std::string> productLabel(std::string_view label, const DAWChannel& channel,
                                        DAWInsertVariant variant);
// The product part of an assignment or search row for the plan, or nothing.
std::optional<std::string> insertProductLabel(std::string_view text, const DAWInsertPlan& plan,
                                              DAWInsertVariant variant);
// The row text without its maker's name, when a folder above it on `path` is that maker's.
std::optional<std::string> unbrandedName(std::string_view row, std::string_view manufacturer,
                                         const std::vector<std::string>& path);
bool matches(std::string_view label, std::string_view product, const DAWChannel& channel,
             DAWInsertVariant variant, bool requiresChannel);
// Whether a slot's assignment text names the planned plug-in.
bool matchesAssignment(std::string_view text, const DAWInsertPlan& plan);

// --- Capture layout checks and temporary-insert validation ------------------------------------

// Throws DAWInsertError::unavailable with a German reason when the plug-in cannot go on a track
// of this channel. The AAX cache in `cacheDirectory` supplies the plug-in's track layouts.
void validateCaptureLayout(
    const Plugin& plugin, const DAWChannel& channel,
    const std::filesystem::path& cacheDirectory = ProToolsPlugInCache::defaultDirectory());
bool requiresSurround(const Plugin& plugin);
// The interface can only be captured from a real insert on a track, not from an AudioSuite window.
bool requiresInsertForCapture(const Plugin& plugin);
// A German warning for a version known to crash Pro Tools while its interface is captured.
std::optional<std::string> knownInterfaceCaptureIssue(const Plugin& plugin);
// Throws DAWInsertError `changed` unless the temporary insert landed as planned and nothing else
// on the track changed.
void validateTemporaryInsert(const DAWInsertPlan& plan, const DAWTrackSnapshot& current);

} // namespace ProToolsMenuIdentity
} // namespace qel
