#include "Orrelin/MainWindow/Panels/ManagedPluginList.h"

#include "Orrelin/Maintenance/Placement/PluginPlacementActions.h"
#include "Orrelin/PluginInspector/InspectorHeader.h"
#include "Orrelin/Store/LibraryDocument.h"
#include "Orrelin/Store/Store.h"
#include "Orrelin/Store/StoreArtworkSource.h"
#include "Orrelin/StyleKit/FormatLabel.h"
#include "Orrelin/StyleKit/Localized.h"
#include "Orrelin/StyleKit/PluginArtwork.h"
#include "Orrelin/StyleKit/Studio.h"
#include "Orrelin/StyleKit/StudioAppearance.h"
#include "Orrelin/StyleKit/StudioEmptyState.h"
#include "Orrelin/StyleKit/SymbolIcons.h"
#include "PluginCore/Research/ManufacturerSources.h"
#include "PluginCore/Support/Text.h"
#include "PluginCore/Web/ProductPage.h"

#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

namespace qel {

namespace {

constexpr const char* pluginProperty = "managedPluginID";

} // namespace

ManagedPluginList::ManagedPluginList(Store& store, ManagedPluginKind kind, std::vector<Plugin> items,
                                     std::function<void(const Plugin&)> open)
    : store_(store), kind_(kind), items_(std::move(items)), open_(std::move(open)) {}

std::vector<const Plugin*> ManagedPluginList::rows() const {
    const std::string needle = text::lowercased(text::trimmed(query_.toStdString()));
    std::vector<const Plugin*> rows;
    for (const Plugin& plugin : items_)
        if (needle.empty() || text::contains(text::lowercased(plugin.name), needle) ||
            text::contains(text::lowercased(plugin.manufacturer), needle))
            rows.push_back(&plugin);
    const Library& library = store_.document().library();
    const bool hidden = kind_ == ManagedPluginKind::hidden;
    std::stable_sort(rows.begin(), rows.end(), [&](const Plugin* a, const Plugin* b) {
        if (hidden) {
            const bool autoA = library.isAutomaticallyHidden(*a);
            const bool autoB = library.isAutomaticallyHidden(*b);
            if (autoA != autoB)
                return !autoA;
        }
        return text::finderLess(a->name, b->name);
    });
    return rows;
}

void ManagedPluginList::open(const std::string& pluginID) const {
    for (const Plugin& plugin : items_)
        if (plugin.id == pluginID) {
            if (open_)
                open_(plugin);
            return;
        }
}

QString ManagedPluginList::description(const Plugin& plugin) const {
    std::string line = plugin.manufacturer;
    if (kind_ == ManagedPluginKind::disabled)
        return QString::fromStdString(line);
    const Library& library = store_.document().library();
    if (store_.document().details(plugin.id).visibility == LibraryVisibility::hidden)
        line += " · Manuell ausgeblendet";
    else if (library.makerVisibility(plugin) == LibraryVisibility::hidden)
        line += " · Hersteller ausgeblendet";
    else if (plugin.isAppleNetworkAudio())
        line += " · Audio über Netzwerk";
    else if (plugin.isShell())
        line += " · Plugin-Shell";
    else
        line += " · Technische Komponente";
    return QString::fromStdString(line);
}

QString ManagedPluginList::revealTitle(const Plugin& plugin) const {
    const bool maker = store_.document().details(plugin.id).visibility != LibraryVisibility::hidden &&
                       store_.document().library().visibility(plugin) == LibraryVisibility::hidden;
    return QString::fromUtf8(maker ? "Hersteller einblenden" : "Einblenden");
}

void ManagedPluginList::reveal(const Plugin& plugin) const {
    InspectorHeader::reveal(store_, plugin);
}

std::optional<URL> ManagedPluginList::makerPage(const Plugin& plugin) const {
    if (auto page = ProductPage::publicURL(store_.website(plugin)))
        return page;
    return ManufacturerSources::homepage(plugin);
}

QString ManagedPluginList::title() const {
    return ManagedLibrary::backTitle(kind_);
}

QString ManagedPluginList::explanation() const {
    return QString::fromUtf8(
        kind_ == ManagedPluginKind::disabled
            ? "Aktiviere ein Format wieder, damit deine DAW es beim nächsten Start findet."
            : "Diese Plugins sind weiterhin installiert. Hier blendest du sie wieder in "
              "deiner Sammlung ein.");
}

QString ManagedPluginList::emptyText() const {
    return localized(kind_ == ManagedPluginKind::disabled ? QStringLiteral("Keine deaktivierten Plugins")
                                                          : QStringLiteral("Keine ausgeblendeten Plugins"));
}

std::string ManagedPluginList::emptySymbol() const {
    return kind_ == ManagedPluginKind::disabled ? "power" : "eye.slash";
}

QString ManagedPluginList::emptyDescription() const {
    return QString::fromUtf8(kind_ == ManagedPluginKind::disabled
                                 ? "Du kannst ein Format über das Rechtsklick-Menü oder die Plugin-Details "
                                   "deaktivieren."
                                 : "Du kannst Plugins über das Rechtsklick-Menü oder die Plugin-Details "
                                   "ausblenden.");
}

QString ManagedPluginList::noResultsText() const {
    return QString::fromUtf8("Keine Ergebnisse für „") + query_ + QString::fromUtf8("“");
}

QString ManagedPluginList::placeholder() {
    return localized(QStringLiteral("Plugins suchen"));
}

ManagedPluginListView::ManagedPluginListView(Store& store, ManagedPluginKind kind, std::vector<Plugin> items,
                                             std::function<void(const Plugin&)> open, QWidget* parent)
    : QWidget(parent), store_(store), model_(store, kind, std::move(items), std::move(open)),
      title_(new QLabel(this)), explanation_(new QLabel(this)),
      empty_(new StudioEmptyState(model_.emptyText(), model_.emptySymbol(), model_.emptyDescription(), this)),
      searchRow_(new QWidget(this)), query_(new QLineEdit(searchRow_)), scroll_(new QScrollArea(this)),
      rows_(new QWidget(scroll_)), rowsLayout_(new QVBoxLayout(rows_)), noResults_(new QLabel(scroll_)),
      artwork_(std::make_unique<StoreArtworkSource>(store)) {
    setFocusPolicy(Qt::ClickFocus);
    openURL = [](const URL& url) { QDesktopServices::openUrl(QUrl(QString::fromStdString(url.text))); };
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(14);

    title_->setObjectName(QStringLiteral("managed-list-heading"));
    title_->setText(model_.title());
    title_->setFont(Studio::font(26, QFont::DemiBold));
    column->addWidget(title_);
    explanation_->setText(model_.explanation());
    explanation_->setFont(Studio::font(12));
    explanation_->setWordWrap(true);
    column->addWidget(explanation_);
    column->addWidget(empty_, 1);

    searchRow_->setObjectName(QStringLiteral("managed-plugins-search-row"));
    auto* search = new QHBoxLayout(searchRow_);
    search->setContentsMargins(8, 8, 8, 8);
    search->setSpacing(8);
    auto* glass = new QLabel(searchRow_);
    glass->setObjectName(QStringLiteral("magnifyingglass"));
    glass->setFixedSize(14, 14);
    search->addWidget(glass);
    query_->setObjectName(QStringLiteral("managed-plugins-search"));
    query_->setAccessibleName(QStringLiteral("Plugins suchen"));
    query_->setPlaceholderText(ManagedPluginList::placeholder());
    query_->setFrame(false);
    query_->setFont(Studio::font(13));
    query_->setFixedHeight(18);
    // The rounded row behind it is the field.
    query_->setAttribute(Qt::WA_TranslucentBackground);
    query_->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; }"));
    search->addWidget(query_, 1);
    column->addWidget(searchRow_);
    connect(query_, &QLineEdit::textChanged, this, [this](const QString& text) {
        model_.setQuery(text);
        refresh();
    });

    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->viewport()->setAutoFillBackground(false);
    rows_->setAutoFillBackground(false);
    rowsLayout_->setContentsMargins(0, 0, 0, 0);
    rowsLayout_->setSpacing(0);
    scroll_->setWidget(rows_);
    noResults_->setAlignment(Qt::AlignCenter);
    noResults_->setFont(Studio::font(15, QFont::DemiBold));
    noResults_->setObjectName(QStringLiteral("managed-no-results"));
    column->addWidget(scroll_, 1);

