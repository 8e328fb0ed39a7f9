/*
 * Keeps a process table, the pid in front and the state of the own application, and turns changes
 * to them into events. Scripted steps and the requests of the code under test meet in start, quit
 * and bringToFront, which update the state first and then call the observers synchronously. An
 * observer may therefore query the workspace, or change it again, from inside its callback.
 * Requests are recorded before they are judged, so refused ones show up in the lists too.
 */
#include "support/SimulatedWorkspace.h"

#include <algorithm>
#include <filesystem>

namespace qel::test {

using platform::AppEvent;
using platform::Pid;
using platform::RunningApp;

SimulatedWorkspace::SimulatedWorkspace(std::string ownBundleID) {
    RunningApp own;
    // The own pid is 100 while scripted applications count up from 200, so the two do not collide.
    own.pid = self_.pid_;
    own.bundleID = std::move(ownBundleID);
    own.name = "QELOrrelin";
    own.active = true;
    apps_.push_back(own);
    front_ = own.pid;
}

std::vector<RunningApp> SimulatedWorkspace::running(std::optional<std::string_view> bundleID) const {
    std::vector<RunningApp> result;
    for (RunningApp app : apps_) {
        if (bundleID && app.bundleID != *bundleID)
            continue;
        // The active flag is worked out on the copy from front_; the value stored in the table is
        // not kept up to date.
        app.active = front_ == app.pid;
        // The own application answers from self_ instead: after self().hide() it is inactive and
        // hidden although front_ still holds its pid.
        if (app.pid == self_.pid_)
            app.active = self_.active, app.hidden = self_.hidden;
        result.push_back(std::move(app));
    }
    return result;
}

std::optional<Pid> SimulatedWorkspace::frontmost() const {
    return front_;
}

platform::Workspace::Subscription SimulatedWorkspace::observe(Observer observer) {
    const int id = nextObserver_++;
    observers_->emplace(id, std::move(observer));
    std::weak_ptr<Map> weak = observers_;
    // A shared_ptr built from nullptr and a deleter still runs the deleter when its last copy
    // goes, and that is what unsubscribes. The pointer itself is null, so testing it says nothing
    // about the subscription. The weak reference lets a subscription outlive the workspace.
    return std::shared_ptr<void>(nullptr, [weak, id](void*) {
        if (auto observers = weak.lock())
            observers->erase(id);
    });
}

void SimulatedWorkspace::report(AppEvent event, const RunningApp& app) {
    // Iterates over a copy because observers may subscribe or unsubscribe while being called. The
    // contains check skips those removed by an earlier callback; those added meanwhile first hear
    // the next event.
    const auto observers = *observers_;
    for (const auto& [id, observer] : observers)
        if (observers_->contains(id))
            observer(event, app);
}

RunningApp* SimulatedWorkspace::find(Pid pid) {
    auto it =
        std::find_if(apps_.begin(), apps_.end(), [pid](const RunningApp& app) { return app.pid == pid; });
    // Points into apps_, so it is valid only until the table changes.
    return it == apps_.end() ? nullptr : &*it;
}

Pid SimulatedWorkspace::start(std::optional<std::string> bundleID, std::string name, bool toFront,
                              std::optional<std::string> bundlePath) {
    RunningApp app;
    app.pid = nextPid_++;
    app.bundleID = std::move(bundleID);
    app.name = std::move(name);
    app.bundlePath = std::move(bundlePath);
    return start(std::move(app), toFront);
}

Pid SimulatedWorkspace::start(RunningApp app, bool toFront) {
    // The table gets a copy and the observers see the parameter, which stays valid if a callback
    // starts another application and the vector reallocates.
    apps_.push_back(app);
    report(AppEvent::launched, app);
    if (toFront)
        bringToFront(app.pid);
    return app.pid;
}

void SimulatedWorkspace::quit(Pid pid, bool keepListed) {
    RunningApp* app = find(pid);
    if (!app || app->terminated)
        return;
    app->terminated = true;
    // Copied before the erase, which invalidates the pointer, and still needed for the report.
    RunningApp copy = *app;
    copy.active = false;
    if (!keepListed)
        std::erase_if(apps_, [pid](const RunningApp& each) { return each.pid == pid; });
    // Nothing moves up in its place: observers of the termination find no frontmost application
    // until something is brought forward.
    if (front_ == pid)
        front_.reset();
    report(AppEvent::terminated, copy);
}

void SimulatedWorkspace::bringToFront(Pid pid) {
    RunningApp* app = find(pid);
    if (!app || app->terminated)
        return;
    front_ = pid;
    // Bringing any other application forward deactivates the own one; bringing the own one forward
    // also unhides it.
    self_.active = pid == self_.pid_;
    if (self_.active)
        self_.hidden = false;
    RunningApp copy = *app;
    copy.active = true;
    report(AppEvent::activated, copy);
}

bool SimulatedWorkspace::activate(Pid pid) {
    activations.push_back(pid);
    RunningApp* app = find(pid);
    if (!activationSucceeds || !app || app->terminated)
        return false;
    // An application already in front counts as a success but causes no second activated event.
    if (front_ != pid)
        bringToFront(pid);
    return true;
}

bool SimulatedWorkspace::yieldActivation(Pid pid) {
    yields.push_back(pid);
    return find(pid) != nullptr;
}

bool SimulatedWorkspace::terminate(Pid pid) {
    terminations.push_back(pid);
    RunningApp* app = find(pid);
    if (!app || app->terminated)
        return false;
    // With terminationQuits off the request is accepted and the application keeps running, like
    // one that does not follow the request.
    if (terminationQuits)
        quit(pid);
    return true;
}

void SimulatedWorkspace::launch(std::string bundlePath, platform::LaunchOptions options,
                                LaunchCompletion completion) {
    launches.push_back(bundlePath);
    std::optional<std::string> error;
    if (launchHandler)
        error = launchHandler(bundlePath, options);
    if (!error) {
        const auto known = installed_.find(bundlePath);
        std::optional<std::string> bundleID;
        if (known != installed_.end())
            bundleID = known->second;
        // A bundle id registered by install is needed to recognise a running copy; a path without
        // one starts a new process each time.
        const bool alreadyRunning =
            bundleID && !options.newInstance && !running(std::string_view(*bundleID)).empty();
        // Started in the background, since activation is decided below. The name is the path's
        // stem: "/Apps/Foo.app" becomes "Foo".
        if (!alreadyRunning)
            start(bundleID, std::filesystem::path(bundlePath).stem().string(), false, bundlePath);
        if (options.activate)
            for (const RunningApp& app :
                 running(bundleID ? std::optional<std::string_view>(*bundleID) : std::nullopt))
                if (app.bundlePath == bundlePath || (bundleID && app.bundleID == bundleID)) {
                    bringToFront(app.pid);
                    break;
                }
    }
    // Runs before launch returns and after the launched and activated events; it receives no error
    // on success.
    if (completion)
        completion(error);
}

bool SimulatedWorkspace::open(std::vector<std::string> files, std::optional<std::string> appBundle) {
    opened.emplace_back(std::move(files), std::move(appBundle));
    return true;
}

} // namespace qel::test
