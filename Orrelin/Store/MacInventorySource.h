#pragma once
// This computer's plug-in inventory as the store's library gives it, under the computer's own name.

#include "PluginCore/Health/MacInventory.h"

#include <optional>
#include <string>
#include <string_view>

namespace qel {

class Store;

// Built anew from the active plug-ins on each call; none before the first scan. The scan date is
// the library's last scan, not the time of the call.
std::optional<MacInventory::Snapshot> macInventorySnapshot(const Store& store);

// The name the user gave this computer (the pretty host name of /etc/machine-info), else its host
// name, else "Dieser Mac".
std::string localComputerName();
// PRETTY_HOSTNAME of a machine-info text, unquoted; none when it is missing or blank.
std::optional<std::string> prettyHostName(std::string_view machineInfo);

} // namespace qel