    connect(&store_.document(), &LibraryDocument::libraryChanged, this, [this] { refresh(); });
    restyle();
    refresh();
}

QWidget* ManagedPluginListView::emptyState() const {
    return empty_;
}

QWidget* ManagedPluginListView::row(const std::string& pluginID) const {
    for (int i = 0; i < rowsLayout_->count(); ++i)
        if (QWidget* widget = rowsLayout_->itemAt(i)->widget();
            widget && widget->property(pluginProperty).toString().toStdString() == pluginID)
            return widget;
    return nullptr;
}

QWidget* ManagedPluginListView::makeRow(const Plugin& plugin) {
    const auto scheme = StudioAppearance::scheme(this);
    auto* row = new QWidget(rows_);
    row->setProperty(pluginProperty, QString::fromStdString(plugin.id));
    row->setObjectName(QString::fromStdString("managed-row:" + plugin.name));
    row->setAccessibleName(QString::fromStdString(plugin.name));
    row->setAutoFillBackground(model_.selection() == plugin.id);
    if (model_.selection() == plugin.id) {
        QPalette palette = row->palette();
        palette.setColor(QPalette::Window, Studio::accent.resolve(scheme, 0.18));
        row->setPalette(palette);
    }
    row->setContextMenuPolicy(Qt::DefaultContextMenu);
    row->installEventFilter(this);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(4, 4, 4, 4);
    line->setSpacing(10);

    auto* picture = new PluginArtworkView(*artwork_, PluginArtwork(plugin, 42, true), row);
    picture->setCornerRadius(5);
    picture->setFixedSize(68, 42);
    picture->setToolTip(QStringLiteral("Doppelklick für Details"));
    picture->setProperty(pluginProperty, QString::fromStdString(plugin.id));
    picture->installEventFilter(this);
    line->addWidget(picture);

    auto* texts = new QWidget(row);
    texts->setToolTip(QStringLiteral("Doppelklick für Details"));
    texts->setProperty(pluginProperty, QString::fromStdString(plugin.id));
    texts->installEventFilter(this);
    auto* column = new QVBoxLayout(texts);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* name = new QLabel(QString::fromStdString(plugin.name), texts);
    name->setFont(Studio::headline());
    name->setTextFormat(Qt::PlainText);
    column->addWidget(name);
    auto* description = new QLabel(model_.description(plugin), texts);
    description->setObjectName(QStringLiteral("description"));
    description->setFont(Studio::caption());
    description->setTextFormat(Qt::PlainText);
    QPalette muted = description->palette();
    muted.setColor(QPalette::WindowText, Studio::muted.resolve(scheme));
    description->setPalette(muted);
    column->addWidget(description);
    auto* formats = new QHBoxLayout;
    formats->setSpacing(4);
    for (const PluginFormat format : plugin.formats())
        formats->addWidget(new FormatLabel(QString::fromStdString(rawValue(format)), texts));
    formats->addStretch();
    column->addLayout(formats);
    for (QLabel* label : texts->findChildren<QLabel*>())
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    line->addWidget(texts, 1);

    if (model_.kind() == ManagedPluginKind::disabled) {
        const auto placements = PluginPlacementActions::offered(store_, {plugin});
        if (placements.size() == 1) {
            auto* activate = new QPushButton(QString::fromUtf8("Aktivieren …"), row);
            activate->setObjectName(QStringLiteral("activate"));
            activate->setFlat(true);
            activate->setEnabled(PluginPlacementActions::enabled(store_));
            connect(activate, &QPushButton::clicked, this, [this, placement = placements.front()] {
                PluginPlacementActions::confirm(store_, placement);
            });
            line->addWidget(activate);
        } else if (placements.size() > 1) {
            auto* activate = new QPushButton(QString::fromUtf8("Aktivieren"), row);
            activate->setObjectName(QStringLiteral("activate"));
            activate->setFlat(true);
            activate->setEnabled(PluginPlacementActions::enabled(store_));
            auto* menu = new QMenu(activate);
            PluginPlacementActions::fillEntries(*menu, store_, {plugin});
            activate->setMenu(menu);
            line->addWidget(activate);
        }
    } else {
        auto* reveal = new QPushButton(model_.revealTitle(plugin), row);
        reveal->setObjectName(QStringLiteral("reveal"));
        reveal->setFlat(true);
        connect(reveal, &QPushButton::clicked, this, [this, plugin] { model_.reveal(plugin); });
        line->addWidget(reveal);
    }
    return row;
}

