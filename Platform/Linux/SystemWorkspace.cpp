#include "Platform/Linux/SystemWorkspace.h"

#include "Platform/Linux/ProcApplications.h"
#include "Platform/Linux/X11Desktop.h"

#include <QGuiApplication>
#include <QObject>
#include <QPointer>
#include <QThread>
#include <QVariant>
#include <QWindow>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <optional>
#include <poll.h>
#include <set>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace fs = std::filesystem;

namespace qel::platform::linux_impl {

namespace {

// A process descriptor, closed with its last holder.
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

std::shared_ptr<Fd> openPidfd(Pid pid) {
    const int fd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    return fd < 0 ? nullptr : std::make_shared<Fd>(fd);
}

bool signalPidfd(const Fd& fd, int signal) {
    return ::syscall(SYS_pidfd_send_signal, fd.get(), signal, nullptr, 0) == 0;
}

bool hasEnded(const Fd& fd) {
    pollfd poll{fd.get(), POLLIN, 0};
    return ::poll(&poll, 1, 0) > 0;
}

// qGuiApp is a plain downcast: under a bare QCoreApplication (a command-line mode, a test) it would
// claim a GUI application that is not there.
QGuiApplication* guiApp() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance());
}

bool onGuiThread() {
    auto* app = guiApp();
    return app && QThread::currentThread() == app->thread();
}

// Starts a program detached from us: its own session, no inherited input or output.
std::optional<Pid> spawnDetached(const std::vector<std::string>& argv, std::string& error) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    for (int fd : {0, 1, 2})
        posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults, none;
    sigfillset(&defaults);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes,
                             POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    std::vector<std::string> copy = argv;
    std::vector<char*> args;
    for (auto& each : copy)
        args.push_back(each.data());
    args.push_back(nullptr);
    pid_t pid = 0;
    const int result = ::posix_spawnp(&pid, args.front(), &actions, &attributes, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (result != 0) {
        error = std::strerror(result);
        return std::nullopt;
    }
    return pid;
}

class SystemOwnApp final : public OwnApp {
public:
    Pid pid() const override { return static_cast<Pid>(::getpid()); }
    bool isActive() const override {
        return guiApp() && QGuiApplication::applicationState() == Qt::ApplicationActive;
    }
    bool isHidden() const override { return hidden_; }
    void hide() override {
        if (!guiApp() || hidden_)
            return;
        hiddenWindows_.clear();
        for (QWindow* window : QGuiApplication::topLevelWindows())
            if (window->isVisible()) {
                hiddenWindows_.push_back(window);
                window->hide();
            }
        hidden_ = true;
    }
    void unhide() override {
        // The window manager is told not to focus them (what a widget's WA_ShowWithoutActivating does).
        for (QWindow* window : hiddenWindows_)
            if (window) {
                const QVariant before = window->property("_q_showWithoutActivating");
                window->setProperty("_q_showWithoutActivating", true);
                window->show();
                window->setProperty("_q_showWithoutActivating", before);
            }
        hiddenWindows_.clear();
        hidden_ = false;
    }
    bool keyWindowIsPanel() const override {
        QWindow* key = guiApp() ? QGuiApplication::focusWindow() : nullptr;
        return key && (key->flags() & Qt::WindowType_Mask) == Qt::Tool;
    }
    ActivationPolicy activationPolicy() const override { return policy_; }
    // There is no Dock: the policy is kept for the code that asks it back.
    bool setActivationPolicy(ActivationPolicy policy) override { return policy_ = policy, true; }

private:
    bool hidden_ = false;
    std::vector<QPointer<QWindow>> hiddenWindows_;
    ActivationPolicy policy_ = ActivationPolicy::regular;
};

} // namespace

struct SystemWorkspace::Impl {
    using Event = std::pair<AppEvent, RunningApp>;
    struct Known {
        RunningApp app;
        std::uint64_t startTime = 0;
        std::shared_ptr<Fd> pidfd;
    };
    struct Observers {
        std::mutex mutex;
        std::map<int, Observer> map;
        int next = 0;
    };

    Impl(Clock& clockValue, std::string ownBundleIDValue, Clock::Duration intervalValue)
        : clock(clockValue), ownBundleID(std::move(ownBundleIDValue)), interval(intervalValue) {}

    ~Impl() {
        scanner.request_stop();
        watcher.request_stop();
        wake();
        if (nudge.joinable())
            nudge.join();
        if (scanner.joinable())
            scanner.join();
        if (watcher.joinable())
            watcher.join();
        if (wakeFd >= 0)
            ::close(wakeFd);
        reapChildren(true);
    }

