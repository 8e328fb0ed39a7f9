#pragma once
// The rules that decide and confirm a Studio Pro insert: where a new effect may go while an effect
// editor is open, whether an insert appended exactly the wanted effect, whether a moved effect
// reached its place, and whether an insert label names an effect.

#include "PluginCore/Bridges/StudioPro/StudioProSnapshot.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace qel {

struct StudioProProtocol {
    // The slot the new effect belongs behind, or none for the end of the chain. Throws
    // DAWInsertError::unavailable with the reason.
    static std::optional<std::int64_t>
    validateOpenEditors(const StudioProSnapshot& snapshot, std::optional<std::int64_t> revision,
                        const std::optional<std::vector<std::int64_t>>& open, bool canReorder);
    // Throws the errors of `validate()` or `unconfirmed`.
    static void validateInsertion(const StudioProSnapshot& before, const StudioProSnapshot& after,
                                  std::string_view name);
    static void validateReorder(const StudioProSnapshot& appended, const StudioProSnapshot& after,
                                std::int64_t destination);
    // The label is the name, or the name with Studio Pro's instance number (" 2", " (3)").
    static bool instanceName(std::string_view label, std::string_view name);
};

} // namespace qel
