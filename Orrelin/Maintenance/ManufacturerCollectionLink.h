#pragma once
// A maker's name as a link: caption type in the accent colour, full strength and underlined while
// the pointer is over it; a click runs the action (usually: show all of the maker's plug-ins).

#include <QAbstractButton>
#include <functional>

namespace qel {

class ManufacturerCollectionLink : public QAbstractButton {
    Q_OBJECT
public:
    ManufacturerCollectionLink(const QString& name, std::function<void()> action, QWidget* parent = nullptr);

    const QString& name() const { return name_; }
    bool hovered() const { return hovered_; }
    qreal textOpacity() const { return hovered_ ? 1.0 : 0.8; }

    static QString help(const QString& name);
    static QString accessibilityLabel(const QString& name);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QString name_;
    bool hovered_ = false;
};

} // namespace qel
