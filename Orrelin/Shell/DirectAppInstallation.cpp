#include "Orrelin/Shell/DirectAppInstallation.h"

#include "Orrelin/Support/ClockPause.h"
#include "PluginCore/Support/Files.h"
#include "PluginCore/Support/Text.h"
#include "PluginCore/Support/Uuid.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <coroutine>
#include <cstdio>
#include <exception>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <system_error>

namespace qel {

namespace fs = std::filesystem;
using InstallationError = DirectAppInstallation::InstallationError;

namespace {

fs::path standardised(const fs::path& path) {
    fs::path normal = path.lexically_normal();
    if (!normal.has_filename() && normal.has_relative_path())
        normal = normal.parent_path();
    return normal;
}

fs::path resolved(const fs::path& path) {
    return files::resolvedPath(path).value_or(standardised(path));
}

std::vector<fs::path> components(const fs::path& path) {
    return {path.begin(), path.end()};
}

// Fails rather than replacing whatever appeared at the target meanwhile.
void moveWithoutReplacing(const fs::path& from, const fs::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0)
        throw fs::filesystem_error("move", from, to, std::error_code(errno, std::generic_category()));
}

// Starts the installed copy and continues on the UI thread with the answer, whichever thread it
// arrives on.
class Launch {
public:
    Launch(platform::ApplicationInstallation& installation, fs::path bundle,
           std::vector<std::string> arguments)
        : installation_(installation), bundle_(std::move(bundle)), arguments_(std::move(arguments)),
          state_(std::make_shared<State>()) {}

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) {
        auto answer = [state = state_, handle](platform::ApplicationInstallation::LaunchResult result) {
            if (state->answered.exchange(true))
                return; // only the first answer counts
            state->result = std::move(result);
            resumeOnUIThread(handle);
        };
        installation_.openApplication(bundle_, arguments_, std::move(answer));
    }
    platform::ApplicationInstallation::LaunchResult await_resume() { return std::move(*state_->result); }

private:
    struct State {
        std::atomic<bool> answered = false;
        std::optional<platform::ApplicationInstallation::LaunchResult> result;
    };
    platform::ApplicationInstallation& installation_;
    fs::path bundle_;
    std::vector<std::string> arguments_;
    std::shared_ptr<State> state_;
};

} // namespace

InstallationError::InstallationError(Case kind, std::optional<std::string> description)
    : std::runtime_error(description.value_or("")), kind_(kind), description_(std::move(description)) {}

InstallationError InstallationError::destinationExists(const std::string& appName) {
    return {Case::destinationExists, "Im Ordner «Programme» befindet sich bereits " + appName +
                                         ". Öffne diese App oder verwende dort «Nach Updates suchen»."};
}

InstallationError InstallationError::damagedDownload(const std::string& appName) {
    return {
        Case::damagedDownload,
        "Diese Kopie wurde beim Entpacken oder Kopieren verändert und ist nicht mehr gültig signiert. Lade " +
            appName + " neu herunter und öffne die heruntergeladene Datei direkt im Dateimanager."};
}

InstallationError InstallationError::differentDownload() {
    return {Case::differentDownload, "Die ausgewählte App stimmt nicht mit der geöffneten App überein. Wähle "
                                     "die App aus demselben Download."};
}

InstallationError InstallationError::restartFailed() {
    return {Case::restartFailed, std::nullopt};
}

DirectAppInstallation::DirectAppInstallation(const platform::Platform& platform, RelocationPrompt& prompt,
                                             std::vector<std::string> arguments)
    : installation_(platform.applicationInstallation), mainBundle_(platform.mainBundle),
      runningApplications_(platform.runningApplications), prompt_(prompt), arguments_(std::move(arguments)) {}

