#pragma once
// A file move waiting for the user's confirmation: which bundle, under which name, and which
// plug-ins share it. It supplies the confirmation's title and message.

#include "PluginCore/Maintenance/PluginFilePlacement.h"

#include <set>
#include <string>
#include <vector>

namespace qel {

struct PluginPlacementRequest {
    // The plug-ins with an installation at the bundle's source path when the request was made.
    std::set<std::string> memberIDs;
    // Their names, in plain string order.
    std::vector<std::string> memberNames;
    // The single member's name, else the bundle's file name without its extension.
    std::string name;
    PluginFilePlacement placement;

    // The source path.
    std::string id() const { return placement.id(); }
    // "<name> · <format> deaktivieren?" or "… aktivieren?".
    std::string title() const;
    // Where the bundle goes and what that means, then the members when several share the file.
    std::string message() const;

    bool operator==(const PluginPlacementRequest&) const = default;
};

} // namespace qel
