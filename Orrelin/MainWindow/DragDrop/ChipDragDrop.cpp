/*
 * Makes a widget's category chips draggable and lets them take drops, by filtering the widget's
 * events. A left press remembers the chip under it, and a move far enough turns that into a drag;
 * other events go to the drop handling, which marks the chip under the pointer as target. Each
 * targeted chip has an eased transition that repaints the widget on its frames, and scale() turns
 * its value into the chip's size.
 */
#include "Orrelin/MainWindow/DragDrop/ChipDragDrop.h"

#include "Orrelin/MainWindow/DragDrop/DragPreview.h"
#include "Orrelin/MainWindow/DragDrop/LibraryDropTargets.h"
#include "Orrelin/StyleKit/StudioAppearance.h"
#include "Orrelin/Support/EasedTransition.h"
#include "PluginCore/Model/PluginDragPayload.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMouseEvent>

namespace qel {

// The widget is also the parent, so this object goes with it and the reference stays valid.
ChipDragDrop::ChipDragDrop(QWidget& widget, Store& store, Scheduler& scheduler,
                           std::function<std::optional<std::string>(const QPoint&)> chipAt,
                           std::function<void()> dropped)
    : QObject(&widget), widget_(widget), store_(store), scheduler_(scheduler), chipAt_(std::move(chipAt)),
      dropped_(std::move(dropped)) {
    widget_.setAcceptDrops(true);
    widget_.installEventFilter(this);
}

ChipDragDrop::~ChipDragDrop() = default;

// Created on first use and then kept, so a chip targeted again continues with the same transition.
// Reduced motion is passed on at every call and so reaches existing transitions too.
EasedTransition& ChipDragDrop::transition(const std::string& category) {
    auto& slot = scales_[category];
    if (!slot) {
        slot = std::make_unique<EasedTransition>(scheduler_, scaleTime);
        slot->setOnFrame([this] { widget_.update(); });
    }
    slot->setReduceMotion(reduceMotion_);
    return *slot;
}

// Looks up without creating: a chip never targeted counts as 0 and has scale 1. At value 0.5, a
// targeted scale of 1.1 would give 1.05.
double ChipDragDrop::scale(const std::string& category) const {
    auto found = scales_.find(category);
    const double value = found == scales_.end() ? 0 : found->second->value();
    return 1 + (targetedScale - 1) * value;
}

void ChipDragDrop::target(const std::optional<std::string>& category) {
    // Drag moves repeat over the same chip; without this test each would start the animation
    // again.
    if (category == targeted_)
        return;
    if (targeted_)
        transition(*targeted_).animate(0);
    targeted_ = category;
    if (targeted_)
        transition(*targeted_).animate(1);
}

bool ChipDragDrop::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &widget_)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            pressedAt_ = mouse->position().toPoint();
            // Stays empty when the press hits no chip, and then no move can start a drag. The
            // event passes on, so clicks still work.
            pressedChip_ = chipAt_(*pressedAt_);
        }
        return false;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (!pressedAt_ || !pressedChip_ || !(mouse->buttons() & Qt::LeftButton))
            return false;
        // With a start distance of 10, a move by 6 and 3 is still a click, while 6 and 4 starts
        // the drag.
        if ((mouse->position().toPoint() - *pressedAt_).manhattanLength() < QApplication::startDragDistance())
            return false;
        // Copied before the reset destroys the original. The press is cleared before the drag
        // starts, so later moves cannot start a second one from it.
        const std::string category = *pressedChip_;
        pressedAt_.reset();
        pressedChip_.reset();
        lastDrag_ = startTextDrag(
            &widget_, QString::fromStdString(PluginDragPayload::ofCategory(category).text()),
            dragPreview::category(category, StudioAppearance::scheme(&widget_), widget_.devicePixelRatioF()));
        // The drag took the release: a button must not stay pressed.
        if (auto* button = qobject_cast<QAbstractButton*>(&widget_))
            button->setDown(false);
        return true;
    }
    case QEvent::MouseButtonRelease:
        pressedAt_.reset();
        pressedChip_.reset();
        return false;
    default:
        return handleDropEvent(event, {[this](const QPoint& position, const std::vector<std::string>& texts) {
                                           const auto chip = chipAt_(position);
                                           // Only a chip that accepts the texts becomes the
                                           // target; over a gap or an unsuitable chip the
                                           // highlight is withdrawn.
                                           const bool offered =
                                               chip && CategoryDropTarget{*chip}.accepts(texts);
                                           target(offered ? chip : std::nullopt);
                                           return offered;
                                       },
                                       [this] { target(std::nullopt); },
                                       [this](const QPoint& position, const std::vector<std::string>& texts) {
                                           // The chip is looked up again at the drop position
                                           // instead of relying on the highlighted one; with no
                                           // chip there, the drop is refused.
                                           const auto chip = chipAt_(position);
                                           return chip && CategoryDropTarget{*chip}.drop(store_, texts);
                                       },
                                       dropped_});
    }
}

} // namespace qel
