#include "Orrelin/Store/LibraryDocument.h"

#include "Orrelin/Store/Notices.h"
#include "PluginCore/Model/LibraryFile.h"

#include <QPointer>
#include <utility>

namespace qel {

LibraryDocument::LibraryDocument(LibraryWriter& writer, Notices& notices, std::filesystem::path directory,
                                 bool usesTestLibrary, bool maySave, Observer observer, QObject* parent)
    : QObject(parent), writer_(writer), notices_(notices), directory_(std::move(directory)),
      usesTestLibrary_(usesTestLibrary), maySave_(maySave), observer_(std::move(observer)) {}

void LibraryDocument::setLibrary(Library library) {
    Library previous = std::exchange(library_, std::move(library));
    if (previous.details != library_.details)
        ++detailsRevision_;
    if (observer_)
        observer_(previous);
    emit libraryChanged();
}

bool LibraryDocument::save(LibraryWriter::Written written) {
    if (!maySave_) {
        notices_.setProblem(
            StoreProblem{"Speichern gesperrt", "Stelle zuerst die vorhandene Bibliothek wieder her."});
        return false;
    }
    writer_.write(
        savedForm(), directory_ / LibraryFile::fileName,
        [notices = QPointer<Notices>(&notices_)](const std::string& description) {
            if (notices)
                notices->setProblem(StoreProblem{"Bibliothek konnte nicht gespeichert werden", description});
        },
        std::move(written));
    return true;
}

bool LibraryDocument::commit(Library changed, Library previous) {
    setLibrary(std::move(changed));
    if (save())
        return true;
    setLibrary(std::move(previous));
    return false;
}

bool LibraryDocument::update(const std::string& pluginID, const PluginDetails& newDetails) {
    Library previous = library_;
    const PluginDetails current = details(pluginID);
    if (newDetails.category != current.category || newDetails.categories != current.categories ||
        newDetails.tags != current.tags)
        emit searchedDetailsChanged();
    PluginDetails stored = newDetails;
    stored.proToolsCategories = current.proToolsCategories;
    Library changed = library_;
    changed.details[pluginID] = std::move(stored);
    return commit(std::move(changed), std::move(previous));
}

PluginDetails LibraryDocument::details(const std::string& pluginID) const {
    auto found = library_.details.find(pluginID);
    return found == library_.details.end() ? PluginDetails{} : found->second;
}

Library LibraryDocument::savedForm() const {
    if (!savedPlugins_)
        return library_;
    Library document = library_;
    document.plugins = *savedPlugins_;
    return document;
}

} // namespace qel
