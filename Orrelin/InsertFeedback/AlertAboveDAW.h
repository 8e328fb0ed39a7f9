#pragma once
// A question that needs an answer before an insert goes on, run as a modal alert above the DAW:
// while the application is in the background its ordinary windows step aside, so the main window
// does not jump above the DAW, and come back behind it afterwards.

#include <QImage>
#include <QKeySequence>
#include <QString>
#include <optional>
#include <vector>

class QMessageBox;

namespace qel {

struct AboveDAWAlert {
    struct Button {
        QString title;
        QKeySequence key;
    };

    QString title;
    QString informativeText;
    // The alert's icon; none keeps the default one.
    std::optional<QImage> icon;
    // In order; the first is the default button.
    std::vector<Button> buttons;

    // The buttons' answers, in the platform's first/second/third-button codes.
    static constexpr int firstButton = 1000;
    // Closed without a button.
    static constexpr int noButton = 0;
};

// Runs the alert modally on the UI thread; the answer is firstButton + the pressed button's index.
int runAboveDAW(const AboveDAWAlert& alert);

} // namespace qel
