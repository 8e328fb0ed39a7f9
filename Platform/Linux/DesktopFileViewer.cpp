#include "Platform/Linux/DesktopFileViewer.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace qel::platform::linux_impl {

namespace {

QString fileURL(const std::filesystem::path& path) {
    return QUrl::fromLocalFile(QString::fromStdString(path.string())).toString();
}

// One call of the file manager interface; false without a session bus or a file manager on it.
bool callFileManager(const char* method, const std::filesystem::path& path) {
    auto bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    auto call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QString::fromLatin1(method));
    call << QStringList{fileURL(path)} << QString();
    const auto reply = bus.call(call, QDBus::Block, 3000);
    return reply.type() == QDBusMessage::ReplyMessage;
}

} // namespace

bool DesktopFileViewer::reveal(const std::filesystem::path& file) {
    return callFileManager("ShowItems", file) || openFolder(file.parent_path());
}

bool DesktopFileViewer::openFolder(const std::filesystem::path& folder) {
    if (callFileManager("ShowFolders", folder))
        return true;
    // The path goes as one argument, never through a shell.
    return QProcess::startDetached(QStringLiteral("xdg-open"), {QString::fromStdString(folder.string())});
}

} // namespace qel::platform::linux_impl
