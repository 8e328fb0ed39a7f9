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

void PluginListArtworkWidget::counted(const QMouseEvent& event) {
    const QPoint position = event.position().toPoint();
    const int count = clicks_.count(static_cast<double>(event.timestamp()) / 1000.0,
                                    {static_cast<double>(position.x()), static_cast<double>(position.y())});
    model_.click(count, event.modifiers());
}

void PluginListArtworkWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        counted(*event);
}

void PluginListArtworkWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    // Qt reports the second press of a run as a double click; it counts like any press.
    if (event->button() == Qt::LeftButton)
        counted(*event);
}

} // namespace qel
