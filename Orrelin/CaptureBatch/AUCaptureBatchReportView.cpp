/*
 * Shows a capture batch's report as a modal sheet with status labels, a search field and filter, a
 * list of painted rows and a copy button. The view model supplies the content; store signals and
 * the model's changed callback lead to refresh(), which reads it again and has the row model take
 * a new copy of the entries. Input goes the other way: search text, filter choice and clicks are
 * handed to the view model. A row is drawn, not built from widgets, so measuring, painting and
 * hit-testing each work out the same layout and must be changed together.
 */
#include "Orrelin/CaptureBatch/AUCaptureBatchReportView.h"

#include "Orrelin/Store/Store.h"
#include "Orrelin/StyleKit/Studio.h"
#include "Orrelin/StyleKit/StudioAppearance.h"
#include "Orrelin/StyleKit/StudioSearchField.h"
#include "Orrelin/StyleKit/StudioSelect.h"

#include <QAbstractListModel>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace qel {

namespace {

QString q(const std::string& text) {
    return QString::fromStdString(text);
}

// Pixel sizes shared by the row's measuring, painting and hit-testing. A row is never lower than
// the picture box plus both insets: 64 + 2 * 8 = 80.
constexpr int thumbWidth = 92;
constexpr int thumbHeight = 64;
constexpr int rowInset = 8;
constexpr int columnGap = 14;
constexpr int lineGap = 6;

QFont callout() {
    return Studio::font(12);
}

} // namespace

// The entries the model shows now, with their pictures.
class AUBatchReportRows : public QAbstractListModel {
public:
    // The custom roles start above Qt::UserRole so that they can't collide with the roles Qt
    // itself asks for.
    enum Role { entryRole = Qt::UserRole + 1, thumbnailRole, openableRole };

    explicit AUBatchReportRows(AUCaptureBatchReportViewModel& model, QObject* parent)
        : QAbstractListModel(parent), model_(model) {}

    // Takes a fresh snapshot of entries and pictures. The reset brackets the swap, so an attached
    // view drops its old indexes and asks for the new rows' sizes again.
    void reload() {
        beginResetModel();
        entries_ = model_.entries();
        thumbnails_.clear();
        // Pushes one image per entry, null ones included, so that a row number fits both vectors.
        // Skipping an entry without a picture would shift the pictures of the rows after it.
        for (const auto& entry : entries_)
            thumbnails_.push_back(model_.thumbnail(entry));
        endResetModel();
    }
    int rowCount(const QModelIndex& parent = {}) const override {
        // A flat list: an item has no children, so a valid parent gets 0 rows.
        return parent.isValid() ? 0 : static_cast<int>(entries_.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= rowCount())
            return {};
        const auto row = static_cast<std::size_t>(index.row());
        const AUBatchEntry& entry = entries_[row];
        switch (role) {
        case Qt::DisplayRole:
            return q(entry.name);
        case thumbnailRole:
            return thumbnails_[row];
        case openableRole:
            // Asked of the view model at each call, unlike the entry and picture, which come from
            // the last reload.
            return model_.canOpen(entry.id);
        default:
            return {};
        }
    }
    // No range check: the row must come from a valid index of this model. The reference holds only
    // until the next reload() replaces the entries.
    const AUBatchEntry& entry(int row) const { return entries_[static_cast<std::size_t>(row)]; }

private:
    // Not owned. The sheet's model_ is destroyed before its child objects, this one among them, so
    // a destructor here must not use it.
    AUCaptureBatchReportViewModel& model_;
    std::vector<AUBatchEntry> entries_;
    std::vector<QImage> thumbnails_;
};

namespace {

// Picture, then name, maker and result on one line, the message, and "Plugin öffnen".
class RowDelegate : public QStyledItemDelegate {
public:
    // The rows must be the same model the list shows, because the delegate looks entries up by the
    // index's row number.
    RowDelegate(const AUBatchReportRows& rows, std::function<void(const std::string&)> open, QObject* parent)
        : QStyledItemDelegate(parent), rows_(rows), open_(std::move(open)) {}

