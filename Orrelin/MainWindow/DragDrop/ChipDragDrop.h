#pragma once
// Makes the category chips of one widget drag sources of their category and drop targets for
// plug-ins: a chip a drag hovers over grows to 1.12 of its size (eased out over 0.12 s), and
// plug-ins dropped on it receive its category.

#include "Orrelin/MainWindow/DragDrop/LibraryDrag.h"

#include <QObject>
#include <QPoint>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace qel {

class EasedTransition;
class Scheduler;
class Store;

class ChipDragDrop final : public QObject {
    Q_OBJECT
public:
    static constexpr double targetedScale = 1.12;
    static constexpr auto scaleTime = std::chrono::milliseconds(120);

    // `chipAt` names the category of the chip under a point of the widget, if any.
    ChipDragDrop(QWidget& widget, Store& store, Scheduler& scheduler,
                 std::function<std::optional<std::string>(const QPoint&)> chipAt,
                 std::function<void()> dropped);
    ~ChipDragDrop() override;

    // 1 for a chip no drag is over, up to 1.12 for the targeted one.
    double scale(const std::string& category) const;
    const std::optional<std::string>& targeted() const { return targeted_; }
    const std::optional<StartedDrag>& lastDrag() const { return lastDrag_; }
    void setReduceMotion(bool on) { reduceMotion_ = on; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void target(const std::optional<std::string>& category);
    EasedTransition& transition(const std::string& category);

    QWidget& widget_;
    Store& store_;
    Scheduler& scheduler_;
    std::function<std::optional<std::string>(const QPoint&)> chipAt_;
    std::function<void()> dropped_;
    bool reduceMotion_ = false;
    std::optional<QPoint> pressedAt_;
    std::optional<std::string> pressedChip_;
    std::optional<std::string> targeted_;
    std::map<std::string, std::unique_ptr<EasedTransition>> scales_;
    std::optional<StartedDrag> lastDrag_;
};

} // namespace qel
