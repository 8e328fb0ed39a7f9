#pragma once
// The centred empty state of a list or panel: a symbol, a title and, when given, a description.

#include <QWidget>
#include <string>

class QLabel;

namespace qel {

class StudioEmptyState : public QWidget {
    Q_OBJECT
public:
    StudioEmptyState(const QString& title, std::string symbol, const QString& description,
                     QWidget* parent = nullptr);

    void setTexts(const QString& title, std::string symbol, const QString& description);
    QString title() const;
    QString description() const;
    const std::string& symbol() const { return symbol_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void restyle();

    std::string symbol_;
    QLabel* icon_;
    QLabel* title_;
    QLabel* description_;
};

} // namespace qel
