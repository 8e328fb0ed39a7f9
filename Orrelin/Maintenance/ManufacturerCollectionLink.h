#pragma once
// A maker's name as a link: caption type in the accent colour at 80 %, eased to full strength and
// underlined while the pointer is over it (at once under Reduce Motion); a click runs the action
// (usually: show all of the maker's plug-ins).

#include <QAbstractButton>
#include <functional>

class QVariantAnimation;

namespace qel {

class ManufacturerCollectionLink : public QAbstractButton {
    Q_OBJECT
public:
    ManufacturerCollectionLink(const QString& name, std::function<void()> action, QWidget* parent = nullptr);

    const QString& name() const { return name_; }
    bool hovered() const { return hovered_; }
    // The text's opacity now: 0.8 at rest, 1 while hovered, eased between the two.
    qreal textOpacity() const { return opacity_; }
    void setReduceMotion(bool on) { reduceMotion_ = on; }

    static constexpr qreal restingOpacity = 0.8;

    static QString help(const QString& name);
    static QString accessibilityLabel(const QString& name);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void setHovered(bool hovered);

    QString name_;
    bool hovered_ = false;
    bool reduceMotion_ = false;
    qreal opacity_ = restingOpacity;
    QVariantAnimation* animation_;
};

} // namespace qel
