#pragma once
// The application's resource bundle "QELOrrelin_Orrelin.bundle": the folder of images and files
// the application ships beside its executable. Looked up once, on first use; a missing bundle is a
// damaged installation and stops the process.

#include <QString>
#include <QStringList>
#include <optional>

namespace qel {

// Names the bundle that holds the code; here the code is linked into the executable.
class BundleFinder {};

class ResourceBundle {
public:
    ResourceBundle() = delete;

    static constexpr const char* bundleName = "QELOrrelin_Orrelin.bundle";
    static constexpr const char* missingMessage = "unable to find bundle named QELOrrelin_Orrelin";

    // The folders to look in, in order: the main bundle's resource folder (an executable in
    // "<x>.app/Contents/MacOS" has "<x>.app/Contents/Resources"), that of the bundle holding
    // `BundleFinder` (the same executable), then the main bundle's own folder.
    static QStringList candidates(const QString& executablePath);
    // The first candidate holding the bundle folder.
    static std::optional<QString> locate(const QStringList& candidates);
    // The located bundle, or the fatal stop with `missingMessage`.
    static QString require(const QStringList& candidates);

    // The bundle of this process, resolved on the first call.
    static const QString& module();
};

} // namespace qel
