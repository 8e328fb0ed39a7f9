#pragma once
// The substitute picture of a plug-in without a usable one: its category's symbol (and, when there
// is room, the category's title and a note) on the category's tint.

#include "Orrelin/StyleKit/AdaptiveColor.h"
#include "Orrelin/StyleKit/CategoryPalette.h"
#include "PluginCore/Model/PluginCategory.h"

#include <QString>
#include <QWidget>
#include <string>
#include <vector>

namespace qel {

class PluginArtworkPlaceholder {
public:
    PluginArtworkPlaceholder(std::vector<std::string> categories, qreal height);

    // The first name, or "Effekt" for none; a name that fits no category is "Sonstiges".
    PluginCategory category() const { return category_; }
    CategoryPalette palette(ColorScheme scheme) const;
    std::string symbol() const;
    qreal symbolSize() const { return height_ < 80 ? 26 : 56; }
    qreal spacing() const { return height_ < 80 ? 0 : 12; }
    bool showsTitle() const { return height_ >= 80; }
    bool showsNote() const { return height_ >= 170; }
    QString title() const;
    static QString note();
    // The tint fills the frame at this opacity.
    static constexpr qreal backgroundOpacity = 0.35;
    qreal height() const { return height_; }

    void paint(QPainter& painter, const QRectF& frame, ColorScheme scheme) const;

private:
    PluginCategory category_;
    qreal height_;
};

class PluginArtworkPlaceholderWidget : public QWidget {
    Q_OBJECT
public:
    explicit PluginArtworkPlaceholderWidget(PluginArtworkPlaceholder placeholder, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PluginArtworkPlaceholder placeholder_;
};

} // namespace qel
