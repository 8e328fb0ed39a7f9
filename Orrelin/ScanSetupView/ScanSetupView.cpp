#include "Orrelin/ScanSetupView/ScanSetupView.h"

#include "Orrelin/Store/Store.h"
#include "Orrelin/StyleKit/InlineSection.h"
#include "Orrelin/StyleKit/Localized.h"
#include "Orrelin/StyleKit/Studio.h"
#include "Orrelin/StyleKit/StudioAppearance.h"
#include "Orrelin/StyleKit/StudioControlStyle.h"
#include "Orrelin/StyleKit/StudioPrimaryButtonStyle.h"
#include "Orrelin/StyleKit/StudioSegmentedPicker.h"
#include "Orrelin/StyleKit/StudioSelect.h"
#include "Orrelin/StyleKit/SymbolIcons.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

namespace qel {

namespace {

using Item = ScanSetupItem;

QFont fontOf(Item::Font font) {
    switch (font) {
    case Item::Font::callout:
        return Studio::font(12);
    case Item::Font::caption:
        return Studio::caption();
    case Item::Font::headline:
        return Studio::headline();
    case Item::Font::body:
        break;
    }
    return Studio::font(13);
}

QColor colorOf(Item::Tone tone, ColorScheme scheme) {
    switch (tone) {
    case Item::Tone::accent:
        return Studio::accent.resolve(scheme);
    case Item::Tone::muted:
        return Studio::muted.resolve(scheme);
    case Item::Tone::orange:
        // The system's orange.
        return scheme == ColorScheme::dark ? QColor(0xFF, 0x9F, 0x0A) : QColor(0xFF, 0x95, 0x00);
    case Item::Tone::primary:
        break;
    }
    return Studio::primaryText.resolve(scheme);
}

void paintText(QWidget* widget, const QColor& color) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    palette.setColor(QPalette::ButtonText, color);
    widget->setPalette(palette);
}

QLabel* textLabel(const Item& item, ColorScheme scheme, QWidget* parent) {
    auto* label = new QLabel(item.text, parent);
    label->setWordWrap(true);
    label->setFont(fontOf(item.font));
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(item.selectable ? Qt::TextSelectableByMouse : Qt::NoTextInteraction);
    label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    paintText(label, colorOf(item.tone, scheme));
    return label;
}

} // namespace

ScanSetupView::ScanSetupView(Store& store, ScanSetup::Input input, ProToolsScanSetup proTools,
                             platform::SystemAppearance* appearance, QWidget* parent)
    : QDialog(parent), title_(new QLabel(this)), scroll_(new QScrollArea(this)), content_(new QWidget),
      items_(new QVBoxLayout(content_)), cancel_(nullptr), start_(new StudioPrimaryButton(QString(), this)) {
    setup_ = std::make_unique<ScanSetup>(
        store, std::move(input), std::move(proTools), [this] { done(Accepted); }, [this] { refresh(); });
    setModal(true);
    if (auto* application = QCoreApplication::instance())
        application->installEventFilter(this);
    setWindowTitle(setup_->title());
    openSessionPanel = [](ScanSetupView& view) {
        auto* panel = new QFileDialog(&view, localized(QStringLiteral("PTX wählen und Kopie öffnen …")));
        panel->setAttribute(Qt::WA_DeleteOnClose);
        panel->setFileMode(QFileDialog::ExistingFile);
        panel->setNameFilters({QStringLiteral("Pro Tools (*.ptx *.PTX)"), QStringLiteral("* (*)")});
        connect(panel, &QFileDialog::fileSelected, &view, [&view](const QString& file) {
            view.setup().finishSessionPanel(std::filesystem::path(file.toStdString()));
        });
        connect(panel, &QFileDialog::rejected, &view,
                [&view] { view.setup().finishSessionPanel(std::nullopt); });
        panel->open();
    };

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(ScanSetup::padding, ScanSetup::padding, ScanSetup::padding,
                               ScanSetup::padding);
    column->setSpacing(ScanSetup::spacing);

    title_->setFont(Studio::font(25, QFont::DemiBold));
    title_->setText(setup_->title());
    column->addWidget(title_);

    items_->setContentsMargins(0, 0, 0, 0);
    items_->setSpacing(ScanSetup::contentSpacing);
    // Full width: aligned sideways the items would shrink to their hints and wrap their headings.
    items_->setAlignment(Qt::AlignTop);
    scroll_->setWidget(content_);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll_->viewport()->setAutoFillBackground(false);
    content_->setAutoFillBackground(false);
    column->addWidget(scroll_, 1);

    auto* footer = new QHBoxLayout;
    footer_ = footer;
    if (setup_->showsCancel()) {
        cancel_ = new QPushButton(localized(QStringLiteral("Abbrechen")), this);
        cancel_->setShortcut(QKeySequence(Qt::Key_Escape));
        cancel_->setAutoDefault(false);
        connect(cancel_, &QPushButton::clicked, this, &ScanSetupView::reject);
        footer->addWidget(cancel_);
    }
    footer->addStretch(1);
    start_->setAutoDefault(false);
    start_->setDefault(false);
    connect(start_, &QPushButton::clicked, this, [this] {
        if (setup_->canStart())
            setup_->start();
    });
    footer->addWidget(start_);
    column->addLayout(footer);

    connect(&store.deferred(), &DeferredPlugins::deferredPluginsChanged, this, [this] { rebuild(); });
    connect(&store.hosts(), &HostData::installedDAWsChanged, this, [this] { rebuild(); });
    // Every other change of the store may change whether a scan can start.
    connect(&store, &Store::changed, this, [this](Store::Property property) {
        if (property != Store::Property::installedDAWs && property != Store::Property::deferredPlugins)
            start_->setEnabled(setup_->canStart());
    });

    if (appearance)
        StudioAppearance::apply(this, *appearance);
    refresh();
}

