// The Quick Deck panel: showing it in launcher or search mode beside the DAW or near the mouse
// pointer, switching modes, hiding it, its key routing and its reaction to losing the keyboard.

#include "Orrelin/QuickDeck/QuickDeck.h"
#include "Orrelin/QuickDeck/QuickDeckPanel.h"
#include "Orrelin/QuickDeck/QuickDeckPanelPlaceholder.h"
#include "Orrelin/Store/Store.h"
#include "PluginCore/QuickDeck/QuickDeckPlacement.h"
#include "PluginCore/QuickDeck/QuickDeckSlots.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <chrono>

namespace qel {

namespace {

using namespace std::chrono_literals;
using quick_deck::PanelScreen;

constexpr const char* noDAWMessage = "Öffne deine DAW, um das Fenster daneben zu platzieren.";

// The bottom edge of the first screen in Qt's space: the Mac's screen space is flipped by it.
double firstScreenMaxY() {
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary)
        return 0;
    const QRect frame = primary->geometry();
    return frame.y() + frame.height();
}

platform::Rect rectOf(const QRect& rect) {
    return {static_cast<double>(rect.x()), static_cast<double>(rect.y()), static_cast<double>(rect.width()),
            static_cast<double>(rect.height())};
}

std::vector<PanelScreen> screens() {
    std::vector<PanelScreen> result;
    const double flip = firstScreenMaxY();
    QList<QScreen*> all = QGuiApplication::screens();
    if (QScreen* primary = QGuiApplication::primaryScreen()) {
        all.removeAll(primary);
        all.prepend(primary);
    }
    for (const QScreen* screen : all)
        result.push_back({quick_deck::flipped(rectOf(screen->geometry()), flip),
                          quick_deck::flipped(rectOf(screen->availableGeometry()), flip)});
    return result;
}

std::optional<int> digitOf(std::uint16_t code) {
    for (std::size_t i = 0; i < quick_deck::slotKeyCodes.size(); ++i)
        if (quick_deck::slotKeyCodes[i] == code)
            return static_cast<int>(i) + 1;
    return std::nullopt;
}

} // namespace

bool QuickDeck::panelVisible() const {
    return panel_ && panel_->isVisible();
}

bool QuickDeck::panelIsKeyWindow() const {
    return panel_ && panel_->isKeyWindow();
}

bool QuickDeck::panelShowsSheet() const {
    return panel_ && panel_->hasSheet();
}

std::optional<platform::Rect> QuickDeck::panelFrame() const {
    if (!panel_)
        return std::nullopt;
    return quick_deck::flipped(rectOf(panel_->frameGeometry()), firstScreenMaxY());
}

void QuickDeck::setPanelFrame(std::optional<platform::Rect> frame) {
    if (!panel_ || !frame)
        return;
    const platform::Rect qt = quick_deck::flipped(*frame, firstScreenMaxY());
    panel_->setFixedSize(static_cast<int>(qt.width), static_cast<int>(qt.height));
    panel_->move(static_cast<int>(qt.x), static_cast<int>(qt.y));
}

QuickDeckPanel& QuickDeck::makePanel() {
    QuickDeckPanel::Callbacks callbacks;
    const std::stop_token alive = lifetime_.token();
    QuickDeck* self = this;
    callbacks.typesIntoSearch = [self, alive] { return !alive.stop_requested() && !self->launcherVisible_; };
    callbacks.movesFromAnywhere = [self, alive] {
        return !alive.stop_requested() && self->launcherVisible_ && self->acceptsLauncherKeys_ &&
               !self->proToolsVariantChoice_ && !self->placementError_;
    };
    callbacks.onFind = [self, alive] {
        if (!alive.stop_requested())
            self->panelFind();
    };
    callbacks.onCommandSlot = [self, alive](std::uint16_t code) {
        return !alive.stop_requested() && self->panelCommandSlot(code);
    };
    callbacks.onShiftChange = [self, alive](bool down) {
        if (!alive.stop_requested())
            self->panelShiftChanged(down);
    };
    callbacks.onKey = [self, alive](std::uint16_t code, bool shiftOnly) {
        return !alive.stop_requested() && self->panelKey(code, shiftOnly);
    };
    Scheduler* scheduler = &context_.scheduler;
    callbacks.onResignKey = [self, alive, scheduler] {
        // Handled as a task of its own, after the change of the key window has settled.
        scheduler->schedule(Scheduler::Duration::zero(), [self, alive](bool fired) {
            if (fired && !alive.stop_requested())
                self->panelDidResignKey();
        });
    };
    panel_ = std::make_unique<QuickDeckPanel>(std::move(callbacks));
    return *panel_;
}

