#include "Orrelin/AppIdentity/AppIdentity.h"

#include "Orrelin/StyleKit/Studio.h"

#include <QDir>

namespace qel {

QString AppIdentity::name(const platform::MainBundle& bundle) {
    if (auto value = bundle.infoString("CFBundleDisplayName"))
        return QString::fromStdString(*value);
    return QString::fromLatin1(fallbackName);
}

QString AppIdentity::version(const platform::MainBundle& bundle) {
    if (auto value = bundle.infoString("CFBundleShortVersionString"))
        return QString::fromStdString(*value);
    return {};
}

const std::optional<QImage>& AppIdentity::studioLogo() {
    static const std::optional<QImage> logo = loadStudioLogo(Studio::resourceBundleFolder());
    return logo;
}

std::optional<QImage> AppIdentity::loadStudioLogo(const QString& bundleFolder) {
    if (bundleFolder.isEmpty())
        return std::nullopt;
    QImage image(QDir(bundleFolder).filePath(QStringLiteral("QELRecLogo.png")));
    if (image.isNull())
        return std::nullopt;
    return image;
}

} // namespace qel
