#pragma once
// One plug-in product as the user sees it: one name from one maker, with all its installations.

#include "PluginCore/Model/Installation.h"

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace qel {

struct Plugin {
    std::string id;
    std::string name;
    std::string manufacturer;
    std::vector<Installation> installations;
    std::optional<std::string> category;
    std::optional<std::vector<std::string>> categories;
    std::optional<std::string> manufacturerWebsite;
    std::optional<std::string> includedIn;

    // The plug-in id: SHA-256 (lower-case hex) of normalized(maker) + ":" + normalized(name).
    static std::string identity(std::string_view name, std::string_view manufacturer);
    // The comparison form of a text: lower case, letters and digits only, accents folded.
    static std::string normalized(std::string_view text);

    // Derived on every read.
    std::vector<PluginFormat> formats() const;
    std::set<PluginFormat> insertableFormats() const;
    bool isShell() const;
    bool isAppleNetworkAudio() const;
    bool isSystemComponent() const;
    std::vector<PluginFormat> intelOnlyFormats() const;
    // Some installation is for Intel only: the same as a non-empty intelOnlyFormats().
    bool needsRosetta() const;

    json::Value toJson() const;
    // The same as toJson, written straight out.
    void writeJson(json::Writer& out) const;
    static Plugin fromJson(const json::Value& value);

    bool operator==(const Plugin&) const = default;
};

} // namespace qel

template <> struct std::hash<qel::Plugin> { std::size_t operator()(const qel::Plugin& p) const noexcept; };