    // The height depends on how the message wraps, so the width is settled first: the width on
    // offer, or 900 if there is none yet, and at least 200. The height then adds up the headline,
    // the wrapped message and the button line with two gaps.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const int width = std::max(200, option.rect.width() > 0 ? option.rect.width() : 900);
        const QRect text = textArea(QRect(0, 0, width, 10000), index);
        // Measures with the font, wrap flag and text width that paint() uses; a difference would
        // clip the message or leave a hole below it. The height of 10000 merely leaves room for
        // wrapping.
        const QRect message = QFontMetrics(callout()).boundingRect(
            QRect(0, 0, text.width(), 10000), Qt::TextWordWrap, q(rows_.entry(index.row()).message));
        const int height = QFontMetrics(Studio::headline()).height() + lineGap + message.height() + lineGap +
                           QFontMetrics(callout()).height();
        // Short texts fall back to the picture's height, even in rows without a picture.
        return {width, std::max(height, thumbHeight) + 2 * rowInset};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const auto scheme = StudioAppearance::scheme(qobject_cast<const QWidget*>(option.widget));
        const AUBatchEntry& entry = rows_.entry(index.row());
        // The painter is shared with the view and the other rows, so font, pen and render hint are
        // put back at the end.
        painter->save();
        const QImage thumbnail = index.data(AUBatchReportRows::thumbnailRole).value<QImage>();
        if (!thumbnail.isNull()) {
            // Scales the picture into the box with its proportions kept, then centres it. A 1600 x
            // 800 picture becomes 92 x 46 and sits (64 - 46) / 2 = 9 pixels below the box's top.
            const QSize fitted = thumbnail.size().scaled(thumbWidth, thumbHeight, Qt::KeepAspectRatio);
            const QRect frame(option.rect.left() + 4, option.rect.top() + rowInset, thumbWidth, thumbHeight);
            const QRect target(frame.left() + (thumbWidth - fitted.width()) / 2,
                               frame.top() + (thumbHeight - fitted.height()) / 2, fitted.width(),
                               fitted.height());
            painter->setRenderHint(QPainter::SmoothPixmapTransform);
            painter->drawImage(target, thumbnail);
        }
        // From here on the top edge of this area serves as a cursor that moves down from line to
        // line.
        QRect area = textArea(option.rect, index);
        const QFontMetrics headline(Studio::headline());
        const QString state = q(qel::title(entry.state));
        painter->setFont(Studio::caption());
        painter->setPen(entry.state == AUBatchState::saved ? Studio::accent.resolve(scheme)
                                                           : Studio::muted.resolve(scheme));
        // The state shares the headline's rectangle with the name: this one is aligned right, the
        // name left.
        painter->drawText(QRect(area.left(), area.top(), area.width(), headline.height()),
                          Qt::AlignRight | Qt::AlignVCenter, state);
        painter->setFont(Studio::headline());
        painter->setPen(Studio::primaryText.resolve(scheme));
        const QString name = q(entry.name);
        painter->drawText(QRect(area.left(), area.top(), area.width(), headline.height()),
                          Qt::AlignLeft | Qt::AlignVCenter, name);
        painter->setFont(Studio::font(13));
        painter->setPen(Studio::muted.resolve(scheme));
        // Starts 6 pixels after the name's measured width, which is why the headline metrics must
        // belong to the font the name was drawn in.
        painter->drawText(QRect(area.left() + headline.horizontalAdvance(name) + 6, area.top(), area.width(),
                                headline.height()),
                          Qt::AlignLeft | Qt::AlignVCenter, q(entry.manufacturer));
        area.setTop(area.top() + headline.height() + lineGap);
        painter->setFont(callout());
        // The wrapped height found here also decides where the button line starts.
        const QRect message = QFontMetrics(callout()).boundingRect(
            QRect(area.left(), area.top(), area.width(), 10000), Qt::TextWordWrap, q(entry.message));
        painter->drawText(QRect(area.left(), area.top(), area.width(), message.height()), Qt::TextWordWrap,
                          q(entry.message));
        area.setTop(area.top() + message.height() + lineGap);
        // The label is drawn in either case; a darker muted colour marks a plug-in that can't be
        // opened, and editorEvent() ignores clicks on it.
        const bool openable = index.data(AUBatchReportRows::openableRole).toBool();
        painter->setPen(openable ? Studio::accent.resolve(scheme)
                                 : Studio::muted.resolve(scheme).darker(130));
        painter->drawText(buttonRect(area), Qt::AlignLeft | Qt::AlignVCenter,
                          QString::fromUtf8(AUCaptureBatchReportViewModel::openTitle));
        painter->restore();
    }

