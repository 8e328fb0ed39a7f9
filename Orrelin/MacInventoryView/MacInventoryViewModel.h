#pragma once
// What the Mac comparison view shows and does, without a screen: the view state (the side the open
// panel imports into, the import message, the side a drag hovers over), the inventory of each side,
// the import of one file per side, switching a side to this computer, and the rows, counts and
// reports the search and the status filter leave. It follows the store's library and scans so that
// this computer's inventory stays current.

#include "Orrelin/MacInventoryView/MacInventorySession.h"
#include "PluginCore/Reports/ComparisonReport.h"

#include <QObject>
#include <QString>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace qel {

class Store;

class MacInventoryViewModel : public QObject {
    Q_OBJECT
public:
    using Side = MacInventorySide;
    using Row = MacInventory::Difference::Row;
    using Status = MacInventory::Status;
    // The open panel: one JSON file, or none when the user cancels.
    using FileChooser = std::function<std::optional<std::filesystem::path>()>;

    static constexpr double wideWidth = 610;
    static constexpr double segmentedWidth = 790;

    MacInventoryViewModel(Store& store, MacInventorySession& session, QObject* parent = nullptr);

    Store& store() const { return store_; }
    MacInventorySession& session() const { return session_; }
    void setFileChooser(FileChooser chooser) { chooser_ = std::move(chooser); }

    // View state; it starts again whenever the view is shown anew.
    Side side() const { return side_; }
    bool importing() const { return importing_; }
    const QString& error() const { return error_; }
    const std::optional<Side>& dropSide() const { return dropSide_; }
    void resetViewState();

    // The inventory a side shows: this computer's on its side, else the side's imported file.
    std::optional<MacInventory::Snapshot> snapshot(Side side) const;
    // Side A compared with side B when both have an inventory, else none.
    void refreshComparison();
    // This computer's inventory taken anew from the store, then the comparison.
    void refreshLocal();
    // While the view is not on screen the library's changes only mark this computer's inventory
    // as stale: building it for a large library costs too much to do on every edit. Becoming
    // active takes it anew.
    void setActive(bool active);
    bool active() const { return active_; }
    // One inventory file into the side, or the message why not; always true.
    bool importFiles(const std::vector<std::filesystem::path>& files, Side side);
    // "Inventar importieren …": the open panel for the side.
    void beginImport(Side side);
    // "Diesen Mac verwenden" is offered where the other side holds an imported inventory.
    bool offersLocal(Side side) const;
    void useLocal(Side side);
    void dragEntered(Side side);
    void dragLeft(Side side);

    // The sections' and filter options' order: missing on A, missing on B, then the pairs.
    static const std::vector<Status>& statusOrder();
    static QString title(Status status);
    // "Fehlt auf A · " and so on; the count follows it directly.
    static QString optionText(Status status);
    // The texts a search looks into: both sides' entries, then the status title.
    static std::vector<std::string> cells(const Row& row);

    std::vector<std::string> searchTerms() const;
    std::vector<Row> searchedRows() const;
    std::vector<Row> visibleRows() const;
    // Per status the searched rows, whatever the filter.
    std::map<Status, std::size_t> counts() const;
    // How the current selection is narrowed; none while neither filter nor search narrows it.
    std::optional<std::string> selectionFilterText() const;
    std::optional<ComparisonReport> fullReport() const;
    std::optional<ComparisonReport> selectionReport() const;

signals:
    void changed();

private:
    void setError(QString text);
    void refreshWhenActive();

    Store& store_;
    MacInventorySession& session_;
    FileChooser chooser_;
    Side side_ = Side::b;
    bool importing_ = false;
    QString error_;
    std::optional<Side> dropSide_;
    std::optional<Date> lastScan_;
    bool active_ = true;
    bool stale_ = false;
};

} // namespace qel
