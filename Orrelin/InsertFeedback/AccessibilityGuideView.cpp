#include "Orrelin/InsertFeedback/AccessibilityGuideView.h"

#include "Orrelin/StyleKit/BrandLogo.h"
#include "Orrelin/StyleKit/InlineSection.h"
#include "Orrelin/StyleKit/Localized.h"
#include "Orrelin/StyleKit/Studio.h"
#include "Orrelin/StyleKit/StudioAppearance.h"
#include "Orrelin/StyleKit/StudioPrimaryButtonStyle.h"
#include "Orrelin/StyleKit/SymbolIcons.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QtMath>
#include <chrono>

namespace qel {

namespace {

using namespace std::chrono_literals;

bool isAccessibility(DAWPermissionGuide kind) {
    return kind == DAWPermissionGuide::accessibility;
}

QString text(const std::string& value) {
    return localized(QString::fromStdString(value));
}

QLabel* wrapped(const QString& value, const QFont& font, QWidget* parent) {
    auto* label = new QLabel(value, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(font);
    return label;
}

void colour(QLabel* label, const AdaptiveColor& color) {
    label->setStyleSheet(QStringLiteral("color: %1;")
                             .arg(color.resolve(StudioAppearance::scheme(label)).name(QColor::HexArgb)));
}

QPixmap symbolPixmap(const QWidget* widget, std::string_view name, int size, const AdaptiveColor& color) {
    return QPixmap::fromImage(SymbolIcons::image(name, size, color.resolve(StudioAppearance::scheme(widget)),
                                                 QFont::Normal, widget->devicePixelRatioF()));
}

Scheduler::Duration seconds(double value) {
    return std::chrono::duration_cast<Scheduler::Duration>(std::chrono::duration<double>(value));
}

double easeInOut(double t) {
    return t < 0.5 ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2) / 2;
}

} // namespace

// --- The texts ---

std::string AccessibilityGuideModel::title() const {
    return isAccessibility(kind) ? "DAW-Steuerung freigeben" : "Bildschirmaufnahme freigeben";
}

std::string AccessibilityGuideModel::description() const {
    if (isAccessibility(kind))
        return "Erlaube Vellumo, den ausgewählten Kanal und seine Plugin-Menüs zu bedienen.";
    return "Vellumo liest damit die Effektkette in Reason und die sichtbaren Plätze beim Verschieben in FL "
           "Studio, Cubase, Nuendo und Fender Studio Pro. In Pro Tools dient die Freigabe zum Fotografieren "
           "von AAX-Fenstern.";
}

std::string AccessibilityGuideModel::statusText() const {
    if (!granted)
        return "Freigabe noch nicht erkannt";
    return isAccessibility(kind) ? "DAW-Steuerung ist freigegeben" : "Bildschirmaufnahme ist freigegeben";
}

std::string AccessibilityGuideModel::statusSymbol() const {
    return granted ? "checkmark.circle.fill" : "lock.shield";
}

std::string AccessibilityGuideModel::panePath() const {
    return "Datenschutz & Sicherheit \u2192 " + permission_guide::paneTitle(kind, panes);
}

std::string AccessibilityGuideModel::instruction() const {
    const bool newer = panes == PrivacyPaneTitles::newer;
    if (!isAccessibility(kind))
        return "Ziehe das App-Symbol links in die obere Liste der Systemeinstellungen. Ist die App bereits "
               "aufgeführt, kannst du sie direkt einschalten. Schalte den Eintrag für diese App ein. Starte "
               "Vellumo neu, wenn macOS dich dazu auffordert.";
    if (!newer)
        return "Ziehe das App-Symbol in die dortige Liste. Ist die App bereits aufgeführt, kannst du sie "
               "direkt "
               "einschalten. Schalte den Eintrag für diese App ein. Starte Vellumo neu, wenn macOS dich dazu "
               "auffordert.";
    return "Ziehe das App-Symbol in die dortige Liste. Ist die App bereits aufgeführt, öffne ihren Eintrag. "
           "Öffne den App-Eintrag und erlaube die Steuerung. Klicke danach erneut auf Einsetzen.";
}

std::string AccessibilityGuideModel::mockCaption() const {
    return isAccessibility(kind) && panes == PrivacyPaneTitles::newer ? "Hinzufügen, dann Steuerung erlauben"
                                                                      : "Hinzufügen, dann einschalten";
}

std::string AccessibilityGuideModel::mockSymbol() const {
    return isAccessibility(kind) ? "hand.raised.fill" : "rectangle.dashed";
}

std::string AccessibilityGuideModel::desktopNote() const {
    if (isAccessibility(kind))
        return "Unter Linux gibt es die Freigabe für die Bedienungshilfen nicht: Die DAWs, die über sie "
               "gesteuert werden, laufen hier nicht. In REAPER, Ableton Live und Bitwig Studio setzt du ohne "
               "diese Freigabe ein.";
    return "Unter Linux gibt es die Freigabe für Bildschirmaufnahmen nicht: Auf einer X11-Sitzung liest "
           "Vellumo Fensterbilder ohne Freigabe, ohne Bildschirm (offscreen) gar nicht. Reason, FL Studio, "
           "Cubase, Nuendo und Fender Studio Pro laufen hier nicht.";
}

// --- The demonstration ---

// The mock-up of dragging the app icon into the settings list; the cursor overlay moves with the
// model's phase and fades while the icon shows as dropped.
class GuideDemonstration : public QWidget {
public:
    GuideDemonstration(const AccessibilityGuideModel& model, const std::string& appName, QWidget* parent)
        : QWidget(parent), model_(model) {
        setObjectName(QStringLiteral("guideDemonstration"));
        setMinimumHeight(166 + 28);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(14, 14, 14, 14);
        row->setSpacing(30);

        auto* left = new QWidget(this);
        left->setFixedWidth(138);
        auto* leftColumn = new QVBoxLayout(left);
        leftColumn->setContentsMargins(0, 0, 0, 0);
        leftColumn->setSpacing(10);
        leftColumn->addStretch();
        auto* logo = new BrandLogo(left);
        logo->setFixedSize(84, 84);
        leftColumn->addWidget(logo, 0, Qt::AlignHCenter);
        auto* caption =
            wrapped(localized(AccessibilityGuideModel::dragCaption), Studio::font(11, QFont::Medium), left);
        caption->setObjectName(QStringLiteral("dragCaption"));
        caption->setAlignment(Qt::AlignHCenter);
        leftColumn->addWidget(caption);
        leftColumn->addStretch();
        row->addWidget(left);

        pane_ = new QWidget(this);
        pane_->setObjectName(QStringLiteral("mockPane"));
        auto* paneColumn = new QVBoxLayout(pane_);
        paneColumn->setContentsMargins(16, 16, 16, 16);
        paneColumn->setSpacing(12);
        auto* titleRow = new QHBoxLayout;
        paneSymbol_ = new QLabel(pane_);
        paneSymbol_->setFixedSize(16, 16);
        titleRow->addWidget(paneSymbol_, 0, Qt::AlignTop);
        paneTitle_ = wrapped(text(permission_guide::paneTitle(model.kind, model.panes)),
                             Studio::font(12, QFont::DemiBold), pane_);
        paneTitle_->setObjectName(QStringLiteral("mockPaneTitle"));
        // At most two lines.
        paneTitle_->setMaximumHeight(QFontMetrics(paneTitle_->font()).lineSpacing() * 2 + 2);
        titleRow->addWidget(paneTitle_, 1);
        paneColumn->addLayout(titleRow);

        listRow_ = new QWidget(pane_);
        listRow_->setObjectName(QStringLiteral("mockListRow"));
        auto* list = new QHBoxLayout(listRow_);
        list->setContentsMargins(10, 10, 10, 10);
        list->setSpacing(9);
        auto* small = new BrandLogo(listRow_);
        small->setFixedSize(28, 28);
        list->addWidget(small);
        appName_ = new QLabel(listRow_);
        appName_->setObjectName(QStringLiteral("mockAppName"));
        appName_->setFont(Studio::font(11, QFont::Medium));
        appName_->setMinimumWidth(20);
        appName_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        fullAppName_ = QString::fromStdString(appName);
        list->addWidget(appName_, 1);
        dropSymbol_ = new QLabel(listRow_);
        dropSymbol_->setFixedSize(16, 16);
        list->addWidget(dropSymbol_);
        paneColumn->addWidget(listRow_);
        auto* paneCaption = wrapped(text(model.mockCaption()), Studio::caption(), pane_);
        paneCaption->setObjectName(QStringLiteral("mockCaption"));
        paneColumn->addWidget(paneCaption);
        row->addWidget(pane_, 1);
        mutedLabels_ = {paneCaption};
        plainLabels_ = {caption, paneTitle_, appName_};

        cursor_ = new QWidget(this);
        cursor_->setAttribute(Qt::WA_TransparentForMouseEvents);
        cursor_->setFixedSize(42 + 22, 42);
        auto* cursorRow = new QHBoxLayout(cursor_);
        cursorRow->setContentsMargins(0, 0, 0, 0);
        cursorRow->setSpacing(0);
        auto* dragged = new BrandLogo(cursor_);
        dragged->setFixedSize(42, 42);
        cursorRow->addWidget(dragged);
        cursorArrow_ = new QLabel(cursor_);
        cursorArrow_->setFixedSize(22, 22);
        cursorRow->addWidget(cursorArrow_);
        cursor_->setAccessibleName(QString());
        restyle();
    }

