#include "Orrelin/LibraryHealthView/LibraryHealthView.h"

#include "Orrelin/StyleKit/FormatLabel.h"
#include "Orrelin/StyleKit/Localized.h"
#include "Orrelin/StyleKit/Studio.h"
#include "Orrelin/StyleKit/StudioAppearance.h"
#include "Orrelin/StyleKit/StudioPrimaryButtonStyle.h"
#include "Orrelin/StyleKit/SymbolIcons.h"
#include "Platform/FileViewer.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtMath>

namespace qel {

namespace fs = std::filesystem;
using Kind = LibraryHealthViewModel::Kind;
using Finding = LibraryHealth::Finding;
using PPI = ProjectPluginInventory;

namespace {

QColor color(const AdaptiveColor& adaptive, const QWidget* widget, qreal opacity = 1.0) {
    return adaptive.resolve(StudioAppearance::scheme(widget), opacity);
}

QLabel* label(const QString& text, const QFont& font, QWidget* parent, const AdaptiveColor* tint = nullptr) {
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    l->setFont(font);
    if (tint) {
        QPalette palette = l->palette();
        palette.setColor(QPalette::WindowText, color(*tint, parent));
        l->setPalette(palette);
    }
    return l;
}

QLabel* symbol(std::string_view name, const QColor& tint, qreal size, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setPixmap(QPixmap::fromImage(
        SymbolIcons::image(name, size, tint, QFont::DemiBold, parent->devicePixelRatioF())));
    return l;
}

QWidget* row(QWidget* parent, QHBoxLayout*& layout, int spacing = 8) {
    auto* w = new QWidget(parent);
    layout = new QHBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return w;
}

// A section of the list: a heading over its rows on the surface colour.
QWidget* section(QWidget* parent, QWidget* heading, QVBoxLayout*& rows) {
    auto* box = new QWidget(parent);
    auto* outer = new QVBoxLayout(box);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(6);
    outer->addWidget(heading);
    auto* body = new QFrame(box);
    body->setObjectName(QStringLiteral("health-section-body"));
    body->setAutoFillBackground(true);
    QPalette palette = body->palette();
    palette.setColor(QPalette::Window, color(Studio::surface, parent));
    body->setPalette(palette);
    rows = new QVBoxLayout(body);
    rows->setContentsMargins(12, 10, 12, 10);
    rows->setSpacing(10);
    outer->addWidget(body);
    return box;
}

QFont titleFont() {
    return Studio::font(17, QFont::DemiBold);
}
QFont calloutFont() {
    return Studio::font(12);
}
QFont captionTwoFont() {
    return Studio::font(10);
}

} // namespace

// ---- The tile

HealthKindTile::HealthKindTile(Kind kind, QWidget* parent) : QAbstractButton(parent), kind_(kind) {
    setObjectName(QStringLiteral("health-tile"));
    setToolTip(localized(Finding::advice(kind)));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
}

void HealthKindTile::setState(int count, const QString& number, bool focused) {
    count_ = count;
    number_ = number;
    focused_ = focused;
    setAccessibleName(localized(Finding::rawValue(kind_)) + QStringLiteral(": ") + QString::number(count));
    update();
}

// Symbol, number and two lines of title, and never less than 82 points.
int HealthKindTile::contentHeight() {
    const QFontMetricsF number(Studio::font(22, QFont::DemiBold, true));
    const QFontMetricsF title(captionTwoFont());
    return qMax(82, qCeil(10 + 16 + 6 + number.height() + 2 + 2 * title.lineSpacing() + 10));
}

QSize HealthKindTile::sizeHint() const {
    return {120, contentHeight()};
}
QSize HealthKindTile::minimumSizeHint() const {
    return {60, contentHeight()};
}

void HealthKindTile::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(frame, 10, 10);
    painter.fillPath(shape, color(focused_ ? Studio::raised : Studio::surface, this));
    if (focused_) {
        painter.setPen(QPen(color(Studio::accent, this, 0.6), 1));
        painter.drawPath(shape);
    }
    const bool any = count_ > 0;
    const QColor muted = color(Studio::muted, this);
    const QColor tint = any ? color(Studio::accent, this) : muted;
    const qreal padding = 10;
    qreal y = padding;
    SymbolIcons::paint(painter, QRectF(padding, y, 16, 16), any ? Finding::symbol(kind_) : "checkmark.circle",
                       tint, QFont::DemiBold);
    y += 16 + 6;
    const QFont numberFont = Studio::font(22, QFont::DemiBold, true);
    painter.setFont(numberFont);
    painter.setPen(any ? palette().color(QPalette::WindowText) : muted);
    const QFontMetricsF numberMetrics(numberFont);
    painter.drawText(QRectF(padding, y, width() - 2 * padding, numberMetrics.height()),
                     Qt::AlignLeft | Qt::AlignTop, number_);
    y += numberMetrics.height() + 2;
    const QFont titleFont = captionTwoFont();
    painter.setFont(titleFont);
    painter.setPen(muted);
    const QFontMetricsF titleMetrics(titleFont);
    painter.drawText(QRectF(padding, y, width() - 2 * padding, titleMetrics.lineSpacing() * 2),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, localized(Finding::rawValue(kind_)));
}

