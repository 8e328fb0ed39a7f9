#pragma once
// The quick search panel's state and decisions: the ranked outcome for the deck's search, the
// current result and the arrow step, the empty hint and the delayed audit of a search that found
// nothing, what Return does, the texts of rows, footer and preview, the quick-slot menu and the
// REAPER preset dialog with its insert. The widget draws what this says. UI thread only.

#include "Orrelin/QuickDeck/QuickSearch/QuickDeckViewOptions.h"
#include "Orrelin/Support/Scheduler.h"
#include "PluginCore/Model/DAWTarget.h"
#include "PluginCore/Model/Library.h"
#include "PluginCore/QuickDeck/QuickSearch.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qel {

class QuickDeck;
class Store;

class QuickDeckViewModel {
public:
    using Options = QuickDeckViewOptions;
    using Services = QuickDeckViewServices;

    struct KeyHint {
        std::string key;
        std::string label;
        bool operator==(const KeyHint&) const = default;
    };
    struct SlotAction {
        int slot = 0;
        std::string title;
        // The plug-in id the slot gets: none frees it.
        std::optional<std::string> binds;
        bool operator==(const SlotAction&) const = default;
    };
    struct SlotSection {
        std::string header;
        std::vector<SlotAction> actions;
        bool operator==(const SlotSection&) const = default;
    };

    static constexpr auto auditDelay = std::chrono::milliseconds(900);
    static constexpr double dockedWidth = 346, floatingWidth = 552;

    QuickDeckViewModel(Store& store, QuickDeck& deck, Scheduler& scheduler, Options options,
                       Services services = {});
    ~QuickDeckViewModel();
    QuickDeckViewModel(const QuickDeckViewModel&) = delete;
    QuickDeckViewModel& operator=(const QuickDeckViewModel&) = delete;

    const std::optional<DAWTarget>& target() const { return target_; }
    bool docked() const { return docked_; }
    double width() const { return width_; }
    const std::optional<std::string>& selectedID() const { return selectedID_; }
    // The deck's search text (as typed) and scope.
    const std::string& query() const;
    QuickDeckScope scope() const;

    // --- Search ---
    std::vector<Plugin> results(QuickDeckScope scope) const;
    QuickSearchOutcome searchOutcome() const;
    // The same outcome without a copy; worked out once per query, library and DAW state, however
    // often the panel asks while it draws.
    std::shared_ptr<const QuickSearchOutcome> sharedOutcome() const;
    std::string emptyHint() const;
    // The plug-in the highlight, preview and Return work on, in `outcome`.
    static const Plugin* current(const QuickSearchOutcome& outcome,
                                 const std::optional<std::string>& selected);
    std::optional<Plugin> current() const;

    // --- Changes the panel makes ---
    void setQuery(const std::string& query);
    void setScope(QuickDeckScope scope);
    void select(const std::optional<std::string>& id);
    // Up −1, Down +1 over the current list.
    void step(int delta);
    // Return: the current result, when there is one.
    void submit();
    void perform(const Plugin& plugin);
    // A triple click: the insert without the availability test or the copy fall-back.
    void insertDirectly(const Plugin& plugin);
    void openDetails(const Plugin& plugin);
    void dismiss();
    void auditEmptySearch(const std::string& text);

