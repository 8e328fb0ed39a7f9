#pragma once
// The user's merges of makers under one common name, on top of the built-in maker aliases: the
// merge, its reset and the display name of a maker visibility key. They change only the alias and
// the maker visibility tables of the library.

#include "PluginCore/Classification/ManufacturerCatalog.h"
#include "PluginCore/Model/Library.h"

#include <optional>
#include <set>
#include <string>

namespace qel {

struct ManufacturerGrouping {
    static constexpr std::size_t maximumNameLength = 120;
    static constexpr std::size_t maximumAliases = 2000;

    struct Refusal {
        std::string title;
        std::string message;
        bool operator==(const Refusal&) const = default;
    };
    struct Outcome {
        // The library with the merge applied; absent when refused.
        std::optional<Library> library;
        std::optional<Refusal> refusal;
    };

    // `makers` are display names of the catalogue's groups; `name` the common name as typed.
    static Outcome combine(const Library& library, const ManufacturerCatalog& catalog,
                           const std::set<std::string>& makers, const std::string& name);
    // Undoes the merge the maker (any of its raw or display names) belongs to.
    static Library reset(const Library& library, const std::string& maker);
    // The display name for a key of the maker visibility table.
    static std::string cleanupName(const Library& library, const ManufacturerCatalog& catalog,
                                   const std::string& key);
};

} // namespace qel
