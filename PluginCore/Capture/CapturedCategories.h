#pragma once
// The categories a capture helper reported for a plug-in, merged into the ones it has.

#include <optional>
#include <string>
#include <vector>

namespace qel::capturedcategories {

// The plug-in's new category list in canonical order, or none when nothing changes: an empty
// report, a merge that leaves nothing or one equal to `current`. "Effekt" and "Sonstiges" never
// survive, "MIDI" only when the helper reported it, and names that are no category are dropped.
std::optional<std::vector<std::string>> merged(const std::optional<std::vector<std::string>>& current,
                                               const std::vector<std::string>& reported);

} // namespace qel::capturedcategories
