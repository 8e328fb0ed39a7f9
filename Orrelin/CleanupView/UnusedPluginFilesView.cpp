#include "Orrelin/CleanupView/UnusedPluginFilesView.h"

#include "Orrelin/Store/BusyStates.h"
#include "Orrelin/Store/Captures.h"
#include "Orrelin/Store/Research.h"
#include "Orrelin/Store/ScanCoordination.h"
#include "Orrelin/Store/Store.h"
#include "Orrelin/StyleKit/Studio.h"
#include "Orrelin/StyleKit/StudioAppearance.h"
#include "Orrelin/StyleKit/StudioEmptyState.h"
#include "Orrelin/StyleKit/StudioPrimaryButtonStyle.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace qel {

namespace {

constexpr int urlRole = Qt::UserRole + 1;
constexpr int folderRole = Qt::UserRole + 2;

// The bundle's name in the headline font over the folder that holds it, in the caption font.
class FileRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        return {option.rect.width(), QFontMetrics(Studio::headline()).height() +
                                         QFontMetrics(Studio::caption()).height() + 3 + 12};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const auto scheme = StudioAppearance::scheme(option.widget);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QRectF row = QRectF(option.rect).adjusted(0, 1, 0, -1);
        if (option.state & QStyle::State_Selected) {
            QPainterPath shape;
            shape.addRoundedRect(row, 6, 6);
            painter->fillPath(shape, Studio::accent.resolve(scheme, 0.2));
        }
        const QRectF texts = row.adjusted(8, 5, -8, -5);
        const QFontMetricsF name(Studio::headline());
        painter->setFont(Studio::headline());
        painter->setPen(Studio::primaryText.resolve(scheme));
        painter->drawText(QRectF(texts.left(), texts.top(), texts.width(), name.height()),
                          Qt::AlignLeft | Qt::AlignVCenter,
                          name.elidedText(index.data().toString(), Qt::ElideMiddle, texts.width()));
        const QFontMetricsF folder(Studio::caption());
        painter->setFont(Studio::caption());
        painter->setPen(Studio::muted.resolve(scheme));
        painter->drawText(
            QRectF(texts.left(), texts.top() + name.height() + 3, texts.width(), folder.height()),
            Qt::AlignLeft | Qt::AlignVCenter,
            folder.elidedText(index.data(folderRole).toString(), Qt::ElideMiddle, texts.width()));
        painter->restore();
    }
};

