#pragma once
// The editable detail view of one plug-in, without its layout: the inputs its caller passes, the
// draft of the plug-in's details that every section edits, the merge of changes that others make
// to the stored details while it is open, the autosave, the automatic product overview, the tags
// text and the current section. The credentials state lives in its InspectorCredentials.
//
// The view calls shown() when it appears and disappeared() when it goes; the caller keeps the
// store alive for the inspector's life. Everything runs on the UI thread.

#include "Orrelin/PluginInspector/InspectorCredentials.h"
#include "Orrelin/PluginInspector/InspectorDraft.h"
#include "Orrelin/PluginInspector/NotesSaveState.h"
#include "Orrelin/Store/Store.h"
#include "Orrelin/Support/Scheduler.h"
#include "Orrelin/Support/TaskHandle.h"
#include "PluginCore/Model/Plugin.h"
#include "PluginCore/Model/PluginDetails.h"
#include "PluginCore/Scanning/ScanMode.h"

#include <QMetaObject>
#include <QObject>
#include <chrono>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>
#include <string>
#include <vector>

namespace qel {

// What the caller passes; fixed for the inspector's life.
struct PluginInspectorInputs {
    Plugin plugin;
    double galleryHeight = 220;
    double maximumGalleryHeight = 440;
    int initialSection = 0;
    std::function<void()> browseManufacturer;
    std::function<void(const std::string& category)> browseCategory;
    std::function<void(ScanMode mode, const std::vector<std::string>& pluginIDs)> retakeArtwork;
    bool disabledInstallation = false; // shown from the list of deactivated plug-ins
    bool hiddenInLibrary = false;      // shown from the list of hidden plug-ins
    // A new identity makes a new inspector.
    std::string identity;

    // From the list of deactivated or hidden plug-ins.
    static PluginInspectorInputs fromPluginList(Plugin plugin, bool deactivated, bool hidden);
    // From the detail browser, for the height the detail area has and the section it asks for.
    static PluginInspectorInputs fromDetailBrowser(Plugin plugin, double availableHeight, int section);
};

class PluginInspector final : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds overviewDelay{400};
    static constexpr std::chrono::milliseconds autosaveDelay{650};

    // Loads the draft from the store's details of the plug-in.
    PluginInspector(Store& store, Scheduler& scheduler, PluginInspectorInputs inputs,
                    std::unique_ptr<InspectorCredentials> credentials, QObject* parent = nullptr);
    ~PluginInspector() override;

    const PluginInspectorInputs& inputs() const { return inputs_; }
    const Plugin& plugin() const { return inputs_.plugin; }
    InspectorCredentials& credentials() const { return *credentials_; }

    const PluginDetails& draft() const { return state_.draft; }
    // Every edit of a section; the draft is saved 0.65 s after the last one.
    void setDraft(PluginDetails draft);
    const InspectorDraft::Baselines& baselines() const { return state_.baselines; }

    const std::string& tagText() const { return tagText_; }
    // The draft's tags follow the text.
    void setTagText(std::string text);

    int tab() const { return tab_; }
    // A change of section saves at once.
    void setTab(int section);

    // The notes' save-state line, against the stored notes.
    NotesSaveState notesSaveState() const;

    void shown();
    // Saves the draft and a pending credentials edit, then forgets the credentials copy.
    void disappeared();
    void applicationWillTerminate();

    // Merges outside changes, then writes the draft when it differs from the stored details. A
    // refused save leaves every edit in the draft as an edit, so the next save writes it again.
    void persist();
    // Takes the stored details into every field the user has not edited.
    void syncExternalArtwork();

signals:
    // Any state a view shows may have changed.
    void changed();

private:
    void libraryChanged();
    void checkStoredDetails();
    // Restarts the autosave when the draft is no longer `before`, and tells the views.
    void draftChanged(const PluginDetails& before);
    void restartAutosave();
    void restartOverview();

    QCoro::Task<> autosaveLater(TaskHandle task);
    QCoro::Task<> overviewLater(TaskHandle task);

    Store& store_;
    Scheduler& scheduler_;
    PluginInspectorInputs inputs_;
    std::unique_ptr<InspectorCredentials> credentials_;

    InspectorDraft state_;
    std::string tagText_;
    int tab_;

    bool shown_ = false;
    bool persisting_ = false;
    bool storeCheckPending_ = false;
    PluginDetails lastStored_;
    bool lastScanning_ = false;
    TaskHandle autosaveTask_;
    TaskHandle overviewTask_;
    QMetaObject::Connection storeConnection_;
    QMetaObject::Connection scanConnection_;
    QMetaObject::Connection quitConnection_;
};

} // namespace qel
