#pragma once
// Five stars that show the user's rating of a plug-in and, when editable, set it. The row never
// changes the value itself: it calls `set(n)`, and the owner stores the new rating (n equal to the
// current rating removes it) and passes it back.

#include "Orrelin/StyleKit/AdaptiveColor.h"

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>

namespace qel {

class StarRating {
public:
    using Set = std::function<void(int)>;

    StarRating(std::optional<int> value, qreal size, bool editable, Set set);

    std::optional<int> value() const { return value_; }
    std::optional<int> hover() const { return hover_; }
    // The hovered star while there is one, else the rating, else 0.
    int shownValue() const;

    struct Star {
        std::string symbol;
        AdaptiveColor color;
        qreal opacity;
        bool operator==(const Star&) const = default;
    };
    // Stars are numbered 1 to 5.
    Star star(int number) const;

    // Pointer and clicks do something only when editable.
    void enter(int number);
    void leave(int number);
    void click(int number);

    // Adjustable action: up to five stars; decrementing one star calls set(1), which removes it.
    void increment();
    void decrement();

    QString accessibilityLabel() const;
    QString accessibilityValue() const;
    QString help() const;

    qreal size() const { return size_; }
    qreal spacing() const { return size_ * 0.18; }
    bool editable() const { return editable_; }
    // Takes the owner's new rating.
    void setValue(std::optional<int> value) { value_ = value; }

private:
    std::optional<int> value_;
    qreal size_;
    bool editable_;
    Set set_;
    std::optional<int> hover_;
};

class StarRatingWidget : public QWidget {
    Q_OBJECT
public:
    explicit StarRatingWidget(StarRating rating, QWidget* parent = nullptr);

    StarRating& rating() { return rating_; }
    // Takes the owner's new rating and shows it.
    void setValue(std::optional<int> value);
    // The star under a point, 1 to 5.
    std::optional<int> starAt(const QPointF& point) const;
    QRectF starRect(int number) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void refreshAccessibility();

    StarRating rating_;
};

} // namespace qel
