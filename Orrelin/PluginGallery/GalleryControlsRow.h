#pragma once
// The row under the gallery's picture, the same inline and in the enlarged view: previous, the
// counter, next, and for the shown picture the cover mark or "Als Titelbild" and the image menu.

#include "Orrelin/PluginGallery/PluginGallery.h"

#include <QAbstractButton>
#include <QWidget>
#include <string>

class QMenu;

namespace qel {

// A borderless button drawn from a symbol, or from a symbol and a caption-size text.
class GalleryRowButton : public QAbstractButton {
    Q_OBJECT
public:
    enum class Tint { muted, accent };
    GalleryRowButton(std::string symbol, QString text, Tint tint, QWidget* parent = nullptr);

    void setContent(std::string symbol, QString text);
    // Drawn without the pressed look: a label that only shows.
    void setStatic(bool isStatic);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    std::string symbol_;
    Tint tint_;
    bool static_ = false;
    bool hovered_ = false;
};

class GalleryControlsRow : public QWidget {
    Q_OBJECT
public:
    static constexpr int spacing = 12;

    GalleryControlsRow(PluginGallery& gallery, QWidget* parent = nullptr);

    // Takes on the gallery's state.
    void sync();

    GalleryRowButton* previousButton() const { return previous_; }
    GalleryRowButton* nextButton() const { return next_; }
    GalleryRowButton* counter() const { return counter_; }
    GalleryRowButton* coverButton() const { return cover_; }
    GalleryRowButton* coverMark() const { return mark_; }
    GalleryRowButton* menuButton() const { return menuButton_; }
    QMenu* menu() const { return menu_; }
    QAction* removeAction() const { return remove_; }

private:
    PluginGallery& gallery_;
    GalleryRowButton* previous_;
    GalleryRowButton* counter_;
    GalleryRowButton* next_;
    GalleryRowButton* mark_;
    GalleryRowButton* cover_;
    GalleryRowButton* menuButton_;
    QMenu* menu_;
    QAction* remove_;
};

} // namespace qel
