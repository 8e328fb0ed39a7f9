#pragma once
// A vertical scroller for report-like tool panels: the panel gets the offered width and at least
// 600 points of height below 610 points of width, else at least 520.

#include <QScrollArea>
#include <QSizeF>
#include <functional>

namespace qel {

struct ReportViewportLayout {
    QSizeF content;
    // The view scrolls (and bounces) only while the content is taller than the view.
    bool scrolls = false;

    static ReportViewportLayout forOffered(QSizeF offered);
};

class ReportViewport : public QScrollArea {
    Q_OBJECT
public:
    // `content` is handed the width it will get; the viewport frames it to its layout.
    ReportViewport(std::function<QWidget*(double width)> content, QWidget* parent = nullptr);

    QWidget* panel() const { return widget(); }
    ReportViewportLayout currentLayout() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();

    std::function<QWidget*(double)> content_;
    double builtWidth_ = -1;
};

} // namespace qel
