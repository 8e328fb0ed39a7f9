// Effect chain activation: the checks before a chain of a slot goes in, the one chain task through
// the insert controller, the outside caller's single answer (early "started" after two seconds)
// and the receipt panel for results that come after that answer.

#include "Orrelin/QuickDeck/ChainReceiptPanel.h"
#include "Orrelin/QuickDeck/QuickDeck.h"
#include "Orrelin/Store/Store.h"
#include "PluginCore/Insert/ChainInsertFailure.h"
#include "PluginCore/Insert/DAWInsertion.h"
#include "PluginCore/QuickDeck/QuickDeckSlots.h"

#include <chrono>

namespace qel {

namespace {

using namespace std::chrono_literals;

const std::string anotherInsert = "Ein anderer Insert läuft noch. Klicke danach erneut.";

std::string stateOf(const std::exception_ptr& error, bool cancelled) {
    if (cancelled)
        return "cancelled";
    try {
        std::rethrow_exception(error);
    } catch (const DAWInsertError& insertError) {
        if (insertError.kind() == DAWInsertError::Kind::unconfirmed)
            return "unconfirmed";
    } catch (const ChainInsertFailure& failure) {
        return failure.inserted < 1 ? "failed" : "unconfirmed";
    } catch (...) {
    }
    return "failed";
}

std::string describe(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& failure) {
        return failure.what();
    } catch (...) {
        return "Unbekannter Fehler.";
    }
}

} // namespace

// One outside caller's answer: the final result, or "started" once two seconds passed first.
class QuickDeck::ChainReply : public std::enable_shared_from_this<ChainReply> {
public:
    ChainReply(QuickDeckReply callback, Scheduler& scheduler)
        : callback_(std::move(callback)), scheduler_(scheduler) {}
    ~ChainReply() {
        if (timer_)
            scheduler_.cancel(*timer_);
    }
    ChainReply(const ChainReply&) = delete;
    ChainReply& operator=(const ChainReply&) = delete;

    void start(const std::string& name) {
        timer_ = scheduler_.schedule(2s, [weak = weak_from_this(), name](bool fired) {
            if (auto self = weak.lock(); fired && self) {
                self->timer_.reset();
                self->acknowledge(name);
            }
        });
    }
    void acknowledge(const std::string& name) {
        if (!callback_)
            return;
        acknowledged_ = true;
        finish({"started", "«" + name + "» wird eingesetzt. Vellumo zeigt die Platzwahl und das Ergebnis."});
    }
    void finish(const StreamDeckResponse& response) {
        if (timer_) {
            scheduler_.cancel(*timer_);
            timer_.reset();
        }
        QuickDeckReply callback = std::move(callback_);
        callback_ = nullptr;
        if (callback)
            callback(response);
    }
    bool acknowledged() const { return acknowledged_; }

private:
    QuickDeckReply callback_;
    Scheduler& scheduler_;
    std::optional<Scheduler::TimerID> timer_;
    bool acknowledged_ = false;
};

struct QuickDeck::ChainRun {
    int slot = 0;
    QuickDeckChain chain;
    std::vector<ChainEffect> effects;
    DAWTarget target = DAWTarget::reaper;
    std::optional<ProToolsInsertSlot> fixedSlot;
    QPointer<Store> store;
    std::shared_ptr<ChainReply> reply;
};

std::vector<std::optional<Plugin>> QuickDeck::chainPlugins(const QuickDeckChain& chain) const {
    std::vector<std::optional<Plugin>> plugins;
    for (const auto& id : chain.pluginIDs) {
        std::optional<Plugin> found;
        if (store_) {
            const Library& library = store_->document().library();
            for (const auto& candidate : library.plugins)
                if (candidate.id == id) {
                    if (library.visibility(candidate) == LibraryVisibility::active &&
                        !candidate.isSystemComponent() && !candidate.isShell())
                        found = candidate;
                    break;
                }
        }
        plugins.push_back(std::move(found));
    }
    return plugins;
}

