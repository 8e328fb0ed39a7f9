#pragma once
// A borderless menu button at its natural size: an optional symbol, a one-line label and a
// chevron. The menu is built afresh by the caller each time it opens.

#include <QString>
#include <QWidget>
#include <functional>
#include <string>

class QMenu;

namespace qel {

class MenuLabelButton : public QWidget {
    Q_OBJECT
public:
    MenuLabelButton(std::string symbol, std::function<void(QMenu&)> fill, QWidget* parent = nullptr);

    void setLabel(const QString& label);
    const QString& label() const { return label_; }
    void setFontSize(qreal size) {
        fontSize_ = size;
        updateGeometry();
        update();
    }
    // The menu as it would open now; the caller owns it.
    QMenu* buildMenu(QWidget* parent);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QFont labelFont() const;

    std::string symbol_;
    std::function<void(QMenu&)> fill_;
    QString label_;
    qreal fontSize_ = 13;
};

} // namespace qel