    // The button exists only as painted text, so a mouse release is tested against its rectangle,
    // rebuilt with the same steps as in paint(). The mouse position and option.rect are both in
    // viewport coordinates. Other events, and releases beside the label, go to the base class.
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override {
        if (event->type() == QEvent::MouseButtonRelease) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            QRect area = textArea(option.rect, index);
            const QRect message = QFontMetrics(callout()).boundingRect(
                QRect(0, 0, area.width(), 10000), Qt::TextWordWrap, q(rows_.entry(index.row()).message));
            area.setTop(area.top() + QFontMetrics(Studio::headline()).height() + lineGap + message.height() +
                        lineGap);
            if (buttonRect(area).contains(mouse->position().toPoint()) &&
                index.data(AUBatchReportRows::openableRole).toBool()) {
                open_(rows_.entry(index.row()).id);
                return true;
            }
        }
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    }

private:
    // The text column of a row, moved right only if there is a picture. For a row from x = 0 with
    // width 900, right() is 899: with a picture the text starts at 4 + 92 + 14 = 110 and is 899 -
    // 4 - 110 = 785 wide, without one it starts at 4 and is 891 wide.
    QRect textArea(const QRect& rect, const QModelIndex& index) const {
        const bool picture = !index.data(AUBatchReportRows::thumbnailRole).value<QImage>().isNull();
        const int left = rect.left() + 4 + (picture ? thumbWidth + columnGap : 0);
        return QRect(left, rect.top() + rowInset, rect.right() - 4 - left, rect.height() - 2 * rowInset);
    }
    // Covers just the label's text plus 4 pixels, so the rest of the line doesn't react to clicks.
    // The area's top must already be at the button line.
    static QRect buttonRect(const QRect& area) {
        const QFontMetrics metrics(callout());
        return QRect(area.left(), area.top(),
                     metrics.horizontalAdvance(QString::fromUtf8(AUCaptureBatchReportViewModel::openTitle)) +
                         4,
                     metrics.height());
    }

    const AUBatchReportRows& rows_;
    std::function<void(const std::string&)> open_;
};

} // namespace

