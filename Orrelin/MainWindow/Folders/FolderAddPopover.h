#pragma once
// The popover that fills one folder: a search over the library's active plug-ins by name or maker,
// at most 40 rows in name order, and a click per row that puts the plug-in in or takes it out.

#include "PluginCore/Model/Plugin.h"

#include <QString>
#include <string>
#include <vector>

namespace qel {

class Store;
struct Library;
class ManufacturerCatalog;

class FolderAddPopover {
public:
    static constexpr std::size_t maximumRows = 40;

    struct Row {
        std::string pluginID;
        QString name;
        QString manufacturer; // the maker's display name
        bool contained = false;
        // "checkmark.circle.fill" in the brand orange when contained, "plus.circle" in the accent otherwise.
        std::string symbol() const { return contained ? "checkmark.circle.fill" : "plus.circle"; }
        bool operator==(const Row&) const = default;
    };

    FolderAddPopover(Store& store, std::string folderID, bool includeSystemComponents);

    const std::string& folderID() const { return folderID_; }
    const QString& query() const { return query_; }
    void setQuery(const QString& query) { query_ = query; }

    // "Plugins in «name» legen", with "Ordner" for a folder that no longer exists.
    QString heading() const;
    static QString placeholder();
    static QString clearLabel();
    // The hint under the field: what to type while the query holds no letters or digits,
    // "Keine Treffer" when nothing matched, else empty.
    QString note() const;
    // Drawn from the store's library each time.
    std::vector<Row> rows() const;

    // Puts the plug-in in the folder, or takes it out when it is in; the store saves.
    void toggle(const std::string& pluginID);

    // The listing rule alone, over one library.
    static std::vector<Row> rows(const Library& library, const ManufacturerCatalog& catalog,
                                 const std::string& folderID, const QString& query,
                                 bool includeSystemComponents);

private:
    Store& store_;
    std::string folderID_;
    bool includeSystemComponents_;
    QString query_;
};

} // namespace qel
