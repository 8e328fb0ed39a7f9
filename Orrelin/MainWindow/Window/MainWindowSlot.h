#pragma once
// A place in the library window that a later view fills; empty, it shows the background beneath,
// or the line saying what will be there.

#include <QPointer>
#include <QWidget>
#include <functional>

namespace qel {

class MainWindowSlot : public QWidget {
    Q_OBJECT
public:
    explicit MainWindowSlot(const QString& name, QWidget* parent = nullptr);

    // Takes the view over; the previous one is deleted.
    void setContent(QWidget* content);
    // The view is built the first time the slot shows or its view is asked for, so a page nobody
    // has opened costs nothing at the start.
    void setContentBuilder(std::function<QWidget*()> build);
    // The view, built now if it was waiting for its first showing.
    QWidget* content() const;
    // The view if it is built; never builds.
    QWidget* builtContent() const { return content_; }
    // Hands the view back without deleting it, for a view that moves to another slot.
    QWidget* takeContent();
    // The line the empty slot shows while its view is not built yet; none leaves it blank.
    void setPendingText(const QString& text);
    QWidget* pendingNote() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void build();
    void showPending();

    QPointer<QWidget> content_;
    std::function<QWidget*()> builder_;
    QString pendingText_;
    QWidget* pending_ = nullptr;
};

} // namespace qel
