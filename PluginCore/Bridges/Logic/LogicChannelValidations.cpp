#include "PluginCore/Bridges/Logic/LogicChannelLayout.h"
#include "PluginCore/Insert/DAWInsertError.h"
#include "PluginCore/Insert/HostPluginName.h"
#include "PluginCore/Research/ManufacturerSources.h"
#include "PluginCore/Support/Text.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <plist/plist.h>

namespace qel {

namespace {

const std::string ellipsis = "\u2026";

int occupiedCount(const std::vector<DAWSlotState>& slots) {
    return int(std::count_if(slots.begin(), slots.end(), [](const auto& s) { return s.isOccupied(); }));
}

bool sameTrack(const DAWTrackSnapshot& a, const DAWTrackSnapshot& b) {
    return a.sessionID == b.sessionID && a.trackID == b.trackID && a.trackName == b.trackName;
}

std::string removingAll(std::string text, const std::string& part) {
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at))
        text.erase(at, part.size());
    return text;
}

// ---- The mixer drag's keyed archive, read by hand ----

struct PlistFree {
    void operator()(plist_t node) const { plist_free(node); }
};
using PlistNode = std::unique_ptr<void, PlistFree>;

PlistNode parsePlist(const char* bytes, std::size_t size) {
    plist_t root = nullptr;
    if (size == 0 || size > 0xFFFFFFFFu)
        return PlistNode(nullptr);
    plist_from_memory(bytes, std::uint32_t(size), &root);
    return PlistNode(root);
}

std::string xmlOf(plist_t node) {
    char* xml = nullptr;
    std::uint32_t length = 0;
    plist_to_xml(node, &xml, &length);
    std::string out = xml ? std::string(xml, length) : std::string();
    std::free(xml);
    return out;
}

// A reference counts as one to object `n` when its XML form equals that of {"CF$UID": n}.
bool isReference(plist_t value, std::uint64_t n) {
    if (!value || plist_get_node_type(value) == PLIST_DICT)
        return false;
    PlistNode mine(plist_new_array());
    plist_array_append_item(mine.get(), plist_copy(value));
    PlistNode expected(plist_new_array());
    plist_t dict = plist_new_dict();
    plist_dict_set_item(dict, "CF$UID", plist_new_uint(n));
    plist_array_append_item(expected.get(), dict);
    std::string a = xmlOf(mine.get()), b = xmlOf(expected.get());
    return !a.empty() && a == b;
}

std::optional<std::string> stringOf(plist_t value) {
    if (!value || plist_get_node_type(value) != PLIST_STRING)
        return std::nullopt;
    char* s = nullptr;
    plist_get_string_val(value, &s);
    std::string out = s ? s : "";
    std::free(s);
    return out;
}

// A whole number that fits 32 unsigned bits; floating-point numbers never count.
std::optional<std::uint32_t> numberOf(plist_t value) {
    if (!value)
        return std::nullopt;
    if (plist_get_node_type(value) == PLIST_UINT) {
        std::uint64_t v = 0;
        plist_get_uint_val(value, &v);
        if (v > 0xFFFFFFFFull)
            return std::nullopt;
        return std::uint32_t(v);
    }
    if (plist_get_node_type(value) == PLIST_BOOLEAN) {
        std::uint8_t b = 0;
        plist_get_bool_val(value, &b);
        return std::uint32_t(b ? 1 : 0);
    }
    return std::nullopt;
}

