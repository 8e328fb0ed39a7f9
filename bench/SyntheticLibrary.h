#pragma once
// A library the size of a large real one: plug-ins in three formats, each with details.

#include "PluginCore/Model/Library.h"

namespace qel::bench {

Library syntheticLibrary(int plugins = 20000);

} // namespace qel::bench
