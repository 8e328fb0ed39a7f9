/*
 * Lays out one researched product as a column whose rows exist only when the candidate has the
 * matching data, so several button pointers can stay null for the card's whole life. The preview
 * area is driven by preview_, failed_ and loading_: showing the card starts loadPreview(), hiding
 * or destroying it requests a stop, and refreshPreview() rebuilds the area from those members.
 * Clicks go to the host's actions, and setBusy() carries the host's saving state to the card and
 * an open enlarged sheet. The sheet reports back through signals, and the card closes and deletes
 * it.
 */
#include "Orrelin/CatalogueView/ProductCandidateView.h"

#include "Orrelin/CatalogueView/CatalogueStyle.h"
#include "Orrelin/Store/Store.h"
#include "Orrelin/StyleKit/Localized.h"
#include "Orrelin/StyleKit/Studio.h"
#include "Orrelin/StyleKit/StudioAppearance.h"
#include "Orrelin/StyleKit/SymbolIcons.h"
#include "PluginCore/Support/URL.h"
#include "PluginCore/Web/ProductPage.h"

#include <QDesktopServices>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace qel {

namespace {

// The preview area's canvas, rounded.
class PreviewFrame : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 8, 8);
        painter.fillPath(path, Studio::canvas.resolve(StudioAppearance::scheme(this)));
    }
};

// The preview as a button face, scaled to fit with a margin, with the enlarge symbol in its
// bottom-trailing corner.
class PreviewButton : public QPushButton {
public:
    // The image is held by value. QImage shares its pixels between copies, so the card, this
    // button and the sheet do not each duplicate them.
    PreviewButton(QImage image, QWidget* parent) : QPushButton(parent), image_(std::move(image)) {
        setFlat(true);
        setAutoDefault(false);
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(localized("Bildvorschlag vergrössern"));
        setToolTip(accessibleName());
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }

protected:
    // Replaces the button's own painting, so nothing of the platform's button frame is drawn.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRectF room = QRectF(rect()).adjusted(6, 6, -6, -6);
        QSizeF size = image_.deviceIndependentSize();
        // Fits the picture whole into the room, scaling small pictures up as well. In a 300 × 170
        // button the room is 288 × 158, so a 400 × 200 picture is drawn at 288 × 144 with 7 pixels
        // free above and below it.
        size.scale(room.size(), Qt::KeepAspectRatio);
        painter.drawImage(QRectF(room.center() - QPointF(size.width() / 2, size.height() / 2), size), image_);
        const ColorScheme scheme = StudioAppearance::scheme(this);
        const qreal symbol = 12;
        // The badge is a 28 pixel square, the 12 pixel symbol plus 8 on each side, and ends 6
        // pixels from the right and bottom edges. At a width of 300 it spans 266 to 294, and the
        // adjustment by 8 below brings back the 12 pixel symbol.
        const QRectF badge(width() - 6 - symbol - 16, height() - 6 - symbol - 16, symbol + 16, symbol + 16);
        QPainterPath path;
        path.addRoundedRect(badge, 5, 5);
        painter.fillPath(path, Studio::surface.resolve(scheme));
        SymbolIcons::icon("arrow.up.left.and.arrow.down.right", Studio::primaryText.resolve(scheme))
            .paint(&painter, badge.adjusted(8, 8, -8, -8).toRect());
    }

private:
    QImage image_;
};

// The preview scaled to fit the room it is given.
class FittedImage : public QWidget {
public:
    FittedImage(QImage image, QWidget* parent) : QWidget(parent), image_(std::move(image)) {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        QSizeF size = image_.deviceIndependentSize();
        // Same fit as in PreviewButton but without a margin, so the picture touches two opposite
        // edges of the widget.
        size.scale(QSizeF(this->size()), Qt::KeepAspectRatio);
        painter.drawImage(
            QRectF(QRectF(rect()).center() - QPointF(size.width() / 2, size.height() / 2), size), image_);
    }

private:
    QImage image_;
};

} // namespace

