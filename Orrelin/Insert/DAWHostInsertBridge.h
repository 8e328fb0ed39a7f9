#pragma once
// The application's insert driver: routes every request to the bridge or connection of the target
// DAW and offers all seven capabilities. Pro Tools inserts end with the view restore, whatever
// their outcome. The DAW bridges are not part of this version yet: each target answers with its
// own refusal until its bridge is built in here.

#include "Orrelin/Insert/DAWInsertDriver.h"
#include "PluginCore/Insert/DAWInsertError.h"

namespace qel {

class DAWHostInsertBridge final : public DAWPresetInsertDriver,
                                  public SteinbergEndInsertDriver,
                                  public DAWProToolsSlotInsertDriver,
                                  public DAWChannelVariantInsertDriver,
                                  public DAWQuickChannelDriver,
                                  public DAWChainInsertDriver,
                                  public DAWProToolsMenuDriver {
public:
    DAWHostInsertBridge() = default;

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
    // Holds the outcome of a Pro Tools call, restores the view, then hands the outcome on.
    QCoro::Task<DAWInsertPlan> withViewRestore(QCoro::Task<DAWInsertPlan> call, Pid pid);
};

} // namespace qel
