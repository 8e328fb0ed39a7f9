#include "Orrelin/CatalogueView/CatalogueStyle.h"

#include "Orrelin/PluginInspector/DetailFieldView.h"
#include "Orrelin/StyleKit/Studio.h"
#include "Orrelin/StyleKit/StudioAppearance.h"

#include <QDateTime>
#include <QLabel>
#include <QLayout>
#include <QLocale>
#include <QTimeZone>

namespace qel::catalogue {

namespace {

AdaptiveColor colorOf(const QString& role) {
    if (role == QLatin1String("muted"))
        return Studio::muted;
    if (role == QLatin1String("accent"))
        return Studio::accent;
    if (role == QLatin1String("orange"))
        return Studio::brandOrange;
    return Studio::primaryText;
}

} // namespace

QLabel* label(const QString& text, const QFont& font, const char* role, QWidget* parent, bool wrap) {
    auto* shown = new QLabel(text, parent);
    shown->setFont(font);
    shown->setProperty(DetailFieldView::roleProperty, role);
    shown->setWordWrap(wrap);
    shown->setTextFormat(Qt::PlainText);
    return shown;
}

QFont callout(QFont::Weight weight) {
    return Studio::font(12, weight);
}

QFont caption(QFont::Weight weight) {
    QFont font = Studio::caption();
    font.setWeight(weight);
    return font;
}

QPushButton* link(const QString& title, std::function<void()> open, QWidget* parent, const QFont& font) {
    auto* shown = new QPushButton(QString(title).replace('&', QStringLiteral("&&")), parent);
    shown->setFlat(true);
    shown->setAutoDefault(false);
    shown->setFont(font);
    shown->setCursor(Qt::PointingHandCursor);
    shown->setProperty(DetailFieldView::roleProperty, "accent");
    shown->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 0; border: none; }"));
    QObject::connect(shown, &QPushButton::clicked, shown, [open = std::move(open)] { open(); });
    return shown;
}

QPushButton* button(const QString& title, QWidget* parent) {
    auto* shown = new QPushButton(QString(title).replace('&', QStringLiteral("&&")), parent);
    shown->setAutoDefault(false);
    return shown;
}

QString abbreviatedDate(const Date& date) {
    const auto moment = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(date.secondsSince1970() * 1000.0),
                                                       QTimeZone::systemTimeZone());
    return QLocale(QStringLiteral("de_CH")).toString(moment.date(), QStringLiteral("d. MMM yyyy"));
}

void applyRoles(QWidget* root) {
    const ColorScheme scheme = StudioAppearance::scheme(root);
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        const QVariant role = widget->property(DetailFieldView::roleProperty);
        if (!role.isValid())
            continue;
        QPalette palette = widget->palette();
        const QColor color = colorOf(role.toString()).resolve(scheme);
        palette.setColor(QPalette::WindowText, color);
        palette.setColor(QPalette::ButtonText, color);
        widget->setPalette(palette);
    }
}

void clear(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget())
            delete widget;
        else if (QLayout* inner = item->layout())
            clear(inner);
        delete item;
    }
}

} // namespace qel::catalogue
