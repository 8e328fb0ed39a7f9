#pragma once
// What a metadata research fills in: everything, or only prices, texts or links.

namespace qel {

enum class PublicMetadataScope { all, prices, texts, links };

}  // namespace qel
