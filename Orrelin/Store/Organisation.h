#pragma once
// The store's organisation: folders, saved searches, favourite makers, the visibility of makers
// and plug-ins, added categories and plug-in groups, each saved with save-and-revert through the
// library document; the organising drops that confirm themselves with a drop notice; and which
// maker or plug-in an organising sheet edits. What it organises lives in the library, so a view
// that shows it follows the document; the two sheet values have their own change signals. Lives
// on the UI thread.

#include "Orrelin/Store/LibraryDocument.h"
#include "PluginCore/Classification/PluginFamily.h"
#include "PluginCore/Model/LibraryVisibility.h"
#include "PluginCore/Model/Plugin.h"
#include "PluginCore/Model/PluginSearchCriteria.h"

#include <QObject>
#include <cstddef>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace qel {

class Notices;

class Organisation final : public QObject {
    Q_OBJECT

public:
    // The store's memoised queries the edits read and make stale.
    struct Queries {
        std::function<std::vector<std::string>(const Plugin&)> categories;
        std::function<void()> dropSearchMemo;
    };

    Organisation(LibraryDocument& document, Notices& notices, Queries queries, QObject* parent = nullptr);

    // Every assignment announces itself, also an unchanged value.
    const std::optional<std::string>& editingManufacturer() const { return editingManufacturer_; }
    void setEditingManufacturer(std::optional<std::string> value);
    const std::optional<Plugin>& groupingPlugin() const { return groupingPlugin_; }
    void setGroupingPlugin(std::optional<Plugin> value);

    std::optional<PluginFolder> createFolder(const std::string& name,
                                             const std::vector<std::string>& pluginIDs);
    void renameFolder(const std::string& folderID, const std::string& name);
    void deleteFolder(const std::string& folderID);
    std::ptrdiff_t addToFolder(const std::string& folderID, const std::vector<std::string>& pluginIDs);
    void removeFromFolder(const std::string& folderID, const std::set<std::string>& pluginIDs);
    bool saveSearch(const std::optional<std::string>& id, const std::string& name,
                    const PluginSearchCriteria& criteria);
    void deleteSearch(const std::string& searchID);
    bool isFavoriteManufacturer(const std::string& manufacturer) const;
    void toggleFavoriteManufacturer(const std::string& manufacturer);
    // `manufacturer` is a maker name or "maker:" and a maker key.
    void setVisibility(LibraryVisibility visibility, const std::string& manufacturer);
    void setVisibility(LibraryVisibility visibility, const std::vector<Plugin>& plugins);
    int addCategory(const std::string& category, const std::vector<std::string>& pluginIDs);

    bool saveGroup(const std::optional<std::string>& id, const std::string& name,
                   const std::set<std::string>& members);
    int addToGroup(const std::string& familyID, const std::vector<std::string>& pluginIDs);
    void dissolveGroup(const PluginFamily& family);

    // The organising drops: each makes its change and confirms it with a notice, also when nothing
    // was new ("Schon …"). A refused save shows its problem and no notice.
    void announceCategory(const std::string& category, const std::vector<std::string>& pluginIDs);
    void announceFolder(const PluginFolder& folder, const std::vector<std::string>& pluginIDs);
    void announceGroup(const std::string& familyID, const std::string& groupName,
                       const std::vector<std::string>& pluginIDs);

signals:
    void editingManufacturerChanged();
    void groupingPluginChanged();

private:
    // Applies a change to the first folder with the id and saves: the result of the save, absent
    // (and nothing done) without such a folder.
    std::optional<bool> changeFolder(const std::string& folderID,
                                     const std::function<void(PluginFolder&)>& change);
    // The counts of addToFolder, addCategory and addToGroup; absent when saving was refused.
    std::optional<int> addingToFolder(const std::string& folderID, const std::vector<std::string>& pluginIDs);
    std::optional<int> addingCategory(const std::string& category, const std::vector<std::string>& pluginIDs);
    std::optional<int> addingToGroup(const std::string& familyID, const std::vector<std::string>& pluginIDs);

    LibraryDocument& document_;
    Notices& notices_;
    Queries queries_;
    std::optional<std::string> editingManufacturer_;
    std::optional<Plugin> groupingPlugin_;
};

} // namespace qel
