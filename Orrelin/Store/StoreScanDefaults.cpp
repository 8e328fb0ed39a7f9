// The default scan options, kept as compact JSON in the user defaults.

#include "Orrelin/Store/Store.h"
#include "PluginCore/Support/Json.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <exception>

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

ScanOptions Store::defaultScanOptions() const {
    ScanOptions options = storedOptions(preferences_).value_or(ScanOptions(ScanMode::hybrid));
    options.replaceWebArtwork = replaceWebArtwork_;
    return options;
}

void Store::setDefaultScanOptions(const ScanOptions& options) {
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
