#pragma once
// How library plug-ins appear in Pro Tools' insert menu and slot assignments: the names to look
// for, the menu's first-level branches, the channel suffixes of rows, and the layout checks before
// an insert. Pure functions of their arguments and fixed tables; safe from any thread.
// A menu path is the list of row texts from a first-level branch title down to the plug-in row.

#include "PluginCore/Insert/DAWChannel.h"
#include "PluginCore/Insert/DAWSlotState.h"
#include "PluginCore/Model/Plugin.h"
#include "PluginCore/Model/PluginCategory.h"
#include "PluginCore/ProTools/ProToolsPlugInCache.h"

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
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

// --- Unique menu path and vendor rows ---------------------------------------------------------

// What the AAX cache (or the paths themselves) say about where Pro Tools files a plug-in.
struct HostEvidence {
    std::set<std::string> headings; // category folders the plug-in is listed under
    bool uniqueName = false;        // the name belongs to one product only
    bool operator==(const HostEvidence&) const = default;
};

// The one path to insert from; throws DAWInsertError pluginNotFound or ambiguous, never guesses.
std::vector<std::string> uniquePath(const std::vector<std::vector<std::string>>& paths,
                                    std::string_view product, std::string_view manufacturer,
                                    const Plugin* plugin, const std::optional<HostEvidence>& host);
// Sibling rows under several category folders of one listed product: the highest-priority one.
std::optional<std::vector<std::string>> categoryMirror(const std::vector<std::vector<std::string>>& paths,
                                                       const std::optional<HostEvidence>& host);
// Evidence from the paths alone, for a name the cache does not know two owners of.
std::optional<HostEvidence> uncachedMirrorEvidence(const std::vector<std::vector<std::string>>& paths,
                                                   std::string_view product, std::string_view manufacturer,
                                                   int ownersInCache);
// The library category of an insert-menu category folder.
std::optional<PluginCategory> effectCategory(std::string_view folder);
bool opensLindellCategory(const std::vector<std::string>& path, const Plugin& plugin);
// Exactly one live row under the maker's folder names what was matched before, and it is the chosen row.
bool confirmsVendorRow(const std::vector<std::string>& path, std::string_view previouslyMatched,
                       const std::vector<std::string>& liveLabels, const Plugin& plugin,
                       const DAWInsertPlan& plan, DAWInsertVariant variant);

// --- Track kind, channel and slot state from Edit-window labels -------------------------------

enum class AudioTrackKind { audio, auxiliary, master, instrument, routingFolder };
const std::string& rawValue(AudioTrackKind kind);
std::optional<AudioTrackKind> audioTrackKindFromRaw(std::string_view raw);

struct SelectedAudioTrack {
    std::string name;
    AudioTrackKind kind = AudioTrackKind::audio;
    bool operator==(const SelectedAudioTrack&) const = default;
};

// From a track-list row title "Selected. <name> - <kind words>"; nothing when the title does not tell.
std::optional<std::string> selectedTrackName(std::string_view title);
std::optional<SelectedAudioTrack> selectedAudioTrack(std::string_view title);
// The track's channel from its pan control ids and path selector descriptions; nothing when unsure.
std::optional<DAWChannel> channel(const std::set<std::string>& panControlIDs,
                                  const std::vector<std::string>& outputPathLabels,
                                  const std::vector<std::string>& inputPathLabels);
// The one surround format the output paths agree on ("5.1"), mono and stereo paths left out.
std::optional<std::string> surroundLayout(const std::vector<std::string>& outputPathLabels);
DAWSlotState slotState(const std::optional<std::string>& assignment,
                       const std::optional<std::string>& selector, bool dspMode);

// --- Insert-menu search -----------------------------------------------------------------------

// Ever longer search texts from the product name (at most 8), starting past the maker's own words.
std::vector<std::string> insertSearchTerms(std::string_view product, std::string_view manufacturer);

struct InsertSearchRow {
    std::set<std::string> labels;
    bool excludesEffect = false; // a track preset or a heading, not a plug-in

    // Whether a row label marks a track preset or the DSP section.
    static bool isNonEffectLabel(std::string_view label);
    bool operator==(const InsertSearchRow&) const = default;
};

struct InsertSearchResults {
    // `names`: the candidate menu names of each variant the caller may insert; `query`: the typed text.
    InsertSearchResults(const std::vector<InsertSearchRow>& rows,
                        const std::map<DAWInsertVariant, std::vector<std::string>>& names,
                        const DAWInsertPlan& plan, const std::optional<std::string>& query);
    InsertSearchResults() = default;

    int count = 0;
    std::set<std::string> matchingLabels;
    int matchingRowCount = 0;
    bool queryProductVisible = false;
    bool operator==(const InsertSearchResults&) const = default;
};

// The live side of the search field, run by the caller in its own context (the bridge's queue).
using ReplaceSearchText = std::function<bool(const std::string& old, const std::string& replacement)>;
using ReadSearchResults = std::function<std::optional<InsertSearchResults>(const std::string& term)>;
// Types the terms one after another and returns the term that stays typed, or nothing. Runs on
// the caller's thread, each step after the previous one; errors of the two operations propagate.
std::optional<std::string> refineInsertSearch(const std::vector<std::string>& terms,
                                              const ReplaceSearchText& replace,
                                              const ReadSearchResults& results);

// --- Library categories and layout support from the insert menu -------------------------------

// Plug-in id -> the raw values of the library categories Pro Tools files it under, in library order.
std::map<std::string, std::vector<std::string>>
categories(const std::vector<std::vector<std::string>>& paths, const DAWChannel& channel,
           const std::vector<Plugin>& plugins,
           const std::filesystem::path& cacheDirectory = ProToolsPlugInCache::defaultDirectory());
// Ids of the plug-ins the menu lists with this layout in their row suffix.
std::set<std::string>
layoutSupport(const std::vector<std::vector<std::string>>& paths, std::string_view layout,
              const std::vector<Plugin>& plugins,
              const std::filesystem::path& cacheDirectory = ProToolsPlugInCache::defaultDirectory());

} // namespace ProToolsMenuIdentity
} // namespace qel
