#pragma once
// The search scope of the quick search; the raw values are the titles.

#include <array>
#include <string>
#include <string_view>

namespace qel {

enum class QuickDeckScope { all, favorites, recent };

inline constexpr std::array<QuickDeckScope, 3> allQuickDeckScopes{
    QuickDeckScope::all, QuickDeckScope::favorites, QuickDeckScope::recent};

// "Alle", "Favoriten", "Zuletzt eingesetzt".
std::string_view rawValue(QuickDeckScope scope);
// The symbol of its chip: "line.3.horizontal", "star", "clock".
std::string_view symbol(QuickDeckScope scope);

} // namespace qel
