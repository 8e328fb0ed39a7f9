#include "Orrelin/Support/Pasteboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace qel {

void SystemPasteboard::clear() {
    if (auto* clipboard = QGuiApplication::clipboard())
        clipboard->clear();
}

bool SystemPasteboard::setString(const std::string& text) {
    auto* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    clipboard->setText(QString::fromStdString(text));
    return true;
}

std::optional<std::string> SystemPasteboard::string() const {
    auto* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return std::nullopt;
    const QString text = clipboard->text();
    if (text.isNull())
        return std::nullopt;
    return text.toStdString();
}

} // namespace qel
