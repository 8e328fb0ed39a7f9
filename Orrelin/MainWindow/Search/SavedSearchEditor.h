#pragma once
// The sheet that names a search before the store keeps it, or renames a saved one. It keeps the
// search conditions, never a list of plug-ins; the store trims, validates and saves.

#include "PluginCore/Model/PluginSearchCriteria.h"
#include "PluginCore/Model/SavedPluginSearch.h"

#include <QString>
#include <functional>
#include <optional>
#include <string>

namespace qel {

struct Library;
class Store;

class SavedSearchEditor {
public:
    struct Input {
        std::optional<std::string> searchID; // set only while editing a search the library holds
        std::string initialName;
        PluginSearchCriteria criteria;
    };
    // A search the library already holds (same id) is edited; any other is a new one.
    static Input input(const SavedPluginSearch& search, const Library& library);

    // `dismiss` closes the sheet; it learns whether the search was saved.
    SavedSearchEditor(Store& store, Input input, std::function<void(bool saved)> dismiss);

    static constexpr std::size_t maximumName = SavedPluginSearch::maximumName;

    bool editing() const { return input_.searchID.has_value(); }
    QString title() const;
    static QString placeholder();
    static QString note();
    // The conditions in one line.
    QString summary() const;

    const QString& name() const { return name_; }
    // An edit clears the reason of an earlier refusal.
    void setName(const QString& name);
    // Something besides blanks, and at most 80 characters as typed (characters as the user sees them).
    bool canSave() const;

    // Hands the name as typed to the store; closes the sheet when the store took it and returns true.
    // A refused save keeps the sheet and the name, with the store's reason.
    bool submit();
    void cancel();

    // The store's title and message after a refused save.
    struct Refusal {
        QString title;
        QString message;
        bool operator==(const Refusal&) const = default;
    };
    const std::optional<Refusal>& refusal() const { return refusal_; }

private:
    Store& store_;
    Input input_;
    std::function<void(bool saved)> dismiss_;
    QString name_;
    std::optional<Refusal> refusal_;
};

} // namespace qel
