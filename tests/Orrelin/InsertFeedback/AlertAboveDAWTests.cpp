// The modal alert above the DAW: the answer by button, and the main window left where it is while
// the application is in front. (Offscreen the application cannot be put in the background while a
// window of it is open, so stepping aside is not driven here.)

#include "Orrelin/InsertFeedback/AlertAboveDAW.h"
#include "Orrelin/StyleKit/StyleKitTesting.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace qel::test {
namespace {

// Presses the alert's button once it is up; notes whether the main window was on screen then.
void pressWhenShown(int index, QWidget& main, std::optional<bool>& mainShown) {
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, index, &main, &mainShown] {
        QWidget* alert = QApplication::activeModalWidget();
        if (!alert || alert->objectName() != QStringLiteral("aboveDAWAlert") || !alert->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        mainShown = main.isVisible();
        if (auto* button = alert->findChild<QPushButton*>(QStringLiteral("alertButton%1").arg(index + 1)))
            button->click();
        else
            alert->close();
    });
    poll->start(5);
}

AboveDAWAlert question() {
    AboveDAWAlert alert;
    alert.title = QStringLiteral("Kette auf «Lead» einsetzen");
    alert.informativeText = QStringLiteral("Gate → EQ");
    alert.buttons = {{QStringLiteral("Dazwischen · C–D"), QKeySequence(Qt::CTRL | Qt::Key_2)},
                     {QStringLiteral("Abbrechen"), QKeySequence(Qt::Key_Escape)}};
    return alert;
}

TEST(AlertAboveDAW, AnswersByButtonAndKeepsOrMovesTheMainWindow) {
    QWidget main;
    main.resize(400, 300);
    main.show();
    main.activateWindow();
    ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == &main; }));

    // In front: the main window stays where it is.
    std::optional<bool> shown;
    pressWhenShown(0, main, shown);
    EXPECT_EQ(runAboveDAW(question()), AboveDAWAlert::firstButton);
    EXPECT_EQ(shown, true);
    EXPECT_TRUE(main.isVisible());

    // Cancelled: the second button's answer.
    pressWhenShown(1, main, shown);
    EXPECT_EQ(runAboveDAW(question()), AboveDAWAlert::firstButton + 1);
    EXPECT_TRUE(main.isVisible());
}

} // namespace
} // namespace qel::test
