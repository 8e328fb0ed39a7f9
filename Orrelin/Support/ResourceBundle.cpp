#include "Orrelin/Support/ResourceBundle.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <cstdlib>

namespace qel {

namespace {

// "<bundle>/Contents/Resources" for an executable in "<bundle>/Contents/MacOS"; none otherwise.
// Read from the path alone: the folders need not exist yet to be named.
std::optional<QString> resourceFolderOf(const QFileInfo& executable) {
    const QFileInfo macOS(executable.absolutePath());
    const QFileInfo contents(macOS.absolutePath());
    if (macOS.fileName() != QStringLiteral("MacOS") || contents.fileName() != QStringLiteral("Contents"))
        return std::nullopt;
    return contents.absoluteFilePath() + QStringLiteral("/Resources");
}

// The bundle an executable belongs to: "<x>.app" above "Contents/MacOS", else its own folder.
QString bundleFolderOf(const QFileInfo& executable) {
    if (resourceFolderOf(executable))
        return QFileInfo(QFileInfo(executable.absolutePath()).absolutePath()).absolutePath();
    return executable.absolutePath();
}

} // namespace

QStringList ResourceBundle::candidates(const QString& executablePath) {
    const QFileInfo executable(executablePath);
    QStringList folders;
    if (auto resources = resourceFolderOf(executable))
        folders << *resources;
    // The code's own bundle is the executable's: the library is linked into it.
    if (auto resources = resourceFolderOf(executable))
        folders << *resources;
    folders << bundleFolderOf(executable);
    return folders;
}

std::optional<QString> ResourceBundle::locate(const QStringList& candidates) {
    for (const QString& folder : candidates) {
        const QString bundle = QDir(folder).filePath(QString::fromLatin1(bundleName));
        if (QFileInfo(bundle).isDir())
            return QDir(bundle).absolutePath();
    }
    return std::nullopt;
}

QString ResourceBundle::require(const QStringList& candidates) {
    if (auto bundle = locate(candidates))
        return *bundle;
    std::fprintf(stderr, "Fatal error: %s\n", missingMessage);
    std::fflush(stderr);
    std::abort();
}

const QString& ResourceBundle::module() {
    static const QString bundle = require(candidates(QCoreApplication::applicationFilePath()));
    return bundle;
}

} // namespace qel
