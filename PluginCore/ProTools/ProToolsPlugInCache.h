#pragma once
// Pro Tools' AAX plug-in cache: one text file per scanned bundle in a folder shared by all users,
// listing the plug-ins inside with names, makers, ids, types, category bits, stem formats and DSP
// links. Read only, and only what is named here; everything else in the files is ignored.

#include "PluginCore/Model/Plugin.h"
#include "PluginCore/Model/PluginCategory.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace qel {

struct ProToolsPlugInCache {
    // One plug-in record of a cache file.
    struct Entry {
        std::string fileName; // the file name the cache file gave before the record ended
        std::string name;     // never empty
        std::string manufacturer;
        std::string manufacturerID; // at most four characters
        std::string productID;      // at most four characters
        std::string effectID;
        std::int64_t categoryMask = 0; // never negative
        std::int64_t plugInType = 0;
        std::int64_t inputStem = -1;
        bool linksDSP = false;

        bool isDSP() const;
        std::optional<std::string> layout() const;

        bool operator==(const Entry&) const = default;
    };

    // Bundle file name ("… .aaxplugin") -> its entries in file order; only bundles with entries.
    using Map = std::map<std::string, std::vector<Entry>>;

    struct MenuHeading {
        std::int64_t bit;
        std::string heading;
        std::optional<PluginCategory> category;
    };

    static const std::filesystem::path& defaultDirectory();
    // Plug-in types that run on the host; every other type counts as DSP.
    static const std::array<std::int64_t, 4>& hostTypes();
    // Stem number -> layout name; the numbers give the layout order, the names are unique.
    static const std::array<std::string, 34>& stemNames();
    static std::optional<int> stemNumber(std::string_view layoutName);
    static std::optional<std::string> stemName(std::int64_t number);
    // The category bits with the plug-in menu's heading and the library category, in menu order.
    static const std::array<MenuHeading, 12>& menuHeadings();

    // Reads the folder afresh; `bundles` limits the bundle names read. Never fails.
    static Map load(const std::filesystem::path& directory,
                    const std::optional<std::set<std::string>>& bundles, bool allTypes);
    // Entries of plug-in type 1 only, memoised per folder date.
    static Map current(const std::filesystem::path& directory);
    // Entries of every type, memoised separately.
    static Map currentAllTypes(const std::filesystem::path& directory);
    static std::vector<Entry> parse(std::string_view text);

    static std::vector<Entry> entries(const Plugin& plugin, const Map& cache);
    static std::int64_t categoryMask(const Plugin& plugin, const Map& cache);
    static bool supportsDSP(const Plugin& plugin, const Map& cache);
    // Whether the cache carries DSP information at all.
    static bool knowsDSP(const Map& cache);
    static std::vector<std::string> trackLayouts(const Plugin& plugin, const Map& cache);
    static std::vector<std::string> hostNames(const Plugin& plugin, const Map& cache);
    // Different products (maker id / product id) in the whole cache that carry this name.
    static int productOwnerCount(std::string_view name, const Map& cache);
    static bool isUniqueProductName(std::string_view name, const Map& cache);
    // The key holding the newest other version of a versioned bundle name.
    static std::optional<std::string> newestVersion(std::string_view bundle, const Map& cache);

    static std::vector<std::string> headings(std::int64_t mask);
    // Raw values of the library categories of the set bits, each once, in library order.
    static std::vector<std::string> categories(std::int64_t mask);

    // Building blocks of the above.
    static std::string baseName(std::string_view name); // without one channel suffix
    static std::optional<std::string> versionlessBundle(std::string_view bundle);
    static std::optional<std::string> strippingMaker(std::string_view name, std::string_view makerKey);
    static std::int64_t categoryGestalt(const std::map<std::int64_t, std::int64_t>& gestalts,
                                        bool legacyTriad);
    static bool linked(const std::optional<std::string>& value);
};

} // namespace qel
