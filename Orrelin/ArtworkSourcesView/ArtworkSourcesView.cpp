#include "Orrelin/ArtworkSourcesView/ArtworkSourcesView.h"

#include "Orrelin/CatalogueView/PluginArtworkSources.h"
#include "Orrelin/Store/Store.h"
#include "Orrelin/StyleKit/InlineSection.h"
#include "Orrelin/StyleKit/Localized.h"
#include "Orrelin/StyleKit/PluginArtwork.h"
#include "Orrelin/StyleKit/Studio.h"
#include "Orrelin/StyleKit/StudioAppearance.h"
#include "Orrelin/StyleKit/StudioEmptyState.h"
#include "Orrelin/StyleKit/StudioSearchField.h"
#include "Orrelin/StyleKit/WidgetParts.h"
#include "PluginCore/Artwork/ArtworkSources.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QUrl>
#include <QVBoxLayout>

namespace qel {

namespace {

using widget_parts::divider;
using widget_parts::label;
using widget_parts::setColor;

constexpr int headerPadding = 26;
constexpr int searchWidth = 360;
constexpr int detailSpacing = 22;
constexpr int detailWidth = 840;

// Parts that are coloured by their role when the scheme changes.
constexpr const char* mutedRole = PluginArtworkSources::mutedRole;

} // namespace

ArtworkSourcesView::ArtworkSourcesView(Store& store, ArtworkSourcesViewModel::Actions actions,
                                       QWidget* parent)
    : QWidget(parent), model_(std::make_unique<ArtworkSourcesViewModel>(store, std::move(actions))),
      artwork_(store), title_(label(localized("Bildquellen"), Studio::font(28, QFont::DemiBold), this)),
      subtitle_(
          label(localized("Das passende Interface finden. Vom Pressepaket bis zum archivierten Produkt."),
                font(), this, mutedRole)),
      search_(new QLineEdit(this)), onlyMissing_(new QCheckBox(localized("Nur ohne Bild"), this)),
      retry_(new QPushButton(localized("Fehlende Interfaces aufnehmen …"), this)),
      list_(new QListWidget(this)), scroll_(new QScrollArea(this)), detail_(new QWidget) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QVBoxLayout;
    header->setContentsMargins(headerPadding, headerPadding, headerPadding, headerPadding);
    header->setSpacing(10);
    header->addWidget(title_);
    header->addWidget(subtitle_);
    auto* controls = new QHBoxLayout;
    controls->setSpacing(16);
    search_->setPlaceholderText(localized("Plugin oder Hersteller suchen"));
    auto* searchChrome = new StudioSearchFieldWidget(search_, false, localized("Suche leeren"), this);
    searchChrome->setMaximumWidth(searchWidth);
    controls->addWidget(searchChrome, 1, Qt::AlignVCenter);
    onlyMissing_->setChecked(model_->onlyMissing);
    controls->addWidget(onlyMissing_, 0, Qt::AlignVCenter);
    controls->addStretch(1);
    retry_->setAutoDefault(false);
    controls->addWidget(retry_, 0, Qt::AlignVCenter);
    header->addSpacing(8);
    header->addLayout(controls);
    column->addLayout(header);
    column->addWidget(divider(this));

    auto* split = new QSplitter(Qt::Horizontal, this);
    split->setChildrenCollapsible(false);
    list_->setMinimumWidth(220);
    list_->setMaximumWidth(340);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    split->addWidget(list_);
    scroll_->setWidget(detail_);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setMinimumWidth(420);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    split->addWidget(scroll_);
    split->setStretchFactor(1, 1);
    split->setSizes({280, 700});
    column->addWidget(split, 1);

    detailLayout_ = new QVBoxLayout(detail_);
    detailLayout_->setContentsMargins(headerPadding, headerPadding, headerPadding, headerPadding);
    detailLayout_->setSpacing(detailSpacing);
    detailLayout_->setAlignment(Qt::AlignTop | Qt::AlignLeft);

    connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
        model_->query = text;
        refresh();
    });
    connect(onlyMissing_, &QCheckBox::toggled, this, [this](bool on) {
        model_->onlyMissing = on;
        refresh();
    });
    connect(retry_, &QPushButton::clicked, this, [this] { model_->retryMissing(); });
    connect(list_, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
        if (listing_ || !item)
            return;
        model_->selectedID = item->data(Qt::UserRole).toString().toStdString();
        rebuildDetail();
    });
    connect(&store, &Store::changed, this, [this](Store::Property) { refresh(); });
    refresh();
}

ArtworkSourcesView::~ArtworkSourcesView() = default;

void ArtworkSourcesView::refresh() {
    rebuildList();
    rebuildDetail();
    retry_->setEnabled(model_->canRetryMissing());
}