QLabel* line(const QFont& font, QWidget* parent) {
    auto* label = StudioSheet::wrappedLabel(QString(), font, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

UnusedPluginFilesView::UnusedPluginFilesView(Store& store, QSettings& preferences,
                                             UnusedPluginFilesServices services,
                                             platform::SystemAppearance* appearance, QWidget* parent)
    : StudioSheet(parent),
      model_(std::make_unique<UnusedPluginFilesViewModel>(store, preferences, std::move(services))),
      title_(new QLabel(QString::fromUtf8("Nicht benötigte Plugin-Dateien"), this)),
      daws_(line(Studio::font(13), this)), hint_(line(Studio::font(12), this)),
      wrappers_(line(Studio::font(12), this)), incomplete_(line(Studio::font(12), this)),
      keep_(new QCheckBox(QString::fromUtf8("VST und VST3 auch ohne erkannten Wrapper behalten"), this)),
      main_(new QStackedWidget(this)),
      progress_(new QLabel(QString::fromUtf8("Installierte Plugin-Wrapper prüfen …"), main_)),
      empty_(new StudioEmptyState(QString::fromUtf8("Keine Dateien zur Auswahl"), "externaldrive", QString(),
                                  main_)),
      list_(new QListWidget(main_)), message_(line(Studio::font(12), this)),
      close_(new QPushButton(QString::fromUtf8("Schliessen"), this)),
      trash_(new StudioPrimaryButton(QString::fromUtf8("In den Papierkorb …"), this)) {
    setObjectName(QStringLiteral("unused-plugin-files"));
    setModal(true);
    setFixedSize(sheetWidth, sheetHeight);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(14);
    title_->setFont(Studio::font(22, QFont::DemiBold));
    column->addWidget(title_);
    column->addWidget(daws_);
    hint_->setText(QString::fromUtf8("Prüfe die Dateipfade und wähle einzelne Bundles aus. Andere Hosts und "
                                     "ältere Projekte können diese Dateien weiterhin benötigen."));
    column->addWidget(hint_);
    column->addWidget(wrappers_);
    column->addWidget(incomplete_);
    column->addWidget(keep_);

    progress_->setAlignment(Qt::AlignCenter);
    progress_->setFont(Studio::font(13));
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setAlternatingRowColors(false);
    list_->setItemDelegate(new FileRowDelegate(list_));
    list_->viewport()->setAutoFillBackground(false);
    main_->addWidget(progress_);
    main_->addWidget(empty_);
    main_->addWidget(list_);
    column->addWidget(main_, 1);

    message_->setObjectName(QStringLiteral("unused-files-message"));
    message_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(message_);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(close_);
    buttons->addStretch();
    buttons->addWidget(trash_);
    column->addLayout(buttons);
    close_->setAutoDefault(false);
    trash_->setAutoDefault(false);

    connect(keep_, &QCheckBox::toggled, this, [this](bool on) {
        if (!filling_)
            model_->setKeepVSTFiles(on);
    });
    connect(list_, &QListWidget::itemSelectionChanged, this, [this] {
        if (filling_)
            return;
        std::set<std::filesystem::path> urls;
        for (auto* item : list_->selectedItems())
            urls.insert(item->data(urlRole).toString().toStdString());
        model_->setSelected(std::move(urls));
    });
    connect(close_, &QPushButton::clicked, this, [this] { reject(); });
    connect(trash_, &QPushButton::clicked, this, [this] { confirm(); });
    connect(model_.get(), &UnusedPluginFilesViewModel::changed, this, [this] { refresh(); });
    // The move button follows the store's busy state.
    const auto follow = [this] { refresh(); };
    connect(&store.scans(), &ScanCoordination::scanningChanged, this, follow);
    connect(&store.busy(), &BusyStates::placementBusyChanged, this, follow);
    connect(&store.busy(), &BusyStates::importingProToolsCategoriesChanged, this, follow);
    connect(&store.captures(), &Captures::auBatchRunningChanged, this, follow);
    connect(&store.captures(), &Captures::capturingPluginIDChanged, this, follow);
    connect(&store.research(), &Research::lookingUpChanged, this, follow);

    if (appearance)
        StudioAppearance::apply(this, *appearance);
    restyle();
    refresh();
}

UnusedPluginFilesView::~UnusedPluginFilesView() = default;

void UnusedPluginFilesView::start() {
    if (started_)
        return;
    started_ = true;
    model_->reload();
}

void UnusedPluginFilesView::refresh() {
    filling_ = true;
    const auto& model = *model_;
    daws_->setText(model.dawLine());
    wrappers_->setText(model.wrapperLine());
    wrappers_->setVisible(!model.wrapperLine().isEmpty());
    incomplete_->setText(model.incompleteLine());
    incomplete_->setVisible(!model.incompleteLine().isEmpty());
    keep_->setChecked(model.keepVSTFiles());
    keep_->setEnabled(!model.busy());

    const auto files = model.files();
    if (!model.review())
        main_->setCurrentWidget(progress_);
    else if (files.empty())
        main_->setCurrentWidget(empty_);
    else
        main_->setCurrentWidget(list_);
    list_->clear();
    for (const auto& file : files) {
        const QString url = QString::fromStdString(file.url.string());
        auto* item = new QListWidgetItem(QString::fromStdString(file.url.filename().string()));
        item->setData(folderRole, QString::fromStdString(file.url.parent_path().string()));
        item->setData(urlRole, url);
        item->setToolTip(url);
        list_->addItem(item);
        item->setSelected(model.selected().contains(file.url));
    }
    list_->setEnabled(!model.busy());
    message_->setText(model.message());
    message_->setVisible(!model.message().isEmpty());
    close_->setEnabled(model.canClose());
    trash_->setEnabled(model.canTrash());
    filling_ = false;
}

void UnusedPluginFilesView::confirm() {
    if (!model_->canTrash() || alert_)
        return;
    model_->setConfirming(true);
    alert_ = new QMessageBox(this);
    alert_->setObjectName(QStringLiteral("unused-files-confirmation"));
    alert_->setIcon(QMessageBox::Warning);
    alert_->setText(QString::fromUtf8("Ausgewählte Plugin-Dateien verschieben?"));
    alert_->setInformativeText(QString::fromUtf8("Das System verschiebt die ausgewählten Bundles in den "
                                                 "Papierkorb. Dort kannst du sie wiederherstellen."));
    auto* cancel = alert_->addButton(QString::fromUtf8("Abbrechen"), QMessageBox::RejectRole);
    auto* move = alert_->addButton(model_->confirmTitle(), QMessageBox::DestructiveRole);
    alert_->setDefaultButton(cancel);
    connect(alert_, &QMessageBox::buttonClicked, this, [this, move](QAbstractButton* button) {
        alert_->deleteLater();
        alert_ = nullptr;
        if (button == move)
            model_->trashSelection();
        else
            model_->setConfirming(false);
    });
    alert_->setWindowModality(Qt::WindowModal);
    alert_->show();
}

void UnusedPluginFilesView::escapePressed() {
    reject();
}

void UnusedPluginFilesView::reject() {
    // A running move keeps the sheet open.
    if (!model_->canClose())
        return;
    StudioSheet::reject();
}

void UnusedPluginFilesView::restyle() {
    const auto scheme = StudioAppearance::scheme(this);
    setTextColor(title_, Studio::primaryText.resolve(scheme));
    setTextColor(daws_, Studio::muted.resolve(scheme));
    setTextColor(hint_, Studio::primaryText.resolve(scheme));
    setTextColor(wrappers_, Studio::muted.resolve(scheme));
    setTextColor(incomplete_, Studio::muted.resolve(scheme));
    setTextColor(message_, Studio::primaryText.resolve(scheme));
}

} // namespace qel
