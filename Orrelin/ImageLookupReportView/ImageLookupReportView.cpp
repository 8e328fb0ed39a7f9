#include "Orrelin/ImageLookupReportView/ImageLookupReportView.h"

#include "Orrelin/Store/Store.h"
#include "Orrelin/StyleKit/Binding.h"
#include "Orrelin/StyleKit/Localized.h"
#include "Orrelin/StyleKit/Studio.h"
#include "Orrelin/StyleKit/StudioAppearance.h"
#include "Orrelin/StyleKit/StudioSearchField.h"
#include "Orrelin/StyleKit/StudioSelect.h"
#include "Orrelin/StyleKit/WidgetParts.h"

#include <QDesktopServices>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>

namespace qel {

namespace {

using widget_parts::setColor;

constexpr int padding = 24;
constexpr int spacing = 16;
constexpr int rowSpacing = 6;
constexpr int rowPadding = 8;
constexpr int filterWidth = 210;

// Row parts are found again by their names when the scheme changes.
constexpr const char* rowName = "lookupRow";
constexpr const char* makerName = "lookupMaker";
constexpr const char* stateName = "lookupState";
constexpr const char* openName = "lookupOpen";
constexpr const char* linkName = "lookupLink";

QFont callout() {
    return Studio::font(12);
}

} // namespace

ImageLookupReportView::ImageLookupReportView(Store& store, Pasteboard& pasteboard,
                                             ImageLookupReportViewModel::OpenPlugin openPlugin,
                                             platform::SystemAppearance* appearance, QWidget* parent,
                                             QLocale locale, QTimeZone zone)
    : QDialog(parent), model_(std::make_unique<ImageLookupReportViewModel>(
                           store, pasteboard, std::move(openPlugin), [this] { accept(); }, std::move(locale),
                           std::move(zone))),
      title_(new QLabel(localized("Herstellerrecherche"), this)),
      close_(new QPushButton(localized("Schliessen"), this)), summary_(new QLabel(this)),
      caption_(new QLabel(this)), search_(new QLineEdit(this)), scroll_(new QScrollArea(this)),
      list_(new QWidget), empty_(new QLabel(this)), copy_(new QPushButton(this)),
      hint_(new QLabel(localized("Prüfe unsichere Treffer in den Plugin-Details unter «Wert & Bilder»."),
                       this)) {
    setModal(true);
    setWindowTitle(title_->text());
    setMinimumSize(820, 560);
    resize(960, 700);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(padding, padding, padding, padding);
    column->setSpacing(spacing);

    auto* header = new QHBoxLayout;
    title_->setFont(Studio::font(22, QFont::DemiBold));
    header->addWidget(title_, 0, Qt::AlignVCenter);
    header->addStretch(1);
    header->addWidget(close_, 0, Qt::AlignVCenter);
    column->addLayout(header);

    summary_->setFont(Studio::headline());
    summary_->setWordWrap(true);
    caption_->setFont(Studio::caption());
    column->addWidget(summary_);
    column->addWidget(caption_);

    auto* filters = new QHBoxLayout;
    search_->setPlaceholderText(localized("Plugin oder Hersteller suchen"));
    auto* searchChrome = new StudioSearchFieldWidget(search_, false, localized("Suche leeren"), this);
    filters->addWidget(searchChrome, 1, Qt::AlignVCenter);
    filter_ = new StudioSelectWidget(filterModel(), this);
    filter_->setFixedWidth(filterWidth);
    filters->addWidget(filter_, 0, Qt::AlignVCenter);
    column->addLayout(filters);

    listLayout_ = new QVBoxLayout(list_);
    listLayout_->setContentsMargins(0, 0, 0, 0);
    listLayout_->setSpacing(0);
    listLayout_->addStretch(1);
    scroll_->setWidget(list_);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    column->addWidget(scroll_, 1);

    empty_->setText(localized(ImageLookupReportViewModel::emptyText));
    empty_->setFont(Studio::caption());
    column->addWidget(empty_);

    for (QPushButton* button : {close_, copy_}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    column->addWidget(copy_, 0, Qt::AlignLeft);
    hint_->setFont(Studio::caption());
    hint_->setWordWrap(true);
    column->addWidget(hint_);

    connect(close_, &QPushButton::clicked, this, [this] { model_->close(); });
    connect(copy_, &QPushButton::clicked, this, [this] {
        model_->copyReport();
        refresh();
    });
    connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
        model_->query = text;
        refresh();
    });
    // The report, the library and the scheme may all change what the sheet shows.
    connect(&store, &Store::changed, this, [this](Store::Property) { refresh(); });

    if (appearance)
        StudioAppearance::apply(this, *appearance);
    refresh();
    restyle();
}

ImageLookupReportView::~ImageLookupReportView() = default;

void ImageLookupReportView::setFilter(const std::string& value) {
    model_->filter = value;
    refresh();
    // The select may be choosing right now through the model it holds: it gets its new one later.
    QMetaObject::invokeMethod(
        this, [this] { filter_->setModel(filterModel()); }, Qt::QueuedConnection);
}

std::shared_ptr<StudioSelectModel> ImageLookupReportView::filterModel() {
    std::vector<StudioSelectChoice<std::string>> choices;
    for (const auto& choice : ImageLookupReportViewModel::filterChoices())
        choices.push_back({choice.value, choice.title});
    return std::make_shared<StudioSelect<std::string>>(
        localized("Ergebnis"),
        Binding<std::string>{[this] { return model_->filter; },
                             [this](const std::string& v) { setFilter(v); }},
        model_->filterTitle(), std::move(choices));
}