QWidget* QuickDeck::panelContent(bool launcher) {
    const auto& view = launcher ? panelViews_.launcher : panelViews_.search;
    if (view)
        if (QWidget* made = view(*this))
            return made;
    return new QuickDeckPanelPlaceholder(*this, launcher);
}

std::optional<platform::Rect> QuickDeck::frameOfHost(DAWTarget target) const {
    const auto running = context_.platform.workspace.running(daw::bundleID(target));
    if (running.empty())
        return std::nullopt;
    const auto windows = context_.platform.uiScene.onScreenWindows();
    if (!windows || !QGuiApplication::primaryScreen())
        return std::nullopt;
    return quick_deck::hostFrame(*windows, running.front().pid, firstScreenMaxY());
}

void QuickDeck::place(bool docked, bool launcher, const std::optional<platform::Rect>& host,
                      const std::optional<platform::Rect>& saved) {
    const double flip = firstScreenMaxY();
    const QPoint mouse = QCursor::pos();
    quick_deck::PanelPlacement placement;
    placement.host = host;
    placement.saved = saved;
    placement.mouse = {static_cast<double>(mouse.x()), flip - mouse.y()};
    placement.docked = docked;
    placement.launcher = launcher;
    placement.size = {static_cast<double>(panel_->width()), static_cast<double>(panel_->height())};
    const auto origin = quick_deck::panelOrigin(placement, screens());
    if (!origin)
        return;
    panel_->move(static_cast<int>(origin->x), static_cast<int>(flip - (origin->y + placement.size.height)));
}

void QuickDeck::show(const std::string& text, bool docked, bool launcher,
                     const std::optional<SearchContext>& search) {
    if (context_.refreshCompanionData)
        context_.refreshCompanionData();
    if (!store_) {
        openMainWindow();
        return;
    }
    const bool wasVisible = panelVisible();
    if (!wasVisible) {
        panelTarget_ = targetForInvocation();
        if (!panelTarget_)
            if (auto* insertion = controller()) {
                const auto& availability = insertion->availability();
                panelTarget_ = availability.automaticTarget(
                    std::vector<DAWTarget>(availability.running.begin(), availability.running.end()));
            }
    }
    const auto host = docked && panelTarget_ ? frameOfHost(*panelTarget_) : std::nullopt;
    const platform::Size size = quick_deck::panelSize(launcher, docked);
    std::optional<platform::Rect> saved;
    if (search && search->frame)
        saved = search->frame;
    else if (wasVisible)
        saved = panelFrame();
    dockTarget_ = docked ? panelTarget_ : std::nullopt;
    if (wasVisible) {
        if (search)
            setSearch(search->query, search->scope);
    } else {
        previousApplication_.reset();
        auto& workspace = context_.platform.workspace;
        if (const auto front = workspace.frontmost())
            for (const auto& app : workspace.running())
                if (app.pid == *front)
                    previousApplication_ = app.bundleID;
        QWidget* key = QApplication::activeWindow();
        previousWindow_ = key && key != panel_.get() ? key : nullptr;
        pinnedLauncherLevel_ = 0;
        launcherLevel_ = 0;
        if (search)
            setSearch(search->query, search->scope);
        else
            setSearch("", QuickDeckScope::all);
    }
    message_ = docked && !panelTarget_ ? std::string(noDAWMessage) : text;
    launcherVisible_ = launcher;
    acceptsLauncherKeys_ = launcher && !placementError_;
    panelDocked_ = docked;
    panelSelection_.reset();
    if (search && !search->selectedID.empty())
        panelSelection_ = search->selectedID;
    QuickDeckPanel& panel = panel_ ? *panel_ : makePanel();
    panel.setWindowTitle(launcher ? QStringLiteral("Schnellstarter") : QStringLiteral("Schnellsuche"));
    panel.setContent(panelContent(launcher));
    panel.setFixedSize(static_cast<int>(size.width), static_cast<int>(size.height));
    place(docked, launcher, host, saved);
    panel.makeKeyAndOrderFront();
    changed();
    if (launcher && proToolsVariantChoice_) {
        monitorPlacementKeys();
        keepKeyboard(4);
    }
}

