#pragma once
// The grouped form the settings tabs are made of: headed sections whose rows sit on a rounded card,
// switch rows, labelled value rows, captions and a stepper. Colours come from the window's palette
// and the studio palette, so the form follows the light and dark scheme.

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QWidget>
#include <functional>

class QVBoxLayout;

namespace qel {

// One section: the optional heading above a card that holds the rows.
class SettingsSection : public QWidget {
    Q_OBJECT
public:
    explicit SettingsSection(const QString& heading, QWidget* parent = nullptr);

    void addRow(QWidget* row);
    QLabel* headingLabel() const { return heading_; }
    QWidget* card() const { return card_; }
    QVBoxLayout* rows() const { return rows_; }

private:
    QLabel* heading_;
    QWidget* card_;
    QVBoxLayout* rows_;
};

// The form: sections one below the other, leading-aligned, scrolled by its caller.
class SettingsForm : public QWidget {
    Q_OBJECT
public:
    explicit SettingsForm(QWidget* parent = nullptr);

    SettingsSection* addSection(const QString& heading);
    // Calls every refresher, so each row shows the current values again.
    void refresh();
    void onRefresh(std::function<void()> refresher) { refreshers_.push_back(std::move(refresher)); }

    static constexpr int sectionSpacing = 18;
    static constexpr int margin = 20;

private:
    QVBoxLayout* sections_;
    std::vector<std::function<void()>> refreshers_;
};

// A switch with its title on the leading side; the whole row takes clicks.
class SettingsSwitch : public QAbstractButton {
    Q_OBJECT
public:
    explicit SettingsSwitch(const QString& title, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A title on the leading side and a value on the trailing side.
class SettingsValueRow : public QWidget {
    Q_OBJECT
public:
    SettingsValueRow(const QString& title, const QString& value, QWidget* parent = nullptr);
    void setValue(const QString& value);
    QLabel* valueLabel() const { return value_; }

private:
    QLabel* value_;
};

// A labelled value with a minus and a plus button.
class SettingsStepper : public QWidget {
    Q_OBJECT
public:
    SettingsStepper(const QString& title, QWidget* parent = nullptr);
    void setValue(const QString& value, bool canDecrement, bool canIncrement);
    SettingsValueRow* row() const { return row_; }
    QPushButton* decrementButton() const { return minus_; }
    QPushButton* incrementButton() const { return plus_; }

signals:
    void stepped(int direction);

private:
    SettingsValueRow* row_;
    QPushButton* minus_;
    QPushButton* plus_;
};

// A form button: its title on the raised fill in a rounded rectangle with a thin edge.
class SettingsButton : public QPushButton {
    Q_OBJECT
public:
    explicit SettingsButton(const QString& title, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
};

namespace settingsform {
// A note in the caption font and the secondary colour; wraps.
QLabel* caption(const QString& text, bool selectable = false);
// Body text in the secondary colour.
QLabel* secondaryText(const QString& text);
QPushButton* button(const QString& title);
} // namespace settingsform

} // namespace qel
