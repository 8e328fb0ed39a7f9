#include "PluginCore/Web/WebProduct.h"

#include <utility>

namespace qel {

WebProduct::WebProduct(std::string name, std::optional<Money> price, std::optional<std::string> imageURL,
                       std::string source, std::optional<std::string> summary, bool isFree)
    : name(std::move(name)), price(std::move(price)), imageURL(std::move(imageURL)),
      source(std::move(source)), summary(std::move(summary)), isFree(isFree) {}

std::string WebProduct::id() const {
    return name + "|" + (price ? price->formatted() : std::string()) + "|" + imageURL.value_or("") + "|" +
           summary.value_or("") + "|" + (isFree ? "true" : "false");
}

} // namespace qel