QCoro::Task<bool> DirectAppInstallation::installFromDownloads(std::string appName) {
    // The installed copy, started with its relaunch argument, never asks again.
    for (std::size_t i = 1; i < arguments_.size(); ++i)
        if (text::startsWith(arguments_[i], "--"))
            co_return false;
    auto location = mainBundle_.bundleLocation();
    if (!location)
        co_return false;
    const fs::path bundle = standardised(*location);
    if (bundle.extension() != ".app")
        co_return false;
    auto downloads = installation_.downloadsFolder();
    auto applications = installation_.applicationsFolder();
    if (!downloads || !applications)
        co_return false;
    if (!isInside(bundle, *downloads) && !isTranslocated(bundle) && !isOnDiskImage(bundle))
        co_return false;

    RelocationPrompt::Alert question;
    question.message = appName + " nach «Programme» verschieben?";
    question.informativeText = appName + " wird in «Programme» abgelegt und von dort neu geöffnet.";
    question.buttons = {"Verschieben und öffnen", "Jetzt nicht"};
    question.escapeButton = 1;
    auto answer = co_await prompt_.alert(std::move(question));
    if (answer != 0u)
        co_return false;

    std::optional<fs::path> staging;
    std::exception_ptr failure;
    bool installed = false;
    try {
        installed = co_await install(appName, bundle, *downloads, *applications, staging);
    } catch (...) {
        failure = std::current_exception();
    }
    if (staging) {
        std::error_code ignored;
        fs::remove_all(*staging, ignored);
    }
    if (!failure)
        co_return installed;

    std::optional<InstallationError::Case> kind;
    std::optional<std::string> description;
    try {
        std::rethrow_exception(failure);
    } catch (const InstallationError& error) {
        kind = error.kind();
        description = error.description();
    } catch (...) {
    }
    if (kind == InstallationError::Case::restartFailed) {
        co_await tell(appName + " wurde in «Programme» abgelegt.",
                      "Der automatische Neustart hat nicht geklappt. Öffne " + appName +
                          " im Dateimanager im Ordner «Programme».");
        co_return true;
    }
    co_await tell(appName + " konnte nicht nach «Programme» verschoben werden.",
                  description.value_or("Prüfe im Dateimanager, ob «Programme» beschreibbar ist. Du kannst " +
                                       appName + " auch im Dateimanager dorthin ziehen."));
    co_return false;
}

