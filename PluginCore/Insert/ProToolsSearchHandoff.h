#pragma once
// Thrown by the Pro Tools bridge when it leaves Pro Tools' own plug-in search open for the user to
// finish; the insert controller only tests the type.

#include "PluginCore/Insert/DAWInsertPlan.h"

#include <exception>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qel {

class ProToolsSearchHandoff : public std::exception {
public:
    ProToolsSearchHandoff(
        std::string description, std::optional<std::string> searchTerm, DAWInsertPlan insertPlan,
        std::optional<std::pair<std::string, std::vector<std::string>>> shown = std::nullopt)
        : term(std::move(searchTerm)), plan(std::move(insertPlan)), observed(std::move(shown)),
          description_(std::move(description)) {}

    std::optional<std::string> term;
    DAWInsertPlan plan;
    // The query text and the result rows Pro Tools showed.
    std::optional<std::pair<std::string, std::vector<std::string>>> observed;

    const char* what() const noexcept override { return description_.c_str(); }

private:
    std::string description_;
};

} // namespace qel