void QuickDeck::keepKeyboard(int turnsLeft) {
    if (turnsLeft <= 0)
        return;
    const std::stop_token alive = lifetime_.token();
    QuickDeck* self = this;
    context_.scheduler.schedule(70ms, [self, alive, turnsLeft](bool) {
        if (alive.stop_requested())
            return;
        QuickDeck& deck = *self;
        if (!deck.panel_ || !deck.proToolsVariantChoice_ || !deck.panelVisible() || deck.panelIsKeyWindow())
            return;
        if (!deck.applicationActive() && !deck.frontIs(DAWTarget::proTools))
            return;
        deck.panel_->makeKeyAndOrderFront();
        deck.keepKeyboard(turnsLeft - 1);
    });
}

void QuickDeck::selectPanel(bool launcher) {
    if (placementError_)
        acceptsLauncherKeys_ = launcher;
    placementError_.reset();
    if (probe_)
        dismiss(false);
    if (!launcher)
        dropProToolsChoice();
    if (panelVisible() && launcherVisible_ == launcher) {
        if (!launcher)
            sendFindKeys();
        changed();
        return;
    }
    if (!panelVisible())
        searchBesideDAW_ = false;
    show("", launcher ? false : searchBesideDAW_, launcher, std::nullopt);
}

void QuickDeck::showFailure(const std::string& failure, bool launcher,
                            const std::optional<SearchContext>& search) {
    if (auto* insertion = controller())
        insertion->feedback().showToast(failure, DAWInsertFeedback::ToastKind::failure, std::nullopt,
                                        insertion->slotChoice());
    if (!launcher && !libraryInsert_)
        show(failure, false, false, search);
}

void QuickDeck::dropProToolsChoice() {
    const bool pending = proToolsVariantChoice_.has_value();
    proToolsVariantChoice_.reset();
    stopMonitoringPlacementKeys();
    // The probe changed Pro Tools' view for the choice; nobody else puts it back.
    if (pending)
        if (auto* insertion = controller())
            insertion->restoreProToolsView();
}

void QuickDeck::dismiss(bool restoreFocus) {
    if (probe_) {
        probe_->stop.request_stop();
        probe_.reset();
    }
    if (probeReply_) {
        const QuickDeckReply reply = std::move(probeReply_);
        probeReply_ = nullptr;
        reply({"cancelled", "Einsetzen abgebrochen."});
    }
    dropProToolsChoice();
    placementError_.reset();
    if (panel_)
        panel_->hide();
    acceptsLauncherKeys_ = false;
    searchBesideDAW_ = false;
    searchQuery_.clear();
    searchScope_ = QuickDeckScope::all;
    if (restoreFocus) {
        if (previousApplication_ && previousApplication_ != context_.platform.mainBundle.bundleIdentifier()) {
            auto& workspace = context_.platform.workspace;
            const auto running = workspace.running(std::string_view(*previousApplication_));
            if (!running.empty()) {
                workspace.yieldActivation(running.front().pid);
                workspace.activate(running.front().pid);
            }
        } else if (previousWindow_) {
            previousWindow_->raise();
            previousWindow_->activateWindow();
        }
    }
    changed();
}

