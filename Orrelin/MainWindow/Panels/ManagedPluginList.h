#pragma once
// The panel of one managed kind (deactivated or hidden plug-ins): title and explanation, its own
// search over name and maker, the rows with picture, reason and formats, and per row the way back
// ("Aktivieren" for a deactivated format file, "Einblenden" for a hidden plug-in or maker). Opening
// a row (double click on picture or text, Return, "Details öffnen") hands the plug-in to the
// caller. The search and the selection start empty with every new list.

#include "Orrelin/MainWindow/Panels/ManagedLibrary.h"
#include "PluginCore/Support/URL.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QMenu;
class QScrollArea;
class QVBoxLayout;

namespace qel {

class StoreArtworkSource;
class StudioEmptyState;

class ManagedPluginList {
public:
    ManagedPluginList(Store& store, ManagedPluginKind kind, std::vector<Plugin> items,
                      std::function<void(const Plugin&)> open);

    ManagedPluginKind kind() const { return kind_; }
    const std::vector<Plugin>& items() const { return items_; }
    const QString& query() const { return query_; }
    void setQuery(const QString& query) { query_ = query; }
    const std::optional<std::string>& selection() const { return selection_; }
    void select(std::optional<std::string> id) { selection_ = std::move(id); }

    // The items whose name or maker holds the trimmed query (case aside); the hidden list puts the
    // plug-ins hidden by the user or their maker before the automatically hidden ones; then by
    // name in the Finder's order, stable.
    std::vector<const Plugin*> rows() const;
    void open(const std::string& pluginID) const;
    // The maker and, for the hidden list, why the plug-in is hidden.
    QString description(const Plugin& plugin) const;
    // "Einblenden", or "Hersteller einblenden" when the plug-in is hidden only through its maker.
    QString revealTitle(const Plugin& plugin) const;
    void reveal(const Plugin& plugin) const;
    // The maker's page for "Beim Hersteller ansehen"; none leaves the entry out.
    std::optional<URL> makerPage(const Plugin& plugin) const;

    QString title() const;
    QString explanation() const;
    // "Keine deaktivierten Plugins" / "Keine ausgeblendeten Plugins" for an empty list.
    QString emptyText() const;
    std::string emptySymbol() const;
    QString emptyDescription() const;
    // The search without result, naming the search text.
    QString noResultsText() const;
    static QString placeholder();

private:
    Store& store_;
    ManagedPluginKind kind_;
    std::vector<Plugin> items_;
    std::function<void(const Plugin&)> open_;
    QString query_;
    std::optional<std::string> selection_;
};

class ManagedPluginListView : public QWidget {
    Q_OBJECT
public:
    ManagedPluginListView(Store& store, ManagedPluginKind kind, std::vector<Plugin> items,
                          std::function<void(const Plugin&)> open, QWidget* parent = nullptr);
    ~ManagedPluginListView() override;

    ManagedPluginList& model() { return model_; }
    QLineEdit* queryField() const { return query_; }
    // The row of a listed plug-in, none while it is filtered out.
    QWidget* row(const std::string& pluginID) const;
    QWidget* emptyState() const;
    // The row's context menu, filled as a right click fills it.
    void fillMenu(QMenu& menu, const Plugin& plugin);
    // Opens the web page; tests answer without a browser.
    std::function<void(const URL&)> openURL;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refresh();
    void restyle();
    QWidget* makeRow(const Plugin& plugin);

    Store& store_;
    ManagedPluginList model_;
    QLabel* title_;
    QLabel* explanation_;
    StudioEmptyState* empty_;
    QWidget* searchRow_;
    QLineEdit* query_;
    QScrollArea* scroll_;
    QWidget* rows_;
    QVBoxLayout* rowsLayout_;
    QLabel* noResults_;
    std::unique_ptr<StoreArtworkSource> artwork_;
};

} // namespace qel
