#include "Orrelin/QuickDeck/RunAboveDAW.h"

#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>

namespace qel {

QuickDeckAlertAnswer runAboveDAW(const QuickDeckAlert& alert) {
    QMessageBox box;
    box.setText(QString::fromStdString(alert.messageText));
    box.setInformativeText(QString::fromStdString(alert.informativeText));
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    std::vector<QAbstractButton*> buttons;
    for (const auto& title : alert.buttons)
        buttons.push_back(box.addButton(QString::fromStdString(title), QMessageBox::ActionRole));
    // The last button ("Abbrechen") answers Escape.
    if (!buttons.empty())
        box.setEscapeButton(buttons.back());
    QCheckBox* check = nullptr;
    if (alert.suppressionTitle) {
        check = new QCheckBox(QString::fromStdString(*alert.suppressionTitle));
        box.setCheckBox(check);
    }
    box.exec();
    QuickDeckAlertAnswer answer;
    answer.response = 1000 + static_cast<int>(buttons.size());
    for (std::size_t i = 0; i < buttons.size(); ++i)
        if (box.clickedButton() == buttons[i])
            answer.response = 1000 + static_cast<int>(i);
    answer.suppressionChecked = check && check->isChecked();
    return answer;
}

} // namespace qel