// ---- The window's content

LibraryHealthView::LibraryHealthView(Store& store, QSettings& preferences, platform::FileViewer& fileViewer,
                                     Services services, QWidget* parent)
    : QWidget(parent), model_(new LibraryHealthViewModel(store, preferences, services.model, this)),
      fileViewer_(fileViewer), services_(std::move(services)) {
    setObjectName(QStringLiteral("library-health-view"));
    setMinimumSize(640, 460);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, color(Studio::canvas, this));
    setPalette(palette);
    if (!services_.chooseFolder)
        services_.chooseFolder = [this]() -> std::optional<fs::path> {
            const QString folder = QFileDialog::getExistingDirectory(window());
            if (folder.isEmpty())
                return std::nullopt;
            return fs::path(folder.toStdString());
        };

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(22, 22, 22, 22);
    layout->setSpacing(14);

    QHBoxLayout* header = nullptr;
    layout->addWidget(row(this, header));
    QLabel* title = label(localized("Kompatibilität & Aufräumen"), titleFont(), this);
    title->setWordWrap(false);
    header->addWidget(title);
    header->addStretch(1);
    auto* controls = new QWidget(this);
    controls_ = new QHBoxLayout(controls);
    controls_->setContentsMargins(0, 0, 0, 0);
    controls_->setSpacing(8);
    header->addWidget(controls);

    lastFolder_ = label({}, calloutFont(), this, &Studio::muted);
    layout->addWidget(lastFolder_);

    QHBoxLayout* summary = nullptr;
    layout->addWidget(row(this, summary, 10));
    for (Kind kind : Finding::allCases()) {
        auto* t = new HealthKindTile(kind, this);
        connect(t, &QAbstractButton::clicked, this, [this, kind] { model_->pressTile(kind); });
        summary->addWidget(t);
        tiles_.push_back(t);
    }

    error_ = label({}, calloutFont(), this, &Studio::accent);
    layout->addWidget(error_);

    scroll_ = new QScrollArea(this);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The canvas shows through the list.
    scroll_->viewport()->setAutoFillBackground(false);
    layout->addWidget(scroll_, 1);

    layout->addWidget(
        label(localized("Architektur und Installationspfade stammen aus dem lokalen Inventar. Die "
                        "Ladbarkeit prüfst du in der DAW."),
              Studio::caption(), this, &Studio::muted));

    connect(model_, &LibraryHealthViewModel::changed, this, &LibraryHealthView::refresh);
    refresh();
}

HealthKindTile* LibraryHealthView::tile(Kind kind) const {
    for (auto* t : tiles_)
        if (t->kind() == kind)
            return t;
    return nullptr;
}

void LibraryHealthView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!appeared_) {
        appeared_ = true;
        model_->appear();
    }
}

void LibraryHealthView::chooseFolder() {
    if (const auto folder = services_.chooseFolder())
        model_->start(*folder, false);
}

void LibraryHealthView::refresh() {
    rebuildControls();
    const bool showLast = !model_->usage() && !model_->lastFolderName().isEmpty();
    lastFolder_->setText(showLast ? localized("Letzter Ableton-Ordner") + QStringLiteral(" · ") +
                                        model_->lastFolderName()
                                  : QString());
    lastFolder_->setVisible(showLast);
    for (auto* t : tiles_) {
        t->setState(model_->count(t->kind()), model_->tileNumber(t->kind()), model_->focus() == t->kind());
        t->setEnabled(model_->tileEnabled(t->kind()));
    }
    error_->setText(model_->error());
    error_->setVisible(!model_->error().isEmpty());
    rebuildList();
}

