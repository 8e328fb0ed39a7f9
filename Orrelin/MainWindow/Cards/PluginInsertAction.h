#pragma once
// The one way a card or row starts an insert: the store's insert gate first, then the store's
// insert controller with the store's categories.

#include "PluginCore/Model/Plugin.h"

#include <vector>

namespace qel {

class Store;

// A reason from the insert gate ends in the store's status and stops the insert there.
void insertFromLibrary(Store& store, const std::vector<Plugin>& plugins);

} // namespace qel
