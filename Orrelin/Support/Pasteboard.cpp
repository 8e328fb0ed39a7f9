#include "Orrelin/Support/Pasteboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace qel {

SystemPasteboard::~SystemPasteboard() {
    QObject::disconnect(connection_);
}

void SystemPasteboard::follow() const {
    if (changes_)
        return;
    changes_ = std::make_shared<std::uint64_t>(0);
    if (auto* clipboard = QGuiApplication::clipboard())
        connection_ =
            QObject::connect(clipboard, &QClipboard::dataChanged, [changes = changes_] { ++*changes; });
}

bool SystemPasteboard::setSecretString(const std::string& text) {
    follow();
    auto* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    auto* data = new QMimeData;
    data->setText(QString::fromStdString(text));
    data->setData(QString::fromLatin1(secretHintType), QByteArrayLiteral("secret"));
    clipboard->setMimeData(data);
    return true;
}

std::uint64_t SystemPasteboard::changeCount() const {
    follow();
    return *changes_;
}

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
