#pragma once
// A place in the library window that a later view fills; empty, it shows the background beneath,
// or the line saying what will be there.

#include <QPointer>
#include <QWidget>

namespace qel {

class MainWindowSlot : public QWidget {
    Q_OBJECT
public:
    explicit MainWindowSlot(const QString& name, QWidget* parent = nullptr);

    // Takes the view over; the previous one is deleted.
    void setContent(QWidget* content);
    QWidget* content() const { return content_; }
    // Hands the view back without deleting it, for a view that moves to another slot.
    QWidget* takeContent();
    // The line the empty slot shows while its view is not built yet; none leaves it blank.
    void setPendingText(const QString& text);
    QWidget* pendingNote() const { return pending_; }

private:
    void showPending();

    QPointer<QWidget> content_;
    QWidget* pending_ = nullptr;
};

} // namespace qel