// The "$objects" of the keyed archive held as bytes under `key`; the owner keeps it alive.
plist_t archiveObjects(plist_t root, const char* key, PlistNode& owner) {
    plist_t bytes = plist_dict_get_item(root, key);
    if (!bytes || plist_get_node_type(bytes) != PLIST_DATA)
        return nullptr;
    char* data = nullptr;
    std::uint64_t length = 0;
    plist_get_data_val(bytes, &data, &length);
    owner = parsePlist(data, std::size_t(length));
    std::free(data);
    plist_t archive = owner.get();
    if (!archive || plist_get_node_type(archive) != PLIST_DICT)
        return nullptr;
    if (stringOf(plist_dict_get_item(archive, "$archiver")) != "NSKeyedArchiver")
        return nullptr;
    plist_t version = plist_dict_get_item(archive, "$version");
    if (!version || plist_get_node_type(version) != PLIST_UINT)
        return nullptr;
    std::uint64_t v = 0;
    plist_get_uint_val(version, &v);
    if (v != 100000)
        return nullptr;
    plist_t top = plist_dict_get_item(archive, "$top");
    if (!top || plist_get_node_type(top) != PLIST_DICT || !isReference(plist_dict_get_item(top, "root"), 1))
        return nullptr;
    plist_t objects = plist_dict_get_item(archive, "$objects");
    if (!objects || plist_get_node_type(objects) != PLIST_ARRAY || plist_array_get_size(objects) == 0)
        return nullptr;
    if (stringOf(plist_array_get_item(objects, 0)) != "$null")
        return nullptr;
    return objects;
}

} // namespace

std::string LogicChannelLayout::editorKey(std::string_view text) {
    auto pieces = text::splitAtWhiteSpace(text::foldCaseAndDiacritics(text));
    std::string out;
    for (const auto& piece : pieces) {
        if (!out.empty())
            out += ' ';
        out += piece;
    }
    return out;
}

bool LogicChannelLayout::insertedLabelMatches(std::string_view label, std::string_view expected,
                                              const std::optional<std::string>& confirmedEditor,
                                              const std::optional<std::string>& checkedSlotName) {
    if (checkedSlotName && *checkedSlotName == expected && !expected.empty())
        return true;
    std::string normalizedExpected = Plugin::normalized(expected);
    if (Plugin::normalized(label) == normalizedExpected)
        return true;
    std::string stem = Plugin::normalized(removingAll(std::string(label), ellipsis));
    return confirmedEditor && *confirmedEditor == expected && stem.size() >= 5 &&
           stem.size() < normalizedExpected.size() && text::startsWith(normalizedExpected, stem);
}

bool LogicChannelLayout::menuProductMatches(std::string_view title, const DAWInsertPlan& plan,
                                            DAWInsertVariant variant) {
    if (HostPluginName::matches(title, plan.menuName, plan.manufacturer))
        return true;
    if (ManufacturerSources::canonicalKey(plan.manufacturer) != "waves")
        return false;
    std::string word = variant == DAWInsertVariant::native         ? plan.snapshot.channel.rawValue
                       : variant == DAWInsertVariant::monoToStereo ? std::string("Mono to Stereo")
                                                                   : std::string("Mono");
    return HostPluginName::matches(title, plan.menuName + " (" + word + ")", plan.manufacturer);
}

