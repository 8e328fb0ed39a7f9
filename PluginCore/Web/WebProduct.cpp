#include "PluginCore/Web/WebProduct.h"

#include <utility>

namespace qel {

WebProduct::WebProduct(std::string nameValue, std::optional<Money> priceValue,
                       std::optional<std::string> imageURLValue, std::string sourceValue,
                       std::optional<std::string> summaryValue, bool isFreeValue)
    : name(std::move(nameValue)), price(std::move(priceValue)), imageURL(std::move(imageURLValue)),
      source(std::move(sourceValue)), summary(std::move(summaryValue)), isFree(isFreeValue) {}

std::string WebProduct::id() const {
    return name + "|" + (price ? price->formatted() : std::string()) + "|" + imageURL.value_or("") + "|" +
           summary.value_or("") + "|" + (isFree ? "true" : "false");
}

} // namespace qel
