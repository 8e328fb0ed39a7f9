/*
 * Holds the state of the group sheet and carries out its commands. appear() fills the name and
 * ticks, edits change them, and the list, count, warning and button states are computed from them
 * and the store on request. Search text passes through two stages: query_ is what was typed,
 * search_ is what results() filters by, and a cancellable wait lies between them. saveGroup() and
 * createFolder() write to the store and dismiss the sheet only when the write is accepted.
 */
#include "Orrelin/PluginGroupEditor/PluginGroupEditor.h"

#include "Orrelin/Store/Store.h"
#include "Orrelin/StyleKit/Localized.h"
#include "Orrelin/Support/Scheduler.h"
#include "PluginCore/Classification/PluginGroupNames.h"
#include "PluginCore/Model/PluginFormat.h"
#include "PluginCore/Model/PluginGroup.h"
#include "PluginCore/Support/Text.h"

#include <QStringList>
#include <algorithm>
#include <chrono>

namespace qel {

namespace {

constexpr auto searchDelay = std::chrono::milliseconds(160);

QString fromUtf8(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

PluginGroupEditor::PluginGroupEditor(Store& store, Scheduler& scheduler, Plugin plugin, Action dismiss)
    : store_(store), scheduler_(scheduler), plugin_(std::move(plugin)), dismiss_(std::move(dismiss)) {}

PluginGroupEditor::~PluginGroupEditor() {
    disappear();
}

// The sources are tried from most to least specific, and the first match wins. Name and ticks are
// replaced each time, so calling this again discards unsaved edits, while the query is kept. Only
// a user group supplies groupID_, which saveGroup() hands to the store; a family or a lone plug-in
// gives just a name and ticks.
void PluginGroupEditor::appear() {
    const Library& library = store_.document().library();
    bool filled = false;
    if (library.pluginGroups) {
        for (const auto& group : *library.pluginGroups) {
            if (std::find(group.pluginIDs.begin(), group.pluginIDs.end(), plugin_.id) ==
                group.pluginIDs.end())
                continue;
            groupID_ = group.id;
            name_ = group.name;
            selected_ = std::set<std::string>(group.pluginIDs.begin(), group.pluginIDs.end());
            filled = true;
            break;
        }
    }
    if (!filled) {
        const auto& split = store_.queries().families(library.plugins);
        for (const auto& family : split.families) {
            if (std::find(family.allMemberIDs.begin(), family.allMemberIDs.end(), plugin_.id) ==
                family.allMemberIDs.end())
                continue;
            name_ = family.name;
            selected_ = std::set<std::string>(family.allMemberIDs.begin(), family.allMemberIDs.end());
            filled = true;
            break;
        }
    }
    if (!filled) {
        name_ = plugin_.name;
        selected_ = {plugin_.id};
    }
    setQuery(query_);
}

// Also called by setQuery() to drop the previous wait, and by the destructor. Calling it with no
// wait pending does nothing.
void PluginGroupEditor::disappear() {
    if (debounceTask_)
        debounceTask_->cancel();
    debounceTask_.reset();
}

void PluginGroupEditor::setTicked(const std::string& pluginID, bool ticked) {
    if (ticked)
        selected_.insert(pluginID);
    else
        selected_.erase(pluginID);
}

// Each change cancels the wait before it. If "ce" is followed by "cel" 100 ms later, "ce" is never
// applied and "cel" is applied 160 ms after it was typed. An empty text skips the wait, so
// clearing the field restores the full list at once.
void PluginGroupEditor::setQuery(std::string query) {
    query_ = std::move(query);
    disappear();
    if (query_.empty()) {
        applySearch(query_);
        return;
    }
    TaskHandle task;
    // Stored before the coroutine starts, because debounce() resets this member when it finishes;
    // in the other order a finished handle could be left behind.
    debounceTask_ = task;
    debounce(task, query_);
}

// Both parameters are taken by value because the coroutine outlives the call that started it.
QCoro::Task<> PluginGroupEditor::debounce(TaskHandle task, std::string query) {
    // Fetched before the wait: afterwards the editor may no longer exist, so the check below reads
    // locals alone and members are touched only once it has passed.
    const std::stop_token alive = lifetime_.token();
    const bool elapsed = co_await scheduler_.sleep(searchDelay, task.token());
    if (!elapsed || task.isCancelled() || alive.stop_requested())
        co_return;
    debounceTask_.reset();
    applySearch(std::move(query));
}

void PluginGroupEditor::applySearch(std::string text) {
    search_ = std::move(text);
    if (onSearchChange_)
        onSearchChange_();
}

// The search decides first, for ticked plug-ins too: one that does not match the text is left out
// but stays ticked. Walking the library instead of the id set gives the library's order.
std::vector<Plugin> PluginGroupEditor::results() const {
    const Library& library = store_.document().library();
    const auto ids = store_.queries().matchingPluginIDs(search_);
    std::vector<Plugin> listed;
    for (const auto& plugin : library.plugins) {
        if (!ids.contains(plugin.id))
            continue;
        // A ticked plug-in stays offered so that it can be unticked, whatever its state.
        if (selected_.contains(plugin.id) ||
            (!plugin.isSystemComponent() && library.visibility(plugin) == LibraryVisibility::active))
            listed.push_back(plugin);
    }
    return listed;
}

// Ids without a plug-in in the library drop out here, though they remain in selected_ and still
// count in countLine() and canSaveGroup().
std::vector<Plugin> PluginGroupEditor::tickedPresent() const {
    std::vector<Plugin> present;
    for (const auto& plugin : store_.document().library().plugins)
        if (selected_.contains(plugin.id))
            present.push_back(plugin);
    return present;
}

QString PluginGroupEditor::countLine() const {
    const auto count = static_cast<long long>(selected_.size());
    const QString noun =
        count == 1 ? localized(QStringLiteral("Plugin")) : localized(QStringLiteral("Plugins"));
    return QString::asprintf("%lld", count) + QLatin1Char(' ') + noun +
           localized(QStringLiteral(" ausgewählt"));
}

bool PluginGroupEditor::showsWarning() const {
    return !PluginGroupNames::namesBelongTogether(tickedPresent());
}

// Blank names are refused after trimming, but the length is taken from the untrimmed name, so
// outer spaces use up the limit. Length is counted in graphemes, so a letter with a combining
// accent is one: 120 pass, 121 do not.
bool PluginGroupEditor::canSaveGroup() const {
    return !text::trimmed(name_).empty() && text::graphemeCount(name_) <= maximumGroupName &&
           selected_.size() >= 2;
}

bool PluginGroupEditor::canCreateFolder() const {
    return !text::trimmed(name_).empty();
}

// The store is not asked unless canSaveGroup() holds. dismiss_ comes last and no member is read
// after it, since it hands control to the sheet's owner.
bool PluginGroupEditor::saveGroup() {
    if (!canSaveGroup() || !store_.organisation().saveGroup(groupID_, name_, selected_))
        return false;
    if (dismiss_)
        dismiss_();
    return true;
}

// Unlike a group, a folder needs no minimum number of ticks. It receives only ids the library
// still holds, in library order.
bool PluginGroupEditor::createFolder() {
    if (!canCreateFolder())
        return false;
    std::vector<std::string> ids;
    for (const auto& plugin : tickedPresent())
        ids.push_back(plugin.id);
    if (!store_.organisation().createFolder(name_, ids))
        return false;
    store_.notices().showDropNotice("Ordner «" + text::trimmed(name_) + "» angelegt");
    if (dismiss_)
        dismiss_();
    return true;
}

void PluginGroupEditor::cancel() {
    if (dismiss_)
        dismiss_();
}

QString PluginGroupEditor::subtitle(const Plugin& plugin) {
    QStringList formats;
    for (auto format : plugin.formats())
        formats << fromUtf8(rawValue(format));
    return fromUtf8(plugin.manufacturer) + QStringLiteral(" \u00B7 ") +
           formats.join(QStringLiteral(" \u00B7 "));
}

QString PluginGroupEditor::title() {
    return localized(QStringLiteral("Plugin-Gruppe"));
}

QString PluginGroupEditor::explanation() {
    return localized(
        QStringLiteral("Varianten zusammenklappen und bei Bedarf einzeln öffnen. Bilder, Funktionen "
                       "und persönliche Daten bleiben pro Plugin erhalten."));
}

QString PluginGroupEditor::namePlaceholder() {
    return localized(QStringLiteral("Gruppenname, z. B. Celestial"));
}

QString PluginGroupEditor::searchPlaceholder() {
    return localized(QStringLiteral("Plugins für diese Gruppe suchen"));
}

QString PluginGroupEditor::warningText() {
    return localized(QStringLiteral(
        "Diese Plugins heissen ganz verschieden. Eine Gruppe fasst Varianten desselben Plugins zusammen, "
        "etwa "
        "Mono und Stereo. Für eine eigene Sammlung wie «Meine Vocal Plugins» ist ein Ordner gedacht."));
}

QString PluginGroupEditor::folderButton() {
    return localized(QStringLiteral("Stattdessen als Ordner anlegen"));
}

QString PluginGroupEditor::cancelButton() {
    return localized(QStringLiteral("Abbrechen"));
}

QString PluginGroupEditor::saveButton() {
    return localized(QStringLiteral("Gruppe speichern"));
}

} // namespace qel
