// The mirrored settings; the default scan options are kept as compact JSON in the user defaults.

#include "Orrelin/Store/MirroredSettings.h"

#include "PluginCore/Support/Json.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

namespace qel {

namespace {

constexpr const char* optionsKey = "defaultScanOptions";

std::optional<ScanOptions> storedOptions(const QSettings& settings) {
    const QVariant value = settings.value(optionsKey);
    QByteArray text;
    if (value.typeId() == QMetaType::QByteArray)
        text = value.toByteArray();
    else if (value.typeId() == QMetaType::QString)
        text = value.toString().toUtf8();
    else
        return std::nullopt;
    try {
        return ScanOptions::fromJson(json::parse(std::string_view(text.constData(), text.size())));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace

std::optional<bool> MirroredSettings::storedBool(const QSettings& settings, const QString& key) {
    const QVariant value = settings.value(key);
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    if (value.typeId() == QMetaType::QString) {
        if (value.toString() == QLatin1String("true"))
            return true;
        if (value.toString() == QLatin1String("false"))
            return false;
    }
    return std::nullopt;
}

MirroredSettings::MirroredSettings(QSettings& preferences, QObject* parent)
    : QObject(parent), preferences_(preferences),
      replaceWebArtwork_(storedBool(preferences, QStringLiteral("replaceWebArtwork")).value_or(true)),
      automaticAUArtwork_(storedBool(preferences, QStringLiteral("automaticAUArtwork")).value_or(true)) {}

void MirroredSettings::setReplaceWebArtwork(bool value) {
    replaceWebArtwork_ = value;
    emit replaceWebArtworkChanged();
    preferences_.setValue("replaceWebArtwork", value);
}

void MirroredSettings::setAutomaticAUArtwork(bool value) {
    const bool previous = automaticAUArtwork_;
    automaticAUArtwork_ = value;
    preferences_.setValue("automaticAUArtwork", value);
    emit automaticAUArtworkChanged(previous);
}

ScanOptions MirroredSettings::defaultScanOptions() const {
    ScanOptions options = storedOptions(preferences_).value_or(ScanOptions(ScanMode::hybrid));
    options.replaceWebArtwork = replaceWebArtwork_;
    return options;
}

void MirroredSettings::setDefaultScanOptions(const ScanOptions& options) {
    setReplaceWebArtwork(options.replaceWebArtwork);
    std::string text;
    try {
        text = json::write(options.toJson(), json::Style::compact);
    } catch (const std::exception&) {
        return;
    }
    preferences_.setValue(optionsKey, QString::fromStdString(text));
}

} // namespace qel
