#include "Orrelin/StyleKit/PluginListArtwork.h"

#include "Orrelin/StyleKit/Localized.h"

#include <QApplication>
#include <QMouseEvent>
#include <QStyleHints>
#include <QVBoxLayout>
#include <utility>

namespace qel {

PluginListArtwork::PluginListArtwork(Plugin plugin, bool compact, Action details, Action insert,
                                     std::optional<std::string> clickID)
    : plugin_(std::move(plugin)), compact_(compact), details_(std::move(details)), insert_(std::move(insert)),
      clickID_(std::move(clickID)) {}

PluginArtwork PluginListArtwork::artwork() const {
    return PluginArtwork(plugin_, height(), true, false, false);
}

const std::string& PluginListArtwork::clickID() const {
    return clickID_ ? *clickID_ : plugin_.id;
}

QString PluginListArtwork::help() {
    return localized(QStringLiteral("Doppelklick für Details \u00B7 Dreifachklick zum Einfügen"));
}

void PluginListArtwork::click(int count, Qt::KeyboardModifiers modifiers) const {
    if (modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return;
    if (count == 2 && details_)
        details_();
    else if (count == 3 && insert_)
        insert_();
}

PluginListArtworkWidget::PluginListArtworkWidget(PluginArtworkStore& store, PluginListArtwork model,
                                                 QWidget* parent)
    : QWidget(parent), model_(std::move(model)), view_(new PluginArtworkView(store, model_.artwork(), this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    view_->setCornerRadius(PluginListArtwork::cornerRadius);
    // The picture never takes the clicks itself: the whole rectangle is the click region.
    view_->setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(qRound(model_.width()), qRound(model_.height()));
    setToolTip(PluginListArtwork::help());
}

// A run is measured in the events' own times, not in the time they take to reach us.
void PluginListArtworkWidget::counted(const QPoint& position, quint64 timestamp, Qt::KeyboardModifiers modifiers) {
    const int interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
    const int distance = QGuiApplication::styleHints()->mouseDoubleClickDistance();
    const bool inRun = lastClick_ && timestamp >= *lastClick_ &&
                       timestamp - *lastClick_ <= static_cast<quint64>(interval) &&
                       (position - lastPosition_).manhattanLength() <= distance;
    count_ = inRun ? count_ + 1 : 1;
    lastClick_ = timestamp;
    lastPosition_ = position;
    model_.click(count_, modifiers);
}

void PluginListArtworkWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        counted(event->position().toPoint(), event->timestamp(), event->modifiers());
}

void PluginListArtworkWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    // Qt reports the second press of a run as a double click; it counts like any press.
    if (event->button() == Qt::LeftButton)
        counted(event->position().toPoint(), event->timestamp(), event->modifiers());
}

} // namespace qel
