#include "Orrelin/Shell/Launcher.h"

#include "Orrelin/App/OrrelinApp.h"
#include "Orrelin/Bridges/ProTools/ProToolsProbe.h"
#include "Orrelin/Insert/InsertLogSetup.h"
#include "Orrelin/Shell/CommandLineModes.h"
#include "Orrelin/Shell/DirectAppInstallation.h"
#include "Orrelin/Shell/QAInstanceLifecycle.h"
#include "Orrelin/Shell/WidgetRelocationPrompt.h"
#include "Orrelin/Store/StoreLocations.h"
#include "PluginCore/Web/ProductPage.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <exception>
#include <memory>

namespace qel {

namespace {

// The guard and the relocation pause on the UI thread's event loop. Without an application object
// yet, one lives for these steps only; the windowed application brings its own.
class StartLoop {
public:
    StartLoop() {
        if (!QCoreApplication::instance())
            application_ = std::make_unique<QCoreApplication>(argc_, argv_);
    }

    // Runs the flow to its end, serving the thread's events while it waits.
    template <typename T> T finish(QCoro::Task<T> task) {
        std::optional<T> result;
        std::exception_ptr failure;
        QEventLoop loop;
        bool done = false;
        auto collect = [&]() -> QCoro::Task<> {
            try {
                result = co_await task;
            } catch (...) {
                failure = std::current_exception();
            }
            done = true;
            loop.quit();
        };
        auto collecting = collect();
        if (!done)
            loop.exec();
        if (failure)
            std::rethrow_exception(failure);
        return std::move(*result);
    }

private:
    static inline int argc_ = 1;
    static inline char name_[] = "QELOrrelin";
    static inline char* argv_[] = {name_, nullptr};
    std::unique_ptr<QCoreApplication> application_;
};

} // namespace

std::optional<std::size_t> Launcher::position(const std::vector<std::string>& arguments,
                                              std::string_view option) {
    for (std::size_t i = 1; i < arguments.size(); ++i)
        if (arguments[i] == option)
            return i;
    return std::nullopt;
}

std::optional<std::size_t> Launcher::withValues(const std::vector<std::string>& arguments,
                                                std::string_view option, std::size_t count) {
    auto at = position(arguments, option);
    if (!at || arguments.size() - *at - 1 < count)
        return std::nullopt;
    return at;
}

std::string Launcher::unavailable(std::string_view option) {
    return "QELOrrelin: Der Modus „" + std::string(option) + "“ ist in dieser Version nicht verfügbar.\n";
}

int Launcher::main(const std::vector<std::string>& arguments, const platform::Platform& platform,
                   std::ostream& out, std::ostream& err, const WindowedApplication& windowed) {
    // The companion looks at no switch at all.
    if (isCompanion()) {
        runCompanion();
        return 0;
    }
    // The modes in their fixed order; each takes the process when its switch has its values.
    // Those not built yet say so and end with their own status.
    const auto notBuilt = [&](std::string_view option) {
        err << unavailable(option) << std::flush;
        return unavailableStatus;
    };
    if (position(arguments, "--fl-midi-probe")) {
        CommandLineModes::flMidiProbe(arguments, platform, StoreLocations::dataHome() / "QELOrrelin", out,
                                      err);
        return 0;
    }
    if (auto k = withValues(arguments, "--pt-probe", 1)) {
        ProToolsProbe::run(arguments[*k + 1], arguments,
                           {platform.clock, platform.uiScene, platform.workspace, platform.permissions});
        return 0;
    }
    if (position(arguments, "--artwork-sources-json"))
        return notBuilt("--artwork-sources-json");
    if (position(arguments, "--scan-json")) {
        CommandLineModes::scanJSON(platform, out, err);
        return 0;
    }
    if (auto k = withValues(arguments, "--inspect-page", 1)) {
        const auto name =
            *k + 2 < arguments.size() ? std::optional<std::string>(arguments[*k + 2]) : std::nullopt;
        return CommandLineModes::inspectPage(arguments[*k + 1], name, out);
    }
    if (withValues(arguments, "--research", 3))
        return notBuilt("--research");
    if (auto k = withValues(arguments, "--discover-product", 2);
        k && ProductPage::publicURL(arguments[*k + 1]))
        return notBuilt("--discover-product");
    if (!prepareTestInstance(platform, err))
        return 0;
    if (installFromDownloads("Vellumo", arguments, platform))
        return 0;
    configureInsertLog(platform, *StoreLocations::standardPreferences());
    if (windowed)
        windowed(platform, arguments);
    else
        OrrelinApp::main(platform, arguments);
    return 0;
}

bool Launcher::isCompanion() {
    return false;
}

void Launcher::runCompanion() {}

bool Launcher::prepareTestInstance(const platform::Platform& platform, std::ostream& err) {
    StartLoop loop;
    QAInstanceLifecycle guard(platform, err);
    return loop.finish(guard.prepare());
}

bool Launcher::installFromDownloads(std::string_view appName, const std::vector<std::string>& arguments,
                                    const platform::Platform& platform) {
    StartLoop loop;
    WidgetRelocationPrompt prompt;
    DirectAppInstallation installation(platform, prompt, arguments);
    return loop.finish(installation.installFromDownloads(std::string(appName)));
}

} // namespace qel
