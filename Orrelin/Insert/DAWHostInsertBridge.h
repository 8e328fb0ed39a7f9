#pragma once
// The application's insert driver: routes every request to the bridge or connection of the target
// DAW and offers all seven capabilities. Pro Tools inserts end with the view restore, whatever
// their outcome. A DAW whose bridge is not built in here answers with its own refusal.
//
// The DAW bridges block while they wait for their DAW (through the clock, with a stop token), so
// each DAW's calls run one after another on a queue of their own, never on the UI thread; the
// UI thread awaits the outcome. A further DAW is one more member of `Connections` and one more
// case that hands its call to `onQueue`.

#include "Orrelin/Insert/DAWInsertDriver.h"
#include "Orrelin/Support/SerialQueue.h"
#include "PluginCore/Insert/DAWInsertError.h"
#include "PluginCore/Insert/DAWTrackSnapshot.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <stop_token>
#include <type_traits>
#include <vector>

namespace qel {

class AbletonConnection;
class BitwigConnection;
class CubaseConnection;
class DigitalPerformerInsertBridge;
class FLStudioConnection;
class LogicInsertBridge;
class LunaInsertBridge;
class MixbusInsertBridge;
class ProToolsAAXCaptureRun;
class ProToolsInsertBridge;
class ReaperInsertBridge;
class ReasonInsertBridge;
class StudioProConnection;

class DAWHostInsertBridge final : public DAWPresetInsertDriver,
                                  public SteinbergEndInsertDriver,
                                  public DAWProToolsSlotInsertDriver,
                                  public DAWChannelVariantInsertDriver,
                                  public DAWQuickChannelDriver,
                                  public DAWChainInsertDriver,
                                  public DAWProToolsMenuDriver,
                                  public std::enable_shared_from_this<DAWHostInsertBridge> {
public:
    // The process-wide bridges and connections, one per DAW; one left out refuses its DAW.
    struct Connections {
        std::shared_ptr<ReaperInsertBridge> reaper;
        // Installs and starts REAPER's bridge script (blocking, like the inserts).
        std::function<void(std::stop_token)> connectReaper;
        std::shared_ptr<AbletonConnection> live;
        std::shared_ptr<BitwigConnection> bitwig;
        // Mixbus, LUNA, Digital Performer and Reason keep nothing between calls (their members are
        // fixed at construction): one object of each serves every insert and chain, as a fresh one
        // per request would.
        std::shared_ptr<MixbusInsertBridge> mixbus;
        std::shared_ptr<LogicInsertBridge> logic;
        std::shared_ptr<LunaInsertBridge> luna;
        std::shared_ptr<DigitalPerformerInsertBridge> digitalPerformer;
        std::shared_ptr<FLStudioConnection> flStudio;
        std::shared_ptr<CubaseConnection> cubase;
        std::shared_ptr<CubaseConnection> nuendo;
        std::shared_ptr<StudioProConnection> studioPro;
        std::shared_ptr<ReasonInsertBridge> reason;
        std::shared_ptr<ProToolsInsertBridge> proTools;
        // A further Pro Tools bridge set up as `proTools`, for a track pinned for an AAX capture.
        std::function<std::shared_ptr<ProToolsInsertBridge>()> makeProTools;
    };

    DAWHostInsertBridge() = default;
    explicit DAWHostInsertBridge(Connections connections);
    // Stops what still runs, see `stop`.
    ~DAWHostInsertBridge() override;
    DAWHostInsertBridge(const DAWHostInsertBridge&) = delete;
    DAWHostInsertBridge& operator=(const DAWHostInsertBridge&) = delete;

    // The application quits: ends the waits of every bridge call still running and waits for the
    // calls to return. Later calls are cancelled before they reach their bridge.
    void stop();
    // The REAPER connection on REAPER's queue; throws its reason, or the missing-bridge refusal.
    // Ends early with CancellationError once `cancel` asks it to.
    QCoro::Task<> connectReaper(std::stop_token cancel = {});

    // Hands the declined offer to its DAW's connection on that DAW's queue; does not wait.
    void discardSteinbergOffer(const SteinbergEndOffer& offer);
    // Cubase or Nuendo quit: closes its port pair at once, also under a running call.
    void stopSteinbergConnection(DAWTarget target);

    // The bridges and connections it routes to (the connection views reach them here).
    const Connections& connections() const { return connections_; }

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

    // The AAX interface captures of a capture batch go through Pro Tools' queue too, so that a
    // capture never runs beside an insert. Pinning reads the selected track with a new bridge and
    // answers that bridge with the track.
    struct PinnedProTools {
        std::shared_ptr<ProToolsInsertBridge> bridge;
        DAWTrackSnapshot snapshot;
    };
    QCoro::Task<PinnedProTools> pinProToolsTrack();
    // One plug-in's picture as PNG; `cancel` (the batch's) or the quit ends its waits.
    QCoro::Task<std::vector<std::uint8_t>> captureAAX(std::shared_ptr<ProToolsAAXCaptureRun> run,
                                                      Plugin plugin, std::vector<std::string> categories,
                                                      std::stop_token cancel);
    // Ends the run once the capture before it on the queue has returned.
    QCoro::Task<> finishAAXCapture(std::shared_ptr<ProToolsAAXCaptureRun> run);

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
    // Runs `call(connection, stop)` on the target's queue and hands its result or error to the
    // awaiting task; a wait that `stop` cut short arrives as a cancellation.
    template <typename Connection, typename Call>
    QCoro::Task<std::invoke_result_t<Call&, Connection&, std::stop_token>>
    onQueue(DAWTarget target, std::shared_ptr<Connection> connection, Call call);
    std::shared_ptr<CubaseConnection> steinbergConnection(DAWTarget target) const;
    // Holds the outcome of a Pro Tools call, restores the view, then hands the outcome on.
    QCoro::Task<DAWInsertPlan> withViewRestore(QCoro::Task<DAWInsertPlan> call, Pid pid);

    Connections connections_;
    std::stop_source stop_;
    // Pro Tools' delayed view restore comes back to the Pro Tools queue through it; the stop
    // closes it before the queues go.
    struct RestoreGate;
    std::shared_ptr<RestoreGate> restoreGate_;
    // One per DAW, made at its first call; last, so that they wait for their work before the
    // connections go.
    std::map<DAWTarget, std::unique_ptr<SerialQueue>> queues_;
};

} // namespace qel