bool LogicChannelLayout::editorLabelMatches(std::string_view label, std::string_view product,
                                            std::string_view target) {
    std::string trimmedLabel = text::trimmed(label);
    if (trimmedLabel == product)
        return true;
    std::string ending = std::string(product) + " " + std::string(target);
    if (!text::endsWith(trimmedLabel, ending))
        return false;
    std::size_t before = trimmedLabel.size() - ending.size();
    if (before == 0)
        return true;
    // Only an ASCII white-space character can precede it here: the label is trimmed.
    char c = trimmedLabel[before - 1];
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

void LogicChannelLayout::validateFocusedEditor(std::string_view product, std::string_view channel,
                                               bool sameProject, std::string_view selected) {
    std::string p(product), c(channel), s(selected);
    if (!sameProject)
        throw DAWInsertError::unavailable(
            "Das Projektfenster für „" + p +
            "“ hat sich geändert. Wähle den gewünschten Kanal in Logic erneut.");
    if (channel == selected)
        return;
    throw DAWInsertError::unavailable("„" + p + "“ ist auf „" + c + "“ geöffnet. Ausgewählt ist „" + s +
                                      "“. Wähle „" + c +
                                      "“ zum Einsetzen hinter dem Effekt oder schliesse den "
                                      "Editor, um auf „" +
                                      s + "“ einzusetzen.");
}

bool LogicChannelLayout::matchesDraggedAudioUnit(const std::vector<std::uint8_t>& data, const Plugin& plugin,
                                                 int slot) {
    if (slot < 0 || slot > 14 || data.size() > 65536)
        return false;
    PlistNode root = parsePlist(reinterpret_cast<const char*>(data.data()), data.size());
    if (!root || plist_get_node_type(root.get()) != PLIST_DICT)
        return false;

    PlistNode nameOwner, objectOwner;
    plist_t name = archiveObjects(root.get(), "name", nameOwner);
    if (!name || plist_array_get_size(name) != 2 || stringOf(plist_array_get_item(name, 1)) != "audioPlugIn")
        return false;
    plist_t object = archiveObjects(root.get(), "representedObject", objectOwner);
    if (!object || plist_array_get_size(object) != 3)
        return false;
    plist_t info = plist_array_get_item(object, 1);
    plist_t description = plist_array_get_item(object, 2);
    if (plist_get_node_type(info) != PLIST_DICT || !isReference(plist_dict_get_item(info, "$class"), 2))
        return false;
    if (plist_get_node_type(description) != PLIST_DICT ||
        stringOf(plist_dict_get_item(description, "$classname")) != "MAMixerPlugInInfo")
        return false;
    plist_t classes = plist_dict_get_item(description, "$classes");
    if (!classes || plist_get_node_type(classes) != PLIST_ARRAY || plist_array_get_size(classes) != 2 ||
        stringOf(plist_array_get_item(classes, 0)) != "MAMixerPlugInInfo" ||
        stringOf(plist_array_get_item(classes, 1)) != "NSObject")
        return false;

    auto family = numberOf(plist_dict_get_item(info, "family"));
    auto index = numberOf(plist_dict_get_item(info, "index"));
    auto subType = numberOf(plist_dict_get_item(info, "subType"));
    auto type = numberOf(plist_dict_get_item(info, "type"));
    auto manufacturer = numberOf(plist_dict_get_item(info, "manufacturer"));
    if (family != 1u || index != std::uint32_t(slot) || !subType || !type || !manufacturer || *subType == 0 ||
        *type == 0 || *manufacturer == 0)
        return false;
    auto identity = installedAudioUnitIdentity(plugin);
    if (!identity)
        return false;
    // Logic's archive names the codes cross-wise.
    return *manufacturer == identity->manufacturer && *type == identity->subType &&
           *subType == identity->type;
}

bool LogicChannelLayout::canVerifyDraggedAudioUnit(const Plugin& plugin) {
    return installedAudioUnitIdentity(plugin).has_value();
}

std::optional<int> LogicChannelLayout::uniqueEditorSlot(std::string_view product,
                                                        const std::vector<DAWSlotState>& slots) {
    std::string productKey = editorKey(product);
    if (productKey.empty())
        return std::nullopt;
    std::optional<int> found;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        const auto& slot = slots[i];
        if (slot.isEmpty())
            continue;
        if (slot.isUnknown())
            return std::nullopt;
        std::string key = editorKey(slot.name);
        if (key.empty())
            return std::nullopt;
        bool matches = key == productKey;
        if (!matches) {
            std::string stem = key;
            if (text::endsWith(stem, ellipsis))
                stem.erase(stem.size() - ellipsis.size());
            else if (text::endsWith(stem, "..."))
                stem.erase(stem.size() - 3);
            matches = text::startsWith(productKey, stem);
        }
        if (!matches)
            continue;
        if (found)
            return std::nullopt;
        found = int(i);
    }
    return found;
}

bool LogicChannelLayout::validatesMovedEffect(const DAWTrackSnapshot& before, const DAWTrackSnapshot& after,
                                              int from, int to) {
    if (before.sessionID.empty() || before.trackID.empty() || before.trackName.empty() ||
        !sameTrack(before, after) || !(before.channel == after.channel) || before.selectedTrackCount != 1 ||
        after.selectedTrackCount != 1)
        return false;
    int count = int(before.slots.size());
    if (!(0 <= to && to < from && from < count) || after.slots.size() != before.slots.size())
        return false;
    if (std::any_of(before.slots.begin(), before.slots.end(), [](const auto& s) { return s.isUnknown(); }))
        return false;
    const auto& moved = before.slots[std::size_t(from)];
    if (!moved.isOccupied())
        return false;
    for (int i = from + 1; i < count; ++i)
        if (!before.slots[std::size_t(i)].isEmpty())
            return false;
    std::string movedKey = editorKey(moved.name);
    if (movedKey.empty())
        return false;
    for (int i = to; i < from; ++i) {
        const auto& s = before.slots[std::size_t(i)];
        if (!s.isOccupied())
            return false;
        std::string key = editorKey(s.name);
        if (key.empty() || key == movedKey)
            return false;
    }
    auto expected = before.slots;
    auto state = expected[std::size_t(from)];
    expected.erase(expected.begin() + from);
    expected.insert(expected.begin() + to, state);
    return after.slots == expected;
}

