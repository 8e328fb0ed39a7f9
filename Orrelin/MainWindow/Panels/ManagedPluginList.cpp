#include "Orrelin/MainWindow/Panels/ManagedPluginList.h"

#include "Orrelin/StyleKit/Localized.h"
#include "Orrelin/StyleKit/Studio.h"
#include "Orrelin/StyleKit/StudioAppearance.h"
#include "Orrelin/StyleKit/StudioSearchField.h"

#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace qel {

namespace {

enum Role { idRole = Qt::UserRole + 1, makerRole, emptyRole };

class ManagedRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        return {option.rect.width(), ManagedPluginListView::rowHeight};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const auto scheme = StudioAppearance::scheme(option.widget);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QRectF row = QRectF(option.rect).adjusted(0, 1, 0, -1);
        if (index.data(emptyRole).toBool()) {
            painter->setFont(Studio::font(13));
            painter->setPen(Studio::muted.resolve(scheme));
            painter->drawText(row.adjusted(10, 0, -10, 0), Qt::AlignLeft | Qt::AlignVCenter,
                              index.data().toString());
            painter->restore();
            return;
        }
        QPainterPath shape;
        shape.addRoundedRect(row, 8, 8);
        if (option.state & QStyle::State_Selected)
            painter->fillPath(shape, Studio::accent.resolve(scheme, 0.18));
        else if (option.state & QStyle::State_MouseOver)
            painter->fillPath(shape, Studio::accent.resolve(scheme, 0.1));
        const QRectF texts = row.adjusted(10, 5, -10, -5);
        const QFont nameFont = Studio::font(13, QFont::Medium);
        const QFontMetricsF nameMetrics(nameFont);
        painter->setFont(nameFont);
        painter->setPen(Studio::primaryText.resolve(scheme));
        painter->drawText(QRectF(texts.left(), texts.top(), texts.width(), nameMetrics.height()),
                          Qt::AlignLeft | Qt::AlignVCenter,
                          nameMetrics.elidedText(index.data().toString(), Qt::ElideRight, texts.width()));
        const QFont makerFont = Studio::caption();
        const QFontMetricsF makerMetrics(makerFont);
        painter->setFont(makerFont);
        painter->setPen(Studio::muted.resolve(scheme));
        painter->drawText(
            QRectF(texts.left(), texts.top() + nameMetrics.height() + 1, texts.width(),
                   makerMetrics.height()),
            Qt::AlignLeft | Qt::AlignVCenter,
            makerMetrics.elidedText(index.data(makerRole).toString(), Qt::ElideRight, texts.width()));
        painter->restore();
    }
};

} // namespace

ManagedPluginList::ManagedPluginList(ManagedPluginKind kind, std::vector<Plugin> items,
                                     std::function<void(const Plugin&)> open)
    : kind_(kind), items_(std::move(items)), open_(std::move(open)) {}

std::vector<const Plugin*> ManagedPluginList::rows() const {
    const std::string needle = Plugin::normalized(query_.toStdString());
    std::vector<const Plugin*> rows;
    for (const Plugin& plugin : items_)
        if (needle.empty() || Plugin::normalized(plugin.name).find(needle) != std::string::npos ||
            Plugin::normalized(plugin.manufacturer).find(needle) != std::string::npos)
            rows.push_back(&plugin);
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

QString ManagedPluginList::emptyText() const {
    return localized(kind_ == ManagedPluginKind::disabled ? QStringLiteral("Keine deaktivierten Plugins")
                                                          : QStringLiteral("Keine ausgeblendeten Plugins"));
}

QString ManagedPluginList::placeholder() {
    return localized(QStringLiteral("Plugin oder Hersteller"));
}

ManagedPluginListView::ManagedPluginListView(ManagedPluginKind kind, std::vector<Plugin> items,
                                             std::function<void(const Plugin&)> open, QWidget* parent)
    : QWidget(parent), model_(kind, std::move(items), std::move(open)), query_(new QLineEdit),
      list_(new QListView(this)), rows_(new QStandardItemModel(this)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(18, 18, 18, 18);
    column->setSpacing(12);

    auto* heading = new QLabel(ManagedLibrary::backTitle(kind), this);
    heading->setObjectName(QStringLiteral("managed-list-heading"));
    heading->setFont(Studio::font(17, QFont::DemiBold));
    column->addWidget(heading);

    query_->setPlaceholderText(ManagedPluginList::placeholder());
    query_->setFrame(false);
    column->addWidget(
        new StudioSearchFieldWidget(query_, true, localized(QStringLiteral("Suche leeren")), this));
    connect(query_, &QLineEdit::textChanged, this, [this](const QString& text) {
        model_.setQuery(text);
        refresh();
    });

    list_->setModel(rows_);
    list_->setItemDelegate(new ManagedRowDelegate(list_));
    list_->setMouseTracking(true);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setUniformItemSizes(true);
    list_->viewport()->setAutoFillBackground(false);
    list_->installEventFilter(this);
    connect(list_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& index) {
                const QString id = index.data(idRole).toString();
                model_.select(id.isEmpty() ? std::nullopt : std::optional<std::string>(id.toStdString()));
            });
    connect(list_, &QListView::activated, this, [this](const QModelIndex& index) {
        const QString id = index.data(idRole).toString();
        if (!id.isEmpty())
            model_.open(id.toStdString());
    });
    column->addWidget(list_, 1);
    refresh();
}

void ManagedPluginListView::refresh() {
    rows_->clear();
    const auto rows = model_.rows();
    for (const Plugin* plugin : rows) {
        auto* item = new QStandardItem(QString::fromStdString(plugin->name));
        item->setData(QString::fromStdString(plugin->id), idRole);
        item->setData(QString::fromStdString(plugin->manufacturer), makerRole);
        rows_->appendRow(item);
    }
    if (rows.empty()) {
        auto* item = new QStandardItem(model_.query().isEmpty() ? model_.emptyText()
                                                                : localized(QStringLiteral("Keine Treffer")));
        item->setData(true, emptyRole);
        item->setFlags(Qt::ItemIsEnabled);
        rows_->appendRow(item);
    }
}

bool ManagedPluginListView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == list_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && model_.selection()) {
            model_.open(*model_.selection());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ManagedPluginListView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Studio::canvas.resolve(StudioAppearance::scheme(this)));
}

} // namespace qel
