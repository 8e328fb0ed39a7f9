#pragma once
// The channel format of a DAW track as a bridge read it.

#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace qel {

struct DAWChannel {
    std::string rawValue;

    static DAWChannel mono() { return {"Mono"}; }
    static DAWChannel stereo() { return {"Stereo"}; }
    static DAWChannel surround712() { return {"7.1.2"}; }
    // The DAW itself chooses the format (bridges that cannot read it).
    static DAWChannel hostManaged() { return {"DAW-Format"}; }

    // The 34 track layouts, the same names as the Pro Tools stem table.
    static const std::set<std::string, std::less<>>& trackLayouts();
    // "DAW-Format" or a track layout name, exact and case-sensitive.
    static std::optional<DAWChannel> fromRaw(std::string_view raw);

    bool isMultichannel() const;
    bool operator==(const DAWChannel&) const = default;
};

} // namespace qel

template <> struct std::hash<qel::DAWChannel> {
    std::size_t operator()(const qel::DAWChannel& c) const noexcept {
        return std::hash<std::string>{}(c.rawValue);
    }
};
