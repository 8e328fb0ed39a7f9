#include "Orrelin/QuickDeck/QuickSearch/QuickDeckViewModel.h"

#include "Orrelin/Insert/DAWInsertController.h"
#include "Orrelin/QuickDeck/QuickDeck.h"
#include "Orrelin/Store/Store.h"
#include "PluginCore/Classification/ChannelVariants.h"
#include "PluginCore/QuickDeck/QuickDeckSlots.h"

#include <QClipboard>
#include <QGuiApplication>
#include <algorithm>

namespace qel {

namespace {

using Outcome = DAWInsertFeedback::Outcome;

constexpr const char* searchSource = "Schnellsuche";
constexpr const char* quickSource = "Schnellstarter";
const std::string notActive = "Dieses Plugin ist nicht mehr in der aktiven Bibliothek.";
const std::string noTarget = "Öffne eine unterstützte DAW und wähle eine Spur.";
const std::string anotherInsert = "Ein anderer Insert läuft noch. Klicke danach erneut.";

bool generic(const std::string& category) {
    return category == "Effekt" || category == "Sonstiges" || category == "System";
}

const Plugin* libraryPlugin(const Library& library, const std::string& id) {
    for (const auto& plugin : library.plugins)
        if (plugin.id == id)
            return &plugin;
    return nullptr;
}

std::string joined(const std::vector<int>& numbers, const std::string& separator) {
    std::string text;
    for (const int n : numbers)
        text += (text.empty() ? "" : separator) + std::to_string(n);
    return text;
}

} // namespace

QuickDeckViewModel::QuickDeckViewModel(Store& store, QuickDeck& deck, Scheduler& scheduler, Options options,
                                       Services services)
    : store_(store), deck_(deck), scheduler_(scheduler), services_(std::move(services)),
      target_(options.target), docked_(options.docked), width_(options.width),
      selectedID_(std::move(options.selectedID)) {
    deckObserver_ = deck_.observe([this] { changed(); });
}

QuickDeckViewModel::~QuickDeckViewModel() {
    deck_.unobserve(deckObserver_);
    if (auditTask_)
        scheduler_.cancel(*auditTask_);
}

void QuickDeckViewModel::changed() const {
    if (onChange_)
        onChange_();
}

// --- Search ---

const std::string& QuickDeckViewModel::query() const {
    return deck_.searchQuery();
}

QuickDeckScope QuickDeckViewModel::scope() const {
    return deck_.searchScope();
}

QuickSearchState QuickDeckViewModel::state() const {
    return {deck_.searchQuery(), deck_.searchScope(), deck_.recent(), deck_.bindings(), target_};
}

QuickSearchSources QuickDeckViewModel::sources() const {
    QuickSearchSources sources;
    LibraryQueries& queries = store_.queries();
    sources.matching = [&queries](const std::string& query) { return queries.matchingPluginIDs(query); };
    sources.unavailableReason = [this](const Plugin& plugin) { return unavailableReason(plugin); };
    const Library& library = store_.document().library();
    const ManufacturerAliases aliases = library.manufacturerAliases.value_or(ManufacturerAliases{});
    const ManufacturerCatalog& catalog = queries.manufacturerCatalog();
    sources.makerName = [&catalog, aliases](const Plugin& plugin) {
        return catalog.name(plugin.manufacturer, aliases);
    };
    sources.nameRanks = &queries.sortRanks().names;
    sources.matchingPositions = [&queries](const std::string& query) {
        return queries.matchingPositions(query);
    };
    const QuickSearchCatalog& prepared = queries.quickSearchCatalog();
    sources.catalog = &prepared;
    if (target_) {
        const std::uint64_t now = store_.dawInsertion().revision();
        if (availableMemo_.catalog != prepared.serial() || availableMemo_.insertRevision != now)
            availableMemo_ = {prepared.serial(), now,
                              std::vector<signed char>(prepared.entries().size(), -1)};
        sources.available = [this](std::size_t position, const Plugin& plugin) {
            signed char& known = availableMemo_.answers[position];
            if (known < 0)
                known = unavailableReason(plugin) ? 0 : 1;
            return known == 1;
        };
    }
    return sources;
}

std::vector<Plugin> QuickDeckViewModel::results(QuickDeckScope scope) const {
    return quick_search::results(store_.document().library(), state(), scope, sources());
}

QuickSearchOutcome QuickDeckViewModel::searchOutcome() const {
    return *sharedOutcome();
}

std::shared_ptr<const QuickSearchOutcome> QuickDeckViewModel::sharedOutcome() const {
    const std::uint64_t catalog = store_.queries().quickSearchCatalog().serial();
    QuickSearchState now = state();
    const std::uint64_t insertRevision = store_.dawInsertion().revision();
    if (outcomeMemo_ && outcomeMemo_->catalog == catalog && outcomeMemo_->state == now &&
        outcomeMemo_->insertRevision == insertRevision)
        return outcomeMemo_->outcome;
    std::vector<Plugin> reuse;
    if (outcomeMemo_ && outcomeMemo_->outcome.use_count() == 1) {
        reuse = std::move(outcomeMemo_->outcome->plugins);
        outcomeMemo_.reset();
    }
    auto outcome = std::make_shared<QuickSearchOutcome>(
        quick_search::outcome(store_.document().library(), now, sources(), std::move(reuse)));
    outcomeMemo_ = OutcomeMemo{catalog, std::move(now), insertRevision, outcome};
    return outcome;
}

std::string QuickDeckViewModel::emptyHint() const {
    return quick_search::emptyHint(deck_.searchQuery(), deck_.searchScope());
}

const Plugin* QuickDeckViewModel::current(const QuickSearchOutcome& outcome,
                                          const std::optional<std::string>& selected) {
    return quick_search::current(outcome.plugins, selected);
}

std::optional<Plugin> QuickDeckViewModel::current() const {
    const auto outcome = sharedOutcome();
    if (const Plugin* plugin = current(*outcome, selectedID_))
        return *plugin;
    return std::nullopt;
}

// --- Changes ---

void QuickDeckViewModel::setQuery(const std::string& query) {
    if (query == deck_.searchQuery())
        return;
    deck_.setSearch(query, deck_.searchScope());
    selectedID_.reset();
    deck_.refreshCompanionData();
    scheduleAudit(query);
    // Clearing the message announces the deck's change; announce it either way, once.
    if (!deck_.message().empty())
        deck_.setMessage("");
    else
        deck_.announce();
    if (onScroll_)
        onScroll_(true);
}

void QuickDeckViewModel::setScope(QuickDeckScope scope) {
    if (scope == deck_.searchScope())
        return;
    deck_.setSearch(deck_.searchQuery(), scope);
    selectedID_.reset();
    if (!deck_.message().empty())
        deck_.setMessage("");
    else
        deck_.announce();
    if (onScroll_)
        onScroll_(true);
}

void QuickDeckViewModel::select(const std::optional<std::string>& id) {
    if (id == selectedID_)
        return;
    selectedID_ = id;
    if (!deck_.message().empty())
        deck_.setMessage("");
    else
        changed();
    if (onScroll_)
        onScroll_(false);
}

void QuickDeckViewModel::step(int delta) {
    const auto outcome = sharedOutcome();
    if (const auto id = quick_search::step(outcome->plugins, selectedID_, delta))
        select(*id);
}

void QuickDeckViewModel::submit() {
    if (const auto plugin = current())
        perform(*plugin);
}

void QuickDeckViewModel::perform(const Plugin& plugin) {
    if (target_ && !unavailableReason(plugin)) {
        deck_.insertFromQuickAction(plugin, *target_, false, true, std::nullopt, std::nullopt, std::nullopt,
                                    false, nullptr);
        return;
    }
    copyAndClose(plugin);
}

void QuickDeckViewModel::insertDirectly(const Plugin& plugin) {
    if (target_)
        deck_.insertFromQuickAction(plugin, *target_, false, true, std::nullopt, std::nullopt, std::nullopt,
                                    false, nullptr);
}

void QuickDeckViewModel::copyAndClose(const Plugin& plugin) {
    if (services_.copyText)
        services_.copyText(plugin.name);
    else if (auto* clipboard = QGuiApplication::clipboard()) {
        clipboard->clear();
        clipboard->setText(QString::fromStdString(plugin.name));
    }
    deck_.dismiss(true);
}

void QuickDeckViewModel::openDetails(const Plugin& plugin) {
    deck_.openDetails(plugin);
}

void QuickDeckViewModel::dismiss() {
    deck_.dismiss(true);
}

void QuickDeckViewModel::scheduleAudit(const std::string& text) {
    if (auditTask_)
        scheduler_.cancel(*auditTask_);
    auditTask_ = scheduler_.schedule(auditDelay, [this, text](bool fired) {
        auditTask_.reset();
        if (fired && deck_.searchQuery() == text)
            auditEmptySearch(text);
    });
}

void QuickDeckViewModel::log(const std::optional<std::string>& plugin, const std::string& source,
                             const std::string& message) const {
    if (auto* insertion = dynamic_cast<DAWInsertController*>(&store_.dawInsertion()))
        insertion->feedback().record(Outcome::ignored, source, plugin, target_, message);
}

void QuickDeckViewModel::auditEmptySearch(const std::string& text) {
    const std::string query = quick_search::trimmed(text);
    if (query.empty() || !sharedOutcome()->plugins.empty())
        return;
    const Library& library = store_.document().library();
    const PluginSearchIndex fresh(library);
    const std::size_t hits = quick_search::listableHits(library, fresh.matching(query, {}));
    if (hits > 0)
        store_.queries().dropSearchMemo();
    log(std::nullopt, searchSource,
        quick_search::auditMessage(query, deck_.searchScope(), library.plugins.size(), services_.companion,
                                   hits));
    if (hits > 0)
        deck_.announce();
}

// --- Availability and texts ---

std::optional<std::string> QuickDeckViewModel::unavailableReason(const Plugin& plugin) const {
    if (!target_)
        return std::nullopt;
    return store_.dawInsertion().unavailableReason(plugin, store_.queries().categories(plugin), *target_);
}

std::string QuickDeckViewModel::displayName(const Plugin& plugin) {
    if (const auto variant = ChannelVariants::parse(plugin))
        return variant->product;
    return plugin.name;
}

std::optional<std::string> QuickDeckViewModel::category(const Plugin& plugin) const {
    for (const auto& name : store_.queries().categories(plugin))
        if (!generic(name))
            return name;
    return std::nullopt;
}

bool QuickDeckViewModel::favourite(const Plugin& plugin) const {
    return store_.document().details(plugin.id).favorite;
}

std::vector<int> QuickDeckViewModel::slotsHolding(const Plugin& plugin) const {
    std::vector<int> held;
    const auto& bindings = deck_.bindings();
    for (int slot = quick_deck::firstSlot; slot <= quick_deck::lastSlot; ++slot)
        if (const auto bound = bindings.find(quick_deck::slotKey(slot));
            bound != bindings.end() && bound->second == plugin.id)
            held.push_back(slot);
    return held;
}

std::optional<std::string> QuickDeckViewModel::unavailableHint(const Plugin& plugin) const {
    if (!target_ || !unavailable(plugin))
        return std::nullopt;
    return "nicht in " + daw::title(*target_);
}

std::string QuickDeckViewModel::footerTarget() const {
    return target_ ? daw::title(*target_) : "Keine DAW gewählt";
}

std::vector<QuickDeckViewModel::KeyHint> QuickDeckViewModel::footerHints(const Plugin* current) const {
    std::vector<KeyHint> hints;
    if (current && !docked_)
        hints.push_back({"↑ ↓", "Auswählen"});
    if (current)
        hints.push_back({"↵", mainButtonTitle(*current)});
    if (!(docked_ && current))
        hints.push_back({"esc", "Schliessen"});
    return hints;
}

std::optional<std::string> QuickDeckViewModel::occupiedLine(const Plugin& plugin) const {
    const auto held = slotsHolding(plugin);
    if (held.empty())
        return std::nullopt;
    return "Belegt · " + joined(held, ", ");
}

std::optional<std::string> QuickDeckViewModel::statusLine(const Plugin& plugin) const {
    if (!deck_.message().empty())
        return deck_.message();
    return unavailableReason(plugin);
}

bool QuickDeckViewModel::insertsOnReturn(const Plugin& plugin) const {
    return target_ && !unavailableReason(plugin);
}

std::string QuickDeckViewModel::mainButtonTitle(const Plugin& plugin) const {
    return insertsOnReturn(plugin) ? "Einsetzen" : "Name kopieren";
}

bool QuickDeckViewModel::offersPresetInsert(const Plugin& plugin) const {
    return target_ == DAWTarget::reaper && !unavailableReason(plugin);
}

bool QuickDeckViewModel::showsMoreMenu(const Plugin& plugin) const {
    return docked_ || offersPresetInsert(plugin);
}

std::optional<std::string> QuickDeckViewModel::placementHint(const Plugin* current) const {
    if (!target_ || !current || unavailableReason(*current))
        return std::nullopt;
    return daw::insertPlacementHint(*target_);
}

std::string QuickDeckViewModel::emptyTitle() const {
    return deck_.searchQuery().empty() ? "Keine Plugins in dieser Ansicht" : "Keine passenden Plugins";
}

std::string QuickDeckViewModel::emptySubtitle() const {
    return deck_.message().empty() ? emptyHint() : deck_.message();
}

std::optional<std::string> QuickDeckViewModel::widenedBanner(const QuickSearchOutcome& outcome) const {
    if (!outcome.widened)
        return std::nullopt;
    return "Treffer ausserhalb von «" + std::string(rawValue(deck_.searchScope())) + "»";
}

std::vector<QuickDeckViewModel::SlotSection> QuickDeckViewModel::slotActions(const Plugin& plugin) const {
    std::vector<SlotSection> sections;
    const Library& library = store_.document().library();
    for (int level = 0; level < 2; ++level) {
        SlotSection section{level == 0 ? "Plätze 1–6" : "Plätze 7–12", {}};
        for (const int slot : QuickDeck::slotsOnLevel(level)) {
            const std::string key = quick_deck::slotKey(slot);
            const auto bound = deck_.bindings().find(key);
            const bool holds = bound != deck_.bindings().end() && bound->second == plugin.id;
            std::optional<std::string> occupant;
            if (const auto chain = deck_.chains().find(key); chain != deck_.chains().end())
                occupant = chain->second.name;
            else if (const auto held = deck_.plugin(slot))
                occupant = held->name;
            std::string word;
            if (holds)
                word = "Freigeben";
            else if (deck_.hasBinding(slot))
                word = "Ersetzen · " + occupant.value_or("Plugin fehlt");
            else
                word = "Belegen";
            const std::string title =
                std::string(slot > 6 ? "⇧" : "") + std::to_string((slot - 1) % 6 + 1) + " · " + word;
            section.actions.push_back({slot, title, holds ? std::nullopt : std::optional(plugin.id)});
        }
        sections.push_back(std::move(section));
    }
    (void)library;
    return sections;
}

void QuickDeckViewModel::apply(const SlotAction& action) {
    deck_.setBinding(action.binds, action.slot);
}

bool QuickDeckViewModel::maySave() const {
    return store_.document().maySave();
}

void QuickDeckViewModel::toggleFavourite(const Plugin& plugin) {
    if (!maySave())
        return;
    PluginDetails details = store_.document().details(plugin.id);
    details.favorite = !details.favorite;
    store_.document().update(plugin.id, details);
    changed();
}

// --- The REAPER preset dialog ---

void QuickDeckViewModel::openPresetDialog(const Plugin& plugin) {
    presetName_.clear();
    presetPlugin_ = plugin;
    showPreset_ = true;
    changed();
}

bool QuickDeckViewModel::presetAcceptable() const {
    return !quick_search::trimmed(presetName_).empty();
}

void QuickDeckViewModel::acceptPreset() {
    if (!presetPlugin_ || !presetAcceptable())
        return;
    showPreset_ = false;
    const Plugin plugin = *presetPlugin_;
    insertWithPreset(plugin);
    changed();
}

void QuickDeckViewModel::insertWithPreset(const Plugin& presented) {
    const std::string preset = quick_search::trimmed(presetName_);
    Plugin plugin = presented;
    if (services_.companion) {
        deck_.refreshCompanionData();
        const Library& library = store_.document().library();
        const Plugin* current = libraryPlugin(library, plugin.id);
        if (!current || library.visibility(*current) != LibraryVisibility::active)
            return deck_.setMessage(notActive);
        plugin = *current;
    }
    if (!target_)
        return deck_.setMessage(noTarget);
    auto* insertion = dynamic_cast<DAWInsertController*>(&store_.dawInsertion());
    if (!insertion)
        return deck_.setMessage(noTarget);
    if (const auto reason = store_.insertBlockedReason()) {
        deck_.setMessage(*reason);
        log(plugin.name, quickSource, *reason);
        return;
    }
    if (insertion->busy() || deck_.insertUnderWay()) {
        deck_.setMessage(anotherInsert);
        log(plugin.name, quickSource, anotherInsert);
        return;
    }
    std::vector<std::string> categories = store_.queries().categories(plugin);
    if (const auto reason = insertion->availability().unavailableReason(plugin, categories, *target_))
        return deck_.setMessage(*reason);
    std::optional<QuickDeck::SearchContext> search;
    if (deck_.panelVisible() && !deck_.launcherVisible())
        search =
            QuickDeck::SearchContext{deck_.searchQuery(), deck_.searchScope(), plugin.id, deck_.panelFrame()};
    QuickDeck::Pending pending;
    pending.plugin = plugin;
    pending.target = *target_;
    pending.launcher = !search && deck_.launcherVisible();
    pending.search = search;
    deck_.setPending(std::move(pending));
    DAWInsertController::Options options;
    options.preset = preset;
    insertion->insert(plugin, std::move(categories), *target_, std::move(options));
    if (insertion->busy()) {
        if (!deck_.dockTarget())
            deck_.dismiss(false);
        return;
    }
    deck_.setPending(std::nullopt);
    deck_.setMessage(insertion->message());
}

} // namespace qel