void QuickDeck::activateChain(int slot, std::optional<DAWTarget> target,
                              std::optional<ProToolsInsertSlot> fixedSlot,
                              const std::optional<std::string>& expectedBinding, bool supportsStarted,
                              QuickDeckReply reply) {
    const auto reject = [&](const std::string& text, const std::string& state) {
        if (reply) {
            reply({state, text});
            return;
        }
        if (auto* insertion = controller())
            insertion->feedback().showToast(text, DAWInsertFeedback::ToastKind::failure, std::nullopt,
                                            insertion->slotChoice());
    };
    if (context_.refreshCompanionData)
        context_.refreshCompanionData();
    DAWInsertController* insertion = controller();
    if (!insertion) {
        // Nothing can go in before the store is attached; a caller hears so rather than waiting.
        if (reply)
            reply({"failed", "Vellumo ist noch nicht bereit. Öffne die Bibliothek und versuche es erneut."});
        else if (!context_.process.isCompanion)
            openMainWindow();
        return;
    }
    const auto found = chains_.find(quick_deck::slotKey(slot));
    if (!quick_deck::isSlot(slot) || found == chains_.end())
        return reject("Der Platz ist leer.", "empty");
    const QuickDeckChain chain = found->second;
    if (reply) {
        if (!expectedBinding || *expectedBinding != chain.bindingID())
            return reject("Die Belegung hat sich geändert. Aktualisiere die Tasten oder kopiere den "
                          "SoundFlow-Befehl neu.",
                          "failed");
        if (!supportsStarted)
            return reject("Aktualisiere die Vellumo-Anbindung für Ketten auf externen Tasten.", "failed");
    }
    if (chain.pluginIDs.size() == 1) {
        if (!target)
            return reject("Öffne eine DAW und wähle die Zielspur.", "failed");
        const auto only = chainPlugins(chain).front();
        if (!only)
            return reject("Der Effekt in «" + chain.name + "» fehlt in der Bibliothek.", "failed");
        insertFromQuickAction(*only, *target, true, true, std::nullopt, fixedSlot, std::nullopt, false,
                              std::move(reply));
        return;
    }
    if (!target || !daw::supportsEffectChains(*target))
        return reject("Öffne Pro Tools, Logic Pro, REAPER oder Reason und wähle die Zielspur für die Kette.",
                      "failed");
    if (const auto reason = store_->insertBlockedReason())
        return reject(*reason, "failed");
    if (insertion->busy() || probe_ || chainTask_ || pending_ || proToolsVariantChoice_ || confirmingInsert_)
        return reject(anotherInsert, "failed");
    const auto plugins = chainPlugins(chain);
    const bool complete =
        std::all_of(plugins.begin(), plugins.end(), [](const auto& p) { return p.has_value(); });
    if (plugins.size() < 2 || plugins.size() > QuickDeckChain::maximumEffects || !complete)
        return reject("Ein Effekt in «" + chain.name + "» fehlt. Prüfe die Belegung über …", "failed");
    auto run = std::make_shared<ChainRun>();
    for (const auto& plugin : plugins) {
        Plugin product = productPlugin(*plugin, *target);
        std::vector<std::string> categories = store_->queries().categories(product);
        run->effects.push_back({std::move(product), std::move(categories)});
    }
    dismiss(false);
    if (reply) {
        run->reply = std::make_shared<ChainReply>(std::move(reply), context_.scheduler);
        run->reply->start(chain.name);
    }
    run->slot = slot;
    run->chain = chain;
    run->target = *target;
    run->fixedSlot = fixedSlot;
    run->store = store_;
    chainTask_ = true;
    changed();
    runChain(std::move(run));
}

QCoro::Task<> QuickDeck::runChain(std::shared_ptr<ChainRun> run) {
    const std::stop_token alive = lifetime_.token();
    // A task of its own: the activation returns before the DAW is asked.
    co_await context_.scheduler.sleep(Scheduler::Duration::zero());
    if (alive.stop_requested())
        co_return;
    std::optional<std::string> success;
    std::exception_ptr error;
    try {
        const auto now = chains_.find(quick_deck::slotKey(run->slot));
        if (now == chains_.end() || now->second.name != run->chain.name ||
            now->second.pluginIDs != run->chain.pluginIDs)
            throw DAWInsertError(DAWInsertError::Kind::changed);
        Store* store = run->store.data();
        DAWInsertController* insertion = store ? controller() : nullptr;
        if (!store || !insertion)
            throw DAWInsertError(DAWInsertError::Kind::changed);
        std::vector<Plugin> installed = store->document().library().plugins;
        auto call = insertion->insertChain(run->effects, run->chain.name, run->target, std::move(installed),
                                           run->fixedSlot);
        success = co_await std::move(call);
    } catch (...) {
        error = std::current_exception();
    }
    if (alive.stop_requested())
        co_return;
    QuickDeck& deck = *this;
    deck.chainTask_ = false;
    if (success) {
        deck.message_ = *success;
        deck.changed();
        if (run->reply) {
            run->reply->finish({"inserted", *success});
            if (run->reply->acknowledged())
                deck.showChainReceipt(*success);
        }
        co_return;
    }
    const bool cancelled = isCancellation(error);
    const std::string text = cancelled ? "Einsetzen abgebrochen." : describe(error);
    if (run->reply) {
        const bool acknowledged = run->reply->acknowledged();
        run->reply->finish({stateOf(error, cancelled), text});
        if (!cancelled || acknowledged)
            deck.showChainReceipt(text);
    } else if (!cancelled) {
        if (auto* insertion = deck.controller())
            insertion->feedback().showToast(text, DAWInsertFeedback::ToastKind::failure, std::nullopt,
                                            insertion->slotChoice());
    }
    deck.changed();
}

void QuickDeck::showChainReceipt(const std::string& text) {
    chainReceiptPanel_.reset();
    chainReceiptPanel_ = ChainReceiptPanel::make(text);
    chainReceiptText_ = text;
    const std::uint64_t turn = ++chainReceiptTurn_;
    const std::stop_token alive = lifetime_.token();
    context_.scheduler.schedule(5s, [this, alive, turn](bool) {
        if (alive.stop_requested() || turn != chainReceiptTurn_)
            return;
        chainReceiptPanel_.reset();
        chainReceiptText_.reset();
        changed();
    });
    changed();
}

} // namespace qel
