/*
 * Holds the state of the scan setup sheet and derives from it the list of items to show, whether a
 * scan may start, and the start itself. Setters change a working copy of the options, apply the
 * couplings between them and then call the change callback, upon which the owner asks for the
 * items again. The Pro Tools part has two routes, a prepared session copy or a pinned track in the
 * open session, and an AAX scan needs the result of the chosen one. The track check is a coroutine
 * whose result may come after the sheet has gone, so it tests a lifetime token before touching
 * members.
 */
#include "Orrelin/ScanSetupView/ScanSetup.h"

#include "Orrelin/Store/Store.h"
#include "Orrelin/StyleKit/Localized.h"
#include "PluginCore/Model/DAWTarget.h"
#include "PluginCore/ProTools/ProToolsCaptureStop.h"
#include "PluginCore/Support/ExceptionText.h"

#include <QSettings>
#include <QStringList>
#include <algorithm>

namespace qel {

namespace {

using Item = ScanSetupItem;
using Kind = ScanSetupItem::Kind;
using Control = ScanSetupItem::Control;
using Tone = ScanSetupItem::Tone;
using Font = ScanSetupItem::Font;

// The base of the text-like items: `labelItem` and `heading` start from it and then overwrite the
// kind, so font, tone and text are set in one place.
Item textItem(QString value, Font font = Font::body, Tone tone = Tone::primary) {
    Item item;
    item.kind = Kind::text;
    item.text = std::move(value);
    item.font = font;
    item.tone = tone;
    return item;
}

Item labelItem(std::string symbol, QString value, Font font, Tone tone) {
    Item item = textItem(std::move(value), font, tone);
    item.kind = Kind::label;
    item.symbol = std::move(symbol);
    return item;
}

// `which` is how a click finds its setter, and together with `kind` it identifies the item when
// the view decides whether a widget can be kept. A control that only changes its title or state
// must therefore keep both values.
Item control(Kind kind, Control which, QString title, bool checked = false, bool enabled = true) {
    Item item;
    item.kind = kind;
    item.control = which;
    item.text = std::move(title);
    item.checked = checked;
    item.enabled = enabled;
    return item;
}

Item divider() {
    Item item;
    item.kind = Kind::divider;
    return item;
}

Item heading(QString title) {
    Item item = textItem(std::move(title), Font::headline);
    item.kind = Kind::heading;
    return item;
}

Item section(QString title, std::vector<Item> children) {
    Item item;
    item.kind = Kind::section;
    item.text = std::move(title);
    item.children = std::move(children);
    return item;
}

} // namespace

// Positional initialisation, so the order must follow the fields of `Input`: options, first run,
// no selection, not fixed. Without selection ids the items contain no selection count and no
// toggle for the current hits.
ScanSetup::Input ScanSetup::firstRunInput(const Store& store) {
    return Input{store.settings().defaultScanOptions(), true, std::nullopt, false};
}

// `options_` is copied from the member `input_`, not from the parameter, which has been moved from
// by then. This relies on `input_` being declared before `options_`. Edits go to `options_`, while
// `input_` keeps what the sheet was opened with.
ScanSetup::ScanSetup(Store& store, Input input, ProToolsScanSetup proTools, std::function<void()> dismiss,
                     std::function<void()> changed)
    : store_(store), input_(std::move(input)), proTools_(std::move(proTools)), dismiss_(std::move(dismiss)),
      changed_(std::move(changed)), options_(input_.options) {
    // An empty function would throw when called. Filling each gap separately lets a caller supply
    // just one of the two, and `checkTrack` and `finishSessionPanel` can call theirs without
    // testing it.
    const ProToolsScanSetup fallback = ProToolsScanSetup::unavailable();
    if (!proTools_.pinSelectedTrack)
        proTools_.pinSelectedTrack = fallback.pinSelectedTrack;
    if (!proTools_.prepareScratch)
        proTools_.prepareScratch = fallback.prepareScratch;
}

ScanSetup::~ScanSetup() = default;

// A visible height of 900 gives 790. An absent result means no limit, which is different from a
// limit of zero.
std::optional<int> ScanSetup::maximumHeight(std::optional<int> visibleScreenHeight) {
    if (visibleScreenHeight)
        return *visibleScreenHeight - 110;
    return std::nullopt;
}

QString ScanSetup::title() const {
    return input_.firstRun ? localized("Plugin-Sammlung einrichten") : localized("Scan einrichten");
}

// AAX also counts as a mode that loads plug-ins, but it is captured through Pro Tools and has its
// own block of items, so it is taken out here. The licence, deferred and DAW format choices depend
// on this test.
bool ScanSetup::pluginCaptureMode() const {
    return loadsPlugins(options_.mode) && options_.mode != ScanMode::aax;
}

// Inventory is left out for a fixed selection: `setMode` clears the plug-in ids for that mode,
// which would lose the selection the sheet was opened for.
std::vector<ScanMode> ScanSetup::modeChoices() const {
    std::vector<ScanMode> modes;
    for (ScanMode mode : allScanModes)
        if (!(mode == ScanMode::inventory && input_.fixedSelection))
            modes.push_back(mode);
    return modes;
}

// The view pairs these titles by index with `allLicenseInteractions`, whose entries its radio
// buttons set. Both must keep the same order, or a button would set something other than its title
// says.
std::vector<ScanSetupChoice> ScanSetup::licenseChoices() const {
    return {{localized("Unbeaufsichtigt · Dialoge überspringen"),
             options_.licenseInteraction == LicenseInteraction::skip},
            {localized("Ich bin dabei · bis zu 10 Minuten warten"),
             options_.licenseInteraction == LicenseInteraction::wait}};
}

std::vector<ScanSetupChoice> ScanSetup::sessionChoices() const {
    return {{localized("Testkopie"), !useOpenSession_}, {localized("Offene Session"), useOpenSession_}};
}

// Builds the whole list anew from the options, the Pro Tools state and the store, and changes
// nothing. The order matters beyond looks: the view compares old and new lists position by
// position, so an item that comes or goes in the middle can cause the widgets after it to be
// rebuilt.
std::vector<ScanSetupItem> ScanSetup::items() const {
    std::vector<Item> items;
    const ScanMode mode = options_.mode;
    const auto& daws = store_.hosts().installedDAWs();

    if (input_.firstRun && !daws.empty()) {
        // Walks the fixed list of targets rather than the installed ones, so the titles appear in
        // the same order however the store holds them.
        QStringList titles;
        for (DAWTarget target : allDAWTargets)
            if (daws.contains(target))
                titles << QString::fromStdString(daw::title(target));
        items.push_back(labelItem("pianokeys",
                                  localized("Erkannte DAWs: ") + titles.join(QStringLiteral(", ")) +
                                      localized(". Einrichtung unter Einstellungen → DAW & iLok."),
                                  Font::callout, Tone::primary));
    }

    // The item carries just the heading. The selected mode and the choices are read from `options`
    // and `modeChoices` when the view makes the model for the select.
    Item select = control(Kind::select, Control::mode, localized("Aktion"));
    items.push_back(select);

    QString does;
    if (mode == ScanMode::aax)
        does = useOpenSession_ ? localized("Temporärer Insert in Pro Tools")
                               : localized("AudioSuite oder freier Insert in Pro Tools");
    else if (loadsPlugins(mode))
        does = localized("Öffnet AU- oder VST3-Fenster");
    else
        does = localized("Ohne Plugin-Fenster und Lizenzabfragen");
    items.push_back(labelItem(loadsPlugins(mode) ? "macwindow" : "globe", does, Font::body, Tone::accent));

    // An unset option counts as off. The value decides the toggle's state and also which
    // explanatory texts appear around it.
    const bool retake = options_.retakeExistingArtwork.value_or(false);
    if (mode == ScanMode::aax && useOpenSession_) {
        items.push_back(textItem(
            localized("Nur die bestätigte Spur wird verwendet. Bei einem Spurwechsel stoppt die Aufnahme."),
            Font::callout));
    } else {
        items.push_back(textItem(localized(explanation(mode)), Font::callout));
        // The hint about a manufacturer's picture needs a selection and no retake; with retake
        // switched on it is left out.
        if (mode == ScanMode::aax && options_.pluginIDs && !retake)
            items.push_back(textItem(localized("Falls ein Effekt sich nicht aufnehmen lässt, sucht Vellumo "
                                               "ein passendes Herstellerbild."),
                                     Font::caption, Tone::muted));
    }
    if (mode == ScanMode::aax && !options_.pluginIDs)
        items.push_back(textItem(
            localized("Ohne Auswahl werden nur reine AAX-Effekte und vorgemerkte AAX-Aufnahmen geprüft."),
            Font::caption, Tone::muted));

    // Inventory takes no selection, so nothing is shown for it. A fixed selection is a plain line
    // with its count, otherwise it is a toggle: 12 hits read "Nur aktuelle Treffer (12)". With 0
    // hits the toggle still appears but is disabled, as it is while only deferred plug-ins are to
    // be scanned.
    if (input_.selectionIDs && mode != ScanMode::inventory && !input_.firstRun) {
        const auto count = QString::number(input_.selectionIDs->size());
        if (input_.fixedSelection)
            items.push_back(labelItem("checkmark.circle",
                                      localized("Ausgewählte Plugins") + QStringLiteral(" · ") + count,
                                      Font::body, Tone::accent));
        else
            items.push_back(control(
                Kind::toggle, Control::limitToHits,
                localized("Nur aktuelle Treffer") + QStringLiteral(" (") + count + QStringLiteral(")"),
                options_.pluginIDs.has_value(), !options_.deferredOnly && !input_.selectionIDs->empty()));
    }

    // Offered only while nothing else narrows the scan. Ticking the hits toggle sets `pluginIDs`,
    // so this item disappears until that is cleared again. An unset option shows as ticked.
    if (pluginCaptureMode() && !input_.fixedSelection && !daws.empty() && !options_.deferredOnly &&
        !options_.pluginIDs)
        items.push_back(control(Kind::toggle, Control::compatibleDAWsOnly,
                                localized("Nur Formate meiner DAWs aufnehmen"),
                                options_.compatibleDAWsOnly.value_or(true)));

    // Made once because both capture branches use it: directly in the list for AAX, and as the
    // first entry of the pictures section for the other plug-in modes.
    const Item retakeToggle = control(Kind::toggle, Control::retakeExistingArtwork,
                                      localized("Auch vorhandene Bildschirmfotos neu aufnehmen"), retake);

    if (mode == ScanMode::aax) {
        items.push_back(divider());
        // Disabled while a track is being checked, so the session kind cannot be switched from the
        // sheet under a running check.
        Item picker = control(Kind::segmented, Control::useOpenSession, localized("Pro-Tools-Session"),
                              useOpenSession_, !checkingTrack_);
        items.push_back(picker);
        if (useOpenSession_) {
            items.push_back(textItem(
                localized("Stoppe den Transport. Wähle im Edit-Fenster eine Audio- oder Aux-Spur und zeige "
                          "Inserts A–J sowie I/O. Lass am Ende einen Platz frei.")));
            items.push_back(textItem(
                localized("Speichere die Session vorher. Vellumo setzt jeden Effekt kurz ein und entfernt "
                          "ihn wieder. Die Session kann als geändert markiert bleiben."),
                Font::body, Tone::muted));
            // The same control with another title while the check runs, so the view keeps the
            // button's widget. It is disabled for that time; `checkTrack` also returns at once if
            // it is called again.
            items.push_back(control(Kind::button, Control::checkTrack,
                                    checkingTrack_ ? localized("Spur wird geprüft …")
                                                   : localized("Ausgewählte Spur übernehmen"),
                                    false, !checkingTrack_));
            if (chosenTrack_) {
                Item track =
                    labelItem("checkmark.circle.fill", chosenTrackName_, Font::headline, Tone::accent);
                track.selectable = true;
                items.push_back(track);
            }
        } else {
            items.push_back(heading(localized("Separate Pro-Tools-Testsession erforderlich")));
            items.push_back(textItem(
                localized("Wähle eine PTX-Testsession ohne Audiomedien. Vellumo öffnet eine Kopie. Zeige "
                          "darin die Inserts A–J und wähle eine Audio- oder Aux-Spur mit Platz am Ende. "
                          "Für 7.1.2 brauchst du einen passenden Ausgang oder Bus."),
                Font::callout, Tone::muted));
            items.push_back(control(Kind::button, Control::chooseSession,
                                    proToolsScratch_ ? localized("Andere PTX-Kopie öffnen …")
                                                     : localized("PTX wählen und Kopie öffnen …")));
            // Shows the file name of the prepared copy without its folder. The item is selectable
            // so that the name can be copied.
            if (proToolsScratch_) {
                Item copy = labelItem("checkmark.circle",
                                      QString::fromStdString(proToolsScratch_->session.filename().string()),
                                      Font::caption, Tone::primary);
                copy.selectable = true;
                items.push_back(copy);
            }
        }
        // One message serves both session kinds, which is why switching between them clears it
        // through `clearTrack`.
        if (!proToolsSetupError_.isEmpty())
            items.push_back(textItem(proToolsSetupError_, Font::callout, Tone::orange));
        items.push_back(retakeToggle);
    } else if (pluginCaptureMode()) {
        items.push_back(divider());
        items.push_back(heading(localized("Lizenz- und Anmeldedialoge")));
        items.push_back(control(Kind::radio, Control::licenseInteraction, localized("Bedienung")));
        items.push_back(textItem(
            options_.licenseInteraction == LicenseInteraction::wait
                ? localized("Du hast bis zu zehn Minuten für die Anmeldung. Danach geht der Scan weiter. "
                            "Vellumo bestätigt keine Dialoge und aktiviert keine Lizenzen.")
                : localized("Erkannte Dialoge werden übersprungen. Hängende Plugins werden nach 30 Sekunden "
                            "beendet. Du kannst sie später nachholen."),
            Font::caption, Tone::muted));
        // Collected separately because the two hints depend on their toggles: the list has two
        // entries with both off and four with both on.
        std::vector<Item> pictures{retakeToggle};
        if (retake)
            pictures.push_back(textItem(
                localized("Auch fehlgeschlagene Aufnahmen werden erneut versucht. Dafür muss eine AU- "
                          "oder VST3-Version installiert sein."),
                Font::caption, Tone::muted));
        pictures.push_back(control(Kind::toggle, Control::replaceWebArtwork,
                                   localized("Herstellerbilder durch eigene Aufnahmen ersetzen"),
                                   options_.replaceWebArtwork));
        if (options_.replaceWebArtwork)
            pictures.push_back(
                textItem(localized("Bisherige Bilder bleiben in der Galerie."), Font::caption, Tone::muted));
        items.push_back(section(localized("Vorhandene Bilder"), std::move(pictures)));
        // The count is read from the store on every call, so three deferred plug-ins give "(3)". A
        // fixed selection hides the toggle, since switching it on would clear the plug-in ids.
        if (!input_.fixedSelection && !store_.deferred().deferredPlugins().empty())
            items.push_back(control(Kind::toggle, Control::deferredOnly,
                                    localized("Nur zurückgestellte Plugins nachholen (") +
                                        QString::number(store_.deferred().deferredPlugins().size()) +
                                        QStringLiteral(")"),
                                    options_.deferredOnly));
    }

    if (mode == ScanMode::hybrid || mode == ScanMode::web || mode == ScanMode::prices)
        items.push_back(
            section(localized("Wie wird der Marktwert berechnet?"),
                    {textItem(localized("Mitgelieferte Logic-Effekte, Apple-AUs und erkannte "
                                        "Pro-Tools-Standardplugins zählen nicht einzeln zum Marktwert."),
                              Font::callout, Tone::muted)}));
    return items;
}

// The qualified name is needed: inside the class, `startTitle` alone finds this member and not the
// free function that takes a mode.
QString ScanSetup::startTitle() const {
    return localized(qel::startTitle(options_.mode));
}

// The conditions are independent and the first that fails decides. With AAX and the open session a
// pinned track is required, and a prepared copy does not count in its place; without the open
// session it is the other way round.
bool ScanSetup::canStart() const {
    if (store_.scanBusy())
        return false;
    if (options_.mode == ScanMode::aax && (useOpenSession_ ? !chosenTrack_ : !proToolsScratch_))
        return false;
    // Absent ids mean no restriction and may start. A list that is present but empty would select
    // nothing and blocks the start, except for inventory, which ignores the ids.
    if (options_.mode != ScanMode::inventory && options_.pluginIDs && options_.pluginIDs->empty())
        return false;
    return true;
}

// The callback runs synchronously and reads this object again, so callers must have finished their
// changes first. It may be empty.
void ScanSetup::notify() const {
    if (changed_)
        changed_();
}

// Also clears the error, even one left by a failed session copy. The prepared copy itself is kept,
// so it is still there after a change of mode or session kind and back.
void ScanSetup::clearTrack() {
    chosenTrack_.reset();
    chosenTrackName_.clear();
    proToolsSetupError_.clear();
}

// Choosing the current mode again returns early and so keeps the pinned track. The new mode has to
// be stored before `pluginCaptureMode` is asked, because that reads `options_`. Dropped ids and a
// dropped deferred choice do not come back when the user returns to the earlier mode.
void ScanSetup::setMode(ScanMode mode) {
    if (mode == options_.mode)
        return;
    options_.mode = mode;
    clearTrack();
    if (!pluginCaptureMode())
        options_.deferredOnly = false;
    if (mode == ScanMode::inventory)
        options_.pluginIDs.reset();
    notify();
}

// Switching on copies the selection the sheet was opened with; switching off removes the
// restriction altogether. Switching on without such a selection leaves the options as they are.
void ScanSetup::setLimitToHits(bool on) {
    if (on && input_.selectionIDs)
        options_.pluginIDs = input_.selectionIDs;
    else if (!on)
        options_.pluginIDs.reset();
    notify();
}

void ScanSetup::setCompatibleDAWsOnly(bool on) {
    options_.compatibleDAWsOnly = on;
    notify();
}

void ScanSetup::setLicenseInteraction(LicenseInteraction interaction) {
    options_.licenseInteraction = interaction;
    notify();
}

void ScanSetup::setRetakeExistingArtwork(bool on) {
    options_.retakeExistingArtwork = on;
    notify();
}

void ScanSetup::setReplaceWebArtwork(bool on) {
    options_.replaceWebArtwork = on;
    notify();
}

void ScanSetup::setDeferredOnly(bool on) {
    // Taken before the assignment, since the ids are dropped only on the change from off to on.
    // The deferred list and a selection of hits exclude each other, and switching off does not
    // bring the selection back.
    const bool became = on && !options_.deferredOnly;
    options_.deferredOnly = on;
    if (became)
        options_.pluginIDs.reset();
    notify();
}

void ScanSetup::setUseOpenSession(bool on) {
    if (on == useOpenSession_)
        return;
    useOpenSession_ = on;
    clearTrack();
    notify();
}

// Clears the earlier result and reports the running state before it waits, so an old track cannot
// be used for a start meanwhile. After the wait the order is fixed: lifetime first, then whether
// the result still applies, then the flag and the callback.
QCoro::Task<> ScanSetup::checkTrack() {
    if (checkingTrack_)
        co_return;
    checkingTrack_ = true;
    clearTrack();
    notify();

    // The token and the function are copied into the coroutine's frame, because `this` and its
    // members may be gone when the wait ends.
    const std::stop_token alive = lifetime_.token();
    const auto pin = proTools_.pinSelectedTrack;
    std::optional<PinnedProToolsTrack> pinned;
    std::exception_ptr failure;
    try {
        auto pinning = pin();
        pinned = co_await std::move(pinning);
    } catch (...) {
        // Kept for later instead of handled here, so that failure and success pass the same
        // lifetime test before a member is written.
        failure = std::current_exception();
    }
    if (alive.stop_requested())
        co_return;

    if (useOpenSession_ && options_.mode == ScanMode::aax) {
        if (pinned) {
            // The name must be put together before `pinned` is moved from. It joins track name and
            // channel with a dot between them.
            chosenTrackName_ = QString::fromStdString(pinned->trackName) + QStringLiteral(" · ") +
                               QString::fromStdString(pinned->channel.rawValue);
            chosenTrack_ = std::move(*pinned);
        } else {
            proToolsSetupError_ = QString::fromStdString(exceptionText(failure, ""));
        }
    }
    // Reset even when the result was dropped, otherwise the check button would stay disabled.
    checkingTrack_ = false;
    notify();
}

// Only raises a flag; the view opens the panel when the callback makes it look. The flag stays up
// until `finishSessionPanel` is called.
void ScanSetup::chooseSession() {
    choosingProToolsSession_ = true;
    notify();
}

// A cancel leaves an earlier copy and its message untouched. A panel failure and an exception from
// preparing the copy meet in one path below, which drops the earlier copy, so an AAX scan on a
// copy cannot start until a file has been prepared.
void ScanSetup::finishSessionPanel(std::optional<std::filesystem::path> file, std::exception_ptr failure) {
    choosingProToolsSession_ = false;
    if (!failure && !file) {
        notify();
        return;
    }
    if (!failure) {
        try {
            proToolsScratch_ = proTools_.prepareScratch(*file);
            proToolsSetupError_.clear();
            notify();
            return;
        } catch (...) {
            failure = std::current_exception();
        }
    }
    proToolsScratch_.reset();
    try {
        // `failure` is set on every path that gets here. Throwing it again sorts it by type: a
        // `ProToolsCaptureStop` shows its own text alone, anything else gets an introductory
        // sentence in front.
        std::rethrow_exception(failure);
    } catch (const ProToolsCaptureStop& stop) {
        proToolsSetupError_ = QString::fromStdString(stop.what());
    } catch (...) {
        proToolsSetupError_ = localized("Die Testkopie konnte nicht in Pro Tools geöffnet werden.") +
                              QStringLiteral(" ") + QString::fromStdString(exceptionText(failure, ""));
    }
    notify();
}

void ScanSetup::start() {
    // Clearing the first-run notice may make the presenter drop the sheet at once: everything the
    // start needs is taken first.
    Store& store = store_;
    const ScanOptions options = options_;
    const auto dismiss = dismiss_;
    const bool aax = options.mode == ScanMode::aax;
    // At most one of the two is filled, and neither outside AAX. The track's bridge is shared, so
    // it outlives `chosenTrack_` if the sheet is destroyed during the start.
    std::optional<ProToolsCaptureScratch> scratch;
    std::shared_ptr<ProToolsInsertBridge> track;
    if (aax && !useOpenSession_)
        scratch = proToolsScratch_;
    if (aax && useOpenSession_ && chosenTrack_)
        track = chosenTrack_->bridge;

    // From here to the end only locals are used. A member read added below could touch an object
    // that has already been destroyed.
    QSettings& preferences = store.preferences();
    preferences.setValue(QStringLiteral("captureIntroductionSeen"), true);
    preferences.setValue(QStringLiteral("scanOptionsIntroductionRevision"), 1);
    store.captures().setFirstRunCaptureNotice(false);
    store.scans().setStartupPrepared(true);
    store.startScan(options, std::move(scratch), std::move(track));
    if (dismiss)
        dismiss();
}

void ScanSetup::cancel() {
    if (dismiss_)
        dismiss_();
}

} // namespace qel
