/*
 * Checks a folder name and has the store create or rename the folder. The editor keeps the
 * request, a binding to the host's name and the last refusal; commit() passes request and name to
 * FolderEditorCommit::run, which needs no sheet and answers with a refusal or nothing. As the
 * store reports problems through a signal, run listens during the call and then judges success
 * from the folder itself.
 */
#include "Orrelin/MainWindow/Folders/FolderNameEditor.h"

#include "Orrelin/Store/Store.h"
#include "Orrelin/StyleKit/Localized.h"
#include "PluginCore/Model/PluginFolder.h"
#include "PluginCore/Support/Text.h"

#include <algorithm>

namespace qel {

namespace {

// Null when the library has no folder list or no such ID. The pointer goes into that list, so look
// the folder up again after a change, as run does after renaming.
const PluginFolder* folderWithID(const Library& library, const std::string& id) {
    if (!library.folders)
        return nullptr;
    auto found = std::find_if(library.folders->begin(), library.folders->end(),
                              [&](const PluginFolder& folder) { return folder.id == id; });
    return found == library.folders->end() ? nullptr : &*found;
}

FolderNameEditor::Refusal refusalOf(const StoreProblem& problem) {
    return {QString::fromStdString(problem.title), QString::fromStdString(problem.message)};
}

// The store's own words for a name it will not take.
StoreProblem invalidName() {
    return {"Ordnername ungültig",
            "Gib einen Namen mit höchstens " + std::to_string(PluginFolder::maximumName) + " Zeichen ein."};
}

} // namespace

FolderNameEditor::FolderNameEditor(Store& store, FolderEditorRequest request, Binding<QString> name,
                                   std::function<void()> close)
    : store_(store), request_(std::move(request)), name_(std::move(name)), close_(std::move(close)) {}

QString FolderNameEditor::title() const {
    return localized(renaming() ? QStringLiteral("Ordner umbenennen") : QStringLiteral("Neuer Ordner"));
}

QString FolderNameEditor::placeholder() {
    return localized(QStringLiteral("Name, z. B. Meine Vocal Plugins"));
}

QString FolderNameEditor::hint() const {
    const std::size_t count = request_.pluginIDs.size();
    if (count == 0)
        return {};
    if (count == 1)
        return localized(QStringLiteral("1 Plugin kommt")) + localized(QStringLiteral(" gleich hinein."));
    return QString::number(count) + localized(QStringLiteral(" Plugins kommen")) +
           localized(QStringLiteral(" gleich hinein."));
}

QString FolderNameEditor::primaryTitle() const {
    return localized(renaming() ? QStringLiteral("Sichern") : QStringLiteral("Anlegen"));
}

void FolderNameEditor::setName(const QString& name) {
    name_.set(name);
    refusal_.reset();
}

bool FolderNameEditor::valid() const {
    return !text::trimmed(name_.get().toStdString()).empty();
}

bool FolderNameEditor::commit() {
    if (!valid())
        return false;
    // Replaces the earlier refusal, so a name the store takes on the second try leaves none
    // behind.
    refusal_ = FolderEditorCommit::run(store_, request_, name_.get().toStdString());
    if (refusal_)
        return false;
    // Comes last: the host may end the sheet here, and no member is used afterwards.
    if (close_)
        close_();
    return true;
}

void FolderNameEditor::cancel() {
    refusal_.reset();
    if (close_)
        close_();
}

std::optional<FolderNameEditor::Refusal>
FolderEditorCommit::run(Store& store, const FolderEditorRequest& request, const std::string& name) {
    // Whatever problem the store reports during the call is the reason of a refusal.
    std::optional<StoreProblem> reported;
    // A cleared problem is passed over, so the last real one stays. The lambda writes to a local,
    // which is why the connection has to be cut before run returns.
    const auto listening = QObject::connect(&store.notices(), &Notices::problemChanged, &store, [&] {
        if (store.notices().problem())
            reported = store.notices().problem();
    });
    std::optional<FolderNameEditor::Refusal> refusal;
    if (request.id) {
        if (folderWithID(store.document().library(), *request.id)) {
            store.organisation().renameFolder(*request.id, name);
            // Looked up again to compare with the trimmed name: " Drums " counts as taken once the
            // folder is called "Drums".
            const PluginFolder* renamed = folderWithID(store.document().library(), *request.id);
            // The store keeps the old name, without a word, for a name it will not take.
            if (renamed && renamed->name != text::trimmed(name))
                refusal = refusalOf(reported.value_or(invalidName()));
        }
        // A folder deleted meanwhile has nothing left to rename; the sheet just closes.
    } else if (const auto created = store.organisation().createFolder(name, request.pluginIDs)) {
        // Name and count in the notice come from the folder the store made, not from the request.
        if (!request.pluginIDs.empty())
            store.notices().showDropNotice(createdNotice(created->name, created->pluginIDs.size()));
    } else {
        refusal = refusalOf(reported.value_or(invalidName()));
    }
    QObject::disconnect(listening);
    return refusal;
}

// One plug-in in "Bass" gives "Ordner «Bass» mit 1 Plugin angelegt"; other counts, zero included,
// take "Plugins".
std::string FolderEditorCommit::createdNotice(const std::string& name, std::size_t count) {
    return "Ordner «" + name + "» mit " + std::to_string(count) + " " + (count == 1 ? "Plugin" : "Plugins") +
           " angelegt";
}

} // namespace qel
