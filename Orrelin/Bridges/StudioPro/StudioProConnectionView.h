#pragma once
// The pane with which the user sets up, checks and closes the Studio Pro bridge: three buttons on
// the shared connection and one line of feedback under them. The buttons sit in a row when it
// fits, else in a column.

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <array>
#include <functional>
#include <string>

namespace qel {

class StudioProConnection;

// What the pane shows and what its buttons do; each action throws on failure.
struct StudioProConnectionViewModel {
    struct Actions {
        std::function<void()> start;
        std::function<void()> status;
        std::function<void()> stop;
    };
    static Actions actionsFor(StudioProConnection& connection);

    std::string message;
    bool showsMessage() const { return !message.empty(); }

    void connect(const Actions& actions);
    void check(const Actions& actions);
    void disconnect(const Actions& actions);
};

class StudioProConnectionView : public QWidget {
public:
    explicit StudioProConnectionView(StudioProConnectionViewModel::Actions actions,
                                     QWidget* parent = nullptr);

    const StudioProConnectionViewModel& model() const { return model_; }
    // "Fender verbinden", "Verbindung prüfen", "Trennen".
    const std::array<QPushButton*, 3>& buttons() const { return buttons_; }
    QLabel* messageLabel() const { return label_; }
    bool buttonsInRow() const { return inRow_; }

    // The column's width: narrower panes stack the buttons instead of cutting them.
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void arrange();
    void refresh();

    StudioProConnectionViewModel::Actions actions_;
    StudioProConnectionViewModel model_;
    std::array<QPushButton*, 3> buttons_{};
    QWidget* buttonBox_;
    QGridLayout* grid_;
    QLabel* label_;
    bool inRow_ = true;
};

} // namespace qel
