#include "Orrelin/CatalogueView/PluginArtworkSources.h"

#include "Orrelin/StyleKit/InlineSection.h"
#include "Orrelin/StyleKit/Localized.h"
#include "Orrelin/StyleKit/Studio.h"
#include "Orrelin/StyleKit/StudioAppearance.h"
#include "Orrelin/StyleKit/SymbolIcons.h"
#include "Orrelin/StyleKit/WidgetParts.h"
#include "PluginCore/Artwork/ArtworkSources.h"

#include <QDesktopServices>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace qel {

namespace {

using widget_parts::divider;
using widget_parts::label;
using widget_parts::setColor;

constexpr const char* mutedRole = PluginArtworkSources::mutedRole;
constexpr const char* accentRole = PluginArtworkSources::accentRole;
constexpr const char* iconRole = PluginArtworkSources::iconRole;

} // namespace

PluginArtworkSources::PluginArtworkSources(const Plugin& plugin, const std::string& website, QWidget* parent)
    : QWidget(parent) {
    auto* sources = new QVBoxLayout(this);
    sources->setContentsMargins(0, 0, 0, 0);
    sources->setSpacing(2);
    for (const ArtworkSource& source : ArtworkSources::references(plugin, website)) {
        sources->addWidget(sourceRow(source, this));
        sources->addWidget(divider(this));
    }
    auto* searches = new QWidget(this);
    auto* searchRows = new QVBoxLayout(searches);
    searchRows->setContentsMargins(0, 0, 0, 0);
    for (const ArtworkSource& source : ArtworkSources::searches(plugin))
        searchRows->addWidget(sourceRow(source, searches));
    sources->addSpacing(12);
    sources->addWidget(new InlineSection(localized("Weitere Fundstellen gezielt suchen"), searches, this));
    sources->addSpacing(12);
    sources->addWidget(
        label(QString::fromStdString(ArtworkSources::usageNote), Studio::caption(), this, mutedRole));
}

std::string PluginArtworkSources::icon(ArtworkSourceKind kind) {
    switch (kind) {
    case ArtworkSourceKind::search:
        return "magnifyingglass";
    case ArtworkSourceKind::press:
        return "photo.on.rectangle.angled";
    default:
        return "link";
    }
}

QString PluginArtworkSources::hostLine(const ArtworkSource& source) {
    const QString host = QString::fromStdString(source.url.host.value_or(""));
    if (source.checkedOn)
        return host + QStringLiteral(" · Seite geprüft ") + QString::fromStdString(*source.checkedOn);
    return host + QStringLiteral(" · Zuordnung prüfen");
}

QWidget* PluginArtworkSources::sourceRow(const ArtworkSource& source, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 12, 0, 12);
    line->setSpacing(14);
    auto* icon = new QLabel(row);
    icon->setFixedWidth(20);
    icon->setProperty(iconRole, QString::fromStdString(PluginArtworkSources::icon(source.kind)));
    icon->setContentsMargins(0, 3, 0, 0);
    line->addWidget(icon, 0, Qt::AlignTop);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(6);
    auto* top = new QHBoxLayout;
    // The title is a link, opened with the desktop's handler (the web browser).
    // "&" would mark a shortcut letter in a button's text.
    auto* title =
        new QPushButton(QString::fromStdString(source.title).replace('&', QStringLiteral("&&")), row);
    title->setFont(Studio::font(14, QFont::DemiBold));
    title->setFlat(true);
    title->setAutoDefault(false);
    title->setCursor(Qt::PointingHandCursor);
    title->setProperty(accentRole, true);
    title->setToolTip(QString::fromStdString(source.url.text));
    QObject::connect(title, &QPushButton::clicked, [url = QUrl(QString::fromStdString(source.url.text))] {
        QDesktopServices::openUrl(url);
    });
    top->addWidget(title, 0, Qt::AlignVCenter);
    top->addSpacing(12);
    top->addWidget(label(localized(QString::fromUtf8(qel::title(source.kind).data(),
                                                     qsizetype(qel::title(source.kind).size()))),
                         Studio::caption(), row, mutedRole),
                   0, Qt::AlignVCenter);
    top->addStretch(1);
    texts->addLayout(top);
    texts->addWidget(label(QString::fromStdString(source.note), Studio::font(12), row, mutedRole));
    auto* host = label(hostLine(source), Studio::caption(), row, mutedRole);
    host->setTextInteractionFlags(Qt::TextSelectableByMouse);
    texts->addWidget(host);
    line->addLayout(texts, 1);
    row->setAccessibleName(QString::fromStdString(source.title));
    return row;
}

void PluginArtworkSources::recolorMarked(QWidget& view) {
    const auto scheme = StudioAppearance::scheme(&view);
    const QColor primary = Studio::primaryText.resolve(scheme);
    const QColor muted = Studio::muted.resolve(scheme);
    const QColor accent = Studio::accent.resolve(scheme);
    for (QLabel* shown : view.findChildren<QLabel*>()) {
        if (const QVariant symbol = shown->property(iconRole); symbol.isValid()) {
            const QImage image = SymbolIcons::image(symbol.toString().toStdString(), 16, accent,
                                                    QFont::Normal, view.devicePixelRatioF());
            shown->setPixmap(QPixmap::fromImage(image));
            continue;
        }
        const QColor color = shown->property(accentRole).toBool()  ? accent
                             : shown->property(mutedRole).toBool() ? muted
                                                                   : primary;
        setColor(shown, QPalette::WindowText, color);
    }
    for (QPushButton* link : view.findChildren<QPushButton*>())
        if (link->property(accentRole).toBool())
            setColor(link, QPalette::ButtonText, accent);
}

void PluginArtworkSources::restyle() {
    recolorMarked(*this);
}

bool PluginArtworkSources::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::Show)
        restyle();
    return handled;
}

} // namespace qel
