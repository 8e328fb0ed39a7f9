#pragma once
// A titled block inside a page: the heading in the headline font over the content.

#include <QString>
#include <QWidget>

class QLabel;

namespace qel {

class InlineSection : public QWidget {
    Q_OBJECT
public:
    // The heading as given, above the content, which the section takes over.
    InlineSection(const QString& heading, QWidget* content, QWidget* parent = nullptr);
    // The localised title, " · " and the count in decimal.
    InlineSection(const QString& title, int count, QWidget* content, QWidget* parent = nullptr);

    static QString heading(const QString& title, int count);
    static constexpr int spacing = 10;

    QLabel* headingLabel() const { return heading_; }
    QWidget* content() const { return content_; }

private:
    QLabel* heading_;
    QWidget* content_;
};

} // namespace qel