// Builds the widgets, wires them up and fills them once. The row model is given *model_ in the
// initialiser list, so model_ must stay declared before rows_. The model closes the sheet through
// the callback that calls accept().
AUCaptureBatchReportView::AUCaptureBatchReportView(Store& store, Scheduler& scheduler, Pasteboard& pasteboard,
                                                   AUCaptureBatchReportViewModel::OpenPlugin openPlugin,
                                                   platform::SystemAppearance* appearance, QWidget* parent,
                                                   QLocale locale)
    : StudioSheet(parent),
      model_(std::make_unique<AUCaptureBatchReportViewModel>(
          store, scheduler, pasteboard, [this] { accept(); }, std::move(openPlugin), std::move(locale))),
      rows_(new AUBatchReportRows(*model_, this)),
      title_(new QLabel(QString::fromUtf8(AUCaptureBatchReportViewModel::title), this)),
      summary_(new QLabel(this)), mode_(new QLabel(this)), caption_(new QLabel(this)),
      stopReason_(new QLabel(this)), unfinished_(new QLabel(this)), deferred_(new QLabel(this)),
      privacy_(new QLabel(QString::fromUtf8(AUCaptureBatchReportViewModel::privacyNote), this)),
      search_(new QLineEdit), searchField_(nullptr), filter_(nullptr), list_(new QListView(this)),
      empty_(new QLabel(QString::fromUtf8(AUCaptureBatchReportViewModel::emptyText), this)),
      close_(new QPushButton(QString::fromUtf8(AUCaptureBatchReportViewModel::closeTitle), this)),
      copy_(new QPushButton(this)) {
    setModal(true);
    setWindowTitle(QString::fromUtf8(AUCaptureBatchReportViewModel::title));
    setMinimumSize(800, 520);
    resize(1000, 680);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);

    auto* header = new QHBoxLayout;
    title_->setFont(Studio::font(22, QFont::DemiBold));
    header->addWidget(title_, 0, Qt::AlignVCenter);
    header->addStretch(1);
    header->addWidget(close_, 0, Qt::AlignVCenter);
    column->addLayout(header);

    summary_->setFont(Studio::headline());
    mode_->setFont(callout());
    // These texts may run over several lines; the summary and mode lines stay unwrapped.
    for (QLabel* label : {caption_, stopReason_, unfinished_, deferred_, privacy_, empty_}) {
        label->setFont(Studio::caption());
        label->setWordWrap(true);
    }
    for (QLabel* label : {summary_, mode_, caption_, stopReason_, unfinished_, deferred_, privacy_})
        column->addWidget(label);

    auto* controls = new QHBoxLayout;
    search_->setPlaceholderText(QString::fromUtf8(AUCaptureBatchReportViewModel::searchPrompt));
    search_->setFrame(false);
    searchField_ = new StudioSearchFieldWidget(
        search_, false, QString::fromUtf8(AUCaptureBatchReportViewModel::clearTitle), this);
    controls->addWidget(searchField_, 1);
    // Only a placeholder with a constant binding and no choices; the refresh() at the end of the
    // constructor puts in the one bound to the view model.
    filter_ =
        new StudioSelectWidget(std::make_shared<StudioSelect<std::string>>(
                                   QString::fromUtf8(AUCaptureBatchReportViewModel::filterTitle),
                                   Binding<std::string>::constant(AUCaptureBatchReportViewModel::allFilter),
                                   QString::fromUtf8(AUCaptureBatchReportViewModel::allTitle),
                                   std::vector<StudioSelectChoice<std::string>>{}),
                               this);
    filter_->setFixedWidth(180);
    controls->addWidget(filter_);
    column->addLayout(controls);

    list_->setModel(rows_);
    // setItemDelegate() doesn't take ownership, so the delegate gets the list as its parent.
    list_->setItemDelegate(new RowDelegate(
        *rows_, [this](const std::string& id) { model_->open(id); }, list_));
    list_->setFrameShape(QFrame::NoFrame);
    // Row heights differ with the message length, so the list must ask for each size. Adjust, set
    // below, lays the rows out again on resizing, when messages wrap differently.
    list_->setUniformItemSizes(false);
    list_->setWordWrap(true);
    list_->setResizeMode(QListView::Adjust);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->viewport()->setAutoFillBackground(false);
    column->addWidget(list_, 1);
    column->addWidget(empty_);

    auto* footer = new QHBoxLayout;
    footer->addWidget(copy_);
    footer->addStretch(1);
    column->addLayout(footer);

    // Push buttons in a QDialog are auto-default, so Enter in the search field would otherwise
    // press one of them.
    for (QPushButton* button : {close_, copy_}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    connect(close_, &QPushButton::clicked, this, [this] { model_->close(); });
    connect(copy_, &QPushButton::clicked, this, [this] { model_->copyReport(); });
    connect(search_, &QLineEdit::textChanged, this,
            [this](const QString& text) { model_->setQuery(text.toStdString()); });
    // A plain callback that Qt doesn't disconnect, so the destructor clears it. The connections
    // below end by themselves with the sheet.
    model_->changed = [this] { refresh(); };
    connect(&store.captures(), &Captures::auBatchReportChanged, this, [this] { refresh(); });
    connect(&store.captures(), &Captures::auBatchRunningChanged, this, [this] { refresh(); });
    connect(&store.deferred(), &DeferredPlugins::deferredPluginsChanged, this, [this] { refresh(); });
    connect(&store.document(), &LibraryDocument::libraryChanged, this, [this] { refresh(); });

    if (appearance)
        StudioAppearance::apply(this, *appearance);
    restyle();
    refresh();
}

// Keeps the model from calling refresh() on a sheet that is already being torn down.
AUCaptureBatchReportView::~AUCaptureBatchReportView() {
    model_->changed = nullptr;
}