QList<QWidget*> ImageLookupReportView::rows() const {
    QList<QWidget*> found;
    for (int i = 0; i < listLayout_->count(); ++i)
        if (QWidget* row = listLayout_->itemAt(i)->widget())
            found.push_back(row);
    return found;
}

QPushButton* ImageLookupReportView::openButton(QWidget* row) {
    return row ? row->findChild<QPushButton*>(openName) : nullptr;
}

void ImageLookupReportView::refresh() {
    const auto summary = model_->summary();
    const auto caption = model_->caption();
    summary_->setVisible(summary.has_value());
    caption_->setVisible(caption.has_value());
    summary_->setText(summary.value_or(QString()));
    caption_->setText(caption.value_or(QString()));

    rebuildRows();
    for (QWidget* row : rows())
        if (QPushButton* open = openButton(row))
            open->setEnabled(model_->canOpen(open->property("pluginID").toString().toStdString()));
    empty_->setVisible(shown_.empty());
    copy_->setText(localized(model_->copyTitle()));
}

void ImageLookupReportView::rebuildRows() {
    std::vector<ImageLookupEntry> entries = model_->entries();
    if (entries == shown_)
        return;
    // A running lookup only appends: keep the rows there are and add the new ones.
    const bool appended =
        entries.size() > shown_.size() && std::equal(shown_.begin(), shown_.end(), entries.begin());
    if (!appended) {
        for (QWidget* row : rows())
            delete row;
        shown_.clear();
    }
    for (std::size_t i = shown_.size(); i < entries.size(); ++i)
        listLayout_->insertWidget(listLayout_->count() - 1, makeRow(entries[i]));
    shown_ = std::move(entries);
    restyle();
}

QWidget* ImageLookupReportView::makeRow(const ImageLookupEntry& entry) {
    auto* row = new QWidget(list_);
    row->setObjectName(rowName);
    auto* column = new QVBoxLayout(row);
    column->setContentsMargins(0, rowPadding, 0, rowPadding);
    column->setSpacing(rowSpacing);

    auto* top = new QHBoxLayout;
    auto* name = new QLabel(QString::fromStdString(entry.name), row);
    name->setFont(Studio::headline());
    auto* maker = new QLabel(QString::fromStdString(entry.manufacturer), row);
    maker->setObjectName(makerName);
    auto* state = new QLabel(localized(ImageLookupReportViewModel::label(entry.state)), row);
    state->setObjectName(stateName);
    state->setProperty("accented", ImageLookupReportViewModel::accented(entry.state));
    QFont stateFont = Studio::caption();
    stateFont.setWeight(QFont::Medium);
    state->setFont(stateFont);
    top->addWidget(name, 0, Qt::AlignVCenter);
    top->addWidget(maker, 0, Qt::AlignVCenter);
    top->addStretch(1);
    top->addWidget(state, 0, Qt::AlignVCenter);
    column->addLayout(top);

    auto* message = new QLabel(QString::fromStdString(entry.message), row);
    message->setFont(callout());
    message->setWordWrap(true);
    message->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    column->addWidget(message);

    auto* bottom = new QHBoxLayout;
    if (const auto link = ImageLookupReportViewModel::sourceLink(entry)) {
        // A link: opened in the default browser.
        auto* source = new QPushButton(localized("Herstellerquelle"), row);
        source->setObjectName(linkName);
        source->setFont(Studio::caption());
        source->setFlat(true);
        source->setAutoDefault(false);
        source->setCursor(Qt::PointingHandCursor);
        source->setToolTip(QString::fromStdString(link->text));
        connect(source, &QPushButton::clicked, this,
                [url = QUrl(QString::fromStdString(link->text))] { QDesktopServices::openUrl(url); });
        bottom->addWidget(source, 0, Qt::AlignVCenter);
    }
    bottom->addStretch(1);
    auto* open = new QPushButton(localized("Plugin öffnen"), row);
    open->setObjectName(openName);
    open->setFlat(true);
    open->setAutoDefault(false);
    open->setProperty("pluginID", QString::fromStdString(entry.id));
    open->setEnabled(model_->canOpen(entry.id));
    connect(open, &QPushButton::clicked, this, [this, id = entry.id] { model_->open(id); });
    bottom->addWidget(open, 0, Qt::AlignVCenter);
    column->addLayout(bottom);
    return row;
}

void ImageLookupReportView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Studio::canvas.resolve(StudioAppearance::scheme(this)));
}

bool ImageLookupReportView::event(QEvent* event) {
    const bool handled = QDialog::event(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::Show ||
        event->type() == QEvent::DynamicPropertyChange)
        restyle();
    return handled;
}

void ImageLookupReportView::restyle() {
    const auto scheme = StudioAppearance::scheme(this);
    const QColor primary = Studio::primaryText.resolve(scheme);
    const QColor muted = Studio::muted.resolve(scheme);
    const QColor accent = Studio::accent.resolve(scheme);
    for (QLabel* label : {title_, summary_})
        setColor(label, QPalette::WindowText, primary);
    for (QLabel* label : {caption_, empty_, hint_})
        setColor(label, QPalette::WindowText, muted);
    setColor(scroll_->viewport(), QPalette::Window, Studio::canvas.resolve(scheme));
    scroll_->viewport()->setAutoFillBackground(false);
    list_->setAutoFillBackground(false);
    for (QWidget* row : rows()) {
        for (QLabel* label : row->findChildren<QLabel*>()) {
            const QString name = label->objectName();
            const bool accented = name == stateName && label->property("accented").toBool();
            setColor(label, QPalette::WindowText,
                     accented                                   ? accent
                     : (name == makerName || name == stateName) ? muted
                                                                : primary);
        }
        for (QPushButton* button : row->findChildren<QPushButton*>(linkName))
            setColor(button, QPalette::ButtonText, accent);
    }
}

} // namespace qel
