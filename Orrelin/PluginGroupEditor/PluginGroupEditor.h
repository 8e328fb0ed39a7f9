#pragma once
// What the group sheet shows and does: who is ticked, which plug-ins are offered, the count line,
// the warning about unrelated names, when its buttons are enabled and what they write. The sheet
// widget only draws this; the store is the target of every write.

#include "Orrelin/Support/Lifetime.h"
#include "Orrelin/Support/TaskHandle.h"
#include "PluginCore/Model/Plugin.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <set>
#include <string>
#include <vector>

namespace qel {

class Scheduler;
class Store;

class PluginGroupEditor {
public:
    using Action = std::function<void()>;

    static constexpr std::size_t maximumGroupName = 120;

    // `dismiss` closes the sheet; the sheet calls `appear()` each time it comes on screen.
    PluginGroupEditor(Store& store, Scheduler& scheduler, Plugin plugin, Action dismiss);
    ~PluginGroupEditor();
    PluginGroupEditor(const PluginGroupEditor&) = delete;
    PluginGroupEditor& operator=(const PluginGroupEditor&) = delete;

    // Fills name, ticks and group from the plug-in's user group, else its automatic family, else
    // the plug-in alone, and applies the current search text (at once when it is empty).
    void appear();
    // Ends the search debounce.
    void disappear();

    const Plugin& plugin() const { return plugin_; }
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::set<std::string>& selected() const { return selected_; }
    bool isTicked(const std::string& pluginID) const { return selected_.contains(pluginID); }
    void setTicked(const std::string& pluginID, bool ticked);
    const std::optional<std::string>& groupID() const { return groupID_; }

    // The search field's text; the list follows it 0.16 s after the last change, an empty text at once.
    const std::string& query() const { return query_; }
    void setQuery(std::string query);
    // The text the list is built from.
    const std::string& search() const { return search_; }
    // Called after `search` changed.
    void setOnSearchChange(Action action) { onSearchChange_ = std::move(action); }

    // The plug-ins offered for ticking, in library order.
    std::vector<Plugin> results() const;
    // The ticked plug-ins that the library holds, in library order.
    std::vector<Plugin> tickedPresent() const;
    // "2 Plugins ausgewählt"; ids of plug-ins that are not listed count too.
    QString countLine() const;
    // The ticked names do not look like variants of one product.
    bool showsWarning() const;

    bool canSaveGroup() const;
    bool canCreateFolder() const;
    // Each closes the sheet only when the store took the change; a refusal keeps every choice and
    // leaves the store's problem to say why.
    bool saveGroup();
    bool createFolder();
    void cancel();

    // The line under a candidate's name: the maker, " · " and its formats joined by " · ".
    static QString subtitle(const Plugin& plugin);

    static QString title();
    static QString explanation();
    static QString namePlaceholder();
    static QString searchPlaceholder();
    static QString warningText();
    static QString folderButton();
    static QString cancelButton();
    static QString saveButton();

private:
    QCoro::Task<> debounce(TaskHandle task, std::string query);
    void applySearch(std::string text);

    Store& store_;
    Scheduler& scheduler_;
    Plugin plugin_;
    Action dismiss_;
    Action onSearchChange_;

    std::string name_;
    std::set<std::string> selected_;
    std::string query_;
    std::string search_;
    std::optional<std::string> groupID_;

    std::optional<TaskHandle> debounceTask_;
    // A wait that ends after the sheet went away finds it stopped.
    Lifetime lifetime_;
};

} // namespace qel
