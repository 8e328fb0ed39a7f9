/*
 * Backs the typed accessors with plain QSettings lookups and keeps no values of its own. Validity
 * of the stored value decides on the fallback, so a saved false or 0 is not mistaken for a missing
 * key.
 */
#include "Orrelin/MainWindow/Content/ContentViewSettings.h"

#include <algorithm>

namespace qel {

bool ContentViewSettings::hasSidebarFormats() const {
    return settings_.contains(sidebarFormatsKey);
}

void ContentViewSettings::applyWidePluginListDefault() {
    if (widePluginListDefaultApplied())
        return;
    // Widens but never narrows: 300 becomes 420, while 600 stays. The flag set next keeps a width
    // the user later reduces from being raised again.
    setSavedPluginListWidth(std::max(savedPluginListWidth(), defaultPluginListWidth));
    setWidePluginListDefaultApplied(true);
}

bool ContentViewSettings::readBool(const char* key, bool fallback) const {
    const QVariant value = settings_.value(key);
    return value.isValid() ? value.toBool() : fallback;
}

double ContentViewSettings::readDouble(const char* key, double fallback) const {
    const QVariant value = settings_.value(key);
    if (!value.isValid())
        return fallback;
    bool ok = false;
    const double number = value.toDouble(&ok);
    return ok ? number : fallback;
}

std::string ContentViewSettings::readString(const char* key, const char* fallback) const {
    const QVariant value = settings_.value(key);
    return value.isValid() ? value.toString().toStdString() : std::string(fallback);
}

void ContentViewSettings::write(const char* key, bool value) {
    settings_.setValue(key, value);
}

void ContentViewSettings::write(const char* key, double value) {
    settings_.setValue(key, value);
}

void ContentViewSettings::write(const char* key, const std::string& value) {
    settings_.setValue(key, QString::fromStdString(value));
}

} // namespace qel
