#pragma once
// The application's logo, scaled to fit with its aspect ratio kept; without a logo, an empty view that
// takes no space.

#include <QImage>
#include <QWidget>
#include <optional>

namespace qel {

class BrandLogo : public QWidget {
    Q_OBJECT
public:
    explicit BrandLogo(QWidget* parent = nullptr);
    // With a given picture instead of the bundle's.
    BrandLogo(std::optional<QImage> logo, QWidget* parent);

    bool isEmpty() const { return !logo_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return logo_.has_value(); }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<QImage> logo_;
};

} // namespace qel
