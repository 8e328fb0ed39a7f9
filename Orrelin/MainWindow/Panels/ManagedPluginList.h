#pragma once
// The plain list of one managed kind (deactivated or hidden plug-ins): its own search over name and
// maker, its own row selection, and opening a row (double click or Return) hands the plug-in to the
// caller. Both the search and the selection start empty with every new list.

#include "Orrelin/MainWindow/Panels/ManagedLibrary.h"

#include <QWidget>
#include <functional>
#include <optional>

class QLineEdit;
class QListView;
class QStandardItemModel;

namespace qel {

class ManagedPluginList {
public:
    ManagedPluginList(ManagedPluginKind kind, std::vector<Plugin> items,
                      std::function<void(const Plugin&)> open);

    ManagedPluginKind kind() const { return kind_; }
    const QString& query() const { return query_; }
    void setQuery(const QString& query) { query_ = query; }
    const std::optional<std::string>& selection() const { return selection_; }
    void select(std::optional<std::string> id) { selection_ = std::move(id); }

    // The items whose folded name or maker holds the folded query, in the given order.
    std::vector<const Plugin*> rows() const;
    void open(const std::string& pluginID) const;
    // "Keine deaktivierten Plugins" / "Keine ausgeblendeten Plugins" for an empty list.
    QString emptyText() const;
    static QString placeholder();

private:
    ManagedPluginKind kind_;
    std::vector<Plugin> items_;
    std::function<void(const Plugin&)> open_;
    QString query_;
    std::optional<std::string> selection_;
};

class ManagedPluginListView : public QWidget {
    Q_OBJECT
public:
    static constexpr int rowHeight = 44;

    ManagedPluginListView(ManagedPluginKind kind, std::vector<Plugin> items,
                          std::function<void(const Plugin&)> open, QWidget* parent = nullptr);

    ManagedPluginList& model() { return model_; }
    QLineEdit* queryField() const { return query_; }
    QListView* list() const { return list_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();

    ManagedPluginList model_;
    QLineEdit* query_;
    QListView* list_;
    QStandardItemModel* rows_;
};

} // namespace qel
