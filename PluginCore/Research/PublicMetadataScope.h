#pragma once
// What a public-metadata research fills in: everything, or only prices, description texts or links.

namespace qel {

enum class PublicMetadataScope { all, prices, texts, links };

} // namespace qel
