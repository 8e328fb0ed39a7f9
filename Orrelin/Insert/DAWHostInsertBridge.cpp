#include "Orrelin/Insert/DAWHostInsertBridge.h"

#include "Orrelin/Bridges/Bitwig/BitwigConnection.h"
#include "Orrelin/Bridges/Cubase/CubaseConnection.h"
#include "Orrelin/Bridges/DigitalPerformer/DigitalPerformerInsertBridge.h"
#include "Orrelin/Bridges/FLStudio/FLStudioInsertBridge.h"
#include "Orrelin/Bridges/Live/AbletonConnection.h"
#include "Orrelin/Bridges/Logic/LogicInsertBridge.h"
#include "Orrelin/Bridges/Luna/LunaInsertBridge.h"
#include "Orrelin/Bridges/Mixbus/MixbusInsertBridge.h"
#include "Orrelin/Bridges/ProTools/ProToolsAAXCaptureRun.h"
#include "Orrelin/Bridges/ProTools/ProToolsInsertBridge.h"
#include "Orrelin/Bridges/Reaper/ReaperInsertBridge.h"
#include "Orrelin/Bridges/Reason/ReasonInsertBridge.h"
#include "Orrelin/Bridges/StudioPro/StudioProConnection.h"
#include "Orrelin/Support/CancellationError.h"
#include "Platform/Cancelled.h"
#include "PluginCore/Insert/DAWInsertError.h"

#include <exception>
#include <mutex>
#include <qcoro/qcorofuture.h>