// Keeps a reference to the store and a plain pointer to the appearance, so both must outlive the
// card. The candidate is fixed from here on; another product needs another card.
ProductCandidateView::ProductCandidateView(Store& store, WebProduct candidate, bool busy, Actions actions,
                                           platform::SystemAppearance* appearance, QWidget* parent)
    : QWidget(parent), store_(store), candidate_(std::move(candidate)), busy_(busy),
      actions_(std::move(actions)), appearance_(appearance) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 8, 0, 8);
    column->setSpacing(10);
    auto* name =
        catalogue::label(QString::fromStdString(candidate_.name), Studio::headline(), "primary", this);
    column->addWidget(name);

    // Wraps an action for a click. The std::function is copied into the handler, and the test is
    // needed because calling an empty one throws std::bad_function_call.
    const auto call = [](const std::function<void()>& action) {
        return [action] {
            if (action)
                action();
        };
    };
    // Without an image address the preview area, its layout and the gallery button stay null,
    // which refreshPreview() and setBusy() test for.
    if (candidate_.imageURL) {
        previewArea_ = new PreviewFrame(this);
        previewArea_->setFixedHeight(previewHeight);
        previewLayout_ = new QVBoxLayout(previewArea_);
        previewLayout_->setContentsMargins(0, 0, 0, 0);
        column->addWidget(previewArea_);
        // Created without text; the setBusy() call at the end of the constructor supplies its
        // label.
        gallery_ = catalogue::button({}, this);
        connect(gallery_, &QPushButton::clicked, this, call(actions_.useImage));
        column->addWidget(gallery_, 0, Qt::AlignLeft);
        column->addWidget(
            catalogue::label(imageHost(*candidate_.imageURL), catalogue::caption(), "muted", this));
        // Neither a picture nor a failure is recorded yet, so this puts up the progress line
        // before the first load starts.
        refreshPreview();
    }
    if (candidate_.isFree) {
        column->addWidget(catalogue::symbolLabel(localized("Kostenlos laut Hersteller"), "checkmark.seal",
                                                 catalogue::callout(QFont::Medium), "accent", this));
        free_ = catalogue::button(localized("Als kostenlos erfassen"), this);
        connect(free_, &QPushButton::clicked, this, call(actions_.useFree));
        column->addWidget(free_, 0, Qt::AlignLeft);
    }
    if (candidate_.summary) {
        auto* summary = catalogue::label(QString::fromStdString(*candidate_.summary), catalogue::callout(),
                                         "primary", this);
        summary->setTextInteractionFlags(Qt::TextSelectableByMouse);
        column->addWidget(summary);
        summary_ = catalogue::button(localized("Beschreibung übernehmen"), this);
        connect(summary_, &QPushButton::clicked, this, call(actions_.useSummary));
        column->addWidget(summary_, 0, Qt::AlignLeft);
    }
    if (candidate_.price) {
        // The system font's digits are of equal width already.
        column->addWidget(catalogue::label(QString::fromStdString(candidate_.price->formatted()),
                                           catalogue::callout(QFont::Medium), "primary", this));
        price_ = catalogue::button(localized("Diesen Vergleichspreis übernehmen"), this);
        connect(price_, &QPushButton::clicked, this, call(actions_.usePrice));
        column->addWidget(price_, 0, Qt::AlignLeft);
    }
    // A source that publicURL() does not accept gets no link at all. The handler captures copies
    // of the action and the address, since `source` ends with this block.
    if (const auto source = ProductPage::publicURL(candidate_.source)) {
        sourceLink_ = catalogue::link(
            localized("Quelle öffnen"),
            [open = actions_.openAddress, url = source->text] {
                if (open)
                    open(url);
                else
                    QDesktopServices::openUrl(QUrl(QString::fromStdString(url)));
            },
            this);
        column->addWidget(sourceLink_, 0, Qt::AlignLeft);
    }
    // Has to follow the creation of gallery_, because this gives the button its text and enabled
    // state.
    setBusy(busy_);
}

