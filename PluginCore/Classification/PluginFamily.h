#pragma once
// Families of variants shown as one browser card: the user's manual groups first, then automatic
// families formed from the plug-ins' names (channel variants, product families of the product
// hints, one product in several entries). Rebuilt from the library; never stored.

#include "PluginCore/Model/Library.h"
#include "PluginCore/Model/Plugin.h"

#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace qel {

struct PluginFamily {
    std::string id; // "manual:…", "auto:channels:…", "auto:acusticaaudio:…" or "auto:formats:…"
    std::string name;
    std::vector<Plugin> members;           // the members in the list that was split, in its order
    std::vector<std::string> allMemberIDs; // every library plug-in of the family, in library order
    bool automatic = false;

    struct Split;

    std::size_t totalCount() const { return allMemberIDs.size(); }
    // The members' one canonical maker name, else "Mehrere Hersteller".
    std::string manufacturer() const;

    static Split collect(const std::vector<Plugin>& plugins, const Library& library);
    // The automatic family the plug-in forms on its own name (channel variant or product
    // family); never an "auto:formats:" id.
    static std::optional<std::string> autoID(const Plugin& plugin);

    bool operator==(const PluginFamily&) const = default;
};

struct PluginFamily::Split {
    std::vector<PluginFamily> families; // in Finder order of their names
    // Where the plug-ins outside every family stand in the list that was split, in its order: the
    // list holds them, and a list of the same ids in the same order has them at the same places.
    std::vector<std::size_t> singles;
};

struct PluginFamilyIndex {
    std::unordered_map<std::string, std::string> membership; // plug-in id -> family id
    std::unordered_map<std::string, std::string> names;      // family id -> display name
    std::unordered_set<std::string> automatic;
    std::unordered_map<std::string, std::vector<std::string>>
        complete; // family id -> its library plug-ins' ids

    PluginFamilyIndex() = default;
    // From the library's plug-ins, groups and disabled automatic families; deactivated plug-ins
    // take no part.
    explicit PluginFamilyIndex(const Library& library);

    // A plug-in goes into its family's card when the family has more than one library plug-in;
    // a card is formed even when only one of them is in the list.
    PluginFamily::Split collect(const std::vector<Plugin>& plugins) const;
    // The same over plug-ins held elsewhere; each is copied only into the split.
    PluginFamily::Split collect(const std::vector<const Plugin*>& plugins) const;

private:
    template <typename Item> PluginFamily::Split collectFrom(const std::vector<Item>& plugins) const;
};

} // namespace qel
