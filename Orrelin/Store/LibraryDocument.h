#pragma once
// The store's library document: the library, the folder it lives in, whether it may be saved,
// and its saving through the library writer. Every assignment announces itself; the store's
// observer of the memos runs first, so a view that redraws on the announcement reads fresh ones.
// Lives on the UI thread.

#include "Orrelin/Store/LibraryWriter.h"
#include "PluginCore/Model/Library.h"
#include "PluginCore/Model/PluginDetails.h"

#include <QObject>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qel {

class Notices;

class LibraryDocument final : public QObject {
    Q_OBJECT

public:
    // Runs after each assignment with the document it replaced, before the announcement.
    using Observer = std::function<void(const Library& previous)>;

    LibraryDocument(LibraryWriter& writer, Notices& notices, std::filesystem::path directory,
                    bool usesTestLibrary, bool maySave, Observer observer, QObject* parent = nullptr);

    const Library& library() const { return library_; }
    // Every assignment runs the observer, then announces itself, also an unchanged value.
    void setLibrary(Library library);
    // Counts the assignments that changed the plug-ins' details, so a follower keeps the count it
    // saw in place of a copy of all details.
    std::uint64_t detailsRevision() const { return detailsRevision_; }
    const std::filesystem::path& directory() const { return directory_; }
    bool usesTestLibrary() const { return usesTestLibrary_; }
    bool maySave() const { return maySave_; }
    // The writer its saves go through: readers of the backup wait for it.
    LibraryWriter& writer() const { return writer_; }
    // Refuses every later save: the file on disk is not the one the store could read.
    void lockSaving() { maySave_ = false; }

    // True when the current document was handed to the writer, false when saving is locked.
    // `written` learns later, on the UI thread, whether the file then held it.
    bool save(LibraryWriter::Written written = {});
    // Assigns the changed document and saves it; assigns `previous` back when saving is refused.
    bool commit(Library changed, Library previous);
    // Replaces one plug-in's details (never its Pro Tools categories), saves, reverts when refused.
    bool update(const std::string& pluginID, const PluginDetails& details);
    PluginDetails details(const std::string& pluginID) const;

    // The plug-in list a save writes in place of the shown one while partial scan results stand
    // in for it: partial results are never saved.
    const std::optional<std::vector<Plugin>>& savedPlugins() const { return savedPlugins_; }
    void setSavedPlugins(std::optional<std::vector<Plugin>> plugins) { savedPlugins_ = std::move(plugins); }
    std::optional<std::vector<Plugin>> takeSavedPlugins() {
        return std::exchange(savedPlugins_, std::nullopt);
    }

signals:
    void libraryChanged();
    // An update changed what the search reads of a plug-in's details: category, categories, tags.
    void searchedDetailsChanged();

private:
    // The document a save hands to the writer.
    Library savedForm() const;

    LibraryWriter& writer_;
    Notices& notices_;
    Library library_;
    std::filesystem::path directory_;
    bool usesTestLibrary_;
    bool maySave_;
    Observer observer_;
    std::optional<std::vector<Plugin>> savedPlugins_;
    std::uint64_t detailsRevision_ = 0;
};

} // namespace qel
