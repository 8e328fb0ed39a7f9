#pragma once
// Runs a callback once, after the widget's window has drawn a frame: after the window's exposure,
// or an update request of an already exposed window, has been handled. Work nobody sees yet
// waits here so that it does not hold up the first picture. Goes with the widget: the callback
// never runs after it is gone.

#include <QObject>
#include <functional>

class QWidget;

namespace qel {

class AfterFirstFrame final : public QObject {
    Q_OBJECT
public:
    // The watch lives as a child of `widget`; call it while the widget is shown.
    static void run(QWidget& widget, std::function<void()> callback);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    AfterFirstFrame(QWidget& widget, std::function<void()> callback);
    void drawn();

    QWidget& widget_;
    std::function<void()> callback_;
    bool posted_ = false;
};

} // namespace qel
