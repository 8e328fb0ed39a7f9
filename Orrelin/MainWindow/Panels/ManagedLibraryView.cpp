#include "Orrelin/MainWindow/Panels/ManagedLibraryView.h"

#include "Orrelin/MainWindow/Panels/ManagedPluginList.h"
#include "Orrelin/MainWindow/Window/MainWindowSlot.h"
#include "Orrelin/Store/Store.h"
#include "Orrelin/StyleKit/Studio.h"
#include "Orrelin/StyleKit/StudioAppearance.h"
#include "Orrelin/StyleKit/SymbolIcons.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace qel {

namespace {

class Divider : public QWidget {
public:
    explicit Divider(QWidget* parent) : QWidget(parent) { setFixedHeight(1); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Studio::border.resolve(StudioAppearance::scheme(this)));
    }
};

std::vector<std::string> idsOf(const std::vector<Plugin>& plugins) {
    std::vector<std::string> ids;
    ids.reserve(plugins.size());
    for (const Plugin& plugin : plugins)
        ids.push_back(plugin.id);
    return ids;
}

} // namespace

ManagedLibraryView::ManagedLibraryView(Store& store, std::unique_ptr<ManagedLibrary> model,
                                       InspectorFactory makeInspector, QWidget* parent)
    : QWidget(parent), store_(store), model_(std::move(model)), makeInspector_(std::move(makeInspector)),
      stack_(new QStackedWidget(this)), listPage_(new QWidget(stack_)), detailPage_(new QWidget(stack_)),
      back_(new QPushButton(detailPage_)), inspector_(nullptr) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(stack_);

    auto* listColumn = new QVBoxLayout(listPage_);
    listColumn->setContentsMargins(0, 0, 0, 0);
    stack_->addWidget(listPage_);

    auto* detail = new QVBoxLayout(detailPage_);
    detail->setContentsMargins(0, 0, 0, 0);
    detail->setSpacing(0);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(20, 10, 20, 10);
    back_->setText(ManagedLibrary::backTitle(model_->kind()));
    back_->setFlat(true);
    back_->setCursor(Qt::PointingHandCursor);
    connect(back_, &QPushButton::clicked, this, [this] {
        model_->back();
        refresh();
    });
    header->addWidget(back_);
    header->addStretch(1);
    detail->addLayout(header);
    detail->addWidget(new Divider(detailPage_));
    inspector_ = new MainWindowSlot(QStringLiteral("managedInspector"), detailPage_);
    detail->addWidget(inspector_, 1);
    stack_->addWidget(detailPage_);

    storeChanges_ =
        connect(&store_.document(), &LibraryDocument::libraryChanged, this, [this] { refresh(); });
    refresh();
}

ManagedLibraryView::~ManagedLibraryView() {
    disconnect(storeChanges_);
}

bool ManagedLibraryView::showsDetail() const {
    return stack_->currentWidget() == detailPage_;
}

void ManagedLibraryView::restyle() {
    const auto scheme = StudioAppearance::scheme(this);
    back_->setIcon(SymbolIcons::icon(ManagedLibrary::backSymbol, Studio::accent.resolve(scheme)));
    auto palette = back_->palette();
    if (palette.color(QPalette::ButtonText) == Studio::accent.resolve(scheme))
        return;
    palette.setColor(QPalette::ButtonText, Studio::accent.resolve(scheme));
    back_->setPalette(palette);
}

void ManagedLibraryView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The appearance arrives as a new palette on the root.
    if (event->type() == QEvent::PaletteChange)
        restyle();
}

void ManagedLibraryView::refresh() {
    restyle();

    const auto items = model_->items();
    const auto shown = ManagedLibrary::shown(items, model_->selection());
    if (!shown) {
        identity_.clear();
        inspector_->setContent(nullptr);
        // A new list only when what it lists changed, so its search and selection survive a save.
        auto ids = idsOf(items);
        if (!list_ || ids != listedIDs_) {
            listedIDs_ = std::move(ids);
            delete list_;
            list_ = new ManagedPluginListView(
                store_, model_->kind(), items,
                [this](const Plugin& plugin) {
                    model_->open(plugin.id);
                    // Not inside the list's own signal: the list may go with the refresh.
                    QMetaObject::invokeMethod(
                        this, [this] { refresh(); }, Qt::QueuedConnection);
                },
                listPage_);
            listPage_->layout()->addWidget(list_);
        }
        stack_->setCurrentWidget(listPage_);
        return;
    }
    const auto inputs = model_->inspectorInputs(*shown);
    if (identity_ != inputs.identity) {
        identity_ = inputs.identity;
        inspector_->setContent(makeInspector_ ? makeInspector_(inputs) : nullptr);
    }
    stack_->setCurrentWidget(detailPage_);
}

void ManagedLibraryView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Studio::canvas.resolve(StudioAppearance::scheme(this)));
}

} // namespace qel
