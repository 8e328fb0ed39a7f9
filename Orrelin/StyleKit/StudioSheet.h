#pragma once
// A modal sheet of the style kit: the canvas behind its content, and its text colours drawn anew
// whenever the appearance changes or it comes on screen.

#include <QDialog>
#include <QLabel>
#include <QString>
#include <functional>
#include <optional>

class QFont;
class QHBoxLayout;
class QKeyEvent;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace qel {

class StudioTextField;

class StudioSheet : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;

    // Return or Enter without a modifier (the keypad's Enter included).
    static bool isReturn(const QKeyEvent& event);
    // Sets the label's text colour; nothing when there is no label or it already has that colour.
    static void setTextColor(QLabel* label, const QColor& color);
    // "Abbrechen" on the left, the primary button on the right; neither takes Return on its own,
    // the sheet decides what Return does.
    static QHBoxLayout* buttonRow(QPushButton* cancel, QPushButton* primary, const QString& primaryTitle);
    // A label that wraps its text and takes no text interaction.
    static QLabel* wrappedLabel(const QString& text, const QFont& font, QWidget* parent);
    // Why the store refused: "title: message" (or the title alone), hidden without a refusal.
    template <typename Refusal>
    static void showRefusal(QLabel* label, const std::optional<Refusal>& refusal) {
        label->setVisible(refusal.has_value());
        if (refusal)
            label->setText(refusal->message.isEmpty()
                               ? refusal->title
                               : refusal->title + QStringLiteral(": ") + refusal->message);
    }

protected:
    // The sheet that asks for one name: modal, `width` wide, titled `titleText` (also in `title`),
    // then `field` with the placeholder and the name; the field takes Return and calls `edited`
    // on every change. The caller adds what follows and the button row to the column returned.
    struct NameLayout {
        int width = 0;
        int padding = 0;
        int spacing = 0;
    };
    QVBoxLayout* nameColumn(NameLayout layout, QLabel* title, const QString& titleText,
                            StudioTextField* field, const QString& placeholder, const QString& name,
                            std::function<void(const QString&)> edited);

    // Applies the current scheme's colours to the sheet's labels.
    virtual void restyle() = 0;

    // The sheet's one text field: it takes the focus when the sheet shows, and Return in it calls
    // returnPressed(true); Return elsewhere calls returnPressed(false), Escape escapePressed().
    void setReturnField(QLineEdit* field);
    virtual void returnPressed(bool inField) { (void)inField; }
    virtual void escapePressed() { reject(); }

    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* returnField_ = nullptr;
};

} // namespace qel
