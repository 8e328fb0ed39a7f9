#pragma once
// The library sections while the details are open: the plug-in list at a resizable width, a
// divider, and the detail browser taking the rest. The stored width is only a wish: every layout
// pass clamps it to what the window and the sidebar leave, without writing it back.

#include "Orrelin/StyleKit/Binding.h"

#include <QWidget>
#include <functional>

namespace qel {

class MainWindowSlot;
class SidebarResizeHandleView;

struct ListDetailLayout {
    static constexpr double minimumListWidth = 240;
    static constexpr double widestList = 560;
    // What the detail browser keeps beside the list.
    static constexpr double detailReserve = 490;
    static constexpr double wideWindow = 830;

    // min(max(window − sidebar − 490, 240), 560).
    static double maximumListWidth(double windowWidth, double sidebarWidth);
    // The stored width, raised to 240 and lowered to the maximum.
    static double listWidth(double savedWidth, double maximum);
    // 490 from a window of 830 on, none below.
    static double detailMinimumWidth(double windowWidth);

    static QString handleLabel();
};

class ListDetailView : public QWidget {
    Q_OBJECT
public:
    struct Input {
        std::function<double()> windowWidth;
        std::function<double()> sidebarWidth;
        Binding<double> savedListWidth; // "detailPluginListWidth"
    };

    explicit ListDetailView(Input input, QWidget* parent = nullptr);

    // The detail list's content, padded by 18 on the canvas.
    MainWindowSlot& list() const { return *list_; }
    // The detail browser's content on the surface colour.
    MainWindowSlot& detailBrowser() const { return *detail_; }
    SidebarResizeHandleView& resizeHandle() const { return *handle_; }

    // Lays out again from the window, the sidebar and the stored width.
    void refresh();
    double listWidth() const { return listWidth_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void placeHandle();

    Input input_;
    QWidget* listColumn_;
    MainWindowSlot* list_;
    QWidget* divider_;
    QWidget* detailFrame_;
    MainWindowSlot* detail_;
    SidebarResizeHandleView* handle_;
    double listWidth_ = ListDetailLayout::minimumListWidth;
};

} // namespace qel
