// The move of a confirmed plug-in file placement: the checks that nothing changed since the
// confirmation, the file move off the UI thread, and the library update after it. The library
// only changes once the bundle has moved.

#include "Orrelin/Store/Store.h"
#include "PluginCore/Scanning/PluginScanner.h"
#include "PluginCore/Support/Text.h"

#include <QFuture>
#include <QPointer>
#include <QPromise>
#include <QThreadPool>
#include <algorithm>
#include <exception>
#include <qcoro/qcorofuture.h>

namespace qel {

namespace {

constexpr int userInitiatedPriority = 1;
constexpr const char* refusedTitle = "Aktion nicht möglich";

bool startsWith(const std::optional<std::string>& warning, std::string_view prefix) {
    return warning && warning->starts_with(prefix);
}

} // namespace

std::vector<Plugin> Store::placementMembers(const PluginFilePlacement& placement) const {
    const Library& library = document_->library();
    static const std::vector<Plugin> none;
    const std::vector<Plugin>& list =
        placement.isDisabled ? (library.disabledPlugins ? *library.disabledPlugins : none) : library.plugins;
    std::vector<Plugin> members;
    const std::string source = placement.source().string();
    for (const Plugin& plugin : list)
        if (std::any_of(plugin.installations.begin(), plugin.installations.end(),
                        [&](const Installation& installation) { return installation.path == source; }))
            members.push_back(plugin);
    return members;
}

std::vector<PluginFilePlacement> Store::placements(const Plugin& plugin) const {
    std::vector<PluginFilePlacement> result;
    if (plugin.isShell())
        return result;
    const auto roots = PluginScanner::defaultRoots();
    std::set<std::string> taken;
    for (const Installation& installation : plugin.installations) {
        if (startsWith(installation.warning, "WaveShell-Zuordnung:") ||
            !taken.insert(installation.path).second)
            continue;
        if (auto placement = PluginFilePlacement::from(installation, roots))
            result.push_back(std::move(*placement));
    }
    std::stable_sort(result.begin(), result.end(), [](const auto& a, const auto& b) {
        return text::finderLess(a.source().string(), b.source().string());
    });
    return result;
}

QCoro::Task<bool> Store::movePlacement(PluginFilePlacement placement, std::set<std::string> expecting,
                                       std::string name) {
    if (services_.movePlacement) {
        auto move =
            services_.movePlacement(*this, std::move(placement), std::move(expecting), std::move(name));
        const bool moved = co_await std::move(move);
        co_return moved;
    }
    if (!services_.movePlacementFiles) {
        notices_->setError(
            "Plugin-Dateien können in dieser Version noch nicht verschoben werden. Die Datei bleibt, wo "
            "sie ist.");
        co_return false;
    }
    const auto refuse = [this](std::string message) {
        notices_->setProblem(StoreProblem{refusedTitle, std::move(message)});
    };
    if (!document_->maySave()) {
        refuse("Die Bibliothek kann gerade nicht gespeichert werden.");
        co_return false;
    }
    if (scanBusy() || dawInsertion_->busy()) {
        refuse("Warte, bis der Scan oder der laufende DAW-Insert fertig ist.");
        co_return false;
    }
    const std::vector<Plugin> members = placementMembers(placement);
    std::set<std::string> memberIDs;
    for (const Plugin& member : members)
        memberIDs.insert(member.id);
    if (members.empty() || memberIDs != expecting) {
        refuse("Die zugehörigen Plugin-Dateien haben sich geändert. Öffne die Aktion erneut.");
        co_return false;
    }
    for (const Plugin& member : members) {
        const auto own = placements(member);
        if (std::find(own.begin(), own.end(), placement) == own.end()) {
            refuse(PlacementMoveFailure::description(PlacementMoveError::sharedBundle));
            co_return false;
        }
    }

    busy_->setPlacementBusy(true);
    // The move may block on the file system and on the administrator prompt.
    auto promise = std::make_shared<QPromise<std::string>>();
    QFuture<std::string> future = promise->future();
    QThreadPool::globalInstance()->start(
        [promise, move = services_.movePlacementFiles, placement] {
            promise->start();
            std::string failure;
            try {
                move(placement);
            } catch (const std::exception& error) {
                failure = error.what();
                if (failure.empty())
                    failure = "Die Plugin-Datei konnte nicht verschoben werden.";
            }
            promise->addResult(std::move(failure));
            promise->finish();
        },
        userInitiatedPriority);
    QPointer<Store> self(this);
    const std::string failure = co_await future;
    if (!self)
        co_return false;
    if (!failure.empty()) {
        busy_->setPlacementBusy(false);
        refuse(failure);
        co_return false;
    }
    applyPlacementMove(placement, expecting, members);
    busy_->setPlacementBusy(false);
    notices_->setStatus(name + " · " + rawValue(placement.format) + " " +
                        (placement.isDisabled ? "aktiviert" : "deaktiviert") +
                        ". Starte die DAW neu, damit sie ihre Plugin-Liste aktualisiert.");
    co_return true;
}

void Store::applyPlacementMove(const PluginFilePlacement& placement, const std::set<std::string>& expecting,
                               const std::vector<Plugin>& members) {
    Library library = document_->library();
    const std::string from = placement.source().string();
    const std::string to = placement.destination().string();
    std::vector<Plugin> disabled = library.disabledPlugins.value_or(std::vector<Plugin>{});
    std::vector<Plugin>& sourceList = placement.isDisabled ? disabled : library.plugins;
    std::vector<Plugin> targetList = placement.isDisabled ? library.plugins : disabled;

    std::vector<Plugin> remaining;
    for (Plugin plugin : sourceList) {
        if (expecting.contains(plugin.id)) {
            std::erase_if(plugin.installations, [&](const Installation& i) { return i.path == from; });
            if (plugin.installations.empty())
                continue;
        }
        remaining.push_back(std::move(plugin));
    }
    for (const Plugin& member : members) {
        std::vector<Installation> moved;
        for (const Installation& installation : member.installations)
            if (installation.path == from) {
                moved.push_back(installation);
                moved.back().path = to;
            }
        auto target = std::find_if(targetList.begin(), targetList.end(),
                                   [&](const Plugin& plugin) { return plugin.id == member.id; });
        if (target != targetList.end()) {
            target->installations.insert(target->installations.end(), moved.begin(), moved.end());
        } else {
            Plugin copy = member;
            copy.installations = std::move(moved);
            targetList.push_back(std::move(copy));
        }
    }
    if (placement.isDisabled) {
        library.plugins = std::move(targetList);
        library.disabledPlugins = std::move(remaining);
    } else {
        library.plugins = std::move(remaining);
        library.disabledPlugins = std::move(targetList);
    }

    if (placement.isDisabled && placement.format != PluginFormat::vst) {
        auto retakes =
            library.pendingArtworkRetakes.value_or(std::map<std::string, std::vector<PluginFormat>>{});
        AutomaticAUArtworkState state = captures_->automaticArtworkState();
        for (const std::string& id : expecting) {
            auto& formats = retakes[id];
            if (std::find(formats.begin(), formats.end(), placement.format) == formats.end())
                formats.push_back(placement.format);
            state.attempts.erase(id);
        }
        library.pendingArtworkRetakes = std::move(retakes);
        captures_->setAutomaticArtworkState(std::move(state));
        captures_->persistAutomaticArtworkState();
    }
    document_->setLibrary(std::move(library));
    document_->save();
    preferences_.remove("installedPluginSignature");
}

} // namespace qel
