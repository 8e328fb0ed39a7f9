/*
 * A line edit driven by a PluginSearchInput: update() takes in a new description, typed text goes
 * back through the coordinator, and focus requests are served in a scheduled step. The coordinator
 * is held by shared_ptr so that this step can refer to it weakly. Colours are resolved again when
 * the field is shown, reparented or given a foreign palette.
 */
#include "Orrelin/MainWindow/Search/PluginSearchInputField.h"

#include "Orrelin/StyleKit/Localized.h"
#include "Orrelin/StyleKit/Studio.h"
#include "Orrelin/StyleKit/StudioAppearance.h"
#include "Orrelin/Support/Scheduler.h"

#include <QKeyEvent>
#include <QPointer>

namespace qel {

PluginSearchInputField::PluginSearchInputField(PluginSearchInput input, Scheduler& scheduler, QWidget* parent)
    : QLineEdit(parent), scheduler_(scheduler),
      coordinator_(std::make_shared<PluginSearchInputCoordinator>(input)) {
    setFrame(false);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    setFont(Studio::font(input.fontSize, input.fontWeight));
    setObjectName(input.identifier);
    setAccessibleName(input.accessibilityLabel);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // textEdited reports the user's edits but not setText(), so text shown by update() is not
    // written back to the caller.
    connect(this, &QLineEdit::textEdited, this,
            [this](const QString& text) { coordinator_->textChanged(text); });
    restyle();
    // Moved from only at the end, because the lines above still read the font and names; the
    // coordinator was given its own copy.
    update(std::move(input));
}

void PluginSearchInputField::update(PluginSearchInput input) {
    coordinator_->setParent(std::move(input));
    const auto& parent = coordinator_->parent();
    setPlaceholderText(localized(parent.placeholder));
    const QString text = parent.text.get();
    // setText() moves the cursor to the end and drops the undo history, so text that already
    // matches, as after a keystroke has come back from the caller, is left alone.
    if (this->text() != text)
        setText(text);
    if (const auto request = coordinator_->requestToQueue())
        queueFocus(*request);
}

// Both references are weak, so a field destroyed before the step runs makes it do nothing. Two
// updates may queue the same request twice; the first step to serve it makes shouldServe() turn
// down the second.
void PluginSearchInputField::queueFocus(const Uuid& request) {
    QPointer<PluginSearchInputField> field(this);
    std::weak_ptr<PluginSearchInputCoordinator> weakCoordinator = coordinator_;
    scheduler_.schedule(Scheduler::Duration::zero(), [field, weakCoordinator, request](bool fired) {
        auto coordinator = weakCoordinator.lock();
        if (!fired || !field || !coordinator)
            return;
        // A field that is not shown in a window waits for a later update to queue the request again.
        if (!coordinator->shouldServe(request, field->isVisible()))
            return;
        // The window is activated first, since a widget receives keys only in the active window.
        // Selecting the whole text lets the next keystroke replace it.
        QWidget* window = field->window();
        window->raise();
        window->activateWindow();
        field->setFocus(Qt::OtherFocusReason);
        field->selectAll();
        coordinator->served(request);
    });
}

void PluginSearchInputField::keyPressEvent(QKeyEvent* event) {
    // Only a plain Escape counts as cancel; with a modifier it is passed on like other keys.
    const auto command = event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier
                             ? PluginSearchInputCoordinator::Command::cancelOperation
                             : PluginSearchInputCoordinator::Command::other;
    if (coordinator_->perform(command, [this] { clear(); })) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

// Starts from the current palette, so roles not set here keep their colours.
void PluginSearchInputField::restyle() {
    auto palette = this->palette();
    const auto scheme = StudioAppearance::scheme(this);
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, Studio::primaryText.resolve(scheme));
    QColor placeholder = Studio::muted.resolve(scheme);
    palette.setColor(QPalette::PlaceholderText, placeholder);
    setPalette(palette);
}

void PluginSearchInputField::changeEvent(QEvent* event) {
    QLineEdit::changeEvent(event);
    // The scheme reaches the field through its parents' palette; setting our own roles again only
    // when they differ keeps the palette change from repeating itself.
    if (event->type() == QEvent::ParentChange ||
        (event->type() == QEvent::PaletteChange &&
         palette().color(QPalette::Text) != Studio::primaryText.resolve(StudioAppearance::scheme(this))))
        restyle();
}

void PluginSearchInputField::showEvent(QShowEvent* event) {
    restyle();
    QLineEdit::showEvent(event);
}

} // namespace qel
