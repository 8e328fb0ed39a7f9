#pragma once
// The toolbar button that locks the credentials vault at once: a black open lock on the brand
// orange, shown only while the vault is unlocked.

#include <QAbstractButton>

namespace qel {

class VaultLockButton : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int width = 32;
    static constexpr int height = 24;
    static constexpr qreal cornerRadius = 7;

    explicit VaultLockButton(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {width, height}; }

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace qel
