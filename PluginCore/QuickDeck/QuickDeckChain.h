#pragma once
// A named effect chain on a quick slot, its identity for outside keys and the stored map of chains
// by slot text.

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace qel {

struct QuickDeckChain {
    std::string name;
    std::vector<std::string> pluginIDs;

    // "chain:" and the SHA-256 of [name] + pluginIDs, each as byte count, ":" and its bytes.
    std::string bindingID() const;
    // The hashed bytes of `bindingID`.
    std::string bindingBytes() const;

    static constexpr std::size_t maximumEffects = 10;

    bool operator==(const QuickDeckChain&) const = default;
};

// Slot text -> chain, as stored under "quickDeckChains": compact JSON of {"name", "pluginIDs"}.
std::string encodeQuickDeckChains(const std::map<std::string, QuickDeckChain>& chains);
// Absent when the bytes are not such an object (one bad member spoils all of it).
std::optional<std::map<std::string, QuickDeckChain>> decodeQuickDeckChains(std::string_view bytes);

} // namespace qel