ScanSetupView::~ScanSetupView() = default;

std::optional<int> ScanSetupView::visibleScreenHeight() {
    if (QScreen* screen = QGuiApplication::primaryScreen())
        return screen->availableGeometry().height();
    return std::nullopt;
}

void ScanSetupView::refresh() {
    start_->setText(setup_->startTitle());
    start_->setEnabled(setup_->canStart());
    rebuild();
    if (setup_->choosingProToolsSession() && !panelOpen_ && openSessionPanel) {
        panelOpen_ = true;
        openSessionPanel(*this);
    } else if (!setup_->choosingProToolsSession()) {
        panelOpen_ = false;
    }
}

void ScanSetupView::rebuild() {
    // A choice moved with the arrow keys rebuilds the sheet: the focus moves on to its new control.
    QString focused;
    for (QWidget* w = QApplication::focusWidget(); w && w != this; w = w->parentWidget())
        if (!w->objectName().isEmpty() && content_->isAncestorOf(w)) {
            focused = w->objectName();
            break;
        }
    // Controls may be rebuilt from inside their own signal: the old ones go later.
    while (QLayoutItem* old = items_->takeAt(0)) {
        if (QWidget* widget = old->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete old;
    }
    for (const Item& item : setup_->items()) {
        QWidget* widget = build(item);
        items_->addWidget(widget);
        // Shown at once, so the focus can move on to it.
        if (content_->isVisible())
            widget->show();
    }
    items_->addStretch(1);
    restyle();
    fit();
    if (!focused.isEmpty())
        for (QWidget* control : content_->findChildren<QWidget*>(focused))
            if (control->isVisible() && control->isEnabled())
                control->setFocus(Qt::OtherFocusReason);
}

int ScanSetupView::contentHeight() const {
    const int room = ScanSetup::width - 2 * ScanSetup::padding;
    QLayout* layout = content_->layout();
    return layout->hasHeightForWidth() ? layout->totalHeightForWidth(room) : layout->totalSizeHint().height();
}

void ScanSetupView::fit() {
    // As tall as the content needs, never taller than the mode's height: beyond it the content scrolls.
    QLayout* column = layout();
    const int chrome = 2 * ScanSetup::padding + title_->sizeHint().height() + footer_->sizeHint().height() +
                       2 * column->spacing();
    setFixedSize(ScanSetup::width, std::min(setup_->height(visibleScreenHeight()), chrome + contentHeight()));
}

QWidget* ScanSetupView::build(const Item& item) {
    const auto scheme = StudioAppearance::scheme(this);
    switch (item.kind) {
    case Item::Kind::text:
    case Item::Kind::heading:
        return textLabel(item, scheme, content_);
    case Item::Kind::label: {
        auto* row = new QWidget(content_);
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(6);
        auto* icon = new QLabel(row);
        const int side = QFontMetrics(fontOf(item.font)).height();
        icon->setPixmap(QPixmap::fromImage(SymbolIcons::image(item.symbol, side, colorOf(item.tone, scheme),
                                                              QFont::Normal, devicePixelRatioF())));
        layout->addWidget(icon, 0, Qt::AlignTop);
        layout->addWidget(textLabel(item, scheme, row), 1);
        return row;
    }
    case Item::Kind::select: {
        std::vector<StudioSelectChoice<ScanMode>> choices;
        for (ScanMode mode : setup_->modeChoices())
            choices.push_back({mode, localized(title(mode))});
        auto model = std::make_shared<StudioSelect<ScanMode>>(
            item.text,
            Binding<ScanMode>{[this] { return setup_->options().mode; },
                              [this](const ScanMode& mode) { setup_->setMode(mode); }},
            localized(QString::fromStdString(title(setup_->options().mode))), std::move(choices));
        return new StudioSelectWidget(model, content_);
    }
    case Item::Kind::toggle: {
        auto* box = new QCheckBox(item.text, content_);
        box->setObjectName(QStringLiteral("control-%1").arg(static_cast<int>(item.control)));
        box->setStyle(&StudioControlStyle::shared());
        box->setChecked(item.checked);
        box->setEnabled(item.enabled);
        box->setFont(fontOf(item.font));
        connect(box, &QCheckBox::toggled, this, [this, item](bool on) { act(item, on); });
        return box;
    }
    case Item::Kind::radio: {
        auto* group = new QWidget(content_);
        group->setAccessibleName(item.text);
        auto* layout = new QVBoxLayout(group);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(4);
        auto* buttons = new QButtonGroup(group);
        const auto choices = setup_->licenseChoices();
        for (std::size_t i = 0; i < choices.size(); ++i) {
            auto* radio = new QRadioButton(choices[i].title, group);
            radio->setObjectName(QStringLiteral("licenseInteraction-%1").arg(i));
            radio->setStyle(&StudioControlStyle::shared());
            radio->setFont(Studio::font(13));
            radio->setChecked(choices[i].selected);
            buttons->addButton(radio, static_cast<int>(i));
            layout->addWidget(radio);
        }
        connect(buttons, &QButtonGroup::idClicked, this, [this](int id) {
            setup_->setLicenseInteraction(allLicenseInteractions[static_cast<std::size_t>(id)]);
        });
        return group;
    }
    case Item::Kind::divider: {
        auto* line = new QWidget(content_);
        line->setFixedHeight(1);
        line->setAutoFillBackground(true);
        QPalette palette = line->palette();
        palette.setColor(QPalette::Window, Studio::border.resolve(scheme));
        line->setPalette(palette);
        return line;
    }
    case Item::Kind::segmented: {
        auto model = std::make_shared<StudioSegmentedPicker<bool>>(
            item.text,
            Binding<bool>{[this] { return setup_->useOpenSession(); },
                          [this](const bool& on) { setup_->setUseOpenSession(on); }},
            std::vector<StudioSegmentedPicker<bool>::Option>{
                {false, localized(QStringLiteral("Testkopie")), std::nullopt},
                {true, localized(QStringLiteral("Offene Session")), std::nullopt}});
        auto* picker = new StudioSegmentedPickerWidget(model, content_);
        picker->setEnabled(item.enabled);
        connect(picker, &StudioSegmentedPickerWidget::chosen, this,
                [model](std::size_t index) { model->choose(index); });
        return picker;
    }
    case Item::Kind::button: {
        auto* button = new QPushButton(item.text, content_);
        button->setEnabled(item.enabled);
        button->setAutoDefault(false);
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        connect(button, &QPushButton::clicked, this, [this, item] { act(item, true); });
        return button;
    }
    case Item::Kind::section: {
        auto* body = new QWidget;
        auto* layout = new QVBoxLayout(body);
        layout->setContentsMargins(0, 6, 0, 0);
        layout->setSpacing(8);
        for (const Item& child : item.children) {
            QWidget* widget = build(child);
            widget->setParent(body);
            layout->addWidget(widget);
        }
        auto* section = new InlineSection(item.text, body, content_);
        // The wrapped heading takes the height of its lines, not its unwrapped hint's.
        QSizePolicy policy = section->headingLabel()->sizePolicy();
        policy.setHeightForWidth(true);
        section->headingLabel()->setSizePolicy(policy);
        return section;
    }
    }
    return new QWidget(content_);
}

void ScanSetupView::act(const Item& item, bool checked) {
    using Control = Item::Control;
    switch (item.control) {
    case Control::limitToHits:
        setup_->setLimitToHits(checked);
        break;
    case Control::compatibleDAWsOnly:
        setup_->setCompatibleDAWsOnly(checked);
        break;
    case Control::retakeExistingArtwork:
        setup_->setRetakeExistingArtwork(checked);
        break;
    case Control::replaceWebArtwork:
        setup_->setReplaceWebArtwork(checked);
        break;
    case Control::deferredOnly:
        setup_->setDeferredOnly(checked);
        break;
    case Control::checkTrack:
        setup_->checkTrack();
        break;
    case Control::chooseSession:
        setup_->chooseSession();
        break;
    default:
        break;
    }
}

void ScanSetupView::reject() {
    // The first-run setup ends only through its start button.
    if (setup_->firstRun() && !quitting_)
        return;
    QDialog::reject();
}

bool ScanSetupView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == QCoreApplication::instance() && event->type() == QEvent::Quit)
        quitting_ = true;
    return QDialog::eventFilter(watched, event);
}

void ScanSetupView::closeEvent(QCloseEvent* event) {
    if (setup_->firstRun() && result() != Accepted && !quitting_) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void ScanSetupView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Studio::canvas.resolve(StudioAppearance::scheme(this)));
}

bool ScanSetupView::event(QEvent* event) {
    const bool handled = QDialog::event(event);
    if (event->type() == QEvent::DynamicPropertyChange)
        rebuild();
    else if (event->type() == QEvent::PaletteChange || event->type() == QEvent::Show)
        restyle();
    return handled;
}

void ScanSetupView::restyle() {
    paintText(title_, Studio::primaryText.resolve(StudioAppearance::scheme(this)));
}

} // namespace qel
