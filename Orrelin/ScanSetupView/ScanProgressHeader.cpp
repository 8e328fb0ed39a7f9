/*
 * Turns the state of the store into the strip that shows running work. ScanProgressHeader picks
 * the one task to show and derives counter, bar, stop button and saved line from it;
 * ScanProgressHeaderView copies these values into its widgets. Any store change runs a full
 * refresh(), while a scan progress signal updates only the title. The model stores nothing but
 * whether a stop was requested, so the view has to refresh itself after calling stop().
 */
#include "Orrelin/ScanSetupView/ScanProgressHeader.h"

#include "Orrelin/Store/Store.h"
#include "Orrelin/StyleKit/Localized.h"
#include "Orrelin/StyleKit/Studio.h"
#include "Orrelin/StyleKit/StudioAppearance.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace qel {

namespace {

// A small indeterminate spinner: a ring with a gap, turned by the store's redraws only, so that it
// takes no timer of its own.
class Spinner : public QWidget {
public:
    explicit Spinner(QWidget* parent) : QWidget(parent) { setFixedSize(14, 14); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const auto scheme = StudioAppearance::scheme(this);
        QPen pen(Studio::muted.resolve(scheme), 2, Qt::SolidLine, Qt::RoundCap);
        painter.setPen(pen);
        // Qt counts arc angles in sixteenths of a degree. The arc starts at 90 degrees, the top,
        // and runs 270 degrees clockwise, which leaves the upper left quarter open.
        painter.drawArc(QRectF(rect()).adjusted(2, 2, -2, -2), 90 * 16, -270 * 16);
    }
};

} // namespace

// An automatic batch is named by whether its report is complete, whatever its mode. Otherwise the
// report's mode decides, and a missing report, a missing mode or one not listed gets the general
// title at the end.
QString ScanProgressHeader::batchTitle() const {
    const auto& report = store_.captures().auBatchReport();
    if (store_.captures().auBatchAutomatic())
        return report && report->completedAt ? localized("Bilder vorbereiten …")
                                             : localized("Bilder im Hintergrund ergänzen");
    if (report && report->mode) {
        switch (*report->mode) {
        case ScanMode::hybrid:
            return localized("Plugin-Bilder ergänzen");
        case ScanMode::web:
            return localized("Herstellerbilder suchen");
        case ScanMode::plugins:
            return localized("Plugin-Fenster aufnehmen");
        case ScanMode::aax:
            return localized("AAX in Pro Tools aufnehmen");
        default:
            break;
        }
    }
    return localized("Aufnahmen vorbereiten …");
}

// The order of the checks is the priority when several tasks run at once: only the first match is
// shown. A total of 0 means the amount is unknown, which gives the spinner instead of counter and
// bar.
ScanProgressHeader::Progress ScanProgressHeader::progress() const {
    if (store_.busy().placementBusy())
        return {localized("Plugin-Datei wird verschoben …"), {}, 0, 0};
    if (store_.busy().importingProToolsCategories())
        return {localized("Pro-Tools-Kategorien werden gelesen …"), {}, 0, 0};
    if (store_.scans().scanning())
        return {localized(store_.scans().scanProgress()), {}, 0, 0};
    if (store_.research().lookingUp()) {
        Progress progress{localized("Herstellerdaten suchen"),
                          QString::fromStdString(store_.research().lookupProgress()), 0, 0};
        // Until there is a report both numbers stay 0 and the spinner shows.
        if (const auto& report = store_.research().imageLookupReport()) {
            progress.done = static_cast<std::int64_t>(report->entries.size());
            progress.total = report->total;
        }
        return progress;
    }
    if (store_.captures().auBatchRunning()) {
        Progress progress{batchTitle(), QString::fromStdString(store_.captures().auBatchCurrent()), 0, 0};
        // A completed report gives no numbers, so a batch that is still marked as running then
        // falls back to the spinner.
        if (const auto& report = store_.captures().auBatchReport(); report && !report->completedAt) {
            progress.done = static_cast<std::int64_t>(report->entries.size());
            progress.total = report->total;
        }
        return progress;
    }
    // Reached when none of the checks above match; it is taken to be a single window capture.
    return {localized("Plugin-Fenster wird aufgenommen …"),
            localized("Du kannst die Aufnahme im Aufnahmefenster abbrechen."), 0, 0};
}

// Fills the two placeholders of the translated pattern from left to right. For 3 of 12, "%lld /
// %lld" becomes "3 / %lld", the search goes on at position 1, and the result is "3 / 12".
QString ScanProgressHeader::counter() const {
    const Progress p = progress();
    QString counter = localized(QStringLiteral("%lld / %lld"));
    qsizetype at = 0;
    for (std::int64_t number : {p.done, p.total}) {
        at = counter.indexOf(QStringLiteral("%lld"), at);
        // A translation with fewer placeholders keeps what has been filled in so far.
        if (at < 0)
            break;
        const QString digits = QString::number(number);
        // 4 is the length of "%lld".
        counter.replace(at, 4, digits);
        at += digits.size();
    }
    return counter;
}

// More entries than the total cannot push the bar past its end: 15 of 12 gives 12.
double ScanProgressHeader::barValue() const {
    const Progress p = progress();
    return std::min(static_cast<double>(p.done), static_cast<double>(p.total));
}

bool ScanProgressHeader::showsStopButton() const {
    return store_.scans().canStopAfterInventory() || store_.captures().auBatchRunning() ||
           store_.research().lookingUp();
}

// A requested stop takes precedence over the other titles. During a scan the button offers to stop
// after the inventory, otherwise to cancel.
QString ScanProgressHeader::stopTitle() const {
    if (stopping_)
        return localized("Stopp angefordert");
    return store_.scans().scanning() ? localized("Nach Inventar stoppen") : localized("Abbrechen");
}

