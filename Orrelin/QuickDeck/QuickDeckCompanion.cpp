#include "Orrelin/QuickDeck/QuickDeckCompanion.h"

#include "Orrelin/QuickDeck/QuickDeck.h"
#include "Orrelin/QuickDeck/QuickDeckPanel.h"
#include "Orrelin/Store/Store.h"
#include "PluginCore/Support/Files.h"

#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <cctype>
#include <chrono>
#include <cmath>
#include <system_error>

namespace qel {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// The status item's symbol: a flat-topped hexagon.
QIcon hexagonIcon() {
    QPixmap pixmap(64, 64);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    for (int i = 0; i < 6; ++i) {
        const double angle = M_PI / 3 * i;
        const QPointF corner(32 + 26 * std::cos(angle), 32 + 26 * std::sin(angle));
        if (i == 0)
            path.moveTo(corner);
        else
            path.lineTo(corner);
    }
    path.closeSubpath();
    painter.setPen(QPen(QColor(230, 230, 230), 5));
    painter.drawPath(path);
    return QIcon(pixmap);
}

fs::path standardised(const fs::path& path) {
    std::error_code error;
    const fs::path resolved = fs::weakly_canonical(path, error);
    return (error ? path : resolved).lexically_normal();
}

} // namespace

QuickDeckCompanion::QuickDeckCompanion(Context context) : context_(std::move(context)) {
    enabled_ = QuickDeckMenuBar::storedBool(context_.defaults, enabledKey);
}

QuickDeckCompanion::~QuickDeckCompanion() {
    *alive_ = false;
}

void QuickDeckCompanion::changed() const {
    if (onChange_)
        onChange_();
}

void QuickDeckCompanion::setEnabled(bool enabled) {
    enabled_ = enabled;
    context_.defaults.setValue(QLatin1String(enabledKey), enabled);
    context_.defaults.sync();
    context_.deck.registerHotKeys();
    updateStatusItem();
    changed();
}

std::optional<fs::path> QuickDeckCompanion::companionURL() const {
    if (context_.process.isCompanion)
        return std::nullopt;
    const auto bundle = context_.platform.mainBundle.bundleLocation();
    if (!bundle)
        return std::nullopt;
    const fs::path url = *bundle / "Contents" / "Library" / "LoginItems" / companionBundleName;
    std::error_code error;
    if (!fs::exists(url, error))
        return std::nullopt;
    return url;
}

std::optional<std::string> QuickDeckCompanion::companionIdentifier(const fs::path& bundle) const {
    return QuickDeckMenuBar::bundleString(bundle, "CFBundleIdentifier");
}

std::vector<platform::RunningApp> QuickDeckCompanion::runningCompanions(const fs::path& url,
                                                                        const std::string& identifier) const {
    std::vector<platform::RunningApp> result;
    const fs::path wanted = standardised(url);
    for (const auto& app : context_.platform.workspace.running(std::string_view(identifier)))
        if (!app.terminated && app.bundlePath && standardised(*app.bundlePath) == wanted)
            result.push_back(app);
    return result;
}

