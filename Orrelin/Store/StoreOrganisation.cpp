// The copy of a name for a DAW's search field and a plug-in's website.

#include "Orrelin/Store/Store.h"
#include "Orrelin/Support/Pasteboard.h"
#include "PluginCore/Classification/ProductHints.h"

namespace qel {

void Store::copyName(const std::string& text, Pasteboard& pasteboard) {
    pasteboard.clear();
    if (pasteboard.setString(text) && pasteboard.string() == text) {
        notices_->setStatus(text + " kopiert – in der DAW-Suche einfügen");
        notices_->markCopied(text);
        return;
    }
    notices_->setCopiedID(std::nullopt);
    notices_->setStatus("Kopieren fehlgeschlagen – bitte erneut versuchen");
}

std::string Store::website(const Plugin& plugin) const {
    const PluginDetails stored = document_->details(plugin.id);
    if (!stored.website.empty())
        return stored.website;
    if (auto hint = ProductHints::hint(plugin); hint && !hint->website.empty())
        return hint->website;
    return "";
}

} // namespace qel