// Only the first call reaches the store. The flag is set before that call, so a refresh the store
// sets off meanwhile already shows the stop as requested.
void ScanProgressHeader::stop() {
    if (stopping_)
        return;
    stopping_ = true;
    store_.cancelCurrentScan();
}

QString ScanProgressHeader::savedLine() const {
    const Progress p = progress();
    const auto& report = store_.captures().auBatchReport();
    // progress() prefers a running lookup to the batch, so its detail and total would not belong
    // to the saved count; the line is therefore left out then.
    if (p.detail.isEmpty() || !store_.captures().auBatchRunning() || store_.research().lookingUp() ||
        p.total < 1 || !report)
        return {};
    return localized("Gespeicherte Bilder") + QStringLiteral(" · ") +
           QString::number(report->count(AUBatchState::saved));
}

ScanProgressHeaderView::ScanProgressHeaderView(Store& store, QWidget* parent)
    : QWidget(parent), model_(store), spinner_(new Spinner(this)), counter_(new QLabel(this)),
      title_(new ScanProgressLine(this)), stop_(new QPushButton(this)), bar_(new QProgressBar(this)),
      detail_(new QLabel(this)), saved_(new QLabel(this)) {
    setObjectName(QStringLiteral("scanProgressHeader"));
    const QFont caption = Studio::caption();
    for (QWidget* widget : std::initializer_list<QWidget*>{counter_, title_, stop_, detail_, saved_})
        widget->setFont(caption);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(ScanProgressHeader::horizontalPadding, ScanProgressHeader::verticalPadding,
                               ScanProgressHeader::horizontalPadding, ScanProgressHeader::verticalPadding);
    column->setSpacing(ScanProgressHeader::spacing);

    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    QFont digits = caption;
    // The desktop fonts draw digits of equal width by default.
    counter_->setFont(digits);
    stop_->setAttribute(Qt::WA_MacSmallSize);
    // The stop flag lives in the model, which sends no signal, so the button is brought up to date
    // here.
    connect(stop_, &QPushButton::clicked, this, [this] {
        model_.stop();
        refresh();
    });
    row->addWidget(spinner_, 0, Qt::AlignVCenter);
    row->addWidget(counter_, 0, Qt::AlignVCenter);
    // The title takes the width the other widgets leave.
    row->addWidget(title_, 1, Qt::AlignVCenter);
    row->addStretch(0);
    row->addWidget(stop_, 0, Qt::AlignVCenter);
    column->addLayout(row);

    bar_->setTextVisible(false);
    bar_->setFixedHeight(6);
    column->addWidget(bar_);
    detail_->setWordWrap(true);
    column->addWidget(detail_);
    column->addWidget(saved_);

    // The changed property is ignored, since nearly everything shown can depend on more than one
    // part of the store.
    connect(&store, &Store::changed, this, [this] { refresh(); });
    // A progress line names only the title: the rest stays as the last full refresh left it.
    connect(&store.scans(), &ScanCoordination::scanProgressChanged, this, [this] { refreshTitle(); });
    refresh();
}

// A light update for frequent progress lines: it leaves visibility, numbers and palettes alone.
// The bar's accessible name follows the title only when there is a total, as in refresh().
void ScanProgressHeaderView::refreshTitle() {
    const auto p = model_.progress();
    title_->setText(p.title);
    title_->setToolTip(p.title);
    if (p.total >= 1)
        bar_->setAccessibleName(p.title);
}

// Spinner and counter with bar exclude each other: a total of at least 1 shows the latter two.
void ScanProgressHeaderView::refresh() {
    const auto p = model_.progress();
    const bool total = p.total >= 1;
    spinner_->setVisible(!total);
    counter_->setVisible(total);
    if (total)
        counter_->setText(model_.counter());
    title_->setText(p.title);
    title_->setToolTip(p.title);
    stop_->setVisible(model_.showsStopButton());
    stop_->setText(model_.stopTitle());
    stop_->setEnabled(model_.stopEnabled());
    bar_->setVisible(total);
    if (total) {
        // The bar counts in thousandths so that any total fits its integer range.
        bar_->setRange(0, 1000);
        // For 3 of 12 this is 3 / 12 * 1000 = 250. The branch is entered only with a total of at
        // least 1, so there is no division by zero.
        bar_->setValue(static_cast<int>(model_.barValue() / model_.barTotal() * 1000));
        bar_->setAccessibleName(p.title);
    }
    detail_->setVisible(!p.detail.isEmpty());
    detail_->setText(p.detail);
    const QString saved = model_.savedLine();
    saved_->setVisible(!saved.isEmpty());
    saved_->setText(saved);

    // Colours are resolved on every refresh, so a change of scheme needs no path of its own beyond
    // event().
    const auto scheme = StudioAppearance::scheme(this);
    for (QLabel* label : {detail_, saved_}) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, Studio::muted.resolve(scheme));
        label->setPalette(palette);
    }
    for (QWidget* label : std::initializer_list<QWidget*>{title_, counter_}) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, Studio::primaryText.resolve(scheme));
        label->setPalette(palette);
    }
    update();
}

// Refreshes after the base class has handled the event. refresh() sets palettes on the child
// labels only, so it does not bring another PaletteChange to this widget.
bool ScanProgressHeaderView::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::Show ||
        event->type() == QEvent::DynamicPropertyChange)
        refresh();
    return handled;
}

void ScanProgressHeaderView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Studio::surface.resolve(StudioAppearance::scheme(this)));
}

} // namespace qel
