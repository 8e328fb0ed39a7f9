/*
 * Builds the descriptions of the search fields and decides when a focus request is due. A request
 * passes requestToQueue(), then shouldServe() in the queued step, then served(), which remembers
 * it so that a later update with the same id queues nothing.
 */
#include "Orrelin/MainWindow/Search/PluginSearchInput.h"

namespace qel {

PluginSearchInput PluginSearchInput::browser(const QString& place, const QString& placeholder,
                                             Binding<QString> text, std::optional<Uuid> focusRequest,
                                             std::function<void()> focusHandled) {
    PluginSearchInput input;
    input.text = std::move(text);
    input.placeholder = placeholder;
    input.identifier = QStringLiteral("plugin-search-") + place;
    input.focusRequest = focusRequest;
    input.accessibilityLabel = QStringLiteral("Plugins suchen");
    input.fontSize = 14;
    input.fontWeight = QFont::Medium;
    // An empty function leaves the default no-op in place.
    if (focusHandled)
        input.focusHandled = std::move(focusHandled);
    return input;
}

PluginSearchInput PluginSearchInput::makerFilter(Binding<QString> text) {
    PluginSearchInput input;
    input.text = std::move(text);
    input.placeholder = QStringLiteral("Hersteller filtern …");
    input.identifier = QStringLiteral("manufacturer-sidebar-filter");
    input.accessibilityLabel = QStringLiteral("Hersteller filtern");
    input.fontSize = 13;
    input.fontWeight = QFont::Normal;
    return input;
}

std::optional<Uuid> PluginSearchInputCoordinator::requestToQueue() const {
    if (!parent_.focusRequest || parent_.focusRequest == handled_)
        return std::nullopt;
    return parent_.focusRequest;
}

// Checked again because the description can change while the step waits: if request A is queued
// and B replaces it, A is turned down here.
bool PluginSearchInputCoordinator::shouldServe(const Uuid& queued, bool fieldInWindow) const {
    return fieldInWindow && parent_.focusRequest == queued && handled_ != queued;
}

// Recorded before the callback runs, so an update triggered by the callback already finds the
// request served.
void PluginSearchInputCoordinator::served(const Uuid& request) {
    handled_ = request;
    if (parent_.focusHandled)
        parent_.focusHandled();
}

// A false result tells the field to handle the key itself. The emptiness test reads the caller's
// text, not the field's.
bool PluginSearchInputCoordinator::perform(Command command, const std::function<void()>& clearField) {
    if (command != Command::cancelOperation || parent_.text.get().isEmpty())
        return false;
    parent_.text.set(QString());
    if (clearField)
        clearField();
    return true;
}

} // namespace qel