void LibraryHealthView::rebuildControls() {
    while (QLayoutItem* item = controls_->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    QWidget* parent = controls_->parentWidget();
    switch (model_->controls()) {
    case LibraryHealthViewModel::Controls::running: {
        auto* progress = new QProgressBar(parent);
        progress->setObjectName(QStringLiteral("health-progress"));
        progress->setRange(0, 0);
        progress->setTextVisible(false);
        progress->setFixedSize(60, 6);
        controls_->addWidget(progress);
        auto* cancel = new QPushButton(localized("Abbrechen"), parent);
        connect(cancel, &QPushButton::clicked, model_, &LibraryHealthViewModel::cancel);
        controls_->addWidget(cancel);
        break;
    }
    case LibraryHealthViewModel::Controls::choose: {
        auto* choose = new StudioPrimaryButton(localized("Ableton-Ordner prüfen …"), parent);
        connect(choose, &QPushButton::clicked, this, &LibraryHealthView::chooseFolder);
        controls_->addWidget(choose);
        break;
    }
    case LibraryHealthViewModel::Controls::recheck: {
        auto* again = new StudioPrimaryButton(localized("Erneut prüfen"), parent);
        again->setToolTip(model_->lastFolderName());
        connect(again, &QPushButton::clicked, model_, [this] { model_->recheck(false); });
        controls_->addWidget(again);
        auto* options = new QToolButton(parent);
        options->setObjectName(QStringLiteral("health-folder-options"));
        options->setAccessibleName(localized("Optionen für den Ableton-Ordner"));
        options->setIcon(SymbolIcons::icon("ellipsis.circle", palette().color(QPalette::WindowText)));
        options->setAutoRaise(true);
        options->setPopupMode(QToolButton::InstantPopup);
        auto* menu = new QMenu(options);
        connect(menu->addAction(localized("Ordner wechseln …")), &QAction::triggered, this,
                &LibraryHealthView::chooseFolder);
        connect(menu->addAction(localized("Alle Sets neu lesen")), &QAction::triggered, model_,
                [this] { model_->recheck(true); });
        options->setMenu(menu);
        controls_->addWidget(options);
        break;
    }
    }
    // Shown now, not with the next turn of the event loop, so a picture taken at once has them.
    for (int i = 0; i < controls_->count(); ++i)
        if (QWidget* w = controls_->itemAt(i)->widget())
            w->setVisible(true);
    if (layout())
        layout()->activate();
}

void LibraryHealthView::rebuildList() {
    const int position = scroll_->verticalScrollBar()->value();
    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("health-list"));
    list_ = list;
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 8, 0);
    rows->setSpacing(18);
    if (model_->usage())
        rows->addWidget(usageSection(*model_->usage()));
    if (model_->findings().empty()) {
        const bool empty = model_->libraryIsEmpty();
        const AdaptiveColor& tint = empty ? Studio::muted : Studio::accent;
        QVBoxLayout* body = nullptr;
        QWidget* box = section(list, label(localized("Installationen"), Studio::headline(), list), body);
        QHBoxLayout* line = nullptr;
        body->addWidget(row(box, line));
        line->addWidget(symbol(empty ? "tray" : "checkmark.seal", color(tint, this), 14, box));
        line->addWidget(
            label(empty ? localized("Erfasse zuerst das Plugin-Inventar.")
                        : localized("Alles in Ordnung: keine Mehrfachinstallationen, Rosetta-Plugins, "
                                    "Quarantäne-Markierungen oder Scannerwarnungen."),
                  calloutFont(), box, &tint),
            1);
        rows->addWidget(box);
    }
    for (Kind kind : model_->shownKinds())
        rows->addWidget(kindSection(kind));
    rows->addStretch(1);
    scroll_->setWidget(list);
    scroll_->verticalScrollBar()->setValue(position);
}

