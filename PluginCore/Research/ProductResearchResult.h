#pragma once
// The outcome of researching one plug-in: the products found, the pages read, German notes for
// the user and how many steps failed. Never stored.

#include "PluginCore/Web/WebProduct.h"

#include <string>
#include <vector>

namespace qel {

struct ProductResearchResult {
    std::vector<WebProduct> products;
    std::vector<std::string> checkedPages; // absolute addresses
    std::vector<std::string> notes;
    int failureCount = 0;

    bool operator==(const ProductResearchResult&) const = default;
};

} // namespace qel