    void sync(bool reduceMotion) {
        reduceMotion_ = reduceMotion;
        cursor_->setVisible(!reduceMotion);
        dropSymbol_->setPixmap(symbolPixmap(this, model_.showDrop ? "checkmark.circle.fill" : "circle", 16,
                                            model_.showDrop ? Studio::accent : Studio::muted));
        placeCursor();
        update();
    }

    QLabel* paneTitleLabel() const { return paneTitle_; }

protected:
    bool event(QEvent* event) override {
        if (event->type() == QEvent::PaletteChange || event->type() == QEvent::Show)
            restyle();
        return QWidget::event(event);
    }
    void resizeEvent(QResizeEvent*) override {
        appName_->setText(QFontMetrics(appName_->font())
                              .elidedText(fullAppName_, Qt::ElideRight, std::max(appName_->width(), 20)));
        placeCursor();
    }
    void paintEvent(QPaintEvent*) override {
        const auto scheme = StudioAppearance::scheme(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        QColor well = Studio::raised.resolve(scheme);
        well.setAlphaF(0.45);
        painter.setBrush(well);
        painter.drawRoundedRect(QRectF(rect()), 12, 12);
        painter.setBrush(Studio::surface.resolve(scheme));
        painter.drawRoundedRect(QRectF(pane_->geometry()), 10, 10);
        painter.setBrush(Studio::raised.resolve(scheme));
        painter.drawRoundedRect(QRectF(listRow_->geometry().translated(pane_->pos())), 7, 7);
    }

private:
    void placeCursor() {
        const int x = static_cast<int>(62 + 235 * model_.phase);
        const int y = height() / 2 - cursor_->height() / 2 - 10;
        cursor_->move(x, y);
        // Faded out while the icon shows as dropped.
        cursor_->setVisible(!reduceMotion_ && !model_.showDrop);
        cursor_->raise();
    }
    void restyle() {
        paneSymbol_->setPixmap(symbolPixmap(this, model_.mockSymbol(), 16, Studio::primaryText));
        cursorArrow_->setPixmap(symbolPixmap(this, "cursorarrow", 22, Studio::primaryText));
        for (auto* label : mutedLabels_)
            colour(label, Studio::muted);
        for (auto* label : plainLabels_)
            colour(label, Studio::primaryText);
        dropSymbol_->setPixmap(symbolPixmap(this, model_.showDrop ? "checkmark.circle.fill" : "circle", 16,
                                            model_.showDrop ? Studio::accent : Studio::muted));
    }

    const AccessibilityGuideModel& model_;
    QWidget* pane_;
    QWidget* listRow_;
    QLabel* paneSymbol_;
    QLabel* paneTitle_;
    QLabel* appName_;
    QString fullAppName_;
    QLabel* dropSymbol_;
    QWidget* cursor_;
    QLabel* cursorArrow_;
    std::vector<QLabel*> mutedLabels_;
    std::vector<QLabel*> plainLabels_;
    bool reduceMotion_ = false;
};

// --- The view ---

AccessibilityGuideView::AccessibilityGuideView(Context context, QWidget* parent)
    : QWidget(parent), context_(std::move(context)) {
    setObjectName(QStringLiteral("accessibilityGuideView"));
    model_.kind = context_.kind;
    // Without a settings pane to open the path is the way, shown from the start.
    model_.settingsError = !context_.openSettings;
    setFixedSize(660, 640);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    outer->addWidget(scroll_);
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("guideContent"));
    column_ = new QVBoxLayout(content);
    column_->setContentsMargins(28, 28, 28, 28);
    column_->setSpacing(18);

