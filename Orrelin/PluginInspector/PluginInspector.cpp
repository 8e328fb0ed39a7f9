/*
 * Holds one plug-in's editable details and keeps them in step with the store. Edits go through
 * setDraft, which restarts a delayed save; persist first merges the stored details and then writes
 * only a difference. Store signals take the same merge, except during a save, when they are noted
 * and looked at afterwards. The autosave, the overview task and the store connections run between
 * shown and disappeared, and the latter saves before it ends them.
 */
#include "Orrelin/PluginInspector/PluginInspector.h"

#include "Orrelin/PluginInspector/TagText.h"

#include <QCoreApplication>
#include <algorithm>
#include <utility>

namespace qel {

PluginInspectorInputs PluginInspectorInputs::fromPluginList(Plugin plugin, bool deactivated, bool hidden) {
    PluginInspectorInputs inputs;
    inputs.identity = plugin.id;
    inputs.plugin = std::move(plugin);
    inputs.galleryHeight = 220;
    inputs.maximumGalleryHeight = 440;
    inputs.initialSection = 0;
    inputs.disabledInstallation = deactivated;
    inputs.hiddenInLibrary = hidden;
    return inputs;
}

PluginInspectorInputs PluginInspectorInputs::fromDetailBrowser(Plugin plugin, double availableHeight,
                                                               int section) {
    PluginInspectorInputs inputs;
    // The section is part of the identity, so asking for another section makes a new inspector: id
    // "abc" with section 2 gives "abc2".
    inputs.identity = plugin.id + std::to_string(section);
    inputs.plugin = std::move(plugin);
    // 0.32 of the height, held between 160 and 320: a height of 800 gives 256, while 1200 would
    // give 384 and stops at 320.
    inputs.galleryHeight = std::clamp(0.32 * availableHeight, 160.0, 320.0);
    inputs.maximumGalleryHeight = std::max(availableHeight - 350, 120.0);
    inputs.initialSection = section;
    return inputs;
}

// Members initialise in the order of their declaration: state_ reads inputs_, and lastStored_
// reads state_, so that order must stay. lastStored_ starts as the loaded details, so a first
// signal without a change merges nothing.
PluginInspector::PluginInspector(Store& store, Scheduler& scheduler, PluginInspectorInputs inputs,
                                 std::unique_ptr<InspectorCredentials> credentials, QObject* parent)
    : QObject(parent), store_(store), scheduler_(scheduler), inputs_(std::move(inputs)),
      credentials_(std::move(credentials)), state_(store.document().details(inputs_.plugin.id)),
      tab_(inputs_.initialSection), lastStored_(state_.draft) {}

PluginInspector::~PluginInspector() {
    autosaveTask_.cancel();
    overviewTask_.cancel();
}

void PluginInspector::setDraft(PluginDetails draft) {
    const PluginDetails before = state_.draft;
    state_.draft = std::move(draft);
    draftChanged(before);
}

void PluginInspector::setTagText(std::string text) {
    if (text == tagText_)
        return;
    tagText_ = std::move(text);
    PluginDetails next = state_.draft;
    next.tags = TagText::tags(tagText_);
    setDraft(std::move(next));
    emit changed();
}

void PluginInspector::setTab(int section) {
    if (section == tab_)
        return;
    tab_ = section;
    persist();
    emit changed();
}

NotesSaveState PluginInspector::notesSaveState() const {
    return NotesSaveState::of(state_.draft.notes, store_.document().details(inputs_.plugin.id).notes);
}

void PluginInspector::shown() {
    if (shown_)
        return;
    shown_ = true;
    lastScanning_ = store_.scans().scanning();
    storeConnection_ =
        connect(&store_.document(), &LibraryDocument::libraryChanged, this, &PluginInspector::libraryChanged);
    scanConnection_ = connect(&store_.scans(), &ScanCoordination::scanningChanged, this, [this] {
        // A signal that repeats the last seen state is dropped, so only a real start or end of a
        // scan restarts the overview's wait.
        if (store_.scans().scanning() == lastScanning_)
            return;
        lastScanning_ = store_.scans().scanning();
        restartOverview();
    });
    if (auto* application = QCoreApplication::instance())
        quitConnection_ = connect(application, &QCoreApplication::aboutToQuit, this,
                                  &PluginInspector::applicationWillTerminate);
    restartOverview();
    restartAutosave();
    credentials_->shown();
    // Runs with shown_ already true: if parsing the text again alters the draft's tags, that
    // counts as an edit and restarts the autosave.
    setTagText(TagText::text(state_.draft.tags));
}

void PluginInspector::disappeared() {
    if (!shown_)
        return;
    // Saved before the cancel below, because a merge inside persist can restart the autosave while
    // shown_ is still true.
    persist();
    credentials_->disappeared();
    shown_ = false;
    autosaveTask_.cancel();
    overviewTask_.cancel();
    disconnect(storeConnection_);
    disconnect(scanConnection_);
    disconnect(quitConnection_);
}

void PluginInspector::applicationWillTerminate() {
    persist();
}

void PluginInspector::syncExternalArtwork() {
    const PluginDetails before = state_.draft;
    state_.merge(store_.document().details(inputs_.plugin.id));
    draftChanged(before);
}

void PluginInspector::persist() {
    const PluginDetails before = state_.draft;
    // The store announces its own change of the details while it saves; that is looked at once
    // the save is done.
    persisting_ = true;
    const std::string& id = inputs_.plugin.id;
    state_.merge(store_.document().details(id));
    const PluginDetails stored = store_.document().details(id);
    // Copied after the merge and before saving(), so a refused update can put exactly these
    // baselines back.
    const InspectorDraft::Baselines merged = state_.baselines;
    const PluginDetails details = state_.saving(stored);
    if (details != stored && !store_.document().update(id, details)) {
        // The store kept its details and shows why. The baselines stay as the store has them, so
        // the user's values remain edits that no merge takes back and the next save writes.
        state_.baselines = merged;
    } else {
        state_.written(details);
    }
    persisting_ = false;
    draftChanged(before);
    // The flag is cleared before the check, and one check covers however many signals came during
    // the save.
    if (std::exchange(storeCheckPending_, false))
        checkStoredDetails();
    // The save-state line compares with the store, which may hold the draft now.
    emit changed();
}

void PluginInspector::libraryChanged() {
    if (persisting_) {
        storeCheckPending_ = true;
        return;
    }
    checkStoredDetails();
}

void PluginInspector::checkStoredDetails() {
    PluginDetails stored = store_.document().details(inputs_.plugin.id);
    // Signals that leave this plug-in's details as last seen end here, without a merge.
    if (stored == lastStored_)
        return;
    lastStored_ = std::move(stored);
    syncExternalArtwork();
    emit changed();
}

void PluginInspector::draftChanged(const PluginDetails& before) {
    if (state_.draft == before)
        return;
    if (shown_)
        restartAutosave();
    emit changed();
}

void PluginInspector::restartAutosave() {
    autosaveTask_.cancel();
    // The waiting task keeps its copy of the cancelled handle; a new one lets the next wait run
    // independently.
    autosaveTask_ = TaskHandle{};
    autosaveLater(autosaveTask_);
}

void PluginInspector::restartOverview() {
    overviewTask_.cancel();
    overviewTask_ = TaskHandle{};
    overviewLater(overviewTask_);
}

// Both tasks hold copies of their handle: the inspector is touched after a wait only when the
// handle was not cancelled, which the destructor does.
QCoro::Task<> PluginInspector::autosaveLater(TaskHandle task) {
    const bool elapsed = co_await scheduler_.sleep(autosaveDelay, task.token());
    if (!elapsed || task.isCancelled())
        co_return;
    persist();
}

QCoro::Task<> PluginInspector::overviewLater(TaskHandle task) {
    const bool elapsed = co_await scheduler_.sleep(overviewDelay, task.token());
    // A disabled installation ends here too, so no overview is requested for it.
    if (!elapsed || task.isCancelled() || inputs_.disabledInstallation)
        co_return;
    co_await store_.ensureProductOverview(inputs_.plugin, task.token());
}

} // namespace qel
