#include "Orrelin/PluginInspector/VaultSecretField.h"

#include "Orrelin/StyleKit/Localized.h"
#include "Orrelin/Support/Pasteboard.h"
#include "Orrelin/Vault/Vault.h"

#include <utility>

namespace qel {

namespace {

QString labelled(const char* action, const std::string& title) {
    return localized(action) + QStringLiteral(" · ") + localized(title);
}

} // namespace

VaultSecretField::VaultSecretField(std::string title, Binding<std::string> text, Vault& vault,
                                   Pasteboard& pasteboard, std::function<void(std::string)> setNotice)
    : title_(std::move(title)), text_(std::move(text)), vault_(vault), pasteboard_(pasteboard),
      setNotice_(std::move(setNotice)) {}

QString VaultSecretField::caption() const {
    return localized(title_);
}

QString VaultSecretField::pasteAccessibilityLabel() const {
    return labelled(pasteTitle, title_);
}

QString VaultSecretField::copyAccessibilityLabel() const {
    return labelled(copyTitle, title_);
}

void VaultSecretField::paste() {
    const auto text = pasteboard_.string();
    if (!text || text->empty())
        return;
    text_.set(*text);
}

void VaultSecretField::copy() {
    const std::string text = text_.get();
    if (text.empty())
        return;
    vault_.copySecret(text);
    if (setNotice_)
        setNotice_(copiedNotice);
}

} // namespace qel
