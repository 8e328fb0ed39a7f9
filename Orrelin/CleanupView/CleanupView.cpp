#include "Orrelin/CleanupView/CleanupView.h"

#include "Orrelin/CleanupView/UnusedPluginFilesView.h"
#include "Orrelin/MainWindow/Cards/PluginFavoriteButton.h"
#include "Orrelin/Store/BusyStates.h"
#include "Orrelin/Store/Captures.h"
#include "Orrelin/Store/LibraryDocument.h"
#include "Orrelin/Store/Research.h"
#include "Orrelin/Store/ScanCoordination.h"
#include "Orrelin/Store/Store.h"
#include "Orrelin/StyleKit/Studio.h"
#include "Orrelin/StyleKit/StudioAppearance.h"
#include "Orrelin/StyleKit/StudioEmptyState.h"
#include "Orrelin/StyleKit/SymbolIcons.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace qel {

namespace {

QLabel* makeLabel(const QString& content, const QFont& font, const QColor& color, QWidget* parent) {
    auto* label = new QLabel(content, parent);
    label->setFont(font);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

QPushButton* borderless(const QString& title, QWidget* parent) {
    auto* button = new QPushButton(title, parent);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// A row of one archived plug-in; its star shows while the pointer is over it.
class HoverRow : public QWidget {
public:
    HoverRow(Store& store, const Plugin& plugin, QWidget* parent)
        : QWidget(parent), store_(store), plugin_(plugin) {
        setAttribute(Qt::WA_Hover);
        star_ = new QToolButton(this);
        star_->setAutoRaise(true);
        star_->setObjectName(QStringLiteral("favorite"));
        connect(star_, &QToolButton::clicked, this, [this] {
            PluginFavoriteButton(store_, {plugin_}, plugin_.name, true).toggle();
            setHovered(false);
        });
    }
    QToolButton* star() const { return star_; }
    void setHovered(bool hovered) {
        hovered_ = hovered;
        const PluginFavoriteButton button(store_, {plugin_}, plugin_.name, hovered_);
        const auto scheme = StudioAppearance::scheme(this);
        star_->setIcon(SymbolIcons::icon(button.symbol(), button.color().resolve(scheme)));
        star_->setToolTip(button.help());
        star_->setAccessibleName(button.accessibilityLabel());
        star_->setEnabled(button.visible());
        // Invisible, it keeps its place.
        QSizePolicy policy = star_->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        star_->setSizePolicy(policy);
        star_->setVisible(button.visible());
    }

protected:
    bool event(QEvent* event) override {
        if (event->type() == QEvent::HoverEnter)
            setHovered(true);
        else if (event->type() == QEvent::HoverLeave)
            setHovered(false);
        return QWidget::event(event);
    }

private:
    Store& store_;
    Plugin plugin_;
    QToolButton* star_;
    bool hovered_ = false;
};

} // namespace

CleanupView::CleanupView(Store& store, QSettings& preferences, UnusedPluginFilesServices services,
                         platform::SystemAppearance* appearance, QWidget* parent)
    : QWidget(parent), store_(store), preferences_(preferences), services_(std::move(services)),
      appearance_(appearance), model_(store) {
    setObjectName(QStringLiteral("cleanup"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(26, 26, 26, 26);
    column->setSpacing(16);
    title_ = new QLabel(CleanupViewModel::title(), this);
    title_->setFont(Studio::font(28, QFont::DemiBold));
    column->addWidget(title_);
    review_ = new QPushButton(CleanupViewModel::reviewTitle(), this);
    review_->setObjectName(QStringLiteral("cleanup-review"));
    column->addWidget(review_, 0, Qt::AlignLeft);
    explanation_ = new QLabel(CleanupViewModel::explanation(), this);
    explanation_->setFont(Studio::font(12));
    explanation_->setWordWrap(true);
    column->addWidget(explanation_);
    empty_ = new StudioEmptyState(CleanupViewModel::emptyTitle(), CleanupViewModel::emptySymbol,
                                  CleanupViewModel::emptyDescription(), this);
    column->addWidget(empty_, 1);
    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->viewport()->setAutoFillBackground(false);
    rows_ = new QWidget(scroll_);
    rows_->setAutoFillBackground(false);
    rowsLayout_ = new QVBoxLayout(rows_);
    rowsLayout_->setContentsMargins(0, 0, 0, 0);
    rowsLayout_->setSpacing(0);
    scroll_->setWidget(rows_);
    column->addWidget(scroll_, 1);

    connect(review_, &QPushButton::clicked, this, [this] { showReview(); });
    connect(&store.document(), &LibraryDocument::libraryChanged, this, [this] { rebuildRows(); });
    const auto follow = [this] { refresh(); };
    connect(&store.scans(), &ScanCoordination::scanningChanged, this, follow);
    connect(&store.busy(), &BusyStates::placementBusyChanged, this, follow);
    connect(&store.busy(), &BusyStates::importingProToolsCategoriesChanged, this, follow);
    connect(&store.captures(), &Captures::auBatchRunningChanged, this, follow);
    connect(&store.captures(), &Captures::capturingPluginIDChanged, this, follow);
    connect(&store.research(), &Research::lookingUpChanged, this, follow);
    rebuildRows();
}

UnusedPluginFilesView* CleanupView::reviewSheet() const {
    return sheet_;
}

bool CleanupView::reviewFiles() const {
    return !sheet_.isNull();
}

void CleanupView::showReview() {
    if (sheet_ || !model_.canReview())
        return;
    sheet_ = new UnusedPluginFilesView(store_, preferences_, services_, appearance_, this);
    sheet_->setAttribute(Qt::WA_DeleteOnClose);
    sheet_->setWindowModality(Qt::WindowModal);
    connect(sheet_, &QDialog::finished, this, [this] {
        if (sheet_)
            sheet_->deleteLater();
        sheet_ = nullptr;
    });
    sheet_->show();
    sheet_->start();
}

void CleanupView::refresh() {
    review_->setEnabled(model_.canReview());
}

void CleanupView::rebuildRows() {
    while (auto* item = rowsLayout_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const auto scheme = StudioAppearance::scheme(this);
    const QColor primary = Studio::primaryText.resolve(scheme);
    const QColor secondary = Studio::muted.resolve(scheme);
    const auto makers = model_.makers();
    const auto products = model_.products();
    const bool empty = makers.empty() && products.empty();
    empty_->setVisible(empty);
    scroll_->setVisible(!empty);

    const auto header = [&](const QString& title) {
        auto* label = makeLabel(title, Studio::headline(), secondary, rows_);
        label->setContentsMargins(0, 10, 0, 4);
        rowsLayout_->addWidget(label);
    };
    if (!makers.empty()) {
        header(CleanupViewModel::makersHeader());
        for (const auto& key : makers) {
            auto* row = new QWidget(rows_);
            row->setObjectName(QString::fromStdString("maker:" + key));
            auto* line = new QHBoxLayout(row);
            line->setContentsMargins(0, 6, 0, 6);
            auto* texts = new QVBoxLayout;
            texts->setSpacing(4);
            texts->addWidget(makeLabel(model_.makerName(key), Studio::headline(), primary, row));
            texts->addWidget(makeLabel(QStringLiteral("Archiviert"), Studio::caption(), secondary, row));
            line->addLayout(texts, 1);
            auto* reveal = borderless(QStringLiteral("Hersteller wieder einblenden"), row);
            connect(reveal, &QPushButton::clicked, this, [this, key] { model_.revealMaker(key); });
            line->addWidget(reveal);
            rowsLayout_->addWidget(row);
        }
    }
    if (!products.empty()) {
        header(CleanupViewModel::productsHeader());
        for (const auto& plugin : products) {
            auto* row = new HoverRow(store_, plugin, rows_);
            row->setObjectName(QString::fromStdString("plugin:" + plugin.id));
            auto* line = new QHBoxLayout(row);
            line->setContentsMargins(0, 6, 0, 6);
            auto* texts = new QVBoxLayout;
            texts->setSpacing(4);
            texts->addWidget(
                makeLabel(QString::fromStdString(plugin.name), Studio::headline(), primary, row));
            texts->addWidget(
                makeLabel(CleanupViewModel::productLine(plugin), Studio::caption(), secondary, row));
            if (model_.makerHint(plugin))
                texts->addWidget(makeLabel(CleanupViewModel::hintText(), Studio::caption(), secondary, row));
            line->addLayout(texts, 1);
            auto* reveal = borderless(QStringLiteral("Plugin wieder einblenden"), row);
            connect(reveal, &QPushButton::clicked, this, [this, plugin] { model_.revealPlugin(plugin); });
            line->addWidget(reveal);
            line->addWidget(row->star());
            row->setHovered(false);
            rowsLayout_->addWidget(row);
        }
    }
    rowsLayout_->addStretch();
    refresh();
}

void CleanupView::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange) {
        const auto scheme = StudioAppearance::scheme(this);
        for (QLabel* label : {title_, explanation_}) {
            QPalette palette = label->palette();
            palette.setColor(QPalette::WindowText, label == title_ ? Studio::primaryText.resolve(scheme)
                                                                   : Studio::muted.resolve(scheme));
            label->setPalette(palette);
        }
    }
    QWidget::changeEvent(event);
}

void CleanupView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Studio::canvas.resolve(StudioAppearance::scheme(this)));
}

} // namespace qel
