#include "Orrelin/InsertFeedback/AlertAboveDAW.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

namespace qel {

int runAboveDAW(const AboveDAWAlert& alert) {
    // 1. In the background the ordinary windows step aside for the alert.
    std::vector<QPointer<QWidget>> aside;
    if (QGuiApplication::applicationState() != Qt::ApplicationActive)
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible() && window->isWindow() && window->windowType() == Qt::Window) {
                aside.emplace_back(window);
                window->hide();
            }

    QMessageBox box;
    box.setObjectName(QStringLiteral("aboveDAWAlert"));
    box.setText(alert.title);
    box.setInformativeText(alert.informativeText);
    if (alert.icon && !alert.icon->isNull())
        box.setIconPixmap(
            QPixmap::fromImage(alert.icon->scaled(64, 64, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    std::vector<QAbstractButton*> buttons;
    for (std::size_t i = 0; i < alert.buttons.size(); ++i) {
        const auto& spec = alert.buttons[i];
        const bool escape = spec.key == QKeySequence(Qt::Key_Escape);
        QPushButton* button =
            box.addButton(spec.title, escape ? QMessageBox::RejectRole : QMessageBox::AcceptRole);
        button->setObjectName(QStringLiteral("alertButton%1").arg(i + 1));
        if (escape)
            box.setEscapeButton(button);
        else if (!spec.key.isEmpty())
            button->setShortcut(spec.key);
        if (i == 0)
            box.setDefaultButton(button);
        buttons.push_back(button);
    }
    // 3. Above the DAW's normal windows, modal to our application only.
    box.setWindowModality(Qt::ApplicationModal);
    box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // 2. The application comes forward with the alert.
    box.show();
    box.raise();
    box.activateWindow();
    box.exec();
    int response = AboveDAWAlert::noButton;
    for (std::size_t i = 0; i < buttons.size(); ++i)
        if (box.clickedButton() == buttons[i])
            response = AboveDAWAlert::firstButton + static_cast<int>(i);
    // 4. The windows come back behind the others, not key.
    for (const auto& window : aside)
        if (window) {
            window->setAttribute(Qt::WA_ShowWithoutActivating, true);
            window->show();
            window->lower();
            window->setAttribute(Qt::WA_ShowWithoutActivating, false);
        }
    return response;
}

} // namespace qel
