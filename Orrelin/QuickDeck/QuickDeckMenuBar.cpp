#include "Orrelin/QuickDeck/QuickDeckMenuBar.h"

#include "PluginCore/Support/PropertyList.h"

#include <fstream>
#include <sstream>

namespace qel {

namespace {

std::optional<plist::Value> infoDictionary(const std::filesystem::path& bundle) {
    std::ifstream file(bundle / "Contents" / "Info.plist", std::ios::binary);
    if (!file)
        return std::nullopt;
    std::stringstream bytes;
    bytes << file.rdbuf();
    try {
        return plist::parse(bytes.str());
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<std::string> identifierOf(const std::filesystem::path& bundle) {
    const auto identifier = QuickDeckMenuBar::bundleString(bundle, "CFBundleIdentifier");
    if (identifier && identifier->empty())
        return std::nullopt;
    return identifier;
}

} // namespace

QuickDeckMenuBar QuickDeckMenuBar::of(const platform::MainBundle& bundle, std::optional<bool> companionFlag) {
    QuickDeckMenuBar process;
    process.isCompanion = companionFlag.value_or(false);
    const auto own = bundle.bundleLocation();
    if (process.isCompanion) {
        // "Vellumo Schnellstarter.app", "LoginItems", "Library", "Contents" lie between the two bundles.
        if (own) {
            std::filesystem::path host = own->lexically_normal();
            if (!host.has_filename())
                host = host.parent_path();
            for (int i = 0; i < 4 && host.has_relative_path(); ++i)
                host = host.parent_path();
            process.hostURL = host;
            process.hostID = identifierOf(host).value_or(fallbackHostID);
        }
    } else {
        process.hostURL = own;
        process.hostID = bundle.bundleIdentifier().value_or(fallbackHostID);
    }
    return process;
}

std::optional<std::string> QuickDeckMenuBar::bundleString(const std::filesystem::path& bundle,
                                                          const char* key) {
    const auto info = infoDictionary(bundle);
    if (!info || !info->dictionary())
        return std::nullopt;
    if (const auto* text = plist::findString(*info->dictionary(), key))
        return *text;
    return std::nullopt;
}

std::optional<bool> QuickDeckMenuBar::bundleBool(const std::filesystem::path& bundle, const char* key) {
    const auto info = infoDictionary(bundle);
    if (!info || !info->dictionary())
        return std::nullopt;
    const auto found = info->dictionary()->find(key);
    if (found == info->dictionary()->end())
        return std::nullopt;
    if (const bool* flag = found->second.boolean())
        return *flag;
    return std::nullopt;
}

bool QuickDeckMenuBar::storedBool(const QSettings& settings, const char* key) {
    const QVariant value = settings.value(QLatin1String(key));
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    return value.typeId() == QMetaType::QString && value.toString() == QLatin1String("true");
}

bool QuickDeckMenuBar::companionFlag(const platform::MainBundle& bundle) {
    const auto location = bundle.bundleLocation();
    return location && bundleBool(*location, companionKey).value_or(false);
}

std::unique_ptr<QSettings> QuickDeckMenuBar::companionDefaults() const {
    return std::make_unique<QSettings>(QStringLiteral("qelmedia"), QString::fromStdString(hostID));
}

} // namespace qel
