#pragma once
// What a saved screenshot must show, checked on the widgets that drew it: the picture has the
// widget's size and is no flat colour, and each key text stands in a visible label, button or field that lies
// inside the picture, is not cut off by the widgets around it and is large enough for its text.

#include <QAbstractButton>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QStringList>
#include <QVariant>
#include <QWidget>
#include <concepts>
#include <gtest/gtest.h>

namespace qel::test {

namespace screenshot_detail {

inline QString shownText(const QWidget* widget) {
    if (auto* label = qobject_cast<const QLabel*>(widget))
        return label->text();
    if (auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->text();
    if (auto* field = qobject_cast<const QLineEdit*>(widget))
        return field->text().isEmpty() ? field->placeholderText() : field->text();
    // A line that draws its own text says so through its "text" property.
    if (const QVariant text = widget->property("text"); text.typeId() == QMetaType::QString)
        return text.toString();
    return {};
}

// The room the widget gives its text, in its own coordinates.
inline bool textFits(const QWidget* widget, const QString& text) {
    const QFontMetrics metrics(widget->font());
    if (auto* label = qobject_cast<const QLabel*>(widget)) {
        const QRect room = label->contentsRect();
        if (label->wordWrap())
            return label->heightForWidth(label->width()) <= label->height() ||
                   metrics.boundingRect(room, Qt::TextWordWrap, text).height() <= room.height();
        return metrics.horizontalAdvance(text) <= room.width() && metrics.height() <= room.height();
    }
    return metrics.horizontalAdvance(text) <= widget->width() && metrics.height() <= widget->height();
}

// Whether the widget's whole rectangle shows inside `root`: every parent up to it contains it.
inline bool unclipped(const QWidget* widget, const QWidget* root) {
    QRect rect(QPoint(0, 0), widget->size());
    for (const QWidget* w = widget; w != root; w = w->parentWidget()) {
        if (!w->parentWidget())
            return false;
        rect.translate(w->pos());
        if (!QRect(QPoint(0, 0), w->parentWidget()->size()).contains(rect))
            return false;
    }
    return true;
}

} // namespace screenshot_detail

// A picture that shows something: not one flat colour.
inline void expectPainted(const QImage& picture) {
    ASSERT_FALSE(picture.isNull());
    const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
    const QRgb first = argb.pixel(0, 0);
    bool varied = false;
    for (int y = 0; y < argb.height() && !varied; ++y)
        for (int x = 0; x < argb.width() && !varied; ++x)
            varied = argb.pixel(x, y) != first;
    EXPECT_TRUE(varied) << "the picture is one flat colour";
}

// The picture was taken of `root` at its own size and shows something.
inline void expectPictureOf(const QWidget& root, const QPixmap& picture) {
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.deviceIndependentSize().toSize(), root.size());
    expectPainted(picture.toImage());
}

// Each text is laid out in `root`, whole.
inline void expectTextsShown(const QWidget& root, const QStringList& texts) {
    using namespace screenshot_detail;
    const auto widgets = root.findChildren<QWidget*>();
    for (const QString& text : texts) {
        const QWidget* found = nullptr;
        for (const QWidget* widget : widgets)
            if (widget->isVisibleTo(&root) && shownText(widget) == text) {
                found = widget;
                if (unclipped(widget, &root) && textFits(widget, text))
                    break;
            }
        if (!found) {
            ADD_FAILURE() << "not shown: " << text.toStdString();
            continue;
        }
        EXPECT_TRUE(unclipped(found, &root)) << "cut off: " << text.toStdString();
        EXPECT_TRUE(textFits(found, text)) << "too small for its text: " << text.toStdString();
    }
}

// The picture of `root` and the texts it must show.
inline void expectScreenshot(const QWidget& root, const QPixmap& picture, const QStringList& texts) {
    expectPictureOf(root, picture);
    expectTextsShown(root, texts);
}

// Takes the widget's picture, checks it as above and saves it for review; false when it could not
// be saved.
inline bool saveScreenshot(QWidget& widget, const QString& file, const QStringList& texts = {}) {
    const QPixmap picture = widget.grab();
    expectScreenshot(widget, picture, texts);
    return picture.save(file);
}
// The same through a pointer of any kind.
template <typename Pointer>
requires requires(const Pointer& pointer) {
    { *pointer } -> std::convertible_to<QWidget&>;
}
bool saveScreenshot(const Pointer& widget, const QString& file, const QStringList& texts = {}) {
    return saveScreenshot(static_cast<QWidget&>(*widget), file, texts);
}

} // namespace qel::test
