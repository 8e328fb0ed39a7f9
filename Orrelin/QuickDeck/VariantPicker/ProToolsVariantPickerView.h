#pragma once
// The card the launcher shows while a Pro Tools quick insert waits for the user: the plug-in, its
// track, an optional hint, one row per option with its key label, and the way back. A click on a
// row picks that option, "Zurück (Esc)" cancels; the keys are the panel's and the deck's.

#include "PluginCore/Insert/ProToolsVariantChoice.h"
#include "PluginCore/Model/Plugin.h"

#include <QAbstractButton>
#include <QWidget>
#include <vector>

class QLabel;
class QPushButton;

namespace qel {

class LineLimitedLabel;
class QuickDeck;

// One option: its title, a spacer and the key label, clickable over its whole area.
class ProToolsVariantRow final : public QAbstractButton {
    Q_OBJECT
public:
    ProToolsVariantRow(const QString& title, const QString& key, QWidget* parent = nullptr);
    QLabel* titleLabel() const { return title_; }
    QLabel* keyLabel() const { return key_; }
    // Takes the colours of the appearance it is drawn in.
    void retint();

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* title_;
    QLabel* key_;
};

class ProToolsVariantPickerView final : public QWidget {
    Q_OBJECT
public:
    ProToolsVariantPickerView(QuickDeck& deck, Plugin plugin, ProToolsVariantChoice choice,
                              QWidget* parent = nullptr);

    LineLimitedLabel* nameLabel() const { return name_; }
    LineLimitedLabel* trackLabel() const { return track_; }
    // None when the choice has no hint.
    QLabel* hintLabel() const { return hint_; }
    const std::vector<ProToolsVariantRow*>& rows() const { return rows_; }
    QPushButton* backButton() const { return back_; }

    // The card's height at its fixed width: every line of the hint shows.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void retint();

    LineLimitedLabel* name_ = nullptr;
    LineLimitedLabel* track_ = nullptr;
    QLabel* hint_ = nullptr;
    std::vector<ProToolsVariantRow*> rows_;
    QPushButton* back_ = nullptr;
};

} // namespace qel