    Clock& clock;
    const std::string ownBundleID;
    const Clock::Duration interval;
    mutable X11Desktop desktop;
    SystemOwnApp own;
    std::atomic<bool> ownActive{false};

    std::mutex mutex; // guards the fields below
    std::map<Pid, Known> table;
    std::optional<Pid> lastFront;
    // Children of ours (launched applications, openers): reaped when they end.
    std::map<Pid, std::shared_ptr<Fd>> children;
    bool started = false;

    std::shared_ptr<Observers> observers = std::make_shared<Observers>();
    std::unique_ptr<QObject> context;
    int wakeFd = -1;
    std::jthread scanner, watcher;
    // A look at /proc asked for by the UI thread, which never waits for one.
    std::jthread nudge;

    // What ran when the watch started: no news to the first look that follows.
    struct Baseline {
        std::set<Pid> pids;
        std::uint64_t ticks = 0;
        bool holds(const ProcApplication& each) const {
            return pids.contains(each.app.pid) && each.startTime <= ticks;
        }
    };
    std::optional<Baseline> baseline; // guarded by the mutex

    RunningApp ownEntry() const {
        RunningApp app;
        app.pid = own.pid();
        if (!ownBundleID.empty())
            app.bundleID = ownBundleID;
        std::error_code error;
        const fs::path exe = fs::read_symlink("/proc/self/exe", error);
        if (!error) {
            app.executable = exe.string();
            if (auto bundle = bundleOfExecutable(exe))
                app.bundlePath = bundle->string();
        }
        app.name = "QELOrrelin";
        app.active = onGuiThread() ? own.isActive() : ownActive.load();
        app.hidden = onGuiThread() && own.isHidden();
        return app;
    }

    std::optional<Pid> frontNow() const {
        if (desktop.managed())
            return desktop.activePid();
        const bool active = onGuiThread() ? own.isActive() : ownActive.load();
        return active ? std::optional<Pid>(own.pid()) : std::nullopt;
    }

