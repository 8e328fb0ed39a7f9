/*
 * Turns the store's present state into the entries of the scan menu and a chosen entry into a
 * change of the window's state. fill() shows what items() lists; a click then runs activate() or,
 * for the scan modes, startScan(). The handlers write to the shared ContentViewState, or hand over
 * to ArtworkSourcesActions, and call context_.notify() afterwards. A busy store is tested twice,
 * when the entries are built and again when a scan or retake is asked for.
 */
#include "Orrelin/MainWindow/Browser/ScanMenu.h"

#include "Orrelin/MainWindow/Panels/ArtworkSourcesActions.h"
#include "Orrelin/MainWindow/Window/MainWindowLayout.h"
#include "Orrelin/Store/Store.h"
#include "Orrelin/StyleKit/Localized.h"
#include "Orrelin/StyleKit/MenuText.h"

#include <QMenu>

namespace qel {

namespace {

constexpr int retakePixelSize = 1600;
constexpr double wideWidth = 1080;
constexpr double wideHeight = 700;

} // namespace

QString ScanMenu::helpText() {
    return localized(QStringLiteral("Scannen, Bilder suchen und Berichte öffnen"));
}

std::vector<ScanMenu::Item> ScanMenu::items() const {
    const Store& store = context_.store;
    const bool busy = store.scanBusy();
    using Kind = Item::Kind;
    // results() is asked for only when no scan is busy, because the && stops at the first false
    // operand.
    std::vector<Item> items{
        {Kind::scanModes, {}, !busy},
        {Kind::divider, {}, true},
        {Kind::retakeMissing, localized(QStringLiteral("Fehlende Bilder aufnehmen …")),
         !busy && !results().empty()},
        {Kind::imageSources, localized(QStringLiteral("Bildquellen öffnen")), true},
    };
    // The entry exists only while something is deferred, and its title carries the number: 3
    // plug-ins give "Zurückgestellte Plugins (3) …".
    if (const auto count = store.deferred().deferredPlugins().size(); count > 0)
        items.push_back({Kind::deferred,
                         localized(QStringLiteral("Zurückgestellte Plugins (")) + QString::number(count) +
                             QStringLiteral(") …"),
                         true});
    // The second divider needs at least one report after it, so the menu never ends in a
    // separator.
    if (store.captures().auBatchReport() || store.research().imageLookupReport())
        items.push_back({Kind::divider, {}, true});
    if (store.captures().auBatchReport())
        items.push_back(
            {Kind::auBatchReport, localized(QStringLiteral("Bericht zu Plugin-Aufnahmen …")), true});
    if (store.research().imageLookupReport())
        items.push_back(
            {Kind::lookupReport, localized(QStringLiteral("Bericht zur Herstellerrecherche …")), true});
    return items;
}

// The callback keeps a pointer to this ScanMenu, so the returned menu must not be used after it is
// gone.
ScanModeMenu ScanMenu::modes() {
    return ScanModeMenu(true, [this](ScanMode mode) { startScan(mode); });
}

// Only stores the presentation. Being static it has no context to notify, so the caller has to do
// that afterwards, as startScan() does.
void ScanMenu::presentScan(ContentViewState& state, const ScanOptions& options,
                           std::vector<std::string> resultIDs) {
    ScanPresentation presentation;
    presentation.options = options;
    presentation.selectionIDs = std::move(resultIDs);
    presentation.fixedSelection = false;
    state.scanPresentation = std::move(presentation);
}

void ScanMenu::startScan(ScanMode mode) {
    // A scan may have begun since the menu was filled, so the entry's enabled state is not enough.
    if (context_.store.scanBusy())
        return;
    ScanOptions options = context_.store.settings().defaultScanOptions();
    options.mode = mode;
    options.deferredOnly = false;
    // The ids are copied out, so the presentation does not depend on the Plugin pointers staying
    // valid.
    std::vector<std::string> ids;
    for (const Plugin* plugin : results())
        ids.push_back(plugin->id);
    presentScan(context_.state, options, std::move(ids));
    context_.notify();
}

void ScanMenu::retakeMissingPictures() {
    Store& store = context_.store;
    if (store.scanBusy())
        return;
    const auto plugins = results();
    // Empty results end silently; the notice further down is kept for results that all have a
    // picture.
    if (plugins.empty())
        return;
    std::vector<std::string> missing;
    const auto& details = store.document().library().details;
    for (const Plugin* plugin : plugins) {
        // A plug-in without a details record is tested with an empty one, so displayedArtwork()
        // decides for it as well.
        const auto found = details.find(plugin->id);
        const PluginDetails record = found != details.end() ? found->second : PluginDetails{};
        if (store.images().displayedArtwork(record, retakePixelSize).isNull())
            missing.push_back(plugin->id);
    }
    // Nothing in the window's state has changed on this path, so it returns without notify().
    if (missing.empty()) {
        store.notices().showDropNotice("Alle Treffer haben bereits ein Bild.");
        return;
    }
    ArtworkSourcesActions::retryMissing(context_.state, missing);
    context_.notify();
}

void ScanMenu::openImageSources() {
    // Both callbacks are optional and are tested before use; without a width source the threshold
    // itself serves as the width.
    const double width = sources_.windowWidth ? sources_.windowWidth() : MainWindowLayout::wideThreshold;
    if (!MainWindowLayout::isWide(width) && sources_.resizeMainWindow)
        sources_.resizeMainWindow(wideWidth, wideHeight);
    context_.state.section = "artworkSources";
    context_.state.inspector = false;
    context_.notify();
}

// The two handlers called here notify by themselves, so their cases return. The cases that only
// set a flag break instead and share the notify() at the end. Scan modes never need this path,
// since ScanModeMenu calls startScan() through its own callback.
void ScanMenu::activate(Item::Kind kind) {
    using Kind = Item::Kind;
    switch (kind) {
    case Kind::retakeMissing:
        retakeMissingPictures();
        return;
    case Kind::imageSources:
        openImageSources();
        return;
    case Kind::deferred:
        context_.state.showDeferred = true;
        break;
    case Kind::auBatchReport:
        context_.state.showAUBatchReport = true;
        break;
    case Kind::lookupReport:
        context_.state.showLookupReport = true;
        break;
    case Kind::scanModes:
    case Kind::divider:
        return;
    }
    context_.notify();
}

void ScanMenu::fill(QMenu& menu) {
    menu.clear();
    for (const Item& item : items()) {
        switch (item.kind) {
        case Item::Kind::divider:
            menu.addSeparator();
            break;
        case Item::Kind::scanModes: {
            // ScanModeMenu adds its own number of actions. Comparing the count before and after
            // finds exactly those, so the item's enabled state reaches them and no other entry.
            const auto before = menu.actions().size();
            modes().fill(menu);
            const auto added = menu.actions();
            for (auto i = before; i < added.size(); ++i)
                added[i]->setEnabled(item.enabled);
            break;
        }
        default: {
            QAction* action = menu.addAction(menuText(item.title));
            action->setEnabled(item.enabled);
            // The kind is captured by value because the item list lives only as long as the loop.
            // With the menu as context the connection ends with the menu, but this ScanMenu must
            // live as long as its actions can fire.
            QObject::connect(action, &QAction::triggered, &menu,
                             [this, kind = item.kind] { activate(kind); });
            break;
        }
        }
    }
}

} // namespace qel
