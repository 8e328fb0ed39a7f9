#pragma once
// Starting a drag of the library window: one plain-text item (the drag payload) with its preview
// under the pointer; and the outline that marks a drop target while a drag hovers over it.

#include <QPixmap>
#include <QString>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

class QEvent;
class QMimeData;

namespace qel {

// What a drag source handed over last; views keep it for tests, as an offscreen screen has no drags.
struct StartedDrag {
    QString text;
    QPixmap preview;
};

// Runs a copy drag until it ends.
StartedDrag startTextDrag(QWidget* source, const QString& text, const QPixmap& preview);

// Dragged texts as the drop targets read them.
std::vector<std::string> dropTexts(const QMimeData* data);

// The drag events of one drop target: a hovering drag is offered a copy while `hover` takes it
// (and marks the target), `leave` unmarks, a drop is accepted when `take` took it, and `dropped`
// follows an accepted drop. False for every other event.
struct DropEvents {
    std::function<bool(const QPoint& position, const std::vector<std::string>& texts)> hover;
    std::function<void()> leave;
    std::function<bool(const QPoint& position, const std::vector<std::string>& texts)> take;
    std::function<void()> dropped;
};
bool handleDropEvent(QEvent* event, const DropEvents& events);

// A rounded outline in brand orange laid over a target; it never takes the pointer.
class DropHighlight final : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal lineWidth = 2;

    explicit DropHighlight(QWidget* parent);
    // Shows the outline over the rectangle (in the parent's coordinates); an empty one hides it.
    void showOver(const QRect& rect, qreal cornerRadius);
    qreal cornerRadius() const { return radius_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal radius_ = 6;
};

} // namespace qel