void ManagedPluginListView::fillMenu(QMenu& menu, const Plugin& plugin) {
    menu.addAction(QStringLiteral("Details öffnen"), this, [this, id = plugin.id] { model_.open(id); });
    if (model_.kind() == ManagedPluginKind::disabled)
        PluginPlacementActions::fill(menu, store_, {plugin}, "Aktivieren");
    else
        menu.addAction(model_.revealTitle(plugin), this, [this, plugin] { model_.reveal(plugin); });
    if (auto page = model_.makerPage(plugin))
        menu.addAction(QStringLiteral("Beim Hersteller ansehen"), this, [this, page = *page] {
            if (openURL)
                openURL(page);
        });
}

void ManagedPluginListView::refresh() {
    const bool empty = model_.items().empty();
    empty_->setVisible(empty);
    searchRow_->setVisible(!empty);
    scroll_->setVisible(!empty);
    while (auto* item = rowsLayout_->takeAt(0)) {
        if (QWidget* widget = item->widget())
            widget->deleteLater();
        delete item;
    }
    const auto rows = model_.rows();
    for (const Plugin* plugin : rows)
        rowsLayout_->addWidget(makeRow(*plugin));
    rowsLayout_->addStretch();
    noResults_->setText(model_.noResultsText());
    noResults_->setVisible(!empty && rows.empty());
    noResults_->setGeometry(scroll_->viewport()->rect());
}