void ArtworkSourcesView::rebuildList() {
    const auto plugins = model_->plugins();
    std::vector<std::string> ids;
    for (const Plugin& plugin : *plugins)
        ids.push_back(plugin.id);
    listing_ = true;
    if (ids != listedIDs_) {
        list_->clear();
        for (const Plugin& plugin : *plugins) {
            auto* item = new QListWidgetItem(list_);
            item->setData(Qt::UserRole, QString::fromStdString(plugin.id));
            auto* row = new QWidget;
            auto* line = new QHBoxLayout(row);
            line->setContentsMargins(4, 5, 4, 5);
            line->setSpacing(10);
            auto* picture = new PluginArtworkView(artwork_, PluginArtwork(plugin, 38), row);
            picture->setFixedWidth(54);
            picture->setCornerRadius(5);
            line->addWidget(picture, 0, Qt::AlignVCenter);
            auto* texts = new QVBoxLayout;
            texts->setSpacing(4);
            auto* name = label(QString::fromStdString(plugin.name), Studio::font(13, QFont::DemiBold), row);
            name->setMaximumHeight(QFontMetrics(name->font()).lineSpacing() * 2 + 2);
            texts->addWidget(name);
            texts->addWidget(label(model_->makerName(plugin), Studio::caption(), row, mutedRole));
            line->addLayout(texts, 1);
            item->setSizeHint(row->sizeHint());
            list_->setItemWidget(item, row);
        }
        listedIDs_ = std::move(ids);
    }
    // Only the row of the chosen id is marked; the fallback to the first plug-in marks none.
    list_->setCurrentItem(nullptr);
    list_->clearSelection();
    for (int i = 0; i < list_->count(); ++i)
        if (model_->selectedID &&
            list_->item(i)->data(Qt::UserRole).toString().toStdString() == *model_->selectedID)
            list_->setCurrentRow(i);
    listing_ = false;
    restyle();
}

QWidget* ArtworkSourcesView::sourceRow(const ArtworkSource& source, QWidget* parent) {
    return PluginArtworkSources::sourceRow(source, parent);
}

void ArtworkSourcesView::rebuildDetail() {
    const auto selected = model_->selected();
    const std::optional<std::string> id = selected ? std::optional(selected->id) : std::nullopt;
    if (detailBuilt_ && id == detailID_)
        return;
    detailBuilt_ = true;
    detailID_ = id;
    while (QLayoutItem* item = detailLayout_->takeAt(0)) {
        if (QWidget* widget = item->widget())
            delete widget;
        delete item;
    }
    import_ = nullptr;
    auto* content = new QWidget(detail_);
    content->setMaximumWidth(detailWidth);
    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(detailSpacing);
    if (selected) {
        auto* head = new QHBoxLayout;
        auto* names = new QVBoxLayout;
        names->setSpacing(6);
        auto* name =
            label(QString::fromStdString(selected->name), Studio::font(24, QFont::DemiBold), content);
        name->setTextInteractionFlags(Qt::TextSelectableByMouse);
        names->addWidget(name);
        names->addWidget(label(model_->makerName(*selected), font(), content, mutedRole));
        head->addLayout(names, 1);
        import_ = new QPushButton(localized("Bild importieren …"), content);
        import_->setAutoDefault(false);
        connect(import_, &QPushButton::clicked, this, [this] { model_->importImage(); });
        head->addWidget(import_, 0, Qt::AlignTop);
        stack->addLayout(head);

        stack->addWidget(new PluginArtworkSources(*selected, model_->website(*selected), content));
    } else {
        stack->addWidget(new StudioEmptyState(localized("Keine Plugins in dieser Auswahl"),
                                              "photo.on.rectangle",
                                              localized("Filter ändern oder «Nur ohne Bild» ausschalten. Die "
                                                        "Presse-Fundstellen unten bleiben verfügbar."),
                                              content));
    }
    stack->addSpacing(8);
    stack->addWidget(divider(content));
    stack->addWidget(label(localized("Presse & Hersteller"), Studio::font(20, QFont::DemiBold), content));
    stack->addWidget(label(localized("Geprüfte Einstiege. Der konkrete Screenshot muss zum Produkt und zur "
                                     "installierten Version passen."),
                           Studio::font(12), content, mutedRole));
    for (const ArtworkSources::Publisher& publisher : ArtworkSources::publishers()) {
        stack->addWidget(sourceRow(publisher.source, content));
        stack->addWidget(divider(content));
    }
    detailLayout_->addWidget(content);
    restyle();
}

void ArtworkSourcesView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Studio::canvas.resolve(StudioAppearance::scheme(this)));
}

bool ArtworkSourcesView::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::Show ||
        event->type() == QEvent::DynamicPropertyChange)
        restyle();
    return handled;
}

void ArtworkSourcesView::restyle() {
    const auto scheme = StudioAppearance::scheme(this);
    const QColor primary = Studio::primaryText.resolve(scheme);
    PluginArtworkSources::recolorMarked(*this);
    setColor(onlyMissing_, QPalette::WindowText, primary);
    for (QWidget* area : {static_cast<QWidget*>(list_), list_->viewport(), scroll_->viewport(), detail_})
        setColor(area, QPalette::Base, Studio::canvas.resolve(scheme));
    list_->viewport()->setAutoFillBackground(false);
    scroll_->viewport()->setAutoFillBackground(false);
    detail_->setAutoFillBackground(false);
}

} // namespace qel
