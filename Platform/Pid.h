#pragma once
// A process identifier, as the workspace and the Accessibility interface hand it out.

#include <cstdint>

namespace qel::platform {

using Pid = std::int32_t;

} // namespace qel::platform
