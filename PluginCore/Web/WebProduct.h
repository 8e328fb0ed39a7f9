#pragma once
// One product record found on the web: a name with what the page says about it.

#include "PluginCore/Model/Money.h"

#include <optional>
#include <string>

namespace qel {

struct WebProduct {
    std::string name; // picture suggestions end in " · Bildvorschlag"
    std::optional<Money> price;
    std::optional<std::string> imageURL; // absolute address of a product picture
    std::string source;                  // absolute address of the page the record was read from
    std::optional<std::string> summary;
    bool isFree = false;
    std::optional<std::string> verifiedImageProduct; // the product the picture was checked for
    bool isPreviousVersionArtwork = false;           // an official picture of the predecessor

    WebProduct() = default;
    WebProduct(std::string name, std::optional<Money> price, std::optional<std::string> imageURL,
               std::string source, std::optional<std::string> summary, bool isFree);

    // Name, formatted price, picture, summary and free flag joined by "|"; the page and the two
    // picture marks do not count, so the same offer found on two pages is one product.
    std::string id() const;

    bool operator==(const WebProduct&) const = default;
};

} // namespace qel
