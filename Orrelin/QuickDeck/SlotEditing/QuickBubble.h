#pragma once
// A popover inside the panel: the content in a rounded card beside its anchor, drawn in the
// window's appearance. A press anywhere outside it, or the anchor going away, dismisses it; the
// owner then says whether it stays. It never takes the panel's activation or keyboard.

#include <QPointer>
#include <QWidget>
#include <functional>

namespace qel {

class QuickBubble final : public QWidget {
    Q_OBJECT
public:
    // `dismissed` runs on a press outside; the owner deletes the bubble when its state says so.
    QuickBubble(QWidget* anchor, QWidget* content, std::function<void()> dismissed);
    ~QuickBubble() override;

    QWidget* anchor() const { return anchor_; }
    QWidget* content() const { return content_; }
    // Lays the bubble out below its anchor (above when the window has no room below).
    void place();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<QWidget> anchor_;
    QWidget* content_;
    std::function<void()> dismissed_;
};

} // namespace qel