// Only asks the load to stop. The coroutine may still be suspended and resume later, when its
// QPointer tells it that the card is gone.
ProductCandidateView::~ProductCandidateView() {
    if (loading_)
        loading_->request_stop();
}

QString ProductCandidateView::imageHost(const std::string& imageURL) {
    const auto url = URL::parse(imageURL);
    if (url && url->host && !url->host->empty())
        return QString::fromStdString(*url->host);
    return QString::fromStdString(imageURL);
}

// Changes the gallery button and, when one is open, the sheet; the free, summary and price buttons
// stay usable while an image is being saved.
void ProductCandidateView::setBusy(bool busy) {
    busy_ = busy;
    if (gallery_) {
        gallery_->setText(localized(busy ? "Bild wird gespeichert …" : "Zur Galerie hinzufügen"));
        gallery_->setEnabled(!busy);
    }
    if (sheet_)
        sheet_->setBusy(busy);
}

// Rebuilds the preview area from scratch in one of three forms: the picture if there is one, else
// the failure line if failed_ is set, else the progress line. Call it after each change to
// preview_ or failed_.
void ProductCandidateView::refreshPreview() {
    if (!previewLayout_)
        return;
    catalogue::clear(previewLayout_);
    // Reset with the old content, so that enlargeButton() does not return the removed button when
    // a line of text takes its place.
    enlarge_ = nullptr;
    if (!preview_.isNull()) {
        enlarge_ = new PreviewButton(preview_, previewArea_);
        connect(enlarge_, &QPushButton::clicked, this, [this] { enlarge(); });
        previewLayout_->addWidget(enlarge_);
    } else if (failed_) {
        auto* line = new QHBoxLayout;
        line->setSpacing(6);
        line->addStretch(1);
        auto* icon = new QLabel(previewArea_);
        icon->setPixmap(
            SymbolIcons::icon("photo", Studio::muted.resolve(StudioAppearance::scheme(this))).pixmap(14, 14));
        line->addWidget(icon);
        line->addWidget(catalogue::label(localized("Vorschau nicht verfügbar"), catalogue::caption(), "muted",
                                         previewArea_, false));
        line->addStretch(1);
        previewLayout_->addLayout(line);
    } else {
        auto* line = new QHBoxLayout;
        line->setSpacing(8);
        line->addStretch(1);
        auto* progress = new QProgressBar(previewArea_);
        // A range from 0 to 0 makes Qt show an indeterminate bar, as no percentage is known.
        progress->setRange(0, 0);
        progress->setFixedSize(60, 6);
        progress->setTextVisible(false);
        line->addWidget(progress);
        line->addWidget(catalogue::label(localized("Vorschaubild wird geladen …"), catalogue::caption(),
                                         "muted", previewArea_, false));
        line->addStretch(1);
        previewLayout_->addLayout(line);
    }
    // The widgets made above are new, so the role colours have to be applied once more.
    catalogue::applyRoles(this);
}

void ProductCandidateView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Starts a load only when none is running and none has finished. A failure is kept in failed_,
    // so showing the card again does not retry, whereas a load cancelled by hiding starts afresh.
    if (candidate_.imageURL && preview_.isNull() && !failed_ && !loading_) {
        // The source must be in place before the call: a QCoro task runs at once up to its first
        // suspension and may finish there, resetting loading_.
        loading_ = std::make_unique<std::stop_source>();
        loadPreview(loading_->get_token());
    }
}

void ProductCandidateView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (loading_) {
        loading_->request_stop();
        // Dropping the source lets the next showEvent() start a new load. The running coroutine
        // holds its own token, which stays valid.
        loading_.reset();
    }
}

