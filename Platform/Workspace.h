#pragma once
// The running-application workspace: which applications run, which one is in front, the news of
// launches, quits and activations, and the requests to bring one forward, end it or start it. Also
// this application's own standing among them.

#include "Platform/Pid.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qel::platform {

// One application process as the workspace lists it. A copy: the flags are those of the moment it
// was taken.
struct RunningApp {
    Pid pid = 0;
    std::optional<std::string> bundleID;
    // The bundle folder ("…/X.app") and the executable inside it.
    std::optional<std::string> bundlePath;
    std::optional<std::string> executable;
    std::string name;
    bool finishedLaunching = true;
    bool active = false;
    bool hidden = false;
    bool terminated = false;

    friend bool operator==(const RunningApp&, const RunningApp&) = default;
};

enum class AppEvent { launched, terminated, activated };

struct LaunchOptions {
    // Bring the application to the front once it runs.
    bool activate = true;
    // Start another instance even when one runs already.
    bool newInstance = false;
    std::vector<std::string> arguments;
};

enum class ActivationPolicy { regular, accessory, prohibited };

// This application among the running ones.
class OwnApp {
public:
    virtual ~OwnApp() = default;
    virtual Pid pid() const = 0;
    virtual bool isActive() const = 0;
    virtual bool isHidden() const = 0;
    virtual void hide() = 0;
    virtual void unhide() = 0;
    // The key window is a panel (a floating panel keeps the application from counting as "in the
    // foreground" for the user's eye).
    virtual bool keyWindowIsPanel() const = 0;
    virtual ActivationPolicy activationPolicy() const = 0;
    // False when the policy could not be set.
    virtual bool setActivationPolicy(ActivationPolicy policy) = 0;
};

class Workspace {
public:
    using Observer = std::function<void(AppEvent event, const RunningApp& app)>;
    // Ends the observation when the last copy goes away.
    using Subscription = std::shared_ptr<void>;
    // Called once with no error when the application runs, else with the German reason.
    using LaunchCompletion = std::function<void(std::optional<std::string> error)>;

    virtual ~Workspace() = default;

    // The applications running now in the system's order (launch order), this one among them;
    // only those with this bundle identifier when one is given.
    virtual std::vector<RunningApp>
    running(std::optional<std::string_view> bundleID = std::nullopt) const = 0;
    // The application whose window the user works in; none when that cannot be told.
    virtual std::optional<Pid> frontmost() const = 0;
    // Calls the observer on the UI thread for every launch, quit and activation until the
    // subscription ends; never inside the call that subscribes.
    virtual Subscription observe(Observer observer) = 0;

    // Brings the application forward. False when the request could not be made.
    virtual bool activate(Pid pid) = 0;
    // Lets the application take the activation from us (the cooperative hand-over before
    // `activate`). False when the request could not be made.
    virtual bool yieldActivation(Pid pid) = 0;
    // Asks the application to quit, as the user would; never a forced kill.
    virtual bool terminate(Pid pid) = 0;
    // Starts the bundle's executable; the completion comes on the UI thread.
    virtual void launch(std::string bundlePath, LaunchOptions options, LaunchCompletion completion) = 0;
    // Opens the files with the given application bundle, or with each file's own application.
    virtual bool open(std::vector<std::string> files, std::optional<std::string> appBundle) = 0;

    virtual OwnApp& self() = 0;
};

} // namespace qel::platform
