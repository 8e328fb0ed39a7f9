#include "Orrelin/PluginInspector/DetailField.h"

#include "Orrelin/StyleKit/Localized.h"

#include <utility>

namespace qel {

DetailField::DetailField(std::string title, std::string placeholder, Binding<std::string> text)
    : title_(std::move(title)), placeholder_(std::move(placeholder)), text_(std::move(text)) {}

QString DetailField::caption() const {
    return localized(title_);
}

QString DetailField::prompt() const {
    return placeholder_.empty() ? caption() : localized(placeholder_);
}

} // namespace qel