namespace qel {

struct DAWHostInsertBridge::RestoreGate {
    std::mutex mutex;
    SerialQueue* queue = nullptr;
};

DAWHostInsertBridge::DAWHostInsertBridge(Connections connections) : connections_(std::move(connections)) {}

DAWHostInsertBridge::~DAWHostInsertBridge() {
    stop();
}

void DAWHostInsertBridge::stop() {
    stop_.request_stop();
    if (restoreGate_) {
        std::lock_guard lock(restoreGate_->mutex);
        restoreGate_->queue = nullptr;
    }
    // Each queue waits for the call it runs; the stop ends that call's waits.
    queues_.clear();
}

// Callers make the task in a statement of its own and then await it: GCC 12 destroys a lambda
// that is a temporary of a co_await expression twice.
template <typename Connection, typename Call>
QCoro::Task<std::invoke_result_t<Call&, Connection&, std::stop_token>>
DAWHostInsertBridge::onQueue(DAWTarget target, std::shared_ptr<Connection> connection, Call call) {
    if (!connection)
        throw missingBridge(target);
    // After the quit nothing new reaches a DAW, not even the steps before a bridge's first wait.
    if (stop_.stop_requested())
        throw CancellationError();
    auto& queue = queues_[target];
    if (!queue)
        queue = std::make_unique<SerialQueue>();
    // The work holds its connection and its own copy of the request.
    auto future = queue->run([connection = std::move(connection), call = std::move(call),
                              stop = stop_.get_token()]() mutable { return call(*connection, stop); });
    auto outcome = co_await future;
    try {
        co_return outcome.take();
    } catch (const platform::Cancelled&) {
        // A wait the stop cut short is the task's cancellation.
        throw CancellationError();
    }
}

QCoro::Task<> DAWHostInsertBridge::connectReaper(std::stop_token cancel) {
    std::shared_ptr<std::function<void(std::stop_token)>> connect;
    if (connections_.connectReaper)
        connect = std::make_shared<std::function<void(std::stop_token)>>(connections_.connectReaper);
    auto task = onQueue(DAWTarget::reaper, std::move(connect),
                        [cancel](std::function<void(std::stop_token)>& run, std::stop_token stop) {
                            // Either the quit or the user's cancel ends the wait.
                            std::stop_source either;
                            std::stop_callback onQuit(stop, [&either] { either.request_stop(); });
                            std::stop_callback onCancel(cancel, [&either] { either.request_stop(); });
                            run(either.get_token());
                            return true;
                        });
    co_await std::move(task);
}

DAWInsertError DAWHostInsertBridge::missingBridge(DAWTarget target) {
    return DAWInsertError::unavailable("Das Einsetzen in " + daw::title(target) +
                                       " ist in dieser Version noch nicht verfügbar.");
}

QCoro::Task<DAWInsertPlan> DAWHostInsertBridge::withViewRestore(QCoro::Task<DAWInsertPlan> call, Pid pid) {
    std::exception_ptr failure;
    DAWInsertPlan plan;
    try {
        plan = co_await std::move(call);
    } catch (...) {
        failure = std::current_exception();
    }
    co_await restoreView(pid);
    if (failure)
        std::rethrow_exception(failure);
    co_return plan;
}

QCoro::Task<DAWInsertPlan> DAWHostInsertBridge::proToolsInsert(Plugin plugin,
                                                               std::vector<std::string> categories, Pid pid,
                                                               std::optional<ProToolsInsertSlot> slot,
                                                               std::optional<DAWInsertVariant> variant) {
    auto task = onQueue(
        DAWTarget::proTools, connections_.proTools,
        [plugin = std::move(plugin), categories = std::move(categories), pid, slot,
         variant](ProToolsInsertBridge& proTools, std::stop_token stop) {
            ProToolsInsertBridge::Request request;
            request.slot = slot;
            request.variant = variant;
            return proTools.insertEffectVerified(plugin, categories, DAWTarget::proTools, pid, request, stop)
                .plan;
        });
    co_return co_await std::move(task);
}

QCoro::Task<DAWInsertPlan> DAWHostInsertBridge::logicInsert(Plugin plugin,
                                                            std::vector<std::string> categories, Pid pid,
                                                            std::optional<DAWInsertVariant> variant,
                                                            std::optional<DAWQuickChannelPolicy> policy) {
    auto task = onQueue(DAWTarget::logic, connections_.logic,
                        [plugin = std::move(plugin), categories = std::move(categories), pid, variant,
                         policy = std::move(policy)](LogicInsertBridge& logic, std::stop_token stop) {
                            if (policy)
                                return logic.insertQuick(plugin, categories, pid, *policy, stop);
                            return logic.insert(plugin, categories, DAWTarget::logic, pid, variant, stop);
                        });
    co_return co_await std::move(task);
}

QCoro::Task<DAWInsertPlan> DAWHostInsertBridge::reaperInsert(Plugin plugin,
                                                             std::vector<std::string> categories, Pid pid,
                                                             std::optional<std::string> preset) {
    auto task = onQueue(DAWTarget::reaper, connections_.reaper,
                        [plugin = std::move(plugin), categories = std::move(categories), pid,
                         preset = std::move(preset)](ReaperInsertBridge& reaper, std::stop_token stop) {
                            return reaper.insert(plugin, categories, DAWTarget::reaper, static_cast<int>(pid),
                                                 preset, stop);
                        });
    co_return co_await std::move(task);
}

std::shared_ptr<CubaseConnection> DAWHostInsertBridge::steinbergConnection(DAWTarget target) const {
    if (target == DAWTarget::cubase)
        return connections_.cubase;
    if (target == DAWTarget::nuendo)
        return connections_.nuendo;
    return nullptr;
}

QCoro::Task<DAWInsertPlan>
DAWHostInsertBridge::steinbergInsert(Plugin plugin, std::vector<std::string> categories, DAWTarget target,
                                     Pid pid, std::optional<SteinbergEndOffer> confirmedEnd) {
    // The end offer and the bridge's refusals reach the controller as thrown.
    auto task =
        onQueue(target, steinbergConnection(target),
                [plugin = std::move(plugin), categories = std::move(categories), pid,
                 confirmedEnd = std::move(confirmedEnd)](CubaseConnection& steinberg, std::stop_token stop) {
                    return steinberg.insert(plugin, categories, pid, confirmedEnd, stop);
                });
    co_return co_await std::move(task);
}

void DAWHostInsertBridge::discardSteinbergOffer(const SteinbergEndOffer& offer) {
    auto connection = steinbergConnection(offer.target);
    if (!connection || stop_.stop_requested())
        return;
    auto& queue = queues_[offer.target];
    if (!queue)
        queue = std::make_unique<SerialQueue>();
    // Nobody awaits it: the discard reports nothing and the offer is gone either way.
    queue->run([connection = std::move(connection), offer, stop = stop_.get_token()] {
        if (!stop.stop_requested())
            connection->discard(offer);
        return true;
    });
}

void DAWHostInsertBridge::stopSteinbergConnection(DAWTarget target) {
    // Not on the queue: a running call waits there, and the stop is what ends its waits.
    if (auto connection = steinbergConnection(target))
        connection->stop();
}

QCoro::Task<DAWInsertPlan> DAWHostInsertBridge::insert(Plugin plugin, std::vector<std::string> categories,
                                                       DAWTarget target, Pid pid) {
    switch (target) {
    case DAWTarget::proTools:
        co_return co_await withViewRestore(
            proToolsInsert(std::move(plugin), std::move(categories), pid, std::nullopt, std::nullopt), pid);
    case DAWTarget::logic:
        co_return co_await logicInsert(std::move(plugin), std::move(categories), pid, std::nullopt,
                                       std::nullopt);
    case DAWTarget::reaper: {
        auto task = reaperInsert(std::move(plugin), std::move(categories), pid, std::nullopt);
        co_return co_await std::move(task);
    }
    case DAWTarget::cubase:
    case DAWTarget::nuendo:
        co_return co_await steinbergInsert(std::move(plugin), std::move(categories), target, pid,
                                           std::nullopt);
    case DAWTarget::ableton: {
        auto task = onQueue(target, connections_.live,
                            [plugin = std::move(plugin), categories = std::move(categories),
                             pid](AbletonConnection& live, std::stop_token stop) {
                                return live.insert(plugin, categories, static_cast<int>(pid), stop);
                            });
        co_return co_await std::move(task);
    }
    case DAWTarget::bitwig: {
        auto task = onQueue(target, connections_.bitwig,
                            [plugin = std::move(plugin), categories = std::move(categories),
                             pid](BitwigConnection& bitwig, std::stop_token stop) {
                                return bitwig.insert(plugin, categories, pid, stop);
                            });
        co_return co_await std::move(task);
    }
    case DAWTarget::mixbus: {
        auto task = onQueue(target, connections_.mixbus,
                            [plugin = std::move(plugin), categories = std::move(categories),
                             pid](MixbusInsertBridge& mixbus, std::stop_token stop) {
                                return mixbus.insert(plugin, categories, pid, std::nullopt, stop).plan;
                            });
        co_return co_await std::move(task);
    }
    case DAWTarget::digitalPerformer: {
        auto task = onQueue(target, connections_.digitalPerformer,
                            [plugin = std::move(plugin), categories = std::move(categories),
                             pid](DigitalPerformerInsertBridge& dp, std::stop_token stop) {
                                return dp.insert(plugin, categories, DAWTarget::digitalPerformer, pid, stop);
                            });
        co_return co_await std::move(task);
    }
    case DAWTarget::flStudio: {
        auto task = onQueue(target, connections_.flStudio,
                            [plugin = std::move(plugin), categories = std::move(categories),
                             pid](FLStudioConnection& fl, std::stop_token stop) {
                                return FLStudioInsertBridge(fl).insert(plugin, categories,
                                                                       DAWTarget::flStudio, pid, stop);
                            });
        co_return co_await std::move(task);
    }
    case DAWTarget::studioPro: {
        auto task = onQueue(target, connections_.studioPro,
                            [plugin = std::move(plugin), categories = std::move(categories),
                             pid](StudioProConnection& studioPro, std::stop_token stop) {
                                return studioPro.insert(plugin, categories, pid, stop);
                            });
        co_return co_await std::move(task);
    }
    case DAWTarget::luna: {
        auto task = onQueue(target, connections_.luna,
                            [plugin = std::move(plugin), categories = std::move(categories),
                             pid](LunaInsertBridge& luna, std::stop_token stop) {
                                return luna.insert(plugin, categories, DAWTarget::luna, pid, stop);
                            });
        co_return co_await std::move(task);
    }
    case DAWTarget::reason: {
        auto task = onQueue(target, connections_.reason,
                            [plugin = std::move(plugin), categories = std::move(categories),
                             pid](ReasonInsertBridge& reason, std::stop_token stop) {
                                return reason.insert(plugin, categories, DAWTarget::reason, pid, stop);
                            });
        co_return co_await std::move(task);
    }
    }
    // The process-wide connections and the bridges made for one request.
    throw missingBridge(target);
}

QCoro::Task<DAWInsertPlan> DAWHostInsertBridge::insertWithPreset(Plugin plugin,
                                                                 std::vector<std::string> categories,
                                                                 DAWTarget target, Pid pid,
                                                                 std::string preset) {
    if (target != DAWTarget::reaper)
        throw DAWInsertError(DAWInsertError::Kind::unsupportedKind);
    auto task = reaperInsert(std::move(plugin), std::move(categories), pid, std::move(preset));
    co_return co_await std::move(task);
}

QCoro::Task<DAWInsertPlan> DAWHostInsertBridge::insertConfirmedEnd(Plugin plugin,
                                                                   std::vector<std::string> categories,
                                                                   DAWTarget target, Pid pid,
                                                                   SteinbergEndOffer confirmedEnd) {
    if (!daw::isSteinberg(target))
        throw DAWInsertError(DAWInsertError::Kind::changed);
    co_return co_await steinbergInsert(std::move(plugin), std::move(categories), target, pid,
                                       std::move(confirmedEnd));
}

QCoro::Task<DAWInsertPlan> DAWHostInsertBridge::insertIntoSlot(Plugin plugin,
                                                               std::vector<std::string> categories, Pid pid,
                                                               ProToolsInsertSlot slot) {
    co_return co_await withViewRestore(
        proToolsInsert(std::move(plugin), std::move(categories), pid, slot, std::nullopt), pid);
}

QCoro::Task<DAWInsertPlan> DAWHostInsertBridge::insertVariant(Plugin plugin,
                                                              std::vector<std::string> categories,
                                                              DAWTarget target, Pid pid,
                                                              DAWInsertVariant variant) {
    if (target == DAWTarget::proTools)
        co_return co_await withViewRestore(
            proToolsInsert(std::move(plugin), std::move(categories), pid, std::nullopt, variant), pid);
    if (target == DAWTarget::logic)
        co_return co_await logicInsert(std::move(plugin), std::move(categories), pid, variant, std::nullopt);
    throw DAWInsertError(DAWInsertError::Kind::unsupportedKind);
}

QCoro::Task<DAWInsertPlan> DAWHostInsertBridge::insertQuickChannel(Plugin plugin,
                                                                   std::vector<std::string> categories,
                                                                   Pid pid, DAWQuickChannelPolicy policy) {
    co_return co_await logicInsert(std::move(plugin), std::move(categories), pid, std::nullopt,
                                   std::move(policy));
}

QCoro::Task<DAWInsertPlan> DAWHostInsertBridge::insertChain(std::vector<ChainEffect> effects,
                                                            DAWTarget target, Pid pid,
                                                            std::vector<Plugin> installed,
                                                            std::optional<ProToolsInsertSlot> proToolsSlot) {
    switch (target) {
    case DAWTarget::proTools: {
        // The controller restores the view after the chain, whatever its outcome.
        auto task =
            onQueue(target, connections_.proTools,
                    [effects = std::move(effects), pid, installed = std::move(installed),
                     proToolsSlot](ProToolsInsertBridge& proTools, std::stop_token stop) {
                        return proTools.insertChainPrepared(effects, pid, installed, proToolsSlot, stop);
                    });
        co_return co_await std::move(task);
    }
    case DAWTarget::reaper: {
        auto task =
            onQueue(target, connections_.reaper,
                    [effects = std::move(effects), pid](ReaperInsertBridge& reaper, std::stop_token stop) {
                        return reaper.insertChain(effects, static_cast<int>(pid), stop);
                    });
        co_return co_await std::move(task);
    }
    case DAWTarget::mixbus: {
        auto task =
            onQueue(target, connections_.mixbus,
                    [effects = std::move(effects), pid](MixbusInsertBridge& mixbus, std::stop_token stop) {
                        return mixbus.insertChain(effects, pid, stop);
                    });
        co_return co_await std::move(task);
    }
    case DAWTarget::logic: {
        auto task =
            onQueue(target, connections_.logic,
                    [effects = std::move(effects), pid](LogicInsertBridge& logic, std::stop_token stop) {
                        return logic.insertChain(effects, pid, stop);
                    });
        co_return co_await std::move(task);
    }
    case DAWTarget::reason: {
        auto task =
            onQueue(target, connections_.reason,
                    [effects = std::move(effects), pid](ReasonInsertBridge& reason, std::stop_token stop) {
                        return reason.insertChain(effects, pid, stop);
                    });
        co_return co_await std::move(task);
    }
    case DAWTarget::digitalPerformer: {
        auto task = onQueue(
            target, connections_.digitalPerformer,
            [effects = std::move(effects), pid](DigitalPerformerInsertBridge& dp, std::stop_token stop) {
                return dp.insertChain(effects, pid, stop);
            });
        co_return co_await std::move(task);
    }
    case DAWTarget::luna: {
        auto task =
            onQueue(target, connections_.luna,
                    [effects = std::move(effects), pid](LunaInsertBridge& luna, std::stop_token stop) {
                        return luna.insertChain(effects, pid, stop);
                    });
        co_return co_await std::move(task);
    }
    default:
        break;
    }
    throw missingBridge(target);
}

QCoro::Task<DAWInsertPlan>
DAWHostInsertBridge::insertChoice(Plugin plugin, std::vector<std::string> categories, Pid pid,
                                  ProToolsVariantChoice choice, std::optional<DAWInsertVariant> variant,
                                  std::optional<ProToolsInsertPlacement> placement) {
    auto task = onQueue(
        DAWTarget::proTools, connections_.proTools,
        [plugin = std::move(plugin), categories = std::move(categories), pid, choice = std::move(choice),
         variant, placement = std::move(placement)](ProToolsInsertBridge& proTools, std::stop_token stop) {
            return proTools.insertChoice(plugin, categories, pid, choice, variant, placement, stop);
        });
    co_return co_await withViewRestore(std::move(task), pid);
}

QCoro::Task<DAWProToolsMenuDriver::MenuCategories>
DAWHostInsertBridge::readMenuCategories(std::vector<Plugin> plugins, Pid pid) {
    auto task =
        onQueue(DAWTarget::proTools, connections_.proTools,
                [plugins = std::move(plugins), pid](ProToolsInsertBridge& proTools, std::stop_token stop) {
                    return proTools.readMenuCategories(plugins, pid, stop);
                });
    co_return co_await std::move(task);
}

QCoro::Task<> DAWHostInsertBridge::restoreView(Pid pid) {
    // Without a Pro Tools bridge no view was changed; the restore itself never fails.
    if (!connections_.proTools)
        co_return;
    try {
        auto task = onQueue(DAWTarget::proTools, connections_.proTools,
                            [pid](ProToolsInsertBridge& proTools, std::stop_token) {
                                proTools.restoreView(pid);
                                return true;
                            });
        co_await std::move(task);
    } catch (...) {
    }
}

QCoro::Task<ProToolsVariantChoice>
DAWHostInsertBridge::availableVariants(Plugin plugin, std::vector<std::string> categories, Pid pid,
                                       bool automatic, std::optional<ProToolsInsertSlot> fixedSlot,
                                       std::vector<Plugin> installed) {
    auto task = onQueue(
        DAWTarget::proTools, connections_.proTools,
        [plugin = std::move(plugin), categories = std::move(categories), pid, automatic, fixedSlot,
         installed = std::move(installed)](ProToolsInsertBridge& proTools, std::stop_token stop) {
            return proTools.availableVariants(plugin, categories, pid, automatic, fixedSlot, installed, stop);
        });
    co_return co_await std::move(task);
}

void DAWHostInsertBridge::scheduleViewRestore(Pid pid) {
    if (!connections_.proTools || stop_.stop_requested())
        return;
    auto& queue = queues_[DAWTarget::proTools];
    if (!queue)
        queue = std::make_unique<SerialQueue>();
    if (!restoreGate_)
        restoreGate_ = std::make_shared<RestoreGate>();
    {
        std::lock_guard lock(restoreGate_->mutex);
        restoreGate_->queue = queue.get();
    }
    // Nobody awaits it: the schedule reports nothing. The delayed restore, from the bridge's
    // timer, goes through the gate to this queue until the stop closes it.
    queue->run([proTools = connections_.proTools, gate = restoreGate_, pid] {
        proTools->setExecutor([gate](std::function<void()> work) {
            std::lock_guard lock(gate->mutex);
            if (gate->queue)
                gate->queue->run([work = std::move(work)] {
                    work();
                    return true;
                });
        });
        proTools->scheduleViewRestore(pid);
        return true;
    });
}

QCoro::Task<DAWHostInsertBridge::PinnedProTools> DAWHostInsertBridge::pinProToolsTrack() {
    std::shared_ptr<ProToolsInsertBridge> fresh =
        connections_.makeProTools ? connections_.makeProTools() : nullptr;
    auto task = onQueue(DAWTarget::proTools, fresh, [](ProToolsInsertBridge& proTools, std::stop_token) {
        return proTools.pinSelectedTrack();
    });
    DAWTrackSnapshot snapshot = co_await std::move(task);
    co_return PinnedProTools{std::move(fresh), std::move(snapshot)};
}

QCoro::Task<std::vector<std::uint8_t>>
DAWHostInsertBridge::captureAAX(std::shared_ptr<ProToolsAAXCaptureRun> run, Plugin plugin,
                                std::vector<std::string> categories, std::stop_token cancel) {
    auto task = onQueue(DAWTarget::proTools, std::move(run),
                        [plugin = std::move(plugin), categories = std::move(categories),
                         cancel](ProToolsAAXCaptureRun& capture, std::stop_token stop) {
                            // Either the quit or the batch's cancel ends the waits.
                            std::stop_source either;
                            std::stop_callback onQuit(stop, [&either] { either.request_stop(); });
                            std::stop_callback onCancel(cancel, [&either] { either.request_stop(); });
                            return capture.capture(plugin, categories, either.get_token());
                        });
    co_return co_await std::move(task);
}

QCoro::Task<> DAWHostInsertBridge::finishAAXCapture(std::shared_ptr<ProToolsAAXCaptureRun> run) {
    auto task =
        onQueue(DAWTarget::proTools, std::move(run), [](ProToolsAAXCaptureRun& capture, std::stop_token) {
            capture.finish();
            return true;
        });
    co_await std::move(task);
}

} // namespace qel
