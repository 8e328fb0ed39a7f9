#pragma once
// The tab "Schnellsuche" of the settings: the quick launcher's settings page as a grouped form,
// built anew from the page's decisions whenever the Quick Deck or the page changes. Leaving the
// page, or any window of the application losing the keyboard, ends a running key recording.

#include "Orrelin/QuickDeck/Preferences/QuickDeckPreferences.h"

#include <QPointer>
#include <QWidget>

class QVBoxLayout;
class QWindow;

namespace qel {

class SettingsForm;

class QuickDeckPreferencesView final : public QWidget {
    Q_OBJECT
public:
    explicit QuickDeckPreferencesView(QuickDeckPreferences::Context context, QWidget* parent = nullptr);
    ~QuickDeckPreferencesView() override;

    QuickDeckPreferences& model() { return model_; }
    SettingsForm* form() const { return form_; }
    void rebuild();

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void buildShortcuts(SettingsForm& form);
    void buildSlots(SettingsForm& form);
    void buildSlotKeys(SettingsForm& form);
    void buildStreamDeck(SettingsForm& form);
    QWidget* keyButton(int action, const std::string& label);

    QuickDeckPreferences model_;
    QVBoxLayout* column_ = nullptr;
    SettingsForm* form_ = nullptr;
    std::size_t deckObserver_ = 0;
    bool rebuildQueued_ = false;
    QPointer<QWindow> focusWindow_;
};

} // namespace qel