QWidget* LibraryHealthView::usageSection(const LibraryHealth::AbletonUsage& usage) {
    QVBoxLayout* body = nullptr;
    QWidget* box = section(
        list_, label(localized("Ableton Live · ") + model_->directoryName(), Studio::headline(), this), body);
    body->addWidget(label(LibraryHealthViewModel::countersLine(usage), calloutFont(), box));
    if (usage.partial >= 1)
        body->addWidget(
            label(QString::number(usage.partial) + localized(" Sets mit unvollständigen Einträgen"),
                  calloutFont(), box));
    if (usage.reachedLimit)
        body->addWidget(
            label(localized("Das Leselimit wurde erreicht. Der Bericht erfasst einen Teil des Ordners."),
                  calloutFont(), box));
    if (usage.entries.empty())
        body->addWidget(label(localized("Keine lesbaren Plugin-Referenzen gefunden."), calloutFont(), box));
    for (PPI::Status status : PPI::allStatuses()) {
        std::vector<const LibraryHealth::AbletonUsage::Entry*> entries;
        for (const auto& e : usage.entries)
            if (e.requirement.status == status)
                entries.push_back(&e);
        if (entries.empty())
            continue;
        body->addWidget(
            label(localized(PPI::title(status)) + QStringLiteral(" · ") + QString::number(entries.size()),
                  Studio::headline(), box));
        for (const auto* e : entries) {
            QHBoxLayout* line = nullptr;
            body->addWidget(row(box, line));
            line->addWidget(label(QString::fromStdString(e->requirement.reference.name), calloutFont(), box));
            line->addWidget(
                new FormatLabel(QString::fromStdString(PPI::rawValue(e->requirement.reference.format)), box));
            line->addStretch(1);
            line->addWidget(
                label(QString::number(e->sets) + localized(" Sets"), calloutFont(), box, &Studio::muted));
        }
    }
    return box;
}

QWidget* LibraryHealthView::kindSection(Kind kind) {
    const auto findings = model_->findings(kind);
    QHBoxLayout* heading = nullptr;
    QWidget* head = row(list_, heading, 6);
    heading->addWidget(symbol(Finding::symbol(kind), palette().color(QPalette::WindowText), 14, head));
    heading->addWidget(
        label(localized(Finding::rawValue(kind)) + QStringLiteral(" · ") + QString::number(findings.size()),
              Studio::headline(), head),
        1);
    QVBoxLayout* body = nullptr;
    QWidget* box = section(list_, head, body);
    body->addWidget(label(localized(Finding::advice(kind)), calloutFont(), box, &Studio::muted));
    for (const Finding* f : findings)
        body->addWidget(findingRow(*f));
    return box;
}

QWidget* LibraryHealthView::findingRow(const Finding& finding) {
    auto* block = new QWidget(list_);
    block->setObjectName(QStringLiteral("health-finding"));
    auto* layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    QHBoxLayout* heading = nullptr;
    layout->addWidget(row(block, heading));
    heading->addWidget(label(QString::fromStdString(finding.plugin), Studio::headline(), block), 1);
    heading->addWidget(new FormatLabel(QString::fromStdString(rawValue(finding.format)), block));
    if (finding.detail)
        layout->addWidget(label(QString::fromStdString(*finding.detail), calloutFont(), block));
    for (const auto& path : finding.paths)
        layout->addWidget(pathLine(path));
    return block;
}

QWidget* LibraryHealthView::pathLine(const std::string& path) {
    QHBoxLayout* line = nullptr;
    QWidget* w = row(list_, line, 8);
    w->setObjectName(QStringLiteral("health-path"));
    const QString full = QString::fromStdString(path);
    auto* text = label(full, Studio::caption(), w);
    text->setWordWrap(false);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    text->setToolTip(full);
    text->setText(QFontMetrics(text->font()).elidedText(full, Qt::ElideMiddle, 520));
    line->addWidget(text, 1);
    line->addSpacing(8);
    auto* reveal = new QPushButton(localized("Im Dateimanager zeigen"), w);
    reveal->setFlat(true);
    reveal->setFont(Studio::caption());
    reveal->setCursor(Qt::PointingHandCursor);
    QPalette palette = reveal->palette();
    palette.setColor(QPalette::ButtonText, color(Studio::accent, this));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, color(Studio::muted, this, 0.6));
    reveal->setPalette(palette);
    std::error_code error;
    reveal->setEnabled(fs::exists(fs::path(path), error));
    connect(reveal, &QPushButton::clicked, this, [this, path] { fileViewer_.reveal(path); });
    line->addWidget(reveal);
    return w;
}

} // namespace qel
