#pragma once
// The borderless single-line input of every plug-in and maker filter: it writes each keystroke to
// the caller's text, empties itself on Escape while it holds text, and takes the keyboard focus once
// per focus request. The frame around it (magnifier, clear button, chrome) is the caller's.

#include "Orrelin/StyleKit/Binding.h"
#include "PluginCore/Support/Uuid.h"

#include <QFont>
#include <QString>
#include <functional>
#include <optional>

namespace qel {

struct PluginSearchInput {
    Binding<QString> text;
    QString placeholder; // localised when shown
    QString identifier;  // the field's accessibility identifier (its object name)
    std::optional<Uuid> focusRequest;
    QString accessibilityLabel;
    qreal fontSize = 13;
    QFont::Weight fontWeight = QFont::Normal;
    std::function<void()> focusHandled = [] {};

    // The library browser's search box of one place ("gallery", "detail", "narrow"): 14 points medium,
    // the request only while the window asks for this place.
    static PluginSearchInput browser(const QString& place, const QString& placeholder, Binding<QString> text,
                                     std::optional<Uuid> focusRequest, std::function<void()> focusHandled);
    // The sidebar's maker filter: 13 points regular, never asked for the focus.
    static PluginSearchInput makerFilter(Binding<QString> text);
};

// What the field's delegate keeps between updates: the latest description and the request it served.
class PluginSearchInputCoordinator {
public:
    explicit PluginSearchInputCoordinator(PluginSearchInput parent) : parent_(std::move(parent)) {}

    const PluginSearchInput& parent() const { return parent_; }
    void setParent(PluginSearchInput parent) { parent_ = std::move(parent); }
    const std::optional<Uuid>& handled() const { return handled_; }

    // After an update: the request to serve one turn later, none when there is none or it was served.
    std::optional<Uuid> requestToQueue() const;
    // When the queued step runs: only a request still current and not yet served, in a shown field.
    bool shouldServe(const Uuid& queued, bool fieldInWindow) const;
    // The field took the focus: remembers the request and tells the caller.
    void served(const Uuid& request);

    // Every edit reaches the caller's text at once.
    void textChanged(const QString& text) { parent_.text.set(text); }

    enum class Command { cancelOperation, other };
    // Escape with text empties the caller's text and is handled (true); then `clearField` empties the
    // field. Escape without text and every other command are left to the field.
    bool perform(Command command, const std::function<void()>& clearField);

private:
    PluginSearchInput parent_;
    std::optional<Uuid> handled_;
};

} // namespace qel
