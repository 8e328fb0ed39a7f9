/*
 * Splits a segmented picker into a model, which knows titles, symbols and the selected value, and
 * a widget, which draws the model and reports clicks. The model's base class works with indexes,
 * so the widget, a Q_OBJECT class and thus no template, can show options of different value types.
 * A click goes through choose() into the caller's binding, and isSelected() reads that binding
 * back at the next paint.
 */
#pragma once
// A row of segments in a track, one per option; the selected segment wears the brand orange.

#include "Orrelin/StyleKit/Binding.h"

#include <QString>
#include <QWidget>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QVariantAnimation;

namespace qel {

class StudioSegmentedPickerModel {
public:
    struct Segment {
        QString text;                      // the localised title, shown when there is no symbol
        std::optional<std::string> symbol; // shown instead of the text
        bool selected;
        QString accessibilityLabel; // the title as given; also the tooltip
        bool operator==(const Segment&) const = default;
    };

    explicit StudioSegmentedPickerModel(QString title) : title_(std::move(title)) {}
    virtual ~StudioSegmentedPickerModel() = default;

    // The track's accessibility label, localised.
    QString accessibilityLabel() const;
    // A snapshot, built anew on each call: selected holds for the moment of the call.
    std::vector<Segment> segments() const;
    // Writes the segment's value, also when it is already selected.
    virtual void choose(std::size_t index) = 0;
    virtual std::size_t count() const = 0;

    static constexpr int trackSpacing = 3;
    static constexpr int trackPadding = 3;
    // Equal to segmentRadius + trackPadding, 6 + 3 = 9, so the corner curves of the track and of
    // the outer segments share a centre.
    static constexpr int trackRadius = 9;
    static constexpr int segmentHeight = 32;
    static constexpr int segmentRadius = 6;

protected:
    // The index must be under count(); the picker below looks options up without a check.
    virtual QString optionTitle(std::size_t index) const = 0;
    virtual std::optional<std::string> optionSymbol(std::size_t index) const = 0;
    virtual bool isSelected(std::size_t index) const = 0;

private:
    QString title_;
};

template <typename Value> class StudioSegmentedPicker final : public StudioSegmentedPickerModel {
public:
    struct Option {
        Value value;
        QString title;
        std::optional<std::string> symbol;
        const Value& id() const { return value; }
    };

    StudioSegmentedPicker(QString title, Binding<Value> selection, std::vector<Option> options)
        : StudioSegmentedPickerModel(std::move(title)), selection_(std::move(selection)),
          options_(std::move(options)) {}

    // An index past the end is ignored and writes nothing.
    void choose(std::size_t index) override {
        if (index < options_.size())
            selection_.set(options_[index].value);
    }
    std::size_t count() const override { return options_.size(); }

protected:
    QString optionTitle(std::size_t index) const override { return options_[index].title; }
    std::optional<std::string> optionSymbol(std::size_t index) const override {
        return options_[index].symbol;
    }
    // Compares values, not positions: two options with equal values both show as selected, and a
    // selection that matches no option leaves all segments unselected.
    bool isSelected(std::size_t index) const override { return selection_.get() == options_[index].value; }

private:
    Binding<Value> selection_;
    std::vector<Option> options_;
};

class StudioSegmentedPickerWidget : public QWidget {
    Q_OBJECT
public:
    // The model must not be null, as the constructor already reads its label. It is shared, so the
    // caller can keep using it.
    explicit StudioSegmentedPickerWidget(std::shared_ptr<StudioSegmentedPickerModel> model,
                                         QWidget* parent = nullptr);

    const StudioSegmentedPickerModel& model() const { return *model_; }
    // The segment under a point, if any.
    std::optional<std::size_t> segmentAt(const QPoint& point) const;
    QRectF segmentRect(std::size_t index) const;
    // Read at the next hover change; a fade already running goes on.
    void setReduceMotion(bool on) { reduceMotion_ = on; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // Sent after choose(), also for a click on the segment that is already selected.
    void chosen(std::size_t index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void hover(std::optional<std::size_t> index);

    std::shared_ptr<StudioSegmentedPickerModel> model_;
    // Says where the wash is drawn, while hoverOpacity_ says how strong; paintEvent() needs both.
    std::optional<std::size_t> hovered_;
    qreal hoverOpacity_ = 0;
    bool reduceMotion_ = false;
    QVariantAnimation* animation_;
};

} // namespace qel
