/*
 * Shows one text in a frameless window at the top centre of a screen. make is the only way in: it
 * picks the screen, builds the panel, measures the label, then sizes, places and shows it. The
 * caller owns the result, and the panel disappears when that pointer is destroyed; no timer here
 * closes it.
 */
#include "Orrelin/QuickDeck/ChainReceiptPanel.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <algorithm>
#include <memory>

namespace qel {

ChainReceiptPanel::ChainReceiptPanel(const std::string& text)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Lets the desktop show through outside the label's rounded corners.
    setAttribute(Qt::WA_TranslucentBackground);
    setAccessibleName(QString::fromStdString(text));
    label_ = new QLabel(QString::fromStdString(text), this);
    label_->setWordWrap(true);
    QFont font = label_->font();
    font.setPointSize(14);
    font.setWeight(QFont::Medium);
    label_->setFont(font);
    label_->setStyleSheet(QStringLiteral("QLabel { background: palette(window); border-radius: 10px; "
                                         "padding: 11px 14px; }"));
}

std::unique_ptr<ChainReceiptPanel> ChainReceiptPanel::make(const std::string& text) {
    // Qt aborts when a widget is created without a QApplication, so a process without one gets
    // null.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return nullptr;
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return nullptr;
    // The constructor is private, so std::make_unique could not call it.
    std::unique_ptr<ChainReceiptPanel> panel(new ChainReceiptPanel(text));
    const QRect visible = screen->availableGeometry();
    // A screen 1920 wide gives 380, one 300 wide gives 252, and the 1 guards against a negative
    // width. The added 28 is the style sheet's padding of 14 on each side.
    const int maximumWidth = std::max(1, std::min(visible.width() - 48, 380));
    panel->label_->setMaximumWidth(maximumWidth + 28);
    const QSize fitting = panel->label_->sizeHint().boundedTo(QSize(maximumWidth + 28, QWIDGETSIZE_MAX));
    // A wrapped label's height depends on its width, so it is asked for the final width; a result
    // of 0 or less falls back to the size hint.
    const int height = panel->label_->heightForWidth(fitting.width());
    const QSize size(fitting.width(), height > 0 ? height : fitting.height());
    panel->label_->resize(size);
    panel->resize(size);
    panel->move(visible.x() + (visible.width() - size.width()) / 2, visible.y() + 18);
    panel->show();
    return panel;
}

std::string ChainReceiptPanel::text() const {
    return label_->text().toStdString();
}

} // namespace qel