    auto* header = new QHBoxLayout;
    auto* texts = new QVBoxLayout;
    texts->setSpacing(7);
    auto* title = wrapped(text(model_.title()), Studio::font(27, QFont::DemiBold), content);
    title->setObjectName(QStringLiteral("guideTitle"));
    texts->addWidget(title);
    auto* description = wrapped(text(model_.description()), Studio::font(12), content);
    description->setObjectName(QStringLiteral("guideDescription"));
    colour(description, Studio::muted);
    texts->addWidget(description);
    header->addLayout(texts, 1);
    auto* logo = new BrandLogo(content);
    logo->setFixedSize(54, 54);
    header->addWidget(logo, 0, Qt::AlignTop);
    column_->addLayout(header);

    auto* statusRow = new QHBoxLayout;
    statusRow->setSpacing(9);
    symbol_ = new QLabel(content);
    symbol_->setFixedSize(16, 16);
    statusRow->addWidget(symbol_);
    status_ = wrapped(QString(), Studio::font(12, QFont::DemiBold), content);
    status_->setObjectName(QStringLiteral("guideStatus"));
    statusRow->addWidget(status_, 1);
    column_->addLayout(statusRow);
    column_->addStretch();
    scroll_->setWidget(content);

    // The first check, the settings opened once when still missing, then a check every second.
    model_.granted = context_.check && context_.check();
    if (context_.autoOpenSettings && !model_.granted && context_.openSettings)
        model_.settingsError = !context_.openSettings();
    rebuildBody();
    pollTimer_ = context_.scheduler.schedule(1s, [this](bool fired) {
        pollTimer_.reset();
        if (fired)
            poll();
    });
}

AccessibilityGuideView::~AccessibilityGuideView() {
    if (pollTimer_)
        context_.scheduler.cancel(*pollTimer_);
    stopAnimation();
}

QWidget* AccessibilityGuideView::demonstration() const {
    return demonstration_;
}

void AccessibilityGuideView::poll() {
    checkNow();
    pollTimer_ = context_.scheduler.schedule(1s, [this](bool fired) {
        pollTimer_.reset();
        if (fired)
            poll();
    });
}

void AccessibilityGuideView::checkNow() {
    const bool granted = context_.check && context_.check();
    if (granted == model_.granted && shownGranted_ == granted)
        return;
    model_.granted = granted;
    rebuildBody();
}

void AccessibilityGuideView::setReduceMotion(bool reduce) {
    if (reduce == context_.reduceMotion)
        return;
    context_.reduceMotion = reduce;
    if (demonstration_) {
        stopAnimation();
        startAnimation();
    }
}

void AccessibilityGuideView::openSettings() {
    if (context_.openSettings)
        model_.settingsError = !context_.openSettings();
    if (manual_)
        manual_->setVisible(model_.settingsError);
}

void AccessibilityGuideView::refreshStatus() {
    const AdaptiveColor& tone = model_.granted ? Studio::success : Studio::accent;
    symbol_->setPixmap(symbolPixmap(this, model_.statusSymbol(), 16, tone));
    status_->setText(text(model_.statusText()));
    colour(status_, tone);
}

void AccessibilityGuideView::rebuildBody() {
    shownGranted_ = model_.granted;
    refreshStatus();
    stopAnimation();
    if (body_) {
        column_->removeWidget(body_);
        body_->hide();
        body_->deleteLater();
        body_ = nullptr;
        demonstration_ = nullptr;
        closeButton_ = checkButton_ = settingsButton_ = nullptr;
        manual_ = nullptr;
    }
    auto* body = new QWidget(scroll_->widget());
    body->setObjectName(QStringLiteral("guideBody"));
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(18);
    if (model_.granted) {
        auto* done = wrapped(localized(AccessibilityGuideModel::grantedBody), Studio::font(13), body);
        done->setObjectName(QStringLiteral("guideGranted"));
        colour(done, Studio::muted);
        layout->addWidget(done);
        closeButton_ = new StudioPrimaryButton(localized(AccessibilityGuideModel::closeTitle), body);
        closeButton_->setObjectName(QStringLiteral("guideClose"));
        connect(closeButton_, &QPushButton::clicked, this, [this] {
            if (context_.close)
                context_.close();
        });
        layout->addWidget(closeButton_, 0, Qt::AlignLeft);
    } else {
        auto* path = wrapped(text(model_.panePath()), Studio::headline(), body);
        path->setObjectName(QStringLiteral("guidePanePath"));
        layout->addWidget(path);
        demonstration_ = new GuideDemonstration(model_, context_.appName, body);
        layout->addWidget(demonstration_);
        auto* instruction = wrapped(text(model_.instruction()), Studio::font(12), body);
        instruction->setObjectName(QStringLiteral("guideInstruction"));
        layout->addWidget(instruction);
        auto* buttons = new QHBoxLayout;
        buttons->setSpacing(10);
        if (context_.openSettings) {
            settingsButton_ =
                new StudioPrimaryButton(localized(AccessibilityGuideModel::openSettingsTitle), body);
            settingsButton_->setObjectName(QStringLiteral("guideOpenSettings"));
            connect(settingsButton_, &QPushButton::clicked, this, [this] { openSettings(); });
            buttons->addWidget(settingsButton_);
        }
        checkButton_ = new QPushButton(localized(AccessibilityGuideModel::checkTitle), body);
        checkButton_->setObjectName(QStringLiteral("guideCheck"));
        connect(checkButton_, &QPushButton::clicked, this, [this] { checkNow(); });
        buttons->addWidget(checkButton_);
        buttons->addStretch();
        layout->addLayout(buttons);
        manual_ = wrapped(text(model_.manualPath()), Studio::font(12), body);
        manual_->setObjectName(QStringLiteral("guideManualPath"));
        colour(manual_, Studio::accent);
        manual_->setVisible(model_.settingsError);
        layout->addWidget(manual_);
        // What this desktop offers instead of the pane.
        auto* note = wrapped(text(model_.desktopNote()), Studio::font(12), body);
        note->setObjectName(QStringLiteral("guideDesktopNote"));
        colour(note, Studio::muted);
        layout->addWidget(note);
    }
    column_->insertWidget(column_->count() - 1, body);
    body_ = body;
    if (demonstration_)
        startAnimation();
}

void AccessibilityGuideView::stopAnimation() {
    if (animationTimer_)
        context_.scheduler.cancel(*animationTimer_);
    animationTimer_.reset();
    model_.phase = 0;
    model_.showDrop = false;
}

void AccessibilityGuideView::startAnimation() {
    model_.phase = 0;
    model_.showDrop = false;
    demonstration_->sync(context_.reduceMotion);
    if (context_.reduceMotion)
        return;
    animationStep(0);
}

// 0: rest, then move; 1: dropped; 2: back to the start.
void AccessibilityGuideView::animationStep(int stage) {
    auto next = [this](Scheduler::Duration delay, std::function<void()> then) {
        animationTimer_ = context_.scheduler.schedule(delay, [this, then = std::move(then)](bool fired) {
            animationTimer_.reset();
            if (fired && demonstration_)
                then();
        });
    };
    switch (stage) {
    case 0:
        next(seconds(AccessibilityGuideModel::restSeconds), [this] { tweenPhase(0, 1, {}); });
        break;
    case 1:
        model_.showDrop = true;
        demonstration_->sync(context_.reduceMotion);
        next(seconds(AccessibilityGuideModel::dropSeconds), [this] { animationStep(2); });
        break;
    default:
        model_.phase = 0;
        model_.showDrop = false;
        demonstration_->sync(context_.reduceMotion);
        animationStep(0);
        break;
    }
}

void AccessibilityGuideView::tweenPhase(double from, double to, Scheduler::Duration elapsed) {
    const auto total = seconds(AccessibilityGuideModel::moveSeconds);
    const double t = std::min(1.0, static_cast<double>(elapsed.count()) / static_cast<double>(total.count()));
    model_.phase = from + (to - from) * easeInOut(t);
    demonstration_->sync(context_.reduceMotion);
    if (t >= 1.0) {
        animationStep(1);
        return;
    }
    const auto frame = std::chrono::duration_cast<Scheduler::Duration>(std::chrono::milliseconds(40));
    animationTimer_ = context_.scheduler.schedule(frame, [this, from, to, elapsed, frame](bool fired) {
        animationTimer_.reset();
        if (fired && demonstration_)
            tweenPhase(from, to, elapsed + frame);
    });
}

} // namespace qel