void QuickDeckCompanion::updateStatusItem() {
    const auto url = companionURL();
    const auto identifier = url ? companionIdentifier(*url) : std::nullopt;
    if (!url || !identifier) {
        // Without a companion this process carries the status item itself.
        if (enabled_ && !statusItemShown_)
            showStatusItem();
        else if (!enabled_ && statusItemShown_) {
            removeStatusItem();
            context_.platform.workspace.self().setActivationPolicy(platform::ActivationPolicy::regular);
        }
        changed();
        return;
    }
    using platform::LoginItemStatus;
    auto& items = context_.loginItems;
    error_.clear();
    const LoginItemStatus status = items.status(*identifier);
    bool failed = false;
    if (enabled_ && (status == LoginItemStatus::notRegistered || status == LoginItemStatus::notFound)) {
        const std::string executable =
            QuickDeckMenuBar::bundleString(*url, "CFBundleExecutable")
                .value_or(
                    context_.platform.mainBundle.executableLocation().value_or("QELOrrelin").filename());
        failed = !items.registerItem(*identifier, *url / "Contents" / "MacOS" / executable);
    } else if (!enabled_ &&
               (status == LoginItemStatus::enabled || status == LoginItemStatus::requiresApproval)) {
        failed = !items.unregisterItem(*identifier);
    }
    if (failed && items.status(*identifier) != LoginItemStatus::requiresApproval)
        error_ = toggleFailed;
    requiresApproval_ = enabled_ && items.status(*identifier) == LoginItemStatus::requiresApproval;
    const auto running = runningCompanions(*url, *identifier);
    if (enabled_) {
        if (requiresApproval_ || restartingCompanion_) {
            changed();
            return;
        }
        if (const auto version = context_.platform.mainBundle.infoString("CFBundleVersion")) {
            const QVariant recorded = context_.defaults.value(QLatin1String(managedBuildKey));
            if (recorded.typeId() != QMetaType::QString || recorded.toString().toStdString() != *version) {
                context_.defaults.setValue(QLatin1String(managedBuildKey), QString::fromStdString(*version));
                context_.defaults.sync();
                if (!running.empty()) {
                    restartCompanion(running, *url, *identifier);
                    changed();
                    return;
                }
            }
        }
        if (running.empty())
            startCompanion(*url, *identifier);
    } else {
        for (const auto& app : running)
            context_.platform.workspace.terminate(app.pid);
    }
    changed();
}

bool QuickDeckCompanion::allTerminated(const std::vector<platform::RunningApp>& instances) const {
    const auto now = context_.platform.workspace.running();
    for (const auto& instance : instances)
        for (const auto& app : now)
            if (app.pid == instance.pid && !app.terminated)
                return false;
    return true;
}

void QuickDeckCompanion::restartCompanion(std::vector<platform::RunningApp> running, const fs::path& url,
                                          const std::string& identifier) {
    restartingCompanion_ = true;
    for (const auto& app : running)
        context_.platform.workspace.terminate(app.pid);
    pollRestart(std::move(running), url, identifier, 30);
}

void QuickDeckCompanion::pollRestart(std::vector<platform::RunningApp> instances, fs::path url,
                                     std::string identifier, int pollsLeft) {
    if (!allTerminated(instances) && pollsLeft > 0) {
        std::weak_ptr<bool> alive = alive_;
        context_.scheduler.schedule(100ms, [this, alive, instances = std::move(instances),
                                            url = std::move(url), identifier = std::move(identifier),
                                            pollsLeft](bool) mutable {
            if (alive.lock())
                pollRestart(std::move(instances), std::move(url), std::move(identifier), pollsLeft - 1);
        });
        return;
    }
    if (enabled_) {
        if (!allTerminated(instances))
            error_ = restartFailed;
        else if (context_.loginItems.status(identifier) != platform::LoginItemStatus::requiresApproval)
            startCompanion(url, identifier);
    }
    restartingCompanion_ = false;
    changed();
}

void QuickDeckCompanion::startCompanion(const fs::path& url, const std::string& identifier) {
    if (startingCompanion_)
        return;
    startingCompanion_ = true;
    platform::LaunchOptions options;
    options.activate = false;
    std::weak_ptr<bool> alive = alive_;
    context_.platform.workspace.launch(
        url.string(), options, [this, alive, identifier](std::optional<std::string> failure) {
            if (!alive.lock())
                return;
            startingCompanion_ = false;
            if (enabled_) {
                if (failure)
                    error_ = launchFailed;
                else
                    error_ = context_.loginItems.status(identifier) == platform::LoginItemStatus::enabled
                                 ? std::string()
                                 : std::string(sessionOnly);
            }
            changed();
        });
}

void QuickDeckCompanion::setCompanionStore(Store* store) {
    companionStore_ = store;
}

