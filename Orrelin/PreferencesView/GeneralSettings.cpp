/*
 * Reads and writes the general preferences through the store on each call, so no value is cached
 * here and a getter sees what the last setter wrote. Getters fill in a fallback for what is
 * missing or unusable, and setters write first and notify afterwards. The plugin formats live in
 * one comma-separated string, which is split for the toggles and rebuilt whole on every change.
 * The service hooks for detection, idle checks and opening folders may be empty; each is then
 * replaced by a built-in way or skipped.
 */
#include "Orrelin/PreferencesView/GeneralSettings.h"

#include "Orrelin/Store/Store.h"
#include "Orrelin/StyleKit/Localized.h"
#include "Orrelin/StyleKit/StudioAppearance.h"

#include <QDesktopServices>
#include <QSettings>
#include <QUrl>
#include <QVariant>
#include <algorithm>
#include <unicode/fieldpos.h>
#include <unicode/locid.h>
#include <unicode/measfmt.h>
#include <unicode/measunit.h>
#include <unicode/measure.h>
#include <unicode/unistr.h>

namespace qel {

GeneralSettings::GeneralSettings(Store& store, GeneralSettingsServices services)
    : store_(store), services_(std::move(services)) {}

bool GeneralSettings::storedBool(const QString& key, bool fallback) const {
    return MirroredSettings::storedBool(store_.preferences(), key).value_or(fallback);
}

QString GeneralSettings::languageName() const {
    // The settings speak German whatever the system's locale is.
    return languageName(services_.localizations, "de");
}

QString GeneralSettings::languageName(const std::vector<std::string>& localizations,
                                      const std::string& displayLocale) {
    // Only the first localization counts. An empty list is treated as "de".
    const std::string code = localizations.empty() ? std::string("de") : localizations.front();
    icu::UnicodeString name;
    // With "en" as the code and "de" as the display locale this yields "Englisch".
    icu::Locale(code.c_str()).getDisplayLanguage(icu::Locale(displayLocale.c_str()), name);
    std::string text;
    name.toUTF8String(text);
    // ICU hands back the code itself when it knows no name for it.
    if (text.empty() || text == code)
        return QStringLiteral("Deutsch");
    return QString::fromStdString(text);
}

QString GeneralSettings::appearance() const {
    return store_.preferences().value(appearanceKey, StudioAppearance::system).toString();
}

void GeneralSettings::setAppearance(const QString& value) {
    store_.preferences().setValue(appearanceKey, value);
    // Sent after the write, so that a listener that reads the setting again gets the new value.
    emit StudioAppearanceSettingNotifier::shared().changed();
}

QString GeneralSettings::appearanceText(const QString& setting) {
    if (setting == StudioAppearance::light)
        return Texts::light;
    if (setting == StudioAppearance::dark)
        return Texts::dark;
    // The system setting and any unknown stored value both end up here.
    return Texts::automatic;
}

// Both binding functions capture this object, so the select must not be used after it is gone. The
// current text is worked out once, when the select is made.
std::shared_ptr<StudioSelect<QString>> GeneralSettings::appearanceSelect() {
    return std::make_shared<StudioSelect<QString>>(
        Texts::colorScheme,
        Binding<QString>{[this] { return appearance(); },
                         [this](const QString& value) { setAppearance(value); }},
        appearanceText(appearance()),
        std::vector<StudioSelectChoice<QString>>{{StudioAppearance::system, Texts::automatic},
                                                 {StudioAppearance::light, Texts::light},
                                                 {StudioAppearance::dark, Texts::dark}});
}

bool GeneralSettings::showSystemComponents() const {
    return storedBool(systemComponentsKey, false);
}

void GeneralSettings::setShowSystemComponents(bool on) {
    store_.preferences().setValue(systemComponentsKey, on);
}

int GeneralSettings::vaultSeconds() const {
    bool ok = false;
    const int stored = store_.preferences().value(vaultKey, vaultDefault).toInt(&ok);
    // A stored number outside the limits is clamped on reading only; the preference itself stays
    // as it is. Text that is no number gives the default.
    return std::clamp(ok ? stored : vaultDefault, vaultMinimum, vaultMaximum);
}

QString GeneralSettings::vaultDuration() const {
    return duration(vaultSeconds());
}

void GeneralSettings::stepVault(int direction) {
    const int current = vaultSeconds();
    // Only the sign of the direction matters, and zero counts as a step up. A step that would pass
    // a limit lands on the limit.
    const int next =
        std::clamp(current + (direction < 0 ? -vaultStep : vaultStep), vaultMinimum, vaultMaximum);
    // At a limit nothing is written and no idle check runs.
    if (next == current)
        return;
    store_.preferences().setValue(vaultKey, next);
    // A shorter limit locks a vault that has been idle that long already.
    if (services_.checkVaultIdle)
        services_.checkVaultIdle();
}

// Zero parts are left out: 90 gives one minute and 30 seconds, 120 only two minutes.
QString GeneralSettings::duration(int seconds) {
    UErrorCode status = U_ZERO_ERROR;
    icu::MeasureFormat format(icu::Locale("de"), UMEASFMT_WIDTH_SHORT, status);
    std::vector<icu::Measure> parts;
    const int minutes = seconds / 60;
    const int rest = seconds % 60;
    if (minutes != 0)
        parts.emplace_back(minutes, icu::MeasureUnit::createMinute(status), status);
    // Zero seconds in total still adds a part, so the list handed to the formatter is not empty.
    if (rest != 0 || minutes == 0)
        parts.emplace_back(rest, icu::MeasureUnit::createSecond(status), status);
    icu::UnicodeString text;
    icu::FieldPosition position;
    format.formatMeasures(parts.data(), static_cast<int32_t>(parts.size()), text, position, status);
    // ICU calls do nothing once the status holds a failure, so this single check covers all the
    // steps above. 90 then reads "90 Sek.".
    if (U_FAILURE(status))
        return QString::number(seconds) + QStringLiteral(" Sek.");
    std::string utf8;
    text.toUTF8String(utf8);
    return QString::fromStdString(utf8);
}

bool GeneralSettings::followActiveDAW() const {
    return storedBool(followKey, false);
}

void GeneralSettings::setFollowActiveDAW(bool on) {
    store_.preferences().setValue(followKey, on);
}

bool GeneralSettings::canAdoptFormats() const {
    return !store_.hosts().installedDAWs().empty();
}

void GeneralSettings::adoptFormats() {
    if (!canAdoptFormats())
        return;
    // The check above looks at the hosts already known; a fresh detection, where there is one,
    // then replaces that set.
    std::set<DAWTarget> installed =
        services_.detectInstalledDAWs ? services_.detectInstalledDAWs() : store_.hosts().installedDAWs();
    store_.hosts().setInstalledDAWs(installed);
    const auto formats = daw::preferredFormats(installed);
    // The detected hosts are kept even so, but the stored format choice stays untouched.
    if (formats.empty())
        return;
    QStringList raw;
    for (auto format : formats)
        raw << QString::fromStdString(rawValue(format));
    // Replaces the whole list, including formats switched by hand before.
    store_.preferences().setValue(formatsKey, raw.join(QLatin1Char(',')));
}

QString GeneralSettings::storedFormats() const {
    return store_.preferences().value(formatsKey, formatsDefault).toString();
}

std::vector<QString> GeneralSettings::formatPieces(const QString& stored) {
    std::vector<QString> pieces;
    // An empty string gives no pieces. Pieces are not trimmed, so a space beside a comma would
    // keep a format from matching.
    for (const QString& piece : stored.split(QLatin1Char(','), Qt::SkipEmptyParts))
        pieces.push_back(piece);
    return pieces;
}

QString GeneralSettings::toggledFormats(const QString& stored, PluginFormat format, bool on) {
    const auto pieces = formatPieces(stored);
    QStringList result;
    // Walking the known formats fixes the order and drops duplicates and unknown names. If they
    // were A, B, C, then "B,A,X" with C switched on becomes "A,B,C".
    for (auto each : allPluginFormats) {
        const QString raw = QString::fromStdString(rawValue(each));
        const bool present = std::find(pieces.begin(), pieces.end(), raw) != pieces.end();
        // The named format takes the new state; the others keep theirs.
        if (each == format ? on : present)
            result << raw;
    }
    return result.join(QLatin1Char(','));
}

std::vector<GeneralSettings::FormatToggle> GeneralSettings::formatToggles() const {
    const auto pieces = formatPieces(storedFormats());
    std::vector<FormatToggle> toggles;
    for (auto format : allPluginFormats) {
        const QString raw = QString::fromStdString(rawValue(format));
        toggles.push_back({format, raw + QStringLiteral("-Plugins"),
                           std::find(pieces.begin(), pieces.end(), raw) != pieces.end()});
    }
    return toggles;
}

void GeneralSettings::setFormat(PluginFormat format, bool on) {
    store_.preferences().setValue(formatsKey, toggledFormats(storedFormats(), format, on));
}

QString GeneralSettings::libraryText() const {
    return localized(store_.document().usesTestLibrary() ? Texts::testLibrary : Texts::library);
}

void GeneralSettings::openLibraryFolder() const {
    if (services_.openFolder) {
        services_.openFolder(store_.document().directory());
        return;
    }
    // Builds a file URL from the plain path, so that characters such as spaces or "#" are not read
    // as URL syntax.
    QDesktopServices::openUrl(
        QUrl::fromLocalFile(QString::fromStdString(store_.document().directory().string())));
}

} // namespace qel
