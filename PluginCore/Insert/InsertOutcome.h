#pragma once
// How an insert event ended, as the insert log stores it.

#include <optional>
#include <string>
#include <string_view>

namespace qel {

enum class InsertOutcome { started, inserted, failed, ignored, cancelled, choice };

const std::string& rawValue(InsertOutcome outcome);
// None for any other text.
std::optional<InsertOutcome> insertOutcomeFromRaw(std::string_view raw);

} // namespace qel
