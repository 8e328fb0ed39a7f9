#pragma once
// What "the same product" means: a plug-in's product name (its name without a leading maker form and
// a trailing plug-in-format word) and its product key (built-in maker key, ":", normalised product name).

#include <string>

#include "PluginCore/Model/Memo.h"
#include "PluginCore/Model/Plugin.h"
#include "PluginCore/Support/Regex.h"

namespace qel {

struct PluginGrouping {
    // Remembered per maker and name.
    static std::string productName(const Plugin& plugin);
    static std::string key(const Plugin& plugin);

    // Product names by maker, U+001F and name, exactly as stored.
    static Memo& productNames();
    // A trailing AU, VST, VST3 or AAX word, also just before a final channel designation.
    static const Regex& hostSuffix();

private:
    static std::string computeProductName(const Plugin& plugin);
};

}  // namespace qel
