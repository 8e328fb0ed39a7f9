#pragma once
// A pop-up choice among ordered options, shown as a field label with its caption and chevron.

#include "Orrelin/StyleKit/Binding.h"

#include <QString>
#include <QWidget>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

class QMenu;

namespace qel {

class StudioFieldLabel;

template <typename Value> struct StudioSelectChoice {
    Value value;
    QString title;
    const Value& id() const { return value; }
};

// What a select shows and does, apart from the type of its values.
class StudioSelectModel {
public:
    struct Item {
        QString label;
        bool checked;
        bool operator==(const Item&) const = default;
    };

    StudioSelectModel(QString title, QString selectedText)
        : title_(std::move(title)), selectedText_(std::move(selectedText)) {}
    virtual ~StudioSelectModel() = default;

    const QString& title() const { return title_; }
    // Maker names under "Hersteller" are never translated; "Alle Hersteller" and every other text is.
    QString displayValue() const;
    // One toggle per option, in order; the one equal to the selection is checked.
    std::vector<Item> items() const;
    // Choosing the checked item changes nothing; any other sets the selection to its value.
    void choose(std::size_t index);

    QString accessibilityLabel() const;
    QString accessibilityValue() const { return displayValue(); }

    static inline const QString makerTitle = QStringLiteral("Hersteller");
    static inline const QString allMakers = QStringLiteral("Alle Hersteller");

protected:
    virtual std::size_t count() const = 0;
    virtual QString optionTitle(std::size_t index) const = 0;
    virtual bool isSelected(std::size_t index) const = 0;
    virtual void select(std::size_t index) = 0;

private:
    QString itemLabel(const QString& optionTitle) const;

    QString title_;
    QString selectedText_;
};

template <typename Value> class StudioSelect final : public StudioSelectModel {
public:
    StudioSelect(QString title, Binding<Value> selection, QString selectedText,
                 std::vector<StudioSelectChoice<Value>> options)
        : StudioSelectModel(std::move(title), std::move(selectedText)), selection_(std::move(selection)),
          options_(std::move(options)) {}

    const std::vector<StudioSelectChoice<Value>>& options() const { return options_; }
    Value selection() const { return selection_.get(); }

protected:
    std::size_t count() const override { return options_.size(); }
    QString optionTitle(std::size_t index) const override { return options_[index].title; }
    bool isSelected(std::size_t index) const override { return selection_.get() == options_[index].value; }
    void select(std::size_t index) override { selection_.set(options_[index].value); }

private:
    Binding<Value> selection_;
    std::vector<StudioSelectChoice<Value>> options_;
};

class StudioSelectWidget : public QWidget {
    Q_OBJECT
public:
    explicit StudioSelectWidget(std::shared_ptr<StudioSelectModel> model, QWidget* parent = nullptr);

    // Takes a new model (a new selection or new options) and shows it.
    void setModel(std::shared_ptr<StudioSelectModel> model);
    const StudioSelectModel& model() const { return *model_; }
    // The menu as it would open now.
    QMenu* buildMenu();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void popUp();
    void refresh();

    std::shared_ptr<StudioSelectModel> model_;
    StudioFieldLabel* label_;
};

} // namespace qel
