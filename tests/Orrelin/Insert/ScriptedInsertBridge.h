#pragma once
// An insert driver with every capability whose answers the test scripts: each call is recorded,
// waits its scripted delay on the scheduler (virtual time in tests) and then returns its plan or
// throws its error. Header only: the application's test binary builds it with Qt and QCoro.

#include "Orrelin/Insert/DAWInsertDriver.h"
#include "Orrelin/Support/Scheduler.h"

#include <chrono>
#include <deque>
#include <exception>
#include <optional>
#include <string>
#include <vector>

namespace qel::test {

class ScriptedInsertBridge final : public DAWPresetInsertDriver,
                                   public SteinbergEndInsertDriver,
                                   public DAWProToolsSlotInsertDriver,
                                   public DAWChannelVariantInsertDriver,
                                   public DAWQuickChannelDriver,
                                   public DAWChainInsertDriver,
                                   public DAWProToolsMenuDriver {
public:
    struct Call {
        std::string operation;
        std::optional<DAWTarget> target;
        Pid pid = 0;
        std::string pluginID;
        std::optional<std::string> preset;
        std::optional<ProToolsInsertSlot> slot;
        std::optional<DAWInsertVariant> variant;
        std::optional<DAWQuickChannelPolicy> policy;
        std::optional<SteinbergEndOffer> confirmedEnd;
        std::optional<ProToolsVariantChoice> choice;
        std::optional<ProToolsInsertPlacement> placement;
        std::size_t effects = 0;
    };
    struct Answer {
        std::chrono::nanoseconds delay{};
        std::optional<DAWInsertPlan> plan;
        std::exception_ptr error;
    };

    explicit ScriptedInsertBridge(Scheduler& scheduler) : scheduler_(scheduler) {}

    // The next call answers with this plan (or the default one) after the delay.
    void succeed(std::optional<DAWInsertPlan> plan = std::nullopt, std::chrono::nanoseconds delay = {}) {
        answers.push_back({delay, std::move(plan), nullptr});
    }
    template <typename Error> void fail(Error error, std::chrono::nanoseconds delay = {}) {
        answers.push_back({delay, std::nullopt, std::make_exception_ptr(std::move(error))});
    }

    // A plan into "Vocals", slot A of the plug-in's target; what an unscripted call returns.
    static DAWInsertPlan planFor(const std::string& pluginID, const std::string& name, DAWTarget target) {
        DAWInsertPlan plan;
        plan.target = target;
        plan.pluginID = pluginID;
        plan.pluginName = name;
        plan.menuName = name;
        plan.snapshot.trackName = "Vocals";
        plan.snapshot.selectedTrackCount = 1;
        return plan;
    }

    QCoro::Task<DAWInsertPlan> insert(Plugin plugin, std::vector<std::string>, DAWTarget target,
                                      Pid pid) override {
        co_return co_await respond(makeCall("insert", target, pid, plugin.id), plugin);
    }
    QCoro::Task<DAWInsertPlan> insertWithPreset(Plugin plugin, std::vector<std::string>, DAWTarget target,
                                                Pid pid, std::string preset) override {
        Call call = makeCall("preset", target, pid, plugin.id);
        call.preset = preset;
        co_return co_await respond(std::move(call), plugin);
    }
    QCoro::Task<DAWInsertPlan> insertConfirmedEnd(Plugin plugin, std::vector<std::string>, DAWTarget target,
                                                  Pid pid, SteinbergEndOffer confirmedEnd) override {
        Call call = makeCall("confirmedEnd", target, pid, plugin.id);
        call.confirmedEnd = confirmedEnd;
        co_return co_await respond(std::move(call), plugin);
    }
    QCoro::Task<DAWInsertPlan> insertIntoSlot(Plugin plugin, std::vector<std::string>, Pid pid,
                                              ProToolsInsertSlot slot) override {
        Call call = makeCall("slot", DAWTarget::proTools, pid, plugin.id);
        call.slot = slot;
        co_return co_await respond(std::move(call), plugin);
    }
    QCoro::Task<DAWInsertPlan> insertVariant(Plugin plugin, std::vector<std::string>, DAWTarget target,
                                             Pid pid, DAWInsertVariant variant) override {
        Call call = makeCall("variant", target, pid, plugin.id);
        call.variant = variant;
        co_return co_await respond(std::move(call), plugin);
    }
    QCoro::Task<DAWInsertPlan> insertQuickChannel(Plugin plugin, std::vector<std::string>, Pid pid,
                                                  DAWQuickChannelPolicy policy) override {
        Call call = makeCall("quickChannel", DAWTarget::logic, pid, plugin.id);
        call.policy = policy;
        co_return co_await respond(std::move(call), plugin);
    }
    QCoro::Task<DAWInsertPlan> insertChain(std::vector<ChainEffect> effects, DAWTarget target, Pid pid,
                                           std::vector<Plugin>,
                                           std::optional<ProToolsInsertSlot> slot) override {
        Call call =
            makeCall("chain", target, pid, effects.empty() ? std::string() : effects.back().plugin.id);
        call.slot = slot;
        call.effects = effects.size();
        // A named value: GCC 12 destroys a conditional's temporary twice inside co_await.
        Plugin last = effects.empty() ? Plugin{} : effects.back().plugin;
        co_return co_await respond(std::move(call), std::move(last));
    }
    QCoro::Task<DAWInsertPlan> insertChoice(Plugin plugin, std::vector<std::string>, Pid pid,
                                            ProToolsVariantChoice choice,
                                            std::optional<DAWInsertVariant> variant,
                                            std::optional<ProToolsInsertPlacement> placement) override {
        Call call = makeCall("choice", DAWTarget::proTools, pid, plugin.id);
        call.choice = std::move(choice);
        call.variant = variant;
        call.placement = placement;
        co_return co_await respond(std::move(call), plugin);
    }
    QCoro::Task<MenuCategories> readMenuCategories(std::vector<Plugin> plugins, Pid pid) override {
        calls.push_back(makeCall("readMenuCategories", DAWTarget::proTools, pid,
                                 plugins.empty() ? std::string() : plugins.front().id));
        const Answer answer = next();
        if (answer.delay.count() > 0)
            co_await scheduler_.sleep(answer.delay);
        if (answer.error)
            std::rethrow_exception(answer.error);
        MenuCategories categories = menuCategories; // a copy, as for the variants below
        co_return categories;
    }
    QCoro::Task<> restoreView(Pid pid) override {
        calls.push_back(makeCall("restoreView", DAWTarget::proTools, pid, ""));
        co_return;
    }
    QCoro::Task<ProToolsVariantChoice> availableVariants(Plugin plugin, std::vector<std::string>, Pid pid,
                                                         bool, std::optional<ProToolsInsertSlot>,
                                                         std::vector<Plugin>) override {
        calls.push_back(makeCall("availableVariants", DAWTarget::proTools, pid, plugin.id));
        // A copy: `co_return` of the member itself moves it away, and a second probe read nothing.
        ProToolsVariantChoice answer = variants;
        co_return answer;
    }
    void scheduleViewRestore(Pid pid) override {
        calls.push_back(makeCall("scheduleViewRestore", DAWTarget::proTools, pid, ""));
    }

    std::vector<std::string> operations() const {
        std::vector<std::string> names;
        for (const auto& call : calls)
            names.push_back(call.operation);
        return names;
    }

    std::deque<Answer> answers;
    std::vector<Call> calls;
    MenuCategories menuCategories;
    ProToolsVariantChoice variants;

private:
    static Call makeCall(std::string operation, std::optional<DAWTarget> target, Pid pid,
                         std::string pluginID) {
        Call call;
        call.operation = std::move(operation);
        call.target = target;
        call.pid = pid;
        call.pluginID = std::move(pluginID);
        return call;
    }

    Answer next() {
        if (answers.empty())
            return {};
        Answer answer = answers.front();
        answers.pop_front();
        return answer;
    }

    QCoro::Task<DAWInsertPlan> respond(Call call, Plugin plugin) {
        const DAWTarget target = call.target.value_or(DAWTarget::proTools);
        calls.push_back(std::move(call));
        const Answer answer = next();
        if (answer.delay.count() > 0)
            co_await scheduler_.sleep(answer.delay);
        if (answer.error)
            std::rethrow_exception(answer.error);
        co_return answer.plan ? *answer.plan : planFor(plugin.id, plugin.name, target);
    }

    Scheduler& scheduler_;
};

} // namespace qel::test
