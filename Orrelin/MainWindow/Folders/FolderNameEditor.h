#pragma once
// The sheet that names a new folder or renames one. The name belongs to the host (its folder-name
// state); the editor only checks it for something besides blanks. On commit the store creates or
// renames the folder; a name the store refuses stays in the sheet with the store's reason, so
// nothing the user typed is lost.

#include "Orrelin/MainWindow/Content/FolderEditorRequest.h"
#include "Orrelin/StyleKit/Binding.h"

#include <QString>
#include <functional>
#include <optional>
#include <string>

namespace qel {

class Store;

class FolderNameEditor {
public:
    struct Refusal {
        QString title;
        QString message;
        bool operator==(const Refusal&) const = default;
    };

    // `close` ends the sheet: the host clears its request. It runs after "Abbrechen", Escape and an
    // accepted commit, never after a refused one.
    FolderNameEditor(Store& store, FolderEditorRequest request, Binding<QString> name,
                     std::function<void()> close);

    const FolderEditorRequest& request() const { return request_; }
    bool renaming() const { return request_.id.has_value(); }

    QString title() const;
    static QString placeholder();
    // "1 Plugin kommt gleich hinein." or "n Plugins kommen gleich hinein."; empty without ids.
    QString hint() const;
    QString primaryTitle() const;

    QString name() const { return name_.get(); }
    // An edit clears the reason of an earlier refusal.
    void setName(const QString& name);
    // Something besides white space and line breaks; no upper limit here, the store has one.
    bool valid() const;

    // The primary button and Return in the field: does nothing while the name is not valid.
    // Returns true when the store took the name and the sheet closed.
    bool commit();
    void cancel();

    const std::optional<Refusal>& refusal() const { return refusal_; }

private:
    Store& store_;
    FolderEditorRequest request_;
    Binding<QString> name_;
    std::function<void()> close_;
    std::optional<Refusal> refusal_;
};

// The main window's commit of the folder-name sheet without the sheet: renames the folder of the
// request's id, or creates one with the request's plug-ins and, when it got any, shows the drop
// notice "Ordner «name» mit n Plugins angelegt". A refusal returns the store's reason.
struct FolderEditorCommit {
    static std::optional<FolderNameEditor::Refusal> run(Store& store, const FolderEditorRequest& request,
                                                        const std::string& name);
    // "Ordner «…» mit n Plugin(s) angelegt".
    static std::string createdNotice(const std::string& name, std::size_t count);
};

} // namespace qel