    // Called with the lock held.
    RunningApp describe(Pid pid) const {
        if (auto it = table.find(pid); it != table.end())
            return it->second.app;
        if (pid == own.pid())
            return ownEntry();
        if (auto app = procApplication(pid))
            return app->app;
        RunningApp other;
        other.pid = pid;
        std::error_code error;
        other.name =
            fs::path(fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", error)).filename().string();
        return other;
    }

    void ensureContext() {
        if (context)
            return;
        context = std::make_unique<QObject>();
        if (auto* app = guiApp()) {
            ownActive = own.isActive();
            QObject::connect(app, &QGuiApplication::applicationStateChanged, context.get(),
                             [this](Qt::ApplicationState state) {
                                 ownActive = state == Qt::ApplicationActive;
                                 if (started && !desktop.managed()) {
                                     if (nudge.joinable())
                                         nudge.join();
                                     nudge = std::jthread([this] { rescan(true); });
                                 }
                             });
        }
    }

    void post(std::vector<Event> events) {
        if (events.empty() || !context)
            return;
        std::weak_ptr<Observers> weak = observers;
        QMetaObject::invokeMethod(
            context.get(),
            [weak, events = std::move(events)] {
                for (const auto& [event, app] : events) {
                    auto shared = weak.lock();
                    if (!shared)
                        return;
                    std::map<int, Observer> current;
                    {
                        std::lock_guard lock(shared->mutex);
                        current = shared->map;
                    }
                    for (const auto& [id, observer] : current) {
                        bool still = false;
                        {
                            std::lock_guard lock(shared->mutex);
                            still = shared->map.contains(id);
                        }
                        if (still)
                            observer(event, app);
                    }
                }
            },
            Qt::QueuedConnection);
    }

    void postCompletion(LaunchCompletion completion, std::optional<std::string> error) {
        if (!completion)
            return;
        ensureContext();
        QMetaObject::invokeMethod(
            context.get(),
            [completion = std::move(completion), error = std::move(error)] { completion(error); },
            Qt::QueuedConnection);
    }

    void wake() {
        if (wakeFd >= 0) {
            const std::uint64_t one = 1;
            [[maybe_unused]] auto written = ::write(wakeFd, &one, sizeof one);
        }
    }

    // Called with the lock held, or at the end.
    void reapChildren(bool all = false) {
        for (auto it = children.begin(); it != children.end();) {
            siginfo_t info{};
            const int result =
                ::waitid(P_PIDFD, static_cast<id_t>(it->second->get()), &info, WEXITED | WNOHANG);
            if ((result == 0 && info.si_pid != 0) || (result != 0 && errno == ECHILD) || all)
                it = children.erase(it);
            else
                ++it;
        }
    }

    // One look at /proc and at the front application; reports the differences. The first look
    // after the start reports only what started since.
    void rescan(bool report) {
        const std::vector<ProcApplication> apps = procApplications();
        std::vector<Event> events;
        {
            std::lock_guard lock(mutex);
            reapChildren();
            const std::optional<Baseline> before = std::exchange(baseline, std::nullopt);
            std::set<Pid> seen;
            for (const ProcApplication& each : apps) {
                if (each.app.pid == own.pid())
                    continue;
                seen.insert(each.app.pid);
                auto it = table.find(each.app.pid);
                if (it != table.end() && it->second.startTime == each.startTime)
                    continue;
                if (it != table.end()) {
                    RunningApp ended = it->second.app;
                    ended.terminated = true;
                    events.emplace_back(AppEvent::terminated, ended);
                    table.erase(it);
                }
                // The listing may be older than the process's end, or the number already reused.
                auto pidfd = openPidfd(each.app.pid);
                if (!pidfd || hasEnded(*pidfd) || procStartTime(each.app.pid) != each.startTime)
                    continue;
                table[each.app.pid] = Known{each.app, each.startTime, std::move(pidfd)};
                if (!before || !before->holds(each))
                    events.emplace_back(AppEvent::launched, each.app);
            }
            for (auto it = table.begin(); it != table.end();) {
                if (seen.contains(it->first)) {
                    ++it;
                    continue;
                }
                RunningApp ended = it->second.app;
                ended.terminated = true;
                events.emplace_back(AppEvent::terminated, ended);
                it = table.erase(it);
            }
            const std::optional<Pid> front = frontNow();
            if (front != lastFront) {
                lastFront = front;
                if (front) {
                    RunningApp app = describe(*front);
                    app.active = true;
                    events.emplace_back(AppEvent::activated, app);
                }
            }
        }
        wake();
        if (report)
            post(std::move(events));
    }

    // Waits on the process descriptors of the known applications; an ended one is reported at once.
    void watch(std::stop_token stop) {
        while (!stop.stop_requested()) {
            std::vector<std::pair<Pid, std::shared_ptr<Fd>>> fds;
            {
                std::lock_guard lock(mutex);
                for (const auto& [pid, known] : table)
                    fds.emplace_back(pid, known.pidfd);
            }
            std::vector<pollfd> polls{{wakeFd, POLLIN, 0}};
            for (const auto& [pid, fd] : fds)
                polls.push_back({fd->get(), POLLIN, 0});
            if (::poll(polls.data(), polls.size(), -1) < 0 && errno != EINTR)
                return;
            if (polls[0].revents & POLLIN) {
                std::uint64_t count = 0;
                [[maybe_unused]] auto read = ::read(wakeFd, &count, sizeof count);
            }
            std::vector<Event> events;
            {
                std::lock_guard lock(mutex);
                for (std::size_t index = 1; index < polls.size(); ++index) {
                    if (!(polls[index].revents & (POLLIN | POLLHUP | POLLERR)))
                        continue;
                    const auto& [pid, fd] = fds[index - 1];
                    auto it = table.find(pid);
                    if (it == table.end() || it->second.pidfd != fd)
                        continue;
                    RunningApp ended = it->second.app;
                    ended.terminated = true;
                    events.emplace_back(AppEvent::terminated, ended);
                    table.erase(it);
                    if (lastFront == pid)
                        lastFront.reset();
                }
                reapChildren();
            }
            post(std::move(events));
        }
    }

    void start() {
        {
            std::lock_guard lock(mutex);
            if (started)
                return;
            started = true;
        }
        wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        // What runs already is no news. Only the numbers are taken here; the applications behind
        // them are read on the scanner's thread, so the UI thread never reads /proc for the start.
        Baseline first;
        for (const Pid pid : procPids())
            first.pids.insert(pid);
        first.ticks = procTicksNow();
        {
            std::lock_guard lock(mutex);
            baseline = std::move(first);
            lastFront = frontNow();
        }
        watcher = std::jthread([this](std::stop_token stop) { watch(stop); });
        scanner = std::jthread([this](std::stop_token stop) {
            rescan(true);
            while (clock.sleep(interval, stop))
                rescan(true);
        });
    }
};

SystemWorkspace::SystemWorkspace(Clock& clock, std::string ownBundleID, Clock::Duration scanInterval)
    : impl_(std::make_unique<Impl>(clock, std::move(ownBundleID), scanInterval)) {}

SystemWorkspace::~SystemWorkspace() = default;

std::vector<RunningApp> SystemWorkspace::running(std::optional<std::string_view> bundleID) const {
    const std::optional<Pid> front = impl_->frontNow();
    std::vector<RunningApp> result;
    bool ownListed = false;
    RunningApp own = impl_->ownEntry();
    const auto ownStart = procStartTime(own.pid).value_or(0);
    auto add = [&](RunningApp app) {
        if (bundleID && app.bundleID != *bundleID)
            return;
        result.push_back(std::move(app));
    };
    for (ProcApplication& each : procApplications()) {
        if (!ownListed && each.startTime > ownStart) {
            add(own);
            ownListed = true;
        }
        if (each.app.pid == own.pid)
            continue;
        each.app.active = front == each.app.pid;
        add(std::move(each.app));
    }
    if (!ownListed)
        add(own);
    return result;
}

std::optional<Pid> SystemWorkspace::frontmost() const {
    return impl_->frontNow();
}

Workspace::Subscription SystemWorkspace::observe(Observer observer) {
    impl_->ensureContext();
    int id = 0;
    {
        std::lock_guard lock(impl_->observers->mutex);
        id = impl_->observers->next++;
        impl_->observers->map.emplace(id, std::move(observer));
    }
    impl_->start();
    std::weak_ptr<Impl::Observers> weak = impl_->observers;
    return std::shared_ptr<void>(nullptr, [weak, id](void*) {
        if (auto observers = weak.lock()) {
            std::lock_guard lock(observers->mutex);
            observers->map.erase(id);
        }
    });
}

bool SystemWorkspace::activate(Pid pid) {
    return impl_->desktop.activate(pid);
}

// The window manager hands the focus over by itself; there is nothing to give up first.
bool SystemWorkspace::yieldActivation(Pid pid) {
    return pid > 0;
}

bool SystemWorkspace::terminate(Pid pid) {
    std::shared_ptr<Fd> fd;
    {
        std::lock_guard lock(impl_->mutex);
        if (auto it = impl_->table.find(pid); it != impl_->table.end())
            fd = it->second.pidfd;
    }
    if (!fd) {
        // Only applications are asked to quit, never any process that happens to have the number.
        if (pid != impl_->own.pid() && !procApplication(pid))
            return false;
        fd = openPidfd(pid);
    }
    return fd && signalPidfd(*fd, SIGTERM);
}

void SystemWorkspace::launch(std::string bundlePath, LaunchOptions options, LaunchCompletion completion) {
    const fs::path bundle(bundlePath);
    const std::string title = "«" + bundle.stem().string() + "»";
    const BundleInfo info = readBundleInfo(bundle);
    if (!info.executable) {
        impl_->postCompletion(
            std::move(completion),
            title + " konnte nicht gestartet werden: Das Programmpaket nennt keine ausführbare Datei.");
        return;
    }
    if (!options.newInstance && info.identifier) {
        const auto existing = running(std::string_view(*info.identifier));
        if (!existing.empty()) {
            if (options.activate)
                activate(existing.front().pid);
            impl_->postCompletion(std::move(completion), std::nullopt);
            return;
        }
    }
    const fs::path executable = bundle / "Contents" / "MacOS" / *info.executable;
    if (::access(executable.c_str(), X_OK) != 0) {
        impl_->postCompletion(std::move(completion), title + " konnte nicht gestartet werden: " +
                                                         executable.string() + " ist nicht ausführbar.");
        return;
    }
    std::vector<std::string> argv{executable.string()};
    argv.insert(argv.end(), options.arguments.begin(), options.arguments.end());
    std::string error;
    const auto pid = spawnDetached(argv, error);
    if (!pid) {
        impl_->postCompletion(std::move(completion), title + " konnte nicht gestartet werden: " + error);
        return;
    }
    if (auto fd = openPidfd(*pid)) {
        std::lock_guard lock(impl_->mutex);
        impl_->children[*pid] = std::move(fd);
    }
    // The launch is news at once, not only at the next scan.
    if (impl_->started)
        impl_->rescan(true);
    if (options.activate)
        activate(*pid);
    impl_->postCompletion(std::move(completion), std::nullopt);
}

bool SystemWorkspace::open(std::vector<std::string> files, std::optional<std::string> appBundle) {
    if (appBundle) {
        if (!readBundleInfo(*appBundle).executable)
            return false;
        LaunchOptions options;
        options.arguments = std::move(files);
        launch(*appBundle, std::move(options), nullptr);
        return true;
    }
    bool all = !files.empty();
    for (const std::string& file : files) {
        std::string error;
        const auto pid = spawnDetached({"xdg-open", file}, error);
        if (!pid) {
            all = false;
            continue;
        }
        if (auto fd = openPidfd(*pid)) {
            std::lock_guard lock(impl_->mutex);
            impl_->children[*pid] = std::move(fd);
        }
    }
    return all;
}

OwnApp& SystemWorkspace::self() {
    return impl_->own;
}

} // namespace qel::platform::linux_impl
