#pragma once
// The application's name, version and studio logo, as the rest of the application shows them.

#include "Platform/MainBundle.h"

#include <QImage>
#include <QString>
#include <optional>

namespace qel {

class AppIdentity {
public:
    AppIdentity() = delete;

    static constexpr const char* fallbackName = "Vellumo";

    // "CFBundleDisplayName" of the bundle when it is a text, else "Vellumo"; read on every call.
    static QString name(const platform::MainBundle& bundle);
    // "CFBundleShortVersionString" when it is a text, else empty; read on every call.
    static QString version(const platform::MainBundle& bundle);
    // "QELRecLogo.png" of the resource bundle, read once; absent when missing or unreadable.
    static const std::optional<QImage>& studioLogo();
    // The logo as found in one bundle folder.
    static std::optional<QImage> loadStudioLogo(const QString& bundleFolder);
};

} // namespace qel