// Runs detached, as the caller discards the task. The token comes by value and the address is
// copied, so nothing used across the wait lives in the card, which may be destroyed meanwhile; the
// store's images must stay alive.
QCoro::Task<> ProductCandidateView::loadPreview(std::stop_token stop) {
    QPointer<ProductCandidateView> self(this);
    Images& images = store_.images();
    const std::string address = *candidate_.imageURL;
    QImage image;
    bool loaded = false;
    try {
        image = co_await images.imagePreview(address, stop);
        // Any exception leaves `loaded` false. Whether that counts as a failure is decided after
        // the stop check, so a cancelled load never sets failed_.
        loaded = true;
    } catch (...) {
    }
    // Must come before any member is touched. The stop check matters for a living card too: after
    // hiding and showing again, loading_ belongs to the newer load, and a late older one must not
    // reset it.
    if (!self || stop.stop_requested())
        co_return;
    loading_.reset();
    if (loaded)
        preview_ = image;
    else
        failed_ = true;
    refreshPreview();
}

// Does nothing while a sheet is open or before a picture is there, so a card has one sheet at
// most.
void ProductCandidateView::enlarge() {
    if (sheet_ || preview_.isNull())
        return;
    sheet_ = new ProductCandidateEnlargedSheet(QString::fromStdString(candidate_.name), preview_, busy_,
                                               appearance_, this);
    connect(sheet_, &QDialog::finished, this, [this] { closeSheet(); });
    // The sheet is closed before the action runs, so the host's work starts with enlarged()
    // already false.
    connect(sheet_, &ProductCandidateEnlargedSheet::addToGallery, this, [this] {
        closeSheet();
        if (actions_.useImage)
            actions_.useImage();
    });
    // Returns at once, unlike exec(); the outcome arrives through the two connections above.
    sheet_->open();
}

void ProductCandidateView::closeSheet() {
    if (!sheet_)
        return;
    // Clears the member first, so a second call finds nothing to close and setBusy() no longer
    // reaches the old sheet.
    ProductCandidateEnlargedSheet* sheet = std::exchange(sheet_, nullptr);
    sheet->hide();
    // Deletion is deferred because this runs inside a signal of the sheet itself, which is still
    // on the call stack.
    sheet->deleteLater();
}

bool ProductCandidateView::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::PaletteChange)
        catalogue::applyRoles(this);
    return handled;
}

ProductCandidateEnlargedSheet::ProductCandidateEnlargedSheet(const QString& name, const QImage& preview,
                                                             bool busy,
                                                             platform::SystemAppearance* appearance,
                                                             QWidget* parent)
    : QDialog(parent) {
    setModal(true);
    if (appearance)
        StudioAppearance::apply(this, *appearance);
    setWindowTitle(name);
    setMinimumSize(760, 560);
    resize(1000, 720);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);
    auto* top = new QHBoxLayout;
    top->addWidget(catalogue::label(name, Studio::headline(), "primary", this), 1);
    close_ = catalogue::button(localized("Schliessen"), this);
    // Escape also ends in reject(), so both ways emit finished() and reach the card's
    // closeSheet().
    connect(close_, &QPushButton::clicked, this, &QDialog::reject);
    top->addWidget(close_, 0, Qt::AlignTop);
    column->addLayout(top);
    // The stretch of 1 gives the picture all height that the top row and the button leave over.
    column->addWidget(new FittedImage(preview, this), 1);
    gallery_ = catalogue::button(localized("Dieses Bild zur Galerie hinzufügen"), this);
    // Only emits the signal; hiding and deleting the sheet is left to the card.
    connect(gallery_, &QPushButton::clicked, this, [this] { emit addToGallery(); });
    column->addWidget(gallery_, 0, Qt::AlignHCenter);
    setBusy(busy);
}

// Unlike the card's button, this one keeps its text and is only disabled.
void ProductCandidateEnlargedSheet::setBusy(bool busy) {
    gallery_->setEnabled(!busy);
}

void ProductCandidateEnlargedSheet::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Studio::canvas.resolve(StudioAppearance::scheme(this)));
}

bool ProductCandidateEnlargedSheet::event(QEvent* event) {
    const bool handled = QDialog::event(event);
    // Show is included because the constructor makes no such call itself, so the colours are set
    // when the sheet appears.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::Show)
        catalogue::applyRoles(this);
    return handled;
}

} // namespace qel
