#include "Orrelin/StyleKit/InlineSection.h"

#include "Orrelin/StyleKit/Localized.h"
#include "Orrelin/StyleKit/Studio.h"

#include <QLabel>
#include <QVBoxLayout>

namespace qel {

QString InlineSection::heading(const QString& title, int count) {
    return localized(title) + QStringLiteral(" \u00B7 ") + QString::number(count);
}

InlineSection::InlineSection(const QString& heading, QWidget* content, QWidget* parent)
    : QWidget(parent), heading_(new QLabel(heading, this)), content_(content) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    // Wraps over several lines but never grows wider than offered; height-for-width gives it the height
    // of its lines, not that of its unwrapped hint.
    QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Minimum);
    policy.setHeightForWidth(true);
    heading_->setSizePolicy(policy);
    heading_->setWordWrap(true);
    heading_->setFont(Studio::headline());
    heading_->setAccessibleName(heading);
    column->addWidget(heading_);
    if (content_)
        column->addWidget(content_);
    // Top only: aligned sideways the column would shrink to its hint and squeeze wrapped lines.
    column->setAlignment(Qt::AlignTop);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

InlineSection::InlineSection(const QString& title, int count, QWidget* content, QWidget* parent)
    : InlineSection(heading(title, count), content, parent) {}

} // namespace qel
