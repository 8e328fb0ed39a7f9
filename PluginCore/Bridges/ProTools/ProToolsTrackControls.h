#pragma once
// Pro Tools' track strip and track list as the bridge reads them: bounded depth-first passes over
// the Accessibility tree with strict error mapping. The attribute reads come in as functions, so
// the rules here stay free of any one interface.

#include "Platform/UiScene.h"
#include "PluginCore/ProTools/ProToolsMenuIdentity.h"

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qel {

namespace ProToolsTrackControls {

using Element = platform::Element;

inline constexpr int stripLimit = 500;
inline constexpr int rowLimit = 80;
inline constexpr std::size_t titleLimit = 400;

// What one element exposes.
struct Fields {
    std::string role;
    std::string title;
    std::string identifier;
    std::vector<Element> children;
    bool reportsChildren = false;
};

// The controls of one track strip.
struct Strip {
    std::map<std::string, std::vector<Element>> buttonsByTitle;
    std::set<std::string> panControls;
    std::vector<std::string> outputPaths;
    std::vector<std::string> inputPaths;
    std::set<std::string> identifiers;
    std::vector<std::pair<std::string, Element>> modeControls;
    std::vector<std::string> titles;
};

// The four values role, title, identifier and children of a batched or single read; a null value
// (no value) is the empty AXValue, an attribute's failure a boxed AXError. Throws DAWInsertError
// permission or changed.
Fields unpack(const std::vector<platform::AXValue>& values);
// A list of elements, or DAWInsertError changed.
std::vector<Element> requiredChildren(const platform::AXValue& value);
// One attribute read with error mapping (null for no value); throws what the read throws.
using ReadAttribute = std::function<platform::AXValue(std::string_view name)>;
// The attributes a mode needs, one at a time.
Fields scalarFields(bool trackList, const ReadAttribute& attribute);

using Read = std::function<Fields(Element)>;
using Visit = std::function<void(Element, const Fields&, int depth, const std::string& parent)>;
// Depth first, the last child first; more than `limit` elements throws DAWInsertError unknownSlots.
void walk(const std::vector<Element>& roots, int limit, const Read& read, const Visit& visit);
Strip strip(const std::vector<Element>& roots, const std::function<bool(Element)>& canPick, const Read& read);

struct Selection {
    ProToolsMenuIdentity::SelectedAudioTrack track;
    std::string identifier;
};
// The one selected track among the track-list rows.
Selection selectedTrack(const std::vector<Element>& rows,
                        const std::function<std::vector<Element>(Element)>& children, const Read& read);

// The insert banks of a strip.
struct Bank {
    std::string letters;
    std::string label;
};
const std::vector<Bank>& banks();
inline constexpr std::string_view slotLetters = "ABCDEFGHIJ";
std::string selectorTitle(char letter);
std::string assignmentTitle(char letter);

// Bank labels none of whose controls the Edit window shows.
std::vector<std::string> unreadableEditBanks(std::string_view windowTitle,
                                             const std::set<std::string>& controls);
// The lower slot letters cut off by the track height, or nothing.
std::optional<std::vector<std::string>> insertsHiddenByTrackHeight(std::string_view windowTitle,
                                                                   const std::set<std::string>& controls);

} // namespace ProToolsTrackControls

// Inserts the Edit window does not show: whole banks (`banks`) or the lower slots of a bank.
class ProToolsHiddenInserts : public std::runtime_error {
public:
    ProToolsHiddenInserts(std::string track, std::vector<std::string> letters, bool banks);
    std::string track;
    std::vector<std::string> letters;
    bool banks;
    bool operator==(const ProToolsHiddenInserts& other) const {
        return track == other.track && letters == other.letters && banks == other.banks;
    }
    static std::string description(const std::string& track, const std::vector<std::string>& letters,
                                   bool banks);
};

} // namespace qel
