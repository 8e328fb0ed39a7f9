#pragma once
// The floating result panel above the DAW: one message with an icon for its kind, optionally the
// Pro Tools slot buttons of a slot offer, at the top centre of the screen under the pointer. It
// never takes focus, lets clicks through unless it offers slots, and fades out by itself. The
// application owns one; its timers run on the scheduler.

#include "Orrelin/Store/StoreServices.h"
#include "Orrelin/Support/Lifetime.h"
#include "Orrelin/Support/Scheduler.h"
#include "Platform/SystemAppearance.h"

#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace qel {

class InsertToast final {
public:
    enum class Kind { success, failure, info, progress };
    using SlotChoice = InsertController::SlotChoice;

    struct Context {
        Scheduler& scheduler;
        platform::SystemAppearance& appearance;
        // The name above the message.
        QString applicationName = QStringLiteral("Vellumo");
        // Whether toasts are wanted at all (the insert log's switch); unset, always.
        std::function<bool()> enabled = {};
    };

    explicit InsertToast(Context context);
    ~InsertToast();
    InsertToast(const InsertToast&) = delete;
    InsertToast& operator=(const InsertToast&) = delete;

    // Shows or replaces the toast; no duration = the kind's default.
    void show(const QString& text, Kind kind, std::optional<double> duration = std::nullopt,
              std::optional<SlotChoice> offer = std::nullopt);
    // The same, unless the user looks at one of the application's ordinary windows.
    void showIfAppInBackground(const QString& text, Kind kind,
                               std::optional<SlotChoice> offer = std::nullopt);
    // Fades the toast out now.
    void hide();

    // The panel once created (it stays for later toasts); shown while the toast is.
    QWidget* panel() const { return panel_; }
    bool isShown() const;
    // The fade after a hide is running.
    bool fading() const { return fadeTask_.has_value(); }
    // The display time of the latest toast, in seconds.
    double displayTime() const { return displayTime_; }

    // Seconds a toast stays: the given duration, else 20 with slots, else by kind (failure and
    // info by reading time: user-perceived characters / 11, within 10 … 24).
    static double displayTime(const QString& text, Kind kind, std::optional<double> duration, bool offer);
    static int contentWidth(const QRect& visibleFrame);
    // The panel's top-left corner: centred, 18 points below the visible area's top.
    static QPoint origin(const QRect& visibleFrame, QSize size);
    // The visible frame of the first screen holding the pointer, else of the primary one.
    static std::optional<QRect> visibleFrame(const std::vector<std::pair<QRect, QRect>>& screens,
                                             std::optional<QRect> primaryVisible, QPoint pointer);
    // Whether the active window is one of ours that is no panel: then the banner reports.
    static bool userLooksAtOwnWindow();

    static constexpr double fadeSeconds = 0.18;

private:
    void fadeStep(int step);

    Context context_;
    QPointer<QWidget> panel_;
    std::optional<Scheduler::TimerID> hideTask_;
    std::optional<Scheduler::TimerID> fadeTask_;
    double displayTime_ = 0;
    // Lets the timers and picks find out that the toast went away.
    Lifetime lifetime_;
};

} // namespace qel
