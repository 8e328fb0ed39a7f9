/*
 * Adds pictures to a draft's gallery with a note of where they came from, and derives the address
 * field from the cover's source.
 */
#include "PluginCore/Catalogue/ImageAdoption.h"

#include "PluginCore/Web/ProductPage.h"

namespace qel {

void ImageAdoption::addDownloaded(PluginDetails& draft, const std::string& file, const std::string& address,
                                  const std::optional<std::string>& page) {
    draft.addImage(PluginImage(file, address, page));
    // Only an empty web site is filled, so an address already in the draft survives.
    if (draft.website.empty() && page)
        draft.website = *page;
}

void ImageAdoption::addImported(PluginDetails& draft, const std::string& file, const std::string& fileName) {
    draft.addImage(PluginImage(file, importSourcePrefix + fileName, std::nullopt));
}

std::string ImageAdoption::addressField(const PluginDetails& draft) {
    if (!draft.imageSource)
        return {};
    // An import's "Eigener Import: " label is no web address.
    const auto url = ProductPage::publicURL(*draft.imageSource);
    if (!url || url->pathExtension() == "pdf")
        return {};
    return url->text;
}

} // namespace qel
