#pragma once
// The application's insert driver: routes every request to the bridge or connection of the target
// DAW and offers all seven capabilities. Pro Tools inserts end with the view restore, whatever
// their outcome. A DAW whose bridge is not built in here answers with its own refusal.

#include "Orrelin/Insert/DAWInsertDriver.h"
#include "Orrelin/Support/SerialQueue.h"
#include "PluginCore/Insert/DAWInsertError.h"

#include <memory>
#include <stop_token>

namespace qel {

class AbletonConnection;

class DAWHostInsertBridge final : public DAWPresetInsertDriver,
                                  public SteinbergEndInsertDriver,
                                  public DAWProToolsSlotInsertDriver,
                                  public DAWChannelVariantInsertDriver,
                                  public DAWQuickChannelDriver,
                                  public DAWChainInsertDriver,
                                  public DAWProToolsMenuDriver {
public:
    // The process-wide connections; one left out refuses its DAW.
    struct Connections {
        std::shared_ptr<AbletonConnection> live;
    };

    DAWHostInsertBridge() = default;
    explicit DAWHostInsertBridge(Connections connections);
    // Ends the waits of a Live insert still running and waits for it.
    ~DAWHostInsertBridge() override;

    // The refusal of a DAW whose bridge this version lacks.
    static DAWInsertError missingBridge(DAWTarget target);

    QCoro::Task<DAWInsertPlan> insert(Plugin plugin, std::vector<std::string> categories, DAWTarget target,
                                      Pid pid) override;
    QCoro::Task<DAWInsertPlan> insertWithPreset(Plugin plugin, std::vector<std::string> categories,
                                                DAWTarget target, Pid pid, std::string preset) override;
    QCoro::Task<DAWInsertPlan> insertConfirmedEnd(Plugin plugin, std::vector<std::string> categories,
                                                  DAWTarget target, Pid pid,
                                                  SteinbergEndOffer confirmedEnd) override;
    QCoro::Task<DAWInsertPlan> insertIntoSlot(Plugin plugin, std::vector<std::string> categories, Pid pid,
                                              ProToolsInsertSlot slot) override;
    QCoro::Task<DAWInsertPlan> insertVariant(Plugin plugin, std::vector<std::string> categories,
                                             DAWTarget target, Pid pid, DAWInsertVariant variant) override;
    QCoro::Task<DAWInsertPlan> insertQuickChannel(Plugin plugin, std::vector<std::string> categories, Pid pid,
                                                  DAWQuickChannelPolicy policy) override;
    QCoro::Task<DAWInsertPlan> insertChain(std::vector<ChainEffect> effects, DAWTarget target, Pid pid,
                                           std::vector<Plugin> installed,
                                           std::optional<ProToolsInsertSlot> proToolsSlot) override;
    QCoro::Task<DAWInsertPlan> insertChoice(Plugin plugin, std::vector<std::string> categories, Pid pid,
                                            ProToolsVariantChoice choice,
                                            std::optional<DAWInsertVariant> variant,
                                            std::optional<ProToolsInsertPlacement> placement) override;
    QCoro::Task<MenuCategories> readMenuCategories(std::vector<Plugin> plugins, Pid pid) override;
    QCoro::Task<> restoreView(Pid pid) override;
    QCoro::Task<ProToolsVariantChoice> availableVariants(Plugin plugin, std::vector<std::string> categories,
                                                         Pid pid, bool automatic,
                                                         std::optional<ProToolsInsertSlot> fixedSlot,
                                                         std::vector<Plugin> installed) override;
    void scheduleViewRestore(Pid pid) override;

private:
    // The Pro Tools bridge's insert, then the view restore before the outcome goes on.
    QCoro::Task<DAWInsertPlan> proToolsInsert(Plugin plugin, std::vector<std::string> categories, Pid pid,
                                              std::optional<ProToolsInsertSlot> slot,
                                              std::optional<DAWInsertVariant> variant);
    QCoro::Task<DAWInsertPlan> logicInsert(Plugin plugin, std::vector<std::string> categories, Pid pid,
                                           std::optional<DAWInsertVariant> variant,
                                           std::optional<DAWQuickChannelPolicy> policy);
    QCoro::Task<DAWInsertPlan> reaperInsert(Plugin plugin, std::vector<std::string> categories, Pid pid,
                                            std::optional<std::string> preset);
    QCoro::Task<DAWInsertPlan> steinbergInsert(Plugin plugin, std::vector<std::string> categories,
                                               DAWTarget target, Pid pid,
                                               std::optional<SteinbergEndOffer> confirmedEnd);
    // The Live connection blocks while it waits for Live: it runs on its own queue.
    QCoro::Task<DAWInsertPlan> liveInsert(Plugin plugin, std::vector<std::string> categories, Pid pid);
    // Holds the outcome of a Pro Tools call, restores the view, then hands the outcome on.
    QCoro::Task<DAWInsertPlan> withViewRestore(QCoro::Task<DAWInsertPlan> call, Pid pid);

    Connections connections_;
    std::stop_source stop_;
    // Last, so that it waits for its work before the connections go.
    std::unique_ptr<SerialQueue> liveQueue_;
};

} // namespace qel
