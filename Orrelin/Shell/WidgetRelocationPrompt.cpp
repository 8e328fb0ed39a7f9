#include "Orrelin/Shell/WidgetRelocationPrompt.h"

#include <QApplication>
#include <QCoroSignal>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace qel {

namespace {

bool widgetsAvailable() {
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

} // namespace

QCoro::Task<std::optional<std::size_t>> WidgetRelocationPrompt::alert(Alert alert) {
    if (!widgetsAvailable() || alert.buttons.empty())
        co_return std::nullopt;
    // Deleted later: the box must not go while it still emits the signal we resume from.
    auto* box = new QMessageBox;
    box->setText(QString::fromStdString(alert.message));
    box->setInformativeText(QString::fromStdString(alert.informativeText));
    std::vector<QAbstractButton*> buttons;
    for (std::size_t i = 0; i < alert.buttons.size(); ++i)
        buttons.push_back(box->addButton(QString::fromStdString(alert.buttons[i]),
                                         i == 0 ? QMessageBox::AcceptRole : QMessageBox::RejectRole));
    box->setDefaultButton(static_cast<QPushButton*>(buttons.front()));
    if (alert.escapeButton && *alert.escapeButton < buttons.size())
        box->setEscapeButton(buttons[*alert.escapeButton]);
    box->setWindowModality(Qt::ApplicationModal);
    box->open();
    box->raise();
    box->activateWindow();
    co_await qCoro(box, &QMessageBox::finished);
    std::optional<std::size_t> pressed;
    for (std::size_t i = 0; i < buttons.size(); ++i)
        if (box->clickedButton() == buttons[i])
            pressed = i;
    box->deleteLater();
    co_return pressed;
}

QCoro::Task<std::optional<std::filesystem::path>>
WidgetRelocationPrompt::chooseApplication(ApplicationChoice choice) {
    if (!widgetsAvailable())
        co_return std::nullopt;
    auto* dialog = new QFileDialog(nullptr, QString::fromStdString(choice.message),
                                   QString::fromStdString(choice.startingFolder.string()));
    // An application bundle is a folder here: one is chosen as a whole, links as they are.
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::DontResolveSymlinks);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    dialog->setNameFilter(QStringLiteral("*.app"));
    dialog->setLabelText(QFileDialog::Accept, QString::fromStdString(choice.prompt));
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->open();
    const int result = co_await qCoro(dialog, &QFileDialog::finished);
    std::optional<std::filesystem::path> chosen;
    const QStringList files = dialog->selectedFiles();
    if (result == QDialog::Accepted && !files.isEmpty())
        chosen = std::filesystem::path(files.front().toStdString());
    dialog->deleteLater();
    co_return chosen;
}

} // namespace qel
