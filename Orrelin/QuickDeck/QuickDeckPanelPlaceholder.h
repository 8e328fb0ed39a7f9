#pragma once
// What the panel shows until the launcher's tiles and the quick search are there: one line saying
// so, the panel's message, and a pending Pro Tools choice as a numbered list of its options (its
// digit or Command with the digit picks, Escape cancels).

#include <QWidget>
#include <string>
#include <vector>

namespace qel {

class QuickDeck;

class QuickDeckPanelPlaceholder final : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* launcherLine =
        "Die Kacheln des Schnellstarters kommen in einer späteren Version.";
    static constexpr const char* searchLine = "Die Schnellsuche kommt in einer späteren Version.";

    QuickDeckPanelPlaceholder(const QuickDeck& deck, bool launcher, QWidget* parent = nullptr);

    // The lines on show, top to bottom.
    std::vector<std::string> lines() const;
};

} // namespace qel