    // --- Availability and texts ---
    std::optional<std::string> unavailableReason(const Plugin& plugin) const;
    bool unavailable(const Plugin& plugin) const { return unavailableReason(plugin).has_value(); }
    // By the product part of a channel variant, else the name.
    static std::string displayName(const Plugin& plugin);
    // The first category that is not "Effekt", "Sonstiges" or "System".
    std::optional<std::string> category(const Plugin& plugin) const;
    bool favourite(const Plugin& plugin) const;
    // The slots 1 … 12 holding the plug-in as its single binding, ascending.
    std::vector<int> slotsHolding(const Plugin& plugin) const;
    // "nicht in " and the target's title for a plug-in the target cannot take now.
    std::optional<std::string> unavailableHint(const Plugin& plugin) const;
    std::string footerTarget() const;
    std::vector<KeyHint> footerHints(const Plugin* current) const;
    // "Belegt · 2, 8", or none.
    std::optional<std::string> occupiedLine(const Plugin& plugin) const;
    // The deck's message, else the availability reason, else none.
    std::optional<std::string> statusLine(const Plugin& plugin) const;
    // "Einsetzen" when Return inserts, else "Name kopieren".
    std::string mainButtonTitle(const Plugin& plugin) const;
    bool insertsOnReturn(const Plugin& plugin) const;
    bool showsMoreMenu(const Plugin& plugin) const;
    bool offersPresetInsert(const Plugin& plugin) const;
    std::optional<std::string> placementHint(const Plugin* current) const;
    std::string placeholder() const {
        return docked_ ? "Plugins suchen" : "Plugin, Hersteller oder Kategorie";
    }
    std::string emptyTitle() const;
    // The deck's message, else the empty hint.
    std::string emptySubtitle() const;
    std::optional<std::string> widenedBanner(const QuickSearchOutcome& outcome) const;
    std::vector<SlotSection> slotActions(const Plugin& plugin) const;
    void apply(const SlotAction& action);
    void toggleFavourite(const Plugin& plugin);
    bool maySave() const;

    // --- The REAPER preset dialog ---
    void openPresetDialog(const Plugin& plugin);
    void closePresetDialog() { showPreset_ = false; }
    bool showPreset() const { return showPreset_; }
    const std::optional<Plugin>& presetPlugin() const { return presetPlugin_; }
    const std::string& presetName() const { return presetName_; }
    void setPresetName(std::string name) { presetName_ = std::move(name); }
    bool presetAcceptable() const;
    // The dialog's "Einsetzen": closes it and starts the preset insert.
    void acceptPreset();
    void insertWithPreset(const Plugin& plugin);

    // Called after each change that the panel shows (the deck's, the store's, this model's).
    void onChange(std::function<void()> observer) { onChange_ = std::move(observer); }
    // Tells the panel to scroll: true to the first row, false the selection into view.
    void onScroll(std::function<void(bool top)> observer) { onScroll_ = std::move(observer); }

private:
    QuickSearchState state() const;
    QuickSearchSources sources() const;
    void changed() const;
    void scheduleAudit(const std::string& text);
    void copyAndClose(const Plugin& plugin);
    void log(const std::optional<std::string>& plugin, const std::string& source,
             const std::string& message) const;

    Store& store_;
    QuickDeck& deck_;
    Scheduler& scheduler_;
    Services services_;
    std::optional<DAWTarget> target_;
    bool docked_;
    double width_;
    std::optional<std::string> selectedID_;
    std::optional<Plugin> presetPlugin_;
    bool showPreset_ = false;
    std::string presetName_;
    std::optional<Scheduler::TimerID> auditTask_;
    std::size_t deckObserver_ = 0;
    std::function<void()> onChange_;
    std::function<void(bool)> onScroll_;

    // The last outcome and what it was worked out for.
    struct OutcomeMemo {
        std::uint64_t catalog = 0;
        QuickSearchState state;
        std::uint64_t insertRevision = 0;
        // Held as changeable only here: a memo nobody else holds lends its plug-ins to the next.
        std::shared_ptr<QuickSearchOutcome> outcome;
    };
    mutable std::optional<OutcomeMemo> outcomeMemo_;
    // Whether the target can take the plug-in at each position now (-1 not asked yet), for one
    // library and one DAW state.
    struct AvailableMemo {
        std::uint64_t catalog = 0;
        std::uint64_t insertRevision = 0;
        std::vector<signed char> answers;
    };
    mutable AvailableMemo availableMemo_;
};

} // namespace qel
