#pragma once
// The caller's search text field in the field chrome, with a magnifying glass while it is empty and
// a clear button once it holds any character (blanks included).

#include "Orrelin/StyleKit/Binding.h"
#include "Orrelin/StyleKit/StudioFieldChrome.h"

#include <QFont>
#include <QString>

class QLineEdit;
#include <QLabel>
#include <QToolButton>

namespace qel {

// The logic: what shows at the end of the row and what clearing does.
class StudioSearchField {
public:
    StudioSearchField(Binding<QString> text, bool compact, QString clearLabel)
        : text_(std::move(text)), compact_(compact), clearLabel_(std::move(clearLabel)) {}

    bool showsClearButton() const { return !text_.get().isEmpty(); }
    void clear() { text_.set(QString()); }
    // The clear button's accessibility label, as given.
    const QString& clearLabel() const { return clearLabel_; }
    bool compact() const { return compact_; }
    // System 13 points when compact, the field font otherwise.
    QFont fieldFont() const;

    static constexpr int spacing = 8;

private:
    Binding<QString> text_;
    bool compact_;
    QString clearLabel_;
};

class StudioSearchFieldWidget : public StudioFieldChrome {
    Q_OBJECT
public:
    // Takes over the caller's field; its placeholder and what a return does stay the caller's.
    StudioSearchFieldWidget(QLineEdit* field, bool compact, QString clearLabel, QWidget* parent = nullptr);

    const StudioSearchField& model() const { return model_; }
    QLineEdit* field() const { return field_; }
    QToolButton* clearButton() const { return clear_; }
    QWidget* magnifyingGlass() const { return glass_; }

private:
    void refresh();

    QLineEdit* field_;
    StudioSearchField model_;
    QToolButton* clear_;
    QLabel* glass_;
};

} // namespace qel
