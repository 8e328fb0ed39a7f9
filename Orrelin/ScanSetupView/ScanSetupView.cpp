/*
 * Turns the item list of a `ScanSetup` into widgets in a modal dialog of fixed width. A user
 * action calls a setter on the setup, whose change callback leads to `refresh`: the start button
 * is updated, the items are matched against the widgets already there, and the dialog is sized to
 * the result. Widgets keep no choices of their own; they are written from the items or read
 * through bindings. The session panel is opened from a flag in the setup and reports back to it.
 * In the first run the dialog refuses to close until the scan starts or the application quits.
 */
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
#include <QScrollBar>
#include <QVBoxLayout>

namespace qel {

namespace {

using Item = ScanSetupItem;

// `body` leaves the switch and takes the final return, which is thus also the fallback for a value
// outside the enumeration. `colorOf` treats `primary` the same way.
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

// Sets three roles because widget kinds read different ones, for example a label the window text
// and a button the button text. Working on a copy of the widget's palette leaves its other roles
// alone.
void paintText(QWidget* widget, const QColor& color) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    palette.setColor(QPalette::ButtonText, color);
    widget->setPalette(palette);
}

QLabel* textLabel(QWidget* parent) {
    auto* label = new QLabel(parent);
    // The policy first: word wrap adds the height-for-width a wrapped label needs.
    label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    label->setWordWrap(true);
    // Track names, file names and error texts are shown through these labels. Plain text keeps
    // characters such as "<" visible instead of letting Qt read them as markup.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

} // namespace

ScanSetupView::ScanSetupView(Store& store, ScanSetup::Input input, ProToolsScanSetup proTools,
                             platform::SystemAppearance* appearance, QWidget* parent)
    : QDialog(parent), title_(new QLabel(this)), scroll_(new QScrollArea(this)), content_(new QWidget),
      items_(new QVBoxLayout(content_)), cancel_(nullptr), start_(new StudioPrimaryButton(QString(), this)) {
    // The first callback closes the dialog with `Accepted`, which `closeEvent` later recognises as
    // a proper end. The second reaches widgets created in this constructor, so no setter may be
    // called on the setup before they are ready.
    setup_ = std::make_unique<ScanSetup>(
        store, std::move(input), std::move(proTools), [this] { done(Accepted); }, [this] { refresh(); });
    setModal(true);
    // Watches the application for its quit event, which `eventFilter` notes so that a first-run
    // dialog lets itself be closed.
    if (auto* application = QCoreApplication::instance())
        application->installEventFilter(this);
    setWindowTitle(setup_->title());
    // The default way to ask for a file. Any replacement must also end in `finishSessionPanel`,
    // for a cancel too, because the setup's flag stays raised until then and no second panel would
    // open.
    openSessionPanel = [](ScanSetupView& view) {
        auto* panel = new QFileDialog(&view, localized(QStringLiteral("PTX wählen und Kopie öffnen …")));
        panel->setAttribute(Qt::WA_DeleteOnClose);
        panel->setFileMode(QFileDialog::ExistingFile);
        panel->setNameFilters({QStringLiteral("Pro Tools (*.ptx *.PTX)"), QStringLiteral("* (*)")});
        // The view is the connection's context object, so the connection ends with the view and
        // the captured reference is not used after it is gone.
        connect(panel, &QFileDialog::fileSelected, &view, [&view](const QString& file) {
            view.setup().finishSessionPanel(std::filesystem::path(file.toStdString()));
        });
        connect(panel, &QFileDialog::rejected, &view,
                [&view] { view.setup().finishSessionPanel(std::nullopt); });
        // Returns at once instead of running a nested event loop; the outcome arrives through the
        // two signals above.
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
    // The stretch stays behind all items, since `place` inserts at an item's index and so in front
    // of it. It takes up spare height instead of letting the rows spread.
    items_->addStretch(1);
    scroll_->setWidget(content_);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Neither the viewport nor the content fills its background, so the canvas colour drawn in
    // `paintEvent` shows through.
    scroll_->viewport()->setAutoFillBackground(false);
    content_->setAutoFillBackground(false);
    column->addWidget(scroll_, 1);

    auto* footer = new QHBoxLayout;
    footer_ = footer;
    // Without a cancel button `cancel_` stays null, so code that uses it must test it first.
    if (setup_->showsCancel()) {
        cancel_ = new QPushButton(localized(QStringLiteral("Abbrechen")), this);
        cancel_->setShortcut(QKeySequence(Qt::Key_Escape));
        // Buttons in a dialog are auto-default unless told otherwise, and Return could then press
        // one. It is switched off here and for the start button, so Return does not cancel or
        // start by accident.
        cancel_->setAutoDefault(false);
        connect(cancel_, &QPushButton::clicked, this, &ScanSetupView::reject);
        footer->addWidget(cancel_);
    }
    footer->addStretch(1);
    start_->setAutoDefault(false);
    start_->setDefault(false);
    connect(start_, &QPushButton::clicked, this, [this] {
        // Asked again at the click, because the enabled state is only as recent as the last
        // refresh or store change.
        if (setup_->canStart())
            setup_->start();
    });
    footer->addWidget(start_);
    column->addLayout(footer);

    // Deferred plug-ins and installed DAWs change the items themselves, so they rebuild the list.
    // They are excluded from the general store signal below, which only looks at the start button.
    connect(&store.deferred(), &DeferredPlugins::deferredPluginsChanged, this, [this] { rebuild(); });
    connect(&store.hosts(), &HostData::installedDAWsChanged, this, [this] { rebuild(); });
    // Every other change of the store may change whether a scan can start.
    connect(&store, &Store::changed, this, [this](Store::Property property) {
        if (property != Store::Property::installedDAWs && property != Store::Property::deferredPlugins)
            start_->setEnabled(setup_->canStart());
    });

    if (appearance)
        StudioAppearance::apply(this, *appearance);
    // Last, because it fills the list and measures the title and footer, which must have their
    // texts, fonts and layouts by now.
    refresh();
}

ScanSetupView::~ScanSetupView() = default;

// The available geometry leaves out areas the system reserves, such as a task bar. It is the
// primary screen's height, whichever screen the dialog is on.
std::optional<int> ScanSetupView::visibleScreenHeight() {
    if (QScreen* screen = QGuiApplication::primaryScreen())
        return screen->availableGeometry().height();
    return std::nullopt;
}

// Runs after every change the setup reports. The button text comes before `rebuild`, since `fit`
// measures the footer that contains it.
void ScanSetupView::refresh() {
    start_->setText(setup_->startTitle());
    start_->setEnabled(setup_->canStart());
    rebuild();
    // Many changes can arrive while the setup's flag is up; `panelOpen_` makes sure just the first
    // opens a panel. It is set before the call, so that a panel function which finishes
    // immediately, and so comes back here, can clear it again.
    if (setup_->choosingProToolsSession() && !panelOpen_ && openSessionPanel) {
        panelOpen_ = true;
        openSessionPanel(*this);
    } else if (!setup_->choosingProToolsSession()) {
        panelOpen_ = false;
    }
}

// Sizing comes last because it measures what `place` has just put into the layout.
void ScanSetupView::rebuild() {
    place(*items_, shown_, setup_->items(), content_);
    restyle();
    fit();
}

// Compares by position and does not search. With text, toggle and button shown and text and button
// wanted, position 1 differs: the toggle is removed, a new button is built there, and the old
// button, now at position 2, goes in the closing loop. `shown` and the layout must keep the same
// order. Sections use this function for their children too.
void ScanSetupView::place(QVBoxLayout& layout, std::vector<Shown>& shown, const std::vector<Item>& items,
                          QWidget* parent) {
    // A control that stays keeps its widget, so its focus and keyboard moves survive the change it
    // made; only items of another kind or control are built anew.
    const bool visible = parent->isVisible();
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Item& item = items[i];
        if (i < shown.size() && shown[i].item.kind == item.kind && shown[i].item.control == item.control) {
            update(shown[i], item);
            continue;
        }
        if (i < shown.size()) {
            // Replaced from inside its own signal perhaps: the old widget goes later.
            QWidget* old = shown[i].widget;
            layout.removeWidget(old);
            old->hide();
            old->deleteLater();
            shown.erase(shown.begin() + static_cast<std::ptrdiff_t>(i));
        }
        Shown fresh = build(item, parent);
        // The index is right for the layout as well, because the entries before it are exactly the
        // widgets handled so far.
        layout.insertWidget(static_cast<int>(i), fresh.widget);
        // Shown at once, so it has its place before the sheet measures itself.
        if (visible)
            fresh.widget->show();
        shown.insert(shown.begin() + static_cast<std::ptrdiff_t>(i), std::move(fresh));
    }
    // Whatever is left beyond the wanted list is removed from the end, with the same delayed
    // deletion, as one of these may also be the sender of the current signal.
    while (shown.size() > items.size()) {
        QWidget* old = shown.back().widget;
        layout.removeWidget(old);
        old->hide();
        old->deleteLater();
        shown.pop_back();
    }
}

// Wrapped labels grow taller as the width shrinks, so the plain size hint is used only when the
// layout has no item whose height depends on its width.
int ScanSetupView::contentHeight(int width) const {
    QLayout* layout = content_->layout();
    return layout->hasHeightForWidth() ? layout->totalHeightForWidth(width)
                                       : layout->totalSizeHint().height();
}

void ScanSetupView::fit() {
    // As tall as the content needs, so no mode leaves room empty or hides a line behind a scroll bar;
    // only on a screen too low for it the content scrolls beside the scroll bar.
    const int room = ScanSetup::width - 2 * ScanSetup::padding;
    // The part that does not scroll: two margins of 24, two gaps of 18 between title, list and
    // footer, so 84, plus the heights of title and footer.
    const int chrome = 2 * ScanSetup::padding + title_->sizeHint().height() + footer_->sizeHint().height() +
                       2 * layout()->spacing();
    const int limit = ScanSetup::maximumHeight(visibleScreenHeight()).value_or(QWIDGETSIZE_MAX);
    // Measured first at the full inner width, 620 less twice 24, so 572. If that is too tall, a
    // scroll bar will take some of the width and the text may wrap into more lines, so it is
    // measured again. With 146 for the fixed part and a limit of 790, a content of 600 gives a
    // height of 746, while 700 is over the limit and scrolls in a dialog 790 high.
    int content = contentHeight(room);
    if (chrome + content > limit)
        content = contentHeight(room - scroll_->verticalScrollBar()->sizeHint().width());
    // The scroll area judges by the content's minimum height, and a wrapped text's minimum is not the
    // height its lines take at the sheet's width: without this it shows a scroll bar for content that fits.
    content_->setMinimumHeight(content);
    // A fixed size keeps the user from resizing the dialog and is replaced on the next rebuild.
    setFixedSize(ScanSetup::width, std::min(limit, chrome + content));
}

// The current mode's title is worked out when the model is made, so `update` needs a new model
// after each change. The binding goes straight to the setup: picking an entry calls `setMode`,
// which comes back through `refresh`.
std::shared_ptr<StudioSelectModel> ScanSetupView::modeModel(const QString& heading) {
    std::vector<StudioSelectChoice<ScanMode>> choices;
    for (ScanMode mode : setup_->modeChoices())
        choices.push_back({mode, localized(title(mode))});
    return std::make_shared<StudioSelect<ScanMode>>(
        heading,
        Binding<ScanMode>{[this] { return setup_->options().mode; },
                          [this](const ScanMode& mode) { setup_->setMode(mode); }},
        localized(QString::fromStdString(title(setup_->options().mode))), std::move(choices));
}

// Creates the widget and its connections, then leaves texts, colours and states to `update`, so a
// new and a kept widget get their content from the same code. The pointers stored in `shown` are
// those `update` needs later.
ScanSetupView::Shown ScanSetupView::build(const Item& item, QWidget* parent) {
    Shown shown;
    shown.item = item;
    // A copy, because the lambdas below keep it after the item reference has gone.
    const auto control = item.control;
    switch (item.kind) {
    case Item::Kind::text:
    case Item::Kind::heading:
        shown.label = textLabel(parent);
        shown.widget = shown.label;
        break;
    case Item::Kind::label: {
        auto* row = new QWidget(parent);
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(6);
        shown.icon = new QLabel(row);
        shown.label = textLabel(row);
        layout->addWidget(shown.icon, 0, Qt::AlignTop);
        layout->addWidget(shown.label, 1);
        shown.widget = row;
        break;
    }
    case Item::Kind::select:
        shown.widget = new StudioSelectWidget(modeModel(item.text), parent);
        break;
    case Item::Kind::toggle: {
        auto* box = new QCheckBox(parent);
        // The name contains the control's position in its enumeration, for example "control-2" for
        // `limitToHits`. Reordering the enumeration changes these names.
        box->setObjectName(QStringLiteral("control-%1").arg(static_cast<int>(control)));
        box->setStyle(&StudioControlStyle::shared());
        // Clicked, not toggled: the sheet's own updates set the box without acting.
        connect(box, &QCheckBox::clicked, this, [this, control](bool on) { act(control, on); });
        shown.widget = box;
        break;
    }
    case Item::Kind::radio: {
        auto* group = new QWidget(parent);
        auto* layout = new QVBoxLayout(group);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(4);
        shown.buttons = new QButtonGroup(group);
        for (std::size_t i = 0; i < allLicenseInteractions.size(); ++i) {
            auto* radio = new QRadioButton(group);
            radio->setObjectName(QStringLiteral("licenseInteraction-%1").arg(i));
            radio->setStyle(&StudioControlStyle::shared());
            radio->setFont(Studio::font(13));
            // The id is the index into `allLicenseInteractions`, so the click handler can look the
            // value up directly. The signal comes from clicks only, so setting the checked state
            // in `update` does not call the setter.
            shown.buttons->addButton(radio, static_cast<int>(i));
            layout->addWidget(radio);
        }
        connect(shown.buttons, &QButtonGroup::idClicked, this, [this](int id) {
            setup_->setLicenseInteraction(allLicenseInteractions[static_cast<std::size_t>(id)]);
        });
        shown.widget = group;
        break;
    }
    case Item::Kind::divider:
        shown.widget = new QWidget(parent);
        shown.widget->setFixedHeight(1);
        shown.widget->setAutoFillBackground(true);
        break;
    case Item::Kind::segmented: {
        // The model is shared with the connection below, which passes the chosen index back to it.
        // Its binding then calls `setUseOpenSession`, which ignores a click on the choice already
        // made.
        auto model = std::make_shared<StudioSegmentedPicker<bool>>(
            item.text,
            Binding<bool>{[this] { return setup_->useOpenSession(); },
                          [this](const bool& on) { setup_->setUseOpenSession(on); }},
            std::vector<StudioSegmentedPicker<bool>::Option>{
                {false, localized(QStringLiteral("Testkopie")), std::nullopt},
                {true, localized(QStringLiteral("Offene Session")), std::nullopt}});
        auto* picker = new StudioSegmentedPickerWidget(model, parent);
        connect(picker, &StudioSegmentedPickerWidget::chosen, this,
                [model](std::size_t index) { model->choose(index); });
        shown.widget = picker;
        break;
    }
    case Item::Kind::button: {
        auto* button = new QPushButton(parent);
        button->setAutoDefault(false);
        // Fixed in both directions, so the button keeps its natural width instead of stretching
        // across the column.
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        connect(button, &QPushButton::clicked, this, [this, control] { act(control, true); });
        shown.widget = button;
        break;
    }
    case Item::Kind::section: {
        auto* body = new QWidget;
        // The layout is kept so that `update` can place the section's children in it. The children
        // are not built here but by the `update` call at the end.
        shown.body = new QVBoxLayout(body);
        shown.body->setContentsMargins(0, 6, 0, 0);
        shown.body->setSpacing(8);
        shown.widget = new InlineSection(item.text, body, parent);
        break;
    }
    }
    update(shown, item);
    return shown;
}

// Writes an item's state into its existing widget. The casts below are unchecked and rely on
// `shown` having been built for the same kind, which `place` tests before it calls this.
void ScanSetupView::update(Shown& shown, const Item& item) {
    const auto scheme = StudioAppearance::scheme(this);
    const QColor color = colorOf(item.tone, scheme);
    auto showText = [&](QLabel* label) {
        label->setText(item.text);
        label->setFont(fontOf(item.font));
        label->setTextInteractionFlags(item.selectable ? Qt::TextSelectableByMouse : Qt::NoTextInteraction);
        paintText(label, color);
    };
    switch (item.kind) {
    case Item::Kind::text:
    case Item::Kind::heading:
        showText(shown.label);
        break;
    case Item::Kind::label: {
        showText(shown.label);
        // The icon is as high as one line of the label's font, so it sits level with the first
        // line of a wrapped text. The device pixel ratio is passed along for screens with a scale
        // above 1.
        const int side = QFontMetrics(fontOf(item.font)).height();
        shown.icon->setPixmap(QPixmap::fromImage(
            SymbolIcons::image(item.symbol, side, color, QFont::Normal, devicePixelRatioF())));
        break;
    }
    case Item::Kind::select:
        static_cast<StudioSelectWidget*>(shown.widget)->setModel(modeModel(item.text));
        break;
    case Item::Kind::toggle: {
        auto* box = static_cast<QCheckBox*>(shown.widget);
        box->setText(item.text);
        box->setChecked(item.checked);
        box->setEnabled(item.enabled);
        box->setFont(fontOf(item.font));
        break;
    }
    case Item::Kind::radio: {
        shown.widget->setAccessibleName(item.text);
        const auto choices = setup_->licenseChoices();
        const auto buttons = shown.buttons->buttons();
        // Runs to the shorter of the two lists, so a difference in length cannot read past the end
        // of either.
        for (qsizetype i = 0; i < buttons.size() && i < static_cast<qsizetype>(choices.size()); ++i) {
            buttons[i]->setText(choices[static_cast<std::size_t>(i)].title);
            buttons[i]->setChecked(choices[static_cast<std::size_t>(i)].selected);
        }
        break;
    }
    case Item::Kind::divider: {
        QPalette palette = shown.widget->palette();
        palette.setColor(QPalette::Window, Studio::border.resolve(scheme));
        shown.widget->setPalette(palette);
        break;
    }
    case Item::Kind::segmented:
        shown.widget->setEnabled(item.enabled);
        // The selection is in the setup and not in the item, so the picker has to be told to draw
        // again.
        shown.widget->update();
        break;
    case Item::Kind::button: {
        auto* button = static_cast<QPushButton*>(shown.widget);
        button->setText(item.text);
        button->setEnabled(item.enabled);
        break;
    }
    case Item::Kind::section: {
        auto* section = static_cast<InlineSection*>(shown.widget);
        section->headingLabel()->setText(item.text);
        section->headingLabel()->setAccessibleName(item.text);
        // Recurses with the section's own list of shown children, so a toggle inside a section
        // also keeps its widget when a hint below it comes or goes.
        place(*shown.body, shown.children, item.children, section->content());
        break;
    }
    }
    // Stored for the next comparison in `place`.
    shown.item = item;
}

// Serves toggles and buttons; for buttons `checked` means nothing. The mode, the licence choice
// and the session kind do not come through here, as their widgets are bound to the setup directly.
// A new toggle or button needs a case, otherwise its click falls into the default and does
// nothing.
void ScanSetupView::act(Item::Control control, bool checked) {
    using Control = Item::Control;
    switch (control) {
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
        // The returned task is not awaited. The running state and the result both reach the view
        // through the setup's change callback.
        setup_->checkTrack();
        break;
    case Control::chooseSession:
        setup_->chooseSession();
        break;
    default:
        break;
    }
}

// Escape and the cancel button both end up here, so this one test covers them. A start does not
// pass through it, because it closes the dialog with `done`.
void ScanSetupView::reject() {
    // The first-run setup ends only through its start button.
    if (setup_->firstRun() && !quitting_)
        return;
    QDialog::reject();
}

bool ScanSetupView::eventFilter(QObject* watched, QEvent* event) {
    // Only takes note and passes the event on, so quitting takes its normal course. The flag is
    // not reset afterwards.
    if (watched == QCoreApplication::instance() && event->type() == QEvent::Quit)
        quitting_ = true;
    return QDialog::eventFilter(watched, event);
}

void ScanSetupView::closeEvent(QCloseEvent* event) {
    // Closing the window is refused in the first run unless the start has already accepted the
    // dialog or the application is quitting. Refusing it then could keep the application from
    // ending.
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

// The base class handles the event first. A changed dynamic property rebuilds the list, which
// resolves the items' colours again; a new palette or the first showing only recolours the title.
bool ScanSetupView::event(QEvent* event) {
    const bool handled = QDialog::event(event);
    if (event->type() == QEvent::DynamicPropertyChange)
        rebuild();
    else if (event->type() == QEvent::PaletteChange || event->type() == QEvent::Show)
        restyle();
    return handled;
}

// Changes the title's palette and not the dialog's. Setting the dialog's own here would send it
// another palette event and call this again.
void ScanSetupView::restyle() {
    paintText(title_, Studio::primaryText.resolve(StudioAppearance::scheme(this)));
}

} // namespace qel
