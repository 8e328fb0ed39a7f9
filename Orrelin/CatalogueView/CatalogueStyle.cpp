/*
 * Builds small widgets whose colour is left open: each label, icon and link carries a role name as
 * a dynamic property. applyRoles() later walks the finished tree, turns the roles into colours for
 * the present scheme and sets palettes or draws icons. It has to run after the widgets are built
 * and again when the scheme changes, since the colours it sets are fixed values.
 */
#include "Orrelin/CatalogueView/CatalogueStyle.h"

#include "Orrelin/PluginInspector/DetailFieldView.h"
#include "Orrelin/StyleKit/Studio.h"
#include "Orrelin/StyleKit/StudioAppearance.h"
#include "Orrelin/StyleKit/SymbolIcons.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLocale>
#include <QTimeZone>

namespace qel::catalogue {

namespace {

// Marks a label as an icon, for which applyRoles() draws a pixmap.
constexpr const char* symbolProperty = "catalogueSymbol";

AdaptiveColor colorOf(const QString& role) {
    if (role == QLatin1String("muted"))
        return Studio::muted;
    if (role == QLatin1String("accent"))
        return Studio::accent;
    if (role == QLatin1String("orange"))
        return Studio::brandOrange;
    // "primary" ends here, and so does a role not named above.
    return Studio::primaryText;
}

} // namespace

QLabel* label(const QString& text, const QFont& font, const char* role, QWidget* parent, bool wrap) {
    auto* shown = new QLabel(text, parent);
    shown->setFont(font);
    shown->setProperty(DetailFieldView::roleProperty, role);
    shown->setWordWrap(wrap);
    // With plain text, "<b>" in a title shows as typed and is not read as markup.
    shown->setTextFormat(Qt::PlainText);
    return shown;
}

QWidget* symbolLabel(const QString& text, const char* symbol, const QFont& font, const char* role,
                     QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(6);
    auto* icon = new QLabel(row);
    icon->setProperty(symbolProperty, symbol);
    icon->setProperty(DetailFieldView::roleProperty, role);
    // The icon has no picture until applyRoles() runs; the fixed size keeps the text from shifting
    // when it arrives.
    icon->setFixedSize(16, 16);
    line->addWidget(icon, 0, Qt::AlignVCenter);
    line->addWidget(label(text, font, role, row), 1);
    return row;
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
    // A single & would mark a shortcut letter and vanish: "Mix & Match" is passed as "Mix &&
    // Match" and shows one &.
    auto* shown = new QPushButton(QString(title).replace('&', QStringLiteral("&&")), parent);
    shown->setFlat(true);
    shown->setAutoDefault(false);
    shown->setFont(font);
    shown->setCursor(Qt::PointingHandCursor);
    shown->setProperty(DetailFieldView::roleProperty, "accent");
    shown->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 0; border: none; }"));
    // `open` must hold a function, as a click calls it unchecked.
    QObject::connect(shown, &QPushButton::clicked, shown, [open = std::move(open)] { open(); });
    return shown;
}

QPushButton* button(const QString& title, QWidget* parent) {
    auto* shown = new QPushButton(QString(title).replace('&', QStringLiteral("&&")), parent);
    shown->setAutoDefault(false);
    return shown;
}

QString abbreviatedDate(const Date& date) {
    // Date counts seconds, Qt milliseconds: 86400.5 becomes 86400500, which is 2 January 1970 in
    // UTC. The system's zone decides the day shown.
    const auto moment = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(date.secondsSince1970() * 1000.0),
                                                       QTimeZone::systemTimeZone());
    return QLocale(QStringLiteral("de_CH")).toString(moment.date(), QStringLiteral("d. MMM yyyy"));
}

void applyRoles(QWidget* root) {
    const ColorScheme scheme = StudioAppearance::scheme(root);
    // Only descendants are visited; `root` itself keeps its palette.
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        const QVariant role = widget->property(DetailFieldView::roleProperty);
        if (!role.isValid())
            continue;
        QPalette palette = widget->palette();
        const QColor color = colorOf(role.toString()).resolve(scheme);
        if (const QVariant symbol = widget->property(symbolProperty); symbol.isValid()) {
            if (auto* icon = qobject_cast<QLabel*>(widget))
                icon->setPixmap(QPixmap::fromImage(SymbolIcons::image(
                    symbol.toString().toStdString(), 14, color, QFont::Normal, icon->devicePixelRatioF())));
            continue;
        }
        // Labels draw with WindowText and buttons with ButtonText, so setting both spares a check
        // of the type.
        palette.setColor(QPalette::WindowText, color);
        palette.setColor(QPalette::ButtonText, color);
        widget->setPalette(palette);
    }
}

// Widgets are deleted at once, so this must not run from a signal of a widget inside the layout. A
// nested layout is its own item: it is emptied first and then deleted as `item`, while the outer
// layout stays usable.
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