// The returned function keeps references to the store, scheduler and pasteboard and the appearance
// pointer, so these must outlive it and the sheets it makes. Each call creates a new sheet, owned
// by the parent if one is given and otherwise by the caller.
std::function<QDialog*(AUCaptureBatchReportViewModel::OpenPlugin, QWidget*)>
AUCaptureBatchReportView::factory(Store& store, Scheduler& scheduler, Pasteboard& pasteboard,
                                  platform::SystemAppearance* appearance) {
    return [&store, &scheduler, &pasteboard, appearance](AUCaptureBatchReportViewModel::OpenPlugin open,
                                                         QWidget* parent) -> QDialog* {
        return new AUCaptureBatchReportView(store, scheduler, pasteboard, std::move(open), appearance,
                                            parent);
    };
}

// Brings the whole sheet up to date from the view model and can be called at any time after
// construction. Without a header its five labels are hidden and keep their old text; with one, the
// optional lines show only if they have a value.
void AUCaptureBatchReportView::refresh() {
    const auto header = model_->header();
    summary_->setVisible(header.has_value());
    caption_->setVisible(header.has_value());
    mode_->setVisible(header && header->modeLine);
    stopReason_->setVisible(header && header->stopReason);
    unfinished_->setVisible(header && header->unfinished);
    if (header) {
        summary_->setText(q(header->summary));
        caption_->setText(q(header->caption));
        mode_->setText(q(header->modeLine.value_or("")));
        stopReason_->setText(q(header->stopReason.value_or("")));
        unfinished_->setText(q(header->unfinished.value_or("")));
    }
    const auto note = model_->deferredNote();
    deferred_->setVisible(note.has_value());
    deferred_->setText(q(note.value_or("")));

    // The options are read anew each time, so the select is rebuilt with them instead of being
    // updated in place.
    std::vector<StudioSelectChoice<std::string>> choices;
    for (const auto& [value, text] : model_->filterOptions())
        choices.push_back({value, q(text)});
    // The binding holds this plain pointer and not the sheet, so it may be used only while model_
    // lives.
    AUCaptureBatchReportViewModel* model = model_.get();
    filter_->setModel(std::make_shared<StudioSelect<std::string>>(
        QString::fromUtf8(AUCaptureBatchReportViewModel::filterTitle),
        Binding<std::string>{[model] { return model->filter(); },
                             [model](const std::string& v) { model->setFilter(v); }},
        q(model_->selectedFilterText()), std::move(choices)));

    // Must come before the count below, which would otherwise describe the previous entries.
    rows_->reload();
    empty_->setVisible(rows_->rowCount() == 0);
    copy_->setText(q(model_->copyTitle()));
    // Without a report text there is nothing to copy, so the button is disabled.
    copy_->setEnabled(model_->reportText().has_value());
}

// Resolves the text colours for the sheet's current scheme, so it has to run again when the scheme
// changes. The stop reason and unfinished lines have one fixed orange in both light and dark.
void AUCaptureBatchReportView::restyle() {
    const auto scheme = StudioAppearance::scheme(this);
    setTextColor(title_, Studio::primaryText.resolve(scheme));
    setTextColor(summary_, Studio::primaryText.resolve(scheme));
    setTextColor(mode_, Studio::primaryText.resolve(scheme));
    setTextColor(caption_, Studio::muted.resolve(scheme));
    setTextColor(privacy_, Studio::muted.resolve(scheme));
    setTextColor(empty_, Studio::muted.resolve(scheme));
    setTextColor(deferred_, Studio::accent.resolve(scheme));
    setTextColor(stopReason_, QColor(0xE0, 0x7A, 0x10));
    setTextColor(unfinished_, QColor(0xE0, 0x7A, 0x10));
}

// Lists the sheet's texts from top to bottom, including rows that are scrolled out of sight. The
// button label in the rows, the search prompt and the filter's text are left out.
QStringList AUCaptureBatchReportView::visibleTexts() const {
    QStringList texts{title_->text(), close_->text()};
    for (QLabel* label : {summary_, mode_, caption_, stopReason_, unfinished_, deferred_, privacy_})
        if (!label->isHidden())
            texts << label->text();
    for (const auto& entry : model_->entries())
        texts << q(entry.name) << q(entry.manufacturer) << q(qel::title(entry.state)) << q(entry.message);
    if (!empty_->isHidden())
        texts << empty_->text();
    texts << copy_->text();
    return texts;
}

} // namespace qel