QCoro::Task<bool> DirectAppInstallation::install(std::string appName, fs::path bundle, fs::path downloads,
                                                 fs::path applications, std::optional<fs::path>& staging) {
    const fs::path target = applications / (appName + ".app");
    std::error_code error;
    const fs::file_status present = fs::symlink_status(target, error);
    if (present.type() != fs::file_type::not_found) {
        if (error)
            throw fs::filesystem_error("look at", target, error);
        throw InstallationError::destinationExists(appName);
    }

    Fingerprint signature;
    try {
        signature = signatureFingerprint(bundle, true);
    } catch (const InstallationError&) {
        throw InstallationError::damagedDownload(appName);
    }

    auto source = co_await downloadSource(bundle, downloads, appName + ".app", signature);
    if (!source)
        co_return false;

    const fs::path folder = applications / (".qel-install-" + Uuid::random().string());
    if (::mkdir(folder.c_str(), 0700) != 0)
        throw fs::filesystem_error("create", folder, std::error_code(errno, std::generic_category()));
    staging = folder;

    const fs::path staged = folder / (appName + ".app");
    fs::copy(*source, staged, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    if (signatureFingerprint(staged, true) != signature)
        throw InstallationError::differentDownload();
    moveWithoutReplacing(staged, target);

    // A disk image is left as it is; the Downloads copy goes once it is still the same download.
    if (!isOnDiskImage(*source)) {
        bool trashed = false;
        if (matches(*source, signature))
            trashed = installation_.moveToTrash(*source);
        if (!trashed)
            co_await tell(appName + " wurde in «Programme» abgelegt.",
                          "Die Kopie in «Downloads» ist noch vorhanden. Du kannst sie im Dateimanager in den "
                          "Papierkorb legen.");
    }

    const int self = runningApplications_.currentProcessIdentifier();
    std::vector<std::string> relaunchArguments{relocatedFromArgument, std::to_string(self)};
    auto launched = co_await Launch(installation_, target, std::move(relaunchArguments));
    auto* running = std::get_if<platform::ApplicationInstallation::LaunchedApplication>(&launched);
    if (!running || !running->bundleLocation || resolved(*running->bundleLocation) != resolved(target) ||
        running->processIdentifier == self)
        throw InstallationError::restartFailed();
    co_return true;
}

QCoro::Task<std::optional<fs::path>> DirectAppInstallation::downloadSource(fs::path running,
                                                                           fs::path downloads,
                                                                           std::string targetName,
                                                                           Fingerprint signature) {
    if (isInside(running, downloads) || isOnDiskImage(running))
        co_return resolved(running);

    // A translocated copy: first where the system says it came from, then the usual names in Downloads.
    if (auto original = translocationOriginal(running);
        original && (isInside(*original, downloads) || isOnDiskImage(*original)) &&
        matches(*original, signature))
        co_return resolved(*original);
    std::vector<std::string> names{standardised(running).filename().string()};
    if (names.front() != targetName)
        names.push_back(targetName);
    for (const auto& name : names) {
        const fs::path candidate = downloads / name;
        if (isInside(candidate, downloads) && matches(candidate, signature))
            co_return resolved(candidate);
    }

    RelocationPrompt::ApplicationChoice choice;
    choice.startingFolder = downloads;
    choice.message = "Wähle die entpackte App im Ordner «Downloads» aus.";
    choice.prompt = "App auswählen";
    auto chosen = co_await prompt_.chooseApplication(std::move(choice));
    if (!chosen)
        co_return std::nullopt;
    if ((isInside(*chosen, downloads) || isOnDiskImage(*chosen)) && matches(*chosen, signature))
        co_return resolved(*chosen);
    throw InstallationError::differentDownload();
}

std::optional<fs::path> DirectAppInstallation::translocationOriginal(const fs::path& bundle) const {
    auto original = installation_.translocationOriginal(bundle);
    if (!original || resolved(*original) == resolved(bundle))
        return std::nullopt;
    return original;
}

bool DirectAppInstallation::isInside(const fs::path& url, const fs::path& directory) {
    const auto inner = components(resolved(url));
    const auto outer = components(resolved(directory));
    return inner.size() > outer.size() && std::equal(outer.begin(), outer.end(), inner.begin());
}

bool DirectAppInstallation::isTranslocated(const fs::path& url) {
    const auto parts = components(url);
    auto marker = std::find(parts.begin(), parts.end(), fs::path("AppTranslocation"));
    if (marker == parts.end() || parts.end() - marker != 4)
        return false;
    return marker[2] == "d" && Uuid::parse(marker[1].string()).has_value();
}

bool DirectAppInstallation::isOnDiskImage(const fs::path& url) const {
    const fs::path volumes = standardised(installation_.volumesFolder());
    const auto parts = components(standardised(url));
    const auto prefix = components(volumes);
    // The volume's own folder is not on it: an item below the volume is.
    if (parts.size() < prefix.size() + 2 || !std::equal(prefix.begin(), prefix.end(), parts.begin()))
        return false;
    auto flags = installation_.volumeFlags(volumes / parts[prefix.size()]);
    return flags && flags->readOnly == true && flags->local == true;
}

DirectAppInstallation::Fingerprint DirectAppInstallation::signatureFingerprint(const fs::path& bundle,
                                                                               bool verify) const {
    auto fingerprint = installation_.signatureFingerprint(bundle, verify);
    if (!fingerprint)
        throw InstallationError::differentDownload();
    return *fingerprint;
}

bool DirectAppInstallation::matches(const fs::path& candidate, const Fingerprint& signature) const {
    try {
        return signatureFingerprint(candidate, true) == signature;
    } catch (const InstallationError&) {
        return false;
    }
}

QCoro::Task<void> DirectAppInstallation::tell(std::string message, std::string informativeText) {
    RelocationPrompt::Alert notice;
    notice.message = std::move(message);
    notice.informativeText = std::move(informativeText);
    notice.buttons = {"OK"};
    co_await prompt_.alert(std::move(notice));
}

} // namespace qel