void LogicChannelLayout::validateAppend(const DAWInsertPlan& plan, const DAWTrackSnapshot& after,
                                        const std::vector<std::string>& protectedBefore,
                                        const std::vector<std::string>& protectedAfter,
                                        const std::map<std::string, std::vector<std::string>>& otherBefore,
                                        const std::map<std::string, std::vector<std::string>>& otherAfter,
                                        const std::optional<std::string>& confirmedEditor,
                                        const std::optional<std::string>& checkedSlotName) {
    DAWInsertError unconfirmed(DAWInsertError::Kind::unconfirmed);
    const auto& before = plan.snapshot;
    if (!sameTrack(before, after) ||
        !insertVariant::preservesTarget(plan.variant, before.channel, after.channel) ||
        after.selectedTrackCount != 1)
        throw unconfirmed;
    if (protectedBefore != protectedAfter || otherBefore != otherAfter)
        throw unconfirmed;
    if (plan.slotIndex < 0 || std::size_t(plan.slotIndex) >= after.slots.size())
        throw unconfirmed;
    const auto& slot = after.slots[std::size_t(plan.slotIndex)];
    if (!slot.isOccupied() ||
        !insertedLabelMatches(slot.name, plan.menuName, confirmedEditor, checkedSlotName))
        throw unconfirmed;
    if (occupiedCount(after.slots) != occupiedCount(before.slots) + 1)
        throw unconfirmed;
    for (std::size_t i = 0; i < before.slots.size(); ++i)
        if (before.slots[i].isOccupied() && (i >= after.slots.size() || !(after.slots[i] == before.slots[i])))
            throw unconfirmed;
}

std::optional<std::string> LogicChannelLayout::occupiedAfterLabelTruncation(const DAWInsertPlan& plan,
                                                                            const DAWTrackSnapshot& after) {
    const auto& before = plan.snapshot;
    if (!sameTrack(before, after) || after.selectedTrackCount != 1 ||
        !insertVariant::preservesTarget(plan.variant, before.channel, after.channel))
        return std::nullopt;
    auto index = plan.slotIndex;
    if (index < 0 || std::size_t(index) >= before.slots.size() || !before.slots[std::size_t(index)].isEmpty())
        return std::nullopt;
    if (std::size_t(index) >= after.slots.size() || !after.slots[std::size_t(index)].isOccupied() ||
        after.slots[std::size_t(index)].name.empty())
        return std::nullopt;
    std::size_t count = std::max(before.slots.size(), after.slots.size());
    auto at = [](const std::vector<DAWSlotState>& slots, std::size_t i) {
        return i < slots.size() ? slots[i] : DAWSlotState::empty();
    };
    bool shortened = false;
    for (std::size_t i = 0; i < count; ++i) {
        if (i == std::size_t(index))
            continue;
        auto old = at(before.slots, i), now = at(after.slots, i);
        if (old.isEmpty() || old.isUnknown()) {
            if (now.kind != old.kind)
                return std::nullopt;
            continue;
        }
        if (!now.isOccupied())
            return std::nullopt;
        if (now.name == old.name)
            continue;
        std::string a = Plugin::normalized(old.name), b = Plugin::normalized(now.name);
        if (b.empty() || b.size() >= a.size() || !text::startsWith(a, b))
            return std::nullopt;
        shortened = true;
    }
    if (!shortened)
        return std::nullopt;
    return after.slots[std::size_t(index)].name;
}

} // namespace qel
