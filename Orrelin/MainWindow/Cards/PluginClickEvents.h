#pragma once
// Feeds the application's left mouse-downs to the click monitor: counts each press from its own
// time stamp, numbers the windows and answers the monitor's questions about them. The event always
// goes on unchanged.

#include "Orrelin/MainWindow/Cards/PluginClickMonitor.h"
#include "Orrelin/Support/ClickCounter.h"

#include <QObject>
#include <QPointer>
#include <map>

class QWindow;
class QMouseEvent;

namespace qel {

class PluginClickEvents final : public QObject, public ClickWindows {
    Q_OBJECT
public:
    // Installs itself on the application; the desktop's double-click interval and distance apply.
    explicit PluginClickEvents(Scheduler& scheduler, QObject* parent = nullptr);
    ~PluginClickEvents() override;

    PluginClickMonitor& monitor() { return monitor_; }
    // The number the monitor knows a window by; 0 for none.
    int number(const QWindow* window);

    bool exists(int window) const override;
    bool isKey(int window) const override;
    bool hasSheet(int window) const override;

    // For tests and hosts: the event as the monitor sees it.
    ClickEvent clickEvent(QWindow* window, const QMouseEvent& event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWindow* window(int number) const;

    ClickCounter counter_;
    PluginClickMonitor monitor_;
    std::map<int, QPointer<QWindow>> windows_;
    int nextNumber_ = 1;
};

} // namespace qel
