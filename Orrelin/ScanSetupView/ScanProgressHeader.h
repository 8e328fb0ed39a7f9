#pragma once
// The strip above the workspace while long-running store work runs: what runs, a counter or a
// spinner, a bar, a detail line and the stop button. The model reads the store on every call; the
// widget redraws on every change the store publishes.

#include "Orrelin/ScanSetupView/ScanProgressLine.h"

#include <QString>
#include <QWidget>
#include <cstdint>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;

namespace qel {

class Store;

class ScanProgressHeader {
public:
    struct Progress {
        QString title;
        QString detail;
        std::int64_t done = 0;
        std::int64_t total = 0;
        bool operator==(const Progress&) const = default;
    };

    explicit ScanProgressHeader(Store& store) : store_(store) {}

    QString batchTitle() const;
    Progress progress() const;

    // The counter replaces the spinner once there is a total.
    bool showsSpinner() const { return progress().total < 1; }
    QString counter() const;
    bool showsBar() const { return progress().total >= 1; }
    // The bar's value, never past its end.
    double barValue() const;
    double barTotal() const { return static_cast<double>(progress().total); }

    bool showsStopButton() const;
    QString stopTitle() const;
    bool stopEnabled() const { return !stopping_; }
    bool stopping() const { return stopping_; }
    void stop();

    bool showsDetail() const { return !progress().detail.isEmpty(); }
    // "Gespeicherte Bilder · N" below the detail of a running capture batch; empty when not shown.
    QString savedLine() const;

    static constexpr int horizontalPadding = 12;
    static constexpr int verticalPadding = 7;
    static constexpr int spacing = 6;

private:
    Store& store_;
    bool stopping_ = false;
};

class ScanProgressHeaderView : public QWidget {
    Q_OBJECT
public:
    explicit ScanProgressHeaderView(Store& store, QWidget* parent = nullptr);

    const ScanProgressHeader& model() const { return model_; }
    QLabel* counterLabel() const { return counter_; }
    ScanProgressLine* titleLabel() const { return title_; }
    QLabel* detailLabel() const { return detail_; }
    QLabel* savedLabel() const { return saved_; }
    QProgressBar* bar() const { return bar_; }
    QPushButton* stopButton() const { return stop_; }
    QWidget* spinner() const { return spinner_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    void refresh();
    void refreshTitle();

    ScanProgressHeader model_;
    QWidget* spinner_;
    QLabel* counter_;
    ScanProgressLine* title_;
    QPushButton* stop_;
    QProgressBar* bar_;
    QLabel* detail_;
    QLabel* saved_;
};

} // namespace qel
