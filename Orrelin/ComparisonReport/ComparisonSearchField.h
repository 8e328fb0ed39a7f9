#pragma once
// The search field above a report: the magnifying glass, the field "Ergebnis durchsuchen …" and,
// while it holds text, the clear button that keeps the caret in it.

#include <QLineEdit>
#include <QWidget>

namespace qel {

class StudioSearchFieldWidget;

class ComparisonSearchField : public QWidget {
    Q_OBJECT
public:
    explicit ComparisonSearchField(QWidget* parent = nullptr);

    QLineEdit* field() const { return field_; }
    // What the find command does while a report is in front.
    void focusSearch();

signals:
    void textChanged(const QString& text);

private:
    QLineEdit* field_;
    StudioSearchFieldWidget* chrome_;
};

} // namespace qel
