#include "PluginCore/QuickDeck/QuickDeckSlots.h"

#include <algorithm>

namespace qel::quick_deck {

std::string slotKey(int slot) {
    return std::to_string(slot);
}

std::vector<int> slotsOnLevel(int level) {
    std::vector<int> result;
    for (int i = 1; i <= 6; ++i)
        result.push_back(level * 6 + i);
    return result;
}

std::vector<std::string> insertingRecent(std::vector<std::string> recent, const std::string& pluginID) {
    recent.erase(std::remove(recent.begin(), recent.end(), pluginID), recent.end());
    recent.insert(recent.begin(), pluginID);
    if (recent.size() > recentLimit)
        recent.resize(recentLimit);
    return recent;
}

namespace {

// Characters are Unicode scalars here; the cut never splits a UTF-8 sequence.
std::vector<std::string> scalars(const std::string& text) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t length = 1;
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead >= 0xF0)
            length = 4;
        else if (lead >= 0xE0)
            length = 3;
        else if (lead >= 0xC0)
            length = 2;
        out.push_back(text.substr(i, length));
        i += length;
    }
    return out;
}

} // namespace

std::string chainName(const std::vector<std::string>& names) {
    std::string joined;
    for (std::size_t i = 0; i < names.size() && i < 3; ++i) {
        if (i > 0)
            joined += " → ";
        joined += names[i];
    }
    if (names.size() > 3)
        joined += " …";
    const auto characters = scalars(joined);
    if (characters.size() < 61)
        return joined;
    std::string cut;
    for (std::size_t i = 0; i < 59; ++i)
        cut += characters[i];
    return cut + "…";
}

} // namespace qel::quick_deck
