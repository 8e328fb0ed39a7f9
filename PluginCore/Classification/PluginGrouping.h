#pragma once
// What "the same product" means: a plug-in's product name (its name without a leading maker form and
// a trailing plug-in-format word) and its product key (built-in maker key, ":", normalised product name);
// and the merge of scanned entries into one library entry per product (PluginGroupingMerge.cpp).

#include "PluginCore/Model/Library.h"
#include "PluginCore/Model/Memo.h"
#include "PluginCore/Model/Plugin.h"
#include "PluginCore/Support/Regex.h"

#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace qel {

struct PluginGrouping {
    struct InventoryReplacement {
        std::vector<Plugin> plugins;
        // Old and scanned ids -> the id that stands for them now.
        std::unordered_map<std::string, std::string> aliases;
    };

    // Folds entries with one id, then entries of one product, into one entry each, and points
    // purchases and plug-in groups at the survivors. A product with two or more preserved ids
    // stays apart, as do entries whose details or visibility differ and the products of one
    // VST3 shell bundle. Changes plugins, purchases and pluginGroups only.
    static void consolidate(Library& library, const std::unordered_set<std::string>& preservingIDs);
    // The same with every id of the library preserved, as a library read from its file is:
    // entries of one product stay apart, so only repeated ids fold and lone entries take their
    // product form, and no details need looking up.
    static void consolidateStored(Library& library);
    // The scanned plug-ins in place of the library's, under the ids their products had before.
    // The library is not changed; the caller carries its references over with `aliases`.
    static InventoryReplacement replacingInventory(const std::vector<Plugin>& scanned,
                                                   const Library& library);

    // Remembered per maker and name.
    static std::string productName(const Plugin& plugin);
    static std::string key(const Plugin& plugin);

    struct ProductNaming {
        std::string name;
        std::string key;
    };
    // Product names and keys by maker, U+001F and name, exactly as stored.
    static BasicMemo<std::string, ProductNaming>& productNames();
    // A trailing AU, VST, VST3 or AAX word, also just before a final channel designation.
    static const Regex& hostSuffix();

private:
    static ProductNaming computeNaming(const Plugin& plugin);
    // Name and key at once, remembered as productName and key remember them.
    static ProductNaming productNaming(const Plugin& plugin);
    // One VST3 bundle path with different processor class ids: the products of a shell bundle.
    static bool distinctVST3Processors(std::span<const Plugin* const> plugins);
    struct Consolidation {
        std::vector<Plugin> plugins;
        std::vector<std::string> keys; // the product key of each entry
    };
    // The merge itself, over `keys` of the plug-ins when the caller has them (else computed);
    // records in `idMap`, when given, which ids the merged entries absorbed. No `preservingIDs`:
    // every id is preserved.
    static Consolidation consolidated(std::vector<Plugin> plugins, std::vector<std::string> keys,
                                      const Library& context,
                                      const std::unordered_set<std::string>* preservingIDs,
                                      std::unordered_map<std::string, std::string>* idMap);
    static void consolidateWith(Library& library, const std::unordered_set<std::string>* preservingIDs);
};

} // namespace qel