void QuickDeck::panelDidResignKey() {
    const auto holds = [this] {
        return panel_ && panelVisible() && !panel_->hasSheet() && !confirmingInsert_ &&
               !proToolsVariantChoice_ && !dockTarget_;
    };
    if (!holds())
        return;
    const std::stop_token alive = lifetime_.token();
    QuickDeck* self = this;
    context_.scheduler.schedule(120ms, [self, alive](bool) {
        if (alive.stop_requested())
            return;
        QuickDeck& deck = *self;
        if (!deck.panel_ || !deck.panelVisible() || deck.panel_->isKeyWindow())
            return;
        if (QApplication::activeWindow() || deck.panel_->hasChildWindows() || deck.panel_->hasSheet())
            return;
        if (deck.proToolsVariantChoice_ || deck.confirmingInsert_ || QApplication::activeModalWidget())
            return;
        deck.dismiss(false);
    });
}

// --- Key routing ---

void QuickDeck::sendLauncherKey(int slot) {
    for (const auto& observer : launcherKeys_)
        observer(slot);
}

bool QuickDeck::panelKey(std::uint16_t code, bool shiftOnly) {
    const bool choice = proToolsVariantChoice_.has_value();
    const auto digit = digitOf(code);
    if (shiftOnly) {
        // Shift-digit reaches the second level directly.
        if (launcherVisible_ && acceptsLauncherKeys_ && !choice && digit) {
            sendLauncherKey(*digit + 6);
            return true;
        }
        if (code != QuickDeckPanel::tabKey)
            return false;
    }
    if (!launcherVisible_) {
        if (code == QuickDeckPanel::escapeKey) {
            dismiss(true);
            return true;
        }
        if (code == QuickDeckPanel::downKey || code == QuickDeckPanel::upKey) {
            for (const auto& observer : navigationKeys_)
                observer(code == QuickDeckPanel::downKey ? 1 : -1);
            return true;
        }
        return false;
    }
    if (code == QuickDeckPanel::escapeKey) {
        if (choice)
            cancelProToolsVariantChoice();
        else if (placementError_)
            selectPanel(true);
        else if (acceptsLauncherKeys_)
            dismiss(true);
        else
            sendLauncherKey(0);
        return true;
    }
    if (code == QuickDeckPanel::tabKey) {
        if (acceptsLauncherKeys_ && !choice) {
            pinnedLauncherLevel_ = 1 - pinnedLauncherLevel_;
            launcherLevel_ = pinnedLauncherLevel_;
            changed();
        }
        return true;
    }
    if (choice) {
        if (!digit)
            return false;
        chooseProToolsVariant(*digit - 1);
        return true;
    }
    if (!digit || !acceptsLauncherKeys_)
        return false;
    sendLauncherKey(launcherLevel_ == 1 ? *digit + 6 : *digit);
    return true;
}

bool QuickDeck::panelCommandSlot(std::uint16_t code) {
    const auto digit = digitOf(code);
    if (!launcherVisible_ || !digit)
        return false;
    if (proToolsVariantChoice_) {
        chooseProToolsVariant(*digit - 1);
        return true;
    }
    if (!acceptsLauncherKeys_)
        return false;
    sendLauncherKey(launcherLevel_ == 1 ? *digit + 6 : *digit);
    return true;
}

void QuickDeck::panelShiftChanged(bool down) {
    if (!launcherVisible_ || !acceptsLauncherKeys_ || proToolsVariantChoice_)
        return;
    launcherLevel_ = down ? 1 : pinnedLauncherLevel_;
    changed();
}

void QuickDeck::panelFind() {
    if (!panelIsKeyWindow() || panelShowsSheet())
        return;
    if (launcherVisible_) {
        selectPanel(false);
        return;
    }
    sendFindKeys();
}

} // namespace qel
