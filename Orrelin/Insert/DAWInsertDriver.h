#pragma once
// What the insert controller asks of the DAWs: one required insert, and seven capabilities a driver
// may offer besides it. The controller finds a capability with a dynamic cast before it uses it.
// Every call runs on the UI thread and awaits the bridge; failures are thrown (DAWInsertError,
// SteinbergEndOffer, ProToolsSearchHandoff, InsertedNeedsReview, CancellationError or a bridge's
// own error).

#include "Platform/Pid.h"
#include "PluginCore/Insert/ChainEffect.h"
#include "PluginCore/Insert/DAWInsertPlan.h"
#include "PluginCore/Insert/DAWInsertVariant.h"
#include "PluginCore/Insert/DAWQuickChannelPolicy.h"
#include "PluginCore/Insert/ProToolsInsertPlacement.h"
#include "PluginCore/Insert/ProToolsInsertSlot.h"
#include "PluginCore/Insert/ProToolsVariantChoice.h"
#include "PluginCore/Insert/SteinbergEndOffer.h"
#include "PluginCore/Model/DAWTarget.h"
#include "PluginCore/Model/Plugin.h"

#include <map>
#include <optional>
#include <qcoro/qcorotask.h>
#include <string>
#include <vector>

namespace qel {

using platform::Pid;

class DAWInsertDriver {
public:
    virtual ~DAWInsertDriver() = default;
    virtual QCoro::Task<DAWInsertPlan> insert(Plugin plugin, std::vector<std::string> categories,
                                              DAWTarget target, Pid pid) = 0;
};

// A REAPER preset by name.
class DAWPresetInsertDriver : public virtual DAWInsertDriver {
public:
    virtual QCoro::Task<DAWInsertPlan> insertWithPreset(Plugin plugin, std::vector<std::string> categories,
                                                        DAWTarget target, Pid pid, std::string preset) = 0;
};

// The Cubase/Nuendo end offer the user accepted.
class SteinbergEndInsertDriver : public virtual DAWInsertDriver {
public:
    virtual QCoro::Task<DAWInsertPlan> insertConfirmedEnd(Plugin plugin, std::vector<std::string> categories,
                                                          DAWTarget target, Pid pid,
                                                          SteinbergEndOffer confirmedEnd) = 0;
};

// A chosen Pro Tools insert slot.
class DAWProToolsSlotInsertDriver : public virtual DAWInsertDriver {
public:
    virtual QCoro::Task<DAWInsertPlan> insertIntoSlot(Plugin plugin, std::vector<std::string> categories,
                                                      Pid pid, ProToolsInsertSlot slot) = 0;
};

// A chosen channel variant (Pro Tools, Logic Pro).
class DAWChannelVariantInsertDriver : public virtual DAWInsertDriver {
public:
    virtual QCoro::Task<DAWInsertPlan> insertVariant(Plugin plugin, std::vector<std::string> categories,
                                                     DAWTarget target, Pid pid, DAWInsertVariant variant) = 0;
};

// A Logic Pro insert under a quick-channel policy.
class DAWQuickChannelDriver : public virtual DAWInsertDriver {
public:
    virtual QCoro::Task<DAWInsertPlan> insertQuickChannel(Plugin plugin, std::vector<std::string> categories,
                                                          Pid pid, DAWQuickChannelPolicy policy) = 0;
};

// An effect chain into consecutive slots; the plan of its last effect.
class DAWChainInsertDriver : public virtual DAWInsertDriver {
public:
    virtual QCoro::Task<DAWInsertPlan> insertChain(std::vector<ChainEffect> effects, DAWTarget target,
                                                   Pid pid, std::vector<Plugin> installed,
                                                   std::optional<ProToolsInsertSlot> proToolsSlot) = 0;
};

// Pro Tools' insert menu and view: the prepared choice, the categories of the menu, the view restore.
class DAWProToolsMenuDriver : public virtual DAWInsertDriver {
public:
    // Plug-in id -> the category raw values read from the insert menu.
    using MenuCategories = std::map<std::string, std::vector<std::string>>;

    virtual QCoro::Task<DAWInsertPlan> insertChoice(Plugin plugin, std::vector<std::string> categories,
                                                    Pid pid, ProToolsVariantChoice choice,
                                                    std::optional<DAWInsertVariant> variant,
                                                    std::optional<ProToolsInsertPlacement> placement) = 0;
    virtual QCoro::Task<MenuCategories> readMenuCategories(std::vector<Plugin> plugins, Pid pid) = 0;
    // Never throws.
    virtual QCoro::Task<> restoreView(Pid pid) = 0;
    virtual QCoro::Task<ProToolsVariantChoice>
    availableVariants(Plugin plugin, std::vector<std::string> categories, Pid pid, bool automatic,
                      std::optional<ProToolsInsertSlot> fixedSlot, std::vector<Plugin> installed) = 0;
    virtual void scheduleViewRestore(Pid pid) = 0;
};

} // namespace qel
