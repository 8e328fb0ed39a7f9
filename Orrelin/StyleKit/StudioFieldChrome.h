#pragma once
// The chrome of field-like controls: inner padding, a minimum height with the content centred, the
// field fill and its outline. Clicks anywhere in it reach the control.

#include <QWidget>

class QHBoxLayout;
class QLineEdit;

namespace qel {

class StudioFieldChrome : public QWidget {
    Q_OBJECT
public:
    struct Metrics {
        int height;  // minimum
        int padding; // horizontal, inside
        bool operator==(const Metrics&) const = default;
    };
    // Compact 34 and 10, regular 48 and 14.
    static constexpr Metrics metrics(bool compact) { return compact ? Metrics{34, 10} : Metrics{48, 14}; }

    // View.studioFieldChrome(compact:) around the content, which the chrome takes over.
    explicit StudioFieldChrome(bool compact, QWidget* parent = nullptr);
    StudioFieldChrome(QWidget* content, bool compact, QWidget* parent = nullptr);

    QHBoxLayout* row() const { return row_; }
    const Metrics& chromeMetrics() const { return metrics_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Metrics metrics_;
    QHBoxLayout* row_;
};

// View.studioTextField(compact:): a plain text field in the 14-point medium field font (in both sizes)
// inside the chrome.
class StudioTextField : public StudioFieldChrome {
    Q_OBJECT
public:
    explicit StudioTextField(bool compact, QWidget* parent = nullptr);
    QLineEdit* lineEdit() const { return field_; }

private:
    QLineEdit* field_;
};

} // namespace qel