bool ManagedPluginListView::eventFilter(QObject* watched, QEvent* event) {
    const QString id = watched->property(pluginProperty).toString();
    if (!id.isEmpty()) {
        const std::string pluginID = id.toStdString();
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            if (model_.selection() != pluginID) {
                model_.select(pluginID);
                QMetaObject::invokeMethod(
                    this, [this] { refresh(); }, Qt::QueuedConnection);
            }
            setFocus();
            break;
        case QEvent::MouseButtonDblClick:
            // The picture and the texts open the details; the row's button lies outside both.
            if (qobject_cast<QWidget*>(watched) && watched->parent() != rows_ &&
                static_cast<QMouseEvent*>(event)->modifiers() == Qt::NoModifier) {
                model_.open(pluginID);
                return true;
            }
            break;
        case QEvent::ContextMenu: {
            for (const Plugin* plugin : model_.rows())
                if (plugin->id == pluginID) {
                    QMenu menu;
                    fillMenu(menu, *plugin);
                    menu.exec(static_cast<QContextMenuEvent*>(event)->globalPos());
                    return true;
                }
            break;
        }
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

ManagedPluginListView::~ManagedPluginListView() = default;

void ManagedPluginListView::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && model_.selection()) {
        model_.open(*model_.selection());
        return;
    }
    QWidget::keyPressEvent(event);
}

void ManagedPluginListView::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange)
        restyle();
    QWidget::changeEvent(event);
}

void ManagedPluginListView::restyle() {
    const auto scheme = StudioAppearance::scheme(this);
    QPalette palette = explanation_->palette();
    palette.setColor(QPalette::WindowText, Studio::muted.resolve(scheme));
    explanation_->setPalette(palette);
    noResults_->setPalette(palette);
    if (auto* glass = searchRow_->findChild<QLabel*>(QStringLiteral("magnifyingglass")))
        glass->setPixmap(QPixmap::fromImage(SymbolIcons::image(
            "magnifyingglass", 14, Studio::muted.resolve(scheme), QFont::Normal, devicePixelRatioF())));
}

void ManagedPluginListView::paintEvent(QPaintEvent*) {
    const auto scheme = StudioAppearance::scheme(this);
    QPainter painter(this);
    painter.fillRect(rect(), Studio::canvas.resolve(scheme));
    if (searchRow_->isVisible()) {
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(searchRow_->geometry()), 7, 7);
        painter.fillPath(shape, Studio::raised.resolve(scheme));
    }
}

} // namespace qel
