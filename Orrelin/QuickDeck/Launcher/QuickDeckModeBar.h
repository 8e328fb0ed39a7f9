#pragma once
// The top bar of the Quick Deck panel in search mode: two segments that switch between the slots
// and the search (each with its hot key in the tool tip), a grip that moves the panel, and the
// close button.

#include <QWidget>
#include <string>

class QPushButton;
class QToolButton;

namespace qel {

class QuickDeck;
class QuickDeckWindowGrip;

class QuickDeckModeBar final : public QWidget {
    Q_OBJECT
public:
    static constexpr int height = 52;

    explicit QuickDeckModeBar(QuickDeck& deck, QWidget* parent = nullptr);
    ~QuickDeckModeBar() override;

    // The segment's tool tip: the title, with " · " and the hot key when that key is registered.
    static std::string help(const QuickDeck& deck, const std::string& title, int action);

    QPushButton* launcherSegment() const { return launcher_; }
    QPushButton* searchSegment() const { return search_; }
    QuickDeckWindowGrip* grip() const { return grip_; }
    QToolButton* closeButton() const { return close_; }
    void refresh();

protected:
    void changeEvent(QEvent* event) override;

private:
    QPushButton* segment(const QString& title, const char* symbol, bool showsLauncher, int action);

    QuickDeck& deck_;
    std::size_t observer_ = 0;
    QWidget* group_ = nullptr;
    QPushButton* launcher_ = nullptr;
    QPushButton* search_ = nullptr;
    QuickDeckWindowGrip* grip_ = nullptr;
    QToolButton* close_ = nullptr;
};

} // namespace qel