void QuickDeckCompanion::refreshCompanionData() {
    if (!companionStore_)
        return;
    const fs::path file = companionStore_->document().directory() / "library.json";
    std::error_code error;
    std::optional<fs::file_time_type> date = fs::last_write_time(file, error);
    if (error)
        date.reset();
    if (date == libraryRevision_)
        return;
    if (!date) {
        companionStore_->document().setLibrary(Library());
        libraryRevision_.reset();
        return;
    }
    try {
        files::ReadLimits limits;
        limits.maxBytes = 1024ull * 1024 * 1024;
        Library library = Library::decode(files::readBounded(file, limits));
        if (library.schemaVersion != 1)
            return;
        companionStore_->document().setLibrary(std::move(library));
        libraryRevision_ = date;
    } catch (const std::exception&) {
        // Kept as it is; the next refresh tries again.
    }
}

void QuickDeckCompanion::showStatusItem() {
    statusItemShown_ = true;
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()) ||
        !QSystemTrayIcon::isSystemTrayAvailable()) {
        error_ = noTray;
        return;
    }
    statusItem_ = std::make_unique<QSystemTrayIcon>(hexagonIcon());
    statusItem_->setToolTip(QStringLiteral("Vellumo Schnellstarter · Rechtsklick für weitere Aktionen"));
    std::weak_ptr<bool> alive = alive_;
    QObject::connect(statusItem_.get(), &QSystemTrayIcon::activated,
                     [this, alive](QSystemTrayIcon::ActivationReason reason) {
                         if (alive.lock())
                             statusClicked(reason == QSystemTrayIcon::Context);
                     });
    statusItem_->show();
}

void QuickDeckCompanion::removeStatusItem() {
    statusItem_.reset();
    menu_.reset();
    statusItemShown_ = false;
    if (error_ == noTray)
        error_.clear();
}

std::vector<QuickDeckCompanion::MenuEntry> QuickDeckCompanion::menuEntries() const {
    std::string shortcut;
    if (const auto key = context_.deck.mainWindowMenuShortcut()) {
        namespace hk = quick_deck_hot_key;
        // Command is Super here, as for the hot keys.
        if (key->modifiers & hk::controlKey)
            shortcut += "Ctrl+";
        if (key->modifiers & hk::optionKey)
            shortcut += "Alt+";
        if (key->modifiers & hk::shiftKey)
            shortcut += "Shift+";
        if (key->modifiers & hk::cmdKey)
            shortcut += "Meta+";
        std::string lower = key->key;
        for (char& c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        shortcut += lower;
    }
    return {{"Vellumo öffnen", shortcut, false},
            {"", "", true},
            {context_.process.isCompanion ? "Schnellstarter beenden" : "Vellumo beenden", "", false}};
}

void QuickDeckCompanion::statusClicked(bool rightButton) {
    if (!statusItemShown_)
        return;
    if (rightButton) {
        if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
            return;
        menu_ = std::make_unique<QMenu>();
        for (const auto& entry : menuEntries()) {
            if (entry.separator) {
                menu_->addSeparator();
                continue;
            }
            QAction* action = menu_->addAction(QString::fromStdString(entry.title));
            if (!entry.shortcut.empty())
                action->setShortcut(QKeySequence(QString::fromStdString(entry.shortcut)));
            const bool opens = entry.title == "Vellumo öffnen";
            std::weak_ptr<bool> alive = alive_;
            QObject::connect(action, &QAction::triggered, [this, alive, opens] {
                if (!alive.lock())
                    return;
                if (opens)
                    openLibrary();
                else if (quit_)
                    quit_();
                else
                    QCoreApplication::quit();
            });
        }
        menu_->popup(QCursor::pos());
        return;
    }
    if (context_.deck.panelExists() && !context_.deck.panelIsKeyWindow() && context_.deck.panel())
        context_.deck.panel()->hide();
    context_.deck.selectPanel(true);
}

void QuickDeckCompanion::openLibrary() {
    context_.deck.openMainWindow();
}

} // namespace qel
