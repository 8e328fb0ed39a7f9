#pragma once
// Which name a plug-in is searched for on the web. Classification, product hints and the artwork
// lookup all ask it, so it sits with the classification rules.

#include "PluginCore/Model/Memo.h"
#include "PluginCore/Model/Plugin.h"

#include <map>
#include <string>

namespace qel {

struct ResearchNames {
    // The product name without maker prefixes, channel suffixes and format noise, with fixed
    // names for some makers' products. Remembered per maker, name, formats and bundle ids.
    static std::string of(const Plugin& plugin);
    // Research names by maker, name, formats and bundle ids, joined by U+001F.
    static Memo& memo();
    // Waves' product keys -> the name under which Waves sells the product.
    static const std::map<std::string, std::string>& wavesNames();

private:
    static std::string compute(const Plugin& plugin);
};

} // namespace qel
