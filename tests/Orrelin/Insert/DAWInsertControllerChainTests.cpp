// The effect chain insert over the scripted bridge: the checks that leave everything untouched,
// the start, the outcomes with their log records and flags, and the Pro Tools view restore.

#include "Orrelin/Insert/ChainPlacementQuestion.h"
#include "Orrelin/Support/CancellationError.h"
#include "PluginCore/Insert/ChainInsertFailure.h"
#include "tests/Orrelin/Insert/InsertControllerFixture.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>
#include <algorithm>

namespace qel::test {
namespace {

// Serves events until the condition holds; the limit only ends a test that would wait forever.
bool waitUntil(const std::function<bool()>& done) {
    QDeadlineTimer deadline(120000);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

struct ChainRun {
    bool done = false;
    std::optional<std::string> message;
    std::string error;
    bool cancelled = false;
};

QCoro::Task<> runChain(DAWInsertController& controller, std::vector<ChainEffect> effects, std::string name,
                       DAWTarget target, std::optional<ProToolsInsertSlot> slot, ChainRun& run) {
    try {
        run.message = co_await controller.insertChain(std::move(effects), std::move(name), target, {}, slot);
    } catch (const CancellationError&) {
        run.cancelled = true;
    } catch (const std::exception& error) {
        run.error = error.what();
    }
    run.done = true;
}

class ChainInsertTest : public InsertControllerTest {
public:
    std::vector<ChainEffect> chainOf(std::initializer_list<std::string> names,
                                     std::vector<PluginFormat> formats = {PluginFormat::aax, PluginFormat::au,
                                                                          PluginFormat::vst3}) {
        std::vector<ChainEffect> effects;
        for (const auto& name : names)
            effects.push_back({testPlugin(formats, name), {"EQ"}});
        return effects;
    }
    // A new controller, no DAW running and nothing recorded (but the guides).
    void fresh() {
        for (const auto& app : workspace.running(std::nullopt))
            workspace.quit(app.pid);
        feedback.records.clear();
        feedback.toasts.clear();
        make();
    }
    void available(std::set<DAWTarget> running) {
        controller->setAvailability({std::move(running), std::nullopt});
    }
    ChainRun chain(std::vector<ChainEffect> effects, DAWTarget target,
                   std::optional<ProToolsInsertSlot> slot = std::nullopt) {
        ChainRun run;
        runChain(*controller, std::move(effects), "Vocal", target, slot, run);
        settle();
        return run;
    }
    static DAWInsertPlan chainPlan(DAWTarget target, int lastSlot, std::string track = "Lead") {
        DAWInsertPlan plan = ScriptedInsertBridge::planFor("x", "x", target);
        plan.snapshot.trackName = std::move(track);
        plan.slotIndex = lastSlot;
        return plan;
    }
};

TEST_F(ChainInsertTest, RefusalsBeforeTheStartLeaveStateAndLogAlone) {
    struct Case {
        const char* what;
        std::function<void(ChainInsertTest&)> setUp;
        std::function<std::vector<ChainEffect>(ChainInsertTest&)> effects;
        DAWTarget target;
        std::string error;
    };
    const std::string unsupported = DAWInsertError::message(DAWInsertError::Kind::unsupportedKind);
    const std::vector<Case> cases{
        {"one effect", [](ChainInsertTest&) {}, [](ChainInsertTest& t) { return t.chainOf({"A"}); },
         DAWTarget::logic, unsupported},
        {"no effect", [](ChainInsertTest&) {}, [](ChainInsertTest&) { return std::vector<ChainEffect>{}; },
         DAWTarget::logic, unsupported},
        {"a DAW without chains", [](ChainInsertTest&) {},
         [](ChainInsertTest& t) {
             return t.chainOf({"A", "B"});
         },
         DAWTarget::cubase, unsupported},
        {"two instances",
         [](ChainInsertTest& t) {
             t.run(DAWTarget::logic);
             t.run(DAWTarget::logic);
         },
         [](ChainInsertTest& t) {
             return t.chainOf({"A", "B"});
         },
         DAWTarget::logic, "Öffne genau eine Instanz von Logic Pro und wähle eine Spur."},
        {"the second effect does not fit", [](ChainInsertTest& t) { t.run(DAWTarget::logic); },
         [](ChainInsertTest& t) {
             auto effects = t.chainOf({"A", "Only VST3", "C"});
             effects[1].plugin = testPlugin({PluginFormat::vst3}, "Only VST3");
             return effects;
         },
         DAWTarget::logic, ""},
        {"no Accessibility",
         [](ChainInsertTest& t) {
             t.run(DAWTarget::logic);
             t.trusted = false;
         },
         [](ChainInsertTest& t) {
             return t.chainOf({"A", "B"});
         },
         DAWTarget::logic, DAWInsertError::message(DAWInsertError::Kind::permission)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        trusted = true;
        available({DAWTarget::logic, DAWTarget::cubase});
        c.setUp(*this);
        const std::string before = controller->message();
        const ChainRun run = chain(c.effects(*this), c.target);
        ASSERT_TRUE(run.done);
        if (c.error.empty()) {
            const auto reason = controller->availability().unavailableReason(
                testPlugin({PluginFormat::vst3}, "Only VST3"), {"EQ"}, DAWTarget::logic);
            ASSERT_TRUE(reason);
            EXPECT_EQ(run.error, "«Only VST3» · " + *reason);
        } else {
            EXPECT_EQ(run.error, c.error);
        }
        EXPECT_TRUE(feedback.records.empty());
        EXPECT_FALSE(controller->busy());
        EXPECT_EQ(controller->message(), before);
        EXPECT_FALSE(controller->needsPermission());
        EXPECT_TRUE(bridge->calls.empty());
    }
    // The missing permission opens its guide with System Settings.
    ASSERT_EQ(feedback.guides.size(), 1u);
    EXPECT_EQ(feedback.guides[0], std::make_pair(DAWPermissionGuide::accessibility, true));
}

TEST_F(ChainInsertTest, BusyRefusesEveryFurtherChain) {
    run(DAWTarget::logic);
    available({DAWTarget::logic});
    bridge->succeed(chainPlan(DAWTarget::logic, 2), std::chrono::seconds(2));
    ChainRun first;
    runChain(*controller, chainOf({"A", "B", "C"}), "Vocal", DAWTarget::logic, std::nullopt, first);
    settle();
    EXPECT_TRUE(controller->busy());
    EXPECT_EQ(controller->message(), "Setze «Vocal» ein …");
    const ChainRun second = chain(chainOf({"D", "E"}), DAWTarget::logic);
    EXPECT_EQ(second.error, "Ein anderer Insert läuft noch. Klicke danach erneut.");
    // A single insert meanwhile speaks of another insert, since a chain names no plug-in.
    insert(auOnly, DAWTarget::logic);
    EXPECT_EQ(feedback.toasts.back().text, "Läuft noch: ein anderer Insert. Klicke danach erneut.");
    advance(std::chrono::seconds(2));
    EXPECT_TRUE(first.done);
    EXPECT_FALSE(controller->busy());
}

TEST_F(ChainInsertTest, ThreeEffectsGoInAndAreCountedAsUses) {
    const Pid pid = run(DAWTarget::proTools);
    available({DAWTarget::proTools});
    std::vector<std::pair<std::vector<std::string>, bool>> used;
    controller->setOnUse([&used](const std::vector<std::string>& ids, bool inserted) {
        used.push_back({ids, inserted});
    });
    bridge->succeed(chainPlan(DAWTarget::proTools, 4));
    const auto effects = chainOf({"Gate", "EQ Seven", "Comp"});
    const ChainRun done = chain(effects, DAWTarget::proTools);
    ASSERT_TRUE(done.done);
    EXPECT_EQ(done.error, "");
    EXPECT_EQ(done.message, "«Vocal» · 3 Effekte → Lead · Inserts C–E");
    EXPECT_EQ(controller->message(), *done.message);
    EXPECT_TRUE(controller->succeeded());
    EXPECT_FALSE(controller->busy());
    EXPECT_EQ(controller->pluginID(), effects[0].plugin.id);
    EXPECT_EQ(bridge->operations(), (std::vector<std::string>{"chain", "restoreView"}));
    EXPECT_EQ(bridge->calls[0].effects, 3u);
    EXPECT_EQ(bridge->calls[0].pid, pid);
    ASSERT_EQ(feedback.records.size(), 1u);
    EXPECT_EQ(feedback.records[0].outcome, RecordingInsertFeedback::Outcome::inserted);
    EXPECT_EQ(feedback.records[0].source, "Kette");
    EXPECT_EQ(feedback.records[0].plugin, "Vocal");
    EXPECT_EQ(feedback.records[0].target, DAWTarget::proTools);
    ASSERT_EQ(used.size(), 1u);
    EXPECT_EQ(used[0].first,
              (std::vector<std::string>{effects[0].plugin.id, effects[1].plugin.id, effects[2].plugin.id}));
    EXPECT_TRUE(used[0].second);
}

TEST_F(ChainInsertTest, FailuresArePublishedLoggedAndThrownOn) {
    struct Case {
        const char* what;
        DAWTarget target;
        std::optional<ProToolsInsertSlot> slot;
        std::function<void(ScriptedInsertBridge&)> script;
        std::string message;
        RecordingInsertFeedback::Outcome outcome;
        bool reaperSetup;
    };
    using Outcome = RecordingInsertFeedback::Outcome;
    const auto underlying = DAWInsertError::unavailable("Der Slot ist belegt.");
    const std::vector<Case> cases{
        {"stopped at the third of four", DAWTarget::logic, std::nullopt,
         [&](ScriptedInsertBridge& b) {
             b.fail(ChainInsertFailure(2, 4, "Comp", std::make_exception_ptr(underlying), underlying.what()));
         },
         "2 von 4 Effekten bestätigt. Bei «Comp» gestoppt. Der Slot ist belegt.", Outcome::failed, false},
        {"a Pro Tools slot for Logic Pro", DAWTarget::logic, ProToolsInsertSlot::c,
         [](ScriptedInsertBridge&) {}, DAWInsertError::message(DAWInsertError::Kind::unsupportedKind),
         Outcome::failed, false},
        {"REAPER's script missing", DAWTarget::reaper, std::nullopt,
         [](ScriptedInsertBridge& b) { b.fail(DAWInsertError(DAWInsertError::Kind::reaperSetup)); },
         DAWInsertError::message(DAWInsertError::Kind::reaperSetup), Outcome::failed, true},
        {"cancelled in Pro Tools", DAWTarget::proTools, std::nullopt,
         [](ScriptedInsertBridge& b) { b.fail(CancellationError()); }, "Einsetzen abgebrochen.",
         Outcome::cancelled, false},
        {"a wrapped cancellation is a failure", DAWTarget::logic, std::nullopt,
         [](ScriptedInsertBridge& b) {
             b.fail(ChainInsertFailure(1, 3, "EQ", std::make_exception_ptr(CancellationError()),
                                       "Einsetzen abgebrochen."));
         },
         "1 von 3 Effekten bestätigt. Bei «EQ» gestoppt. Einsetzen abgebrochen.", Outcome::failed, false},
        {"a permission error of the bridge raises no flag", DAWTarget::logic, std::nullopt,
         [](ScriptedInsertBridge& b) { b.fail(DAWInsertError(DAWInsertError::Kind::permission)); },
         DAWInsertError::message(DAWInsertError::Kind::permission), Outcome::failed, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        // REAPER needs no Accessibility permission.
        trusted = c.target != DAWTarget::reaper;
        run(c.target);
        available({c.target});
        c.script(*bridge);
        const ChainRun done = chain(chainOf({"Gate", "EQ", "Comp", "Limit"}), c.target, c.slot);
        ASSERT_TRUE(done.done);
        EXPECT_FALSE(done.message);
        EXPECT_EQ(done.cancelled, c.outcome == Outcome::cancelled);
        if (c.outcome == Outcome::failed) {
            EXPECT_EQ(done.error, c.message);
        }
        EXPECT_EQ(controller->message(), c.message);
        EXPECT_FALSE(controller->busy());
        EXPECT_FALSE(controller->succeeded());
        EXPECT_EQ(controller->needsReaperSetup(), c.reaperSetup);
        EXPECT_FALSE(controller->needsPermission());
        EXPECT_FALSE(controller->needsScreenRecording());
        ASSERT_EQ(feedback.records.size(), 1u);
        EXPECT_EQ(feedback.records[0].outcome, c.outcome);
        EXPECT_EQ(feedback.records[0].source, "Kette");
        EXPECT_EQ(feedback.records[0].message, c.message);
        // Pro Tools' view comes back even after a cancel.
        const auto operations = bridge->operations();
        EXPECT_EQ(std::count(operations.begin(), operations.end(), "restoreView"),
                  c.target == DAWTarget::proTools ? 1 : 0);
    }
}

TEST(ChainPlacementQuestion, TextsButtonsAndAnswers) {
    ProToolsInsertPlacement between;
    between.kind = ProToolsInsertPlacement::Kind::between;
    between.slot = ProToolsInsertSlot::c;
    between.moves = {{ProToolsInsertSlot::d, ProToolsInsertSlot::f},
                     {ProToolsInsertSlot::c, ProToolsInsertSlot::e}};
    ProToolsInsertPlacement end;
    end.kind = ProToolsInsertPlacement::Kind::end;
    end.slot = ProToolsInsertSlot::g;
    const std::vector<std::string> names{"Gate", "EQ", "Comp"};

    const ChainPlacementQuestion both{between, end, ProToolsInsertSlot::b, "Lead", names};
    const AboveDAWAlert alert = both.alert();
    EXPECT_EQ(alert.title, QString::fromUtf8("Kette auf «Lead» einsetzen"));
    EXPECT_EQ(alert.informativeText,
              QString::fromUtf8("Gate → EQ → Comp\n\nDie Kette braucht hinter Insert B die Plätze C–E. "
                                "2 vorhandene Effekte rücken dafür nach hinten."));
    ASSERT_EQ(alert.buttons.size(), 3u);
    EXPECT_TRUE(alert.buttons[0].title.startsWith(QString::fromUtf8("Ans Ende · G–I  ")));
    EXPECT_EQ(alert.buttons[0].key, QKeySequence(Qt::CTRL | Qt::Key_1));
    EXPECT_TRUE(alert.buttons[1].title.startsWith(QString::fromUtf8("Dazwischen · C–E  ")));
    EXPECT_EQ(alert.buttons[1].key, QKeySequence(Qt::CTRL | Qt::Key_2));
    EXPECT_EQ(alert.buttons[2].title, QStringLiteral("Abbrechen"));
    EXPECT_EQ(alert.buttons[2].key, QKeySequence(Qt::Key_Escape));
    EXPECT_EQ(both.answer(AboveDAWAlert::firstButton), end);
    EXPECT_EQ(both.answer(AboveDAWAlert::firstButton + 1), between);
    EXPECT_EQ(both.answer(AboveDAWAlert::firstButton + 2), std::nullopt);

    // Without an end there are two buttons, and the first one answers "Dazwischen".
    ProToolsInsertPlacement one = between;
    one.moves.resize(1);
    const ChainPlacementQuestion fixed{one, std::nullopt, std::nullopt, "Lead", names};
    const AboveDAWAlert two = fixed.alert();
    ASSERT_EQ(two.buttons.size(), 2u);
    EXPECT_TRUE(two.buttons[0].title.startsWith(QString::fromUtf8("Dazwischen · C–E")));
    EXPECT_TRUE(two.informativeText.endsWith(
        QString::fromUtf8("ab Insert C die Plätze C–E. Ein vorhandener Effekt rückt dafür nach hinten.")));
    EXPECT_EQ(fixed.answer(AboveDAWAlert::firstButton), one);
    EXPECT_EQ(fixed.answer(AboveDAWAlert::firstButton + 1), std::nullopt);

    // No move at all uses the counted form.
    ProToolsInsertPlacement none = between;
    none.moves.clear();
    const ChainPlacementQuestion unmoved{none, std::nullopt, std::nullopt, "Lead", names};
    EXPECT_TRUE(unmoved.alert().informativeText.endsWith(
        QString::fromUtf8("0 vorhandene Effekte rücken dafür nach hinten.")));
}

} // namespace
} // namespace qel::test

namespace qel::test {
namespace {

// A chain driver that, like the Pro Tools bridge, asks where the chain goes before it inserts:
// in between behind B (C–E, two effects move back) or at the end (G–I).
class AskingChainBridge final : public DAWChainInsertDriver {
public:
    QCoro::Task<DAWInsertPlan> insert(Plugin, std::vector<std::string>, DAWTarget, Pid) override {
        throw DAWInsertError(DAWInsertError::Kind::unsupportedKind);
        co_return DAWInsertPlan{};
    }
    QCoro::Task<DAWInsertPlan> insertChain(std::vector<ChainEffect> effects, DAWTarget target, Pid,
                                           std::vector<Plugin>, std::optional<ProToolsInsertSlot>) override {
        ProToolsInsertPlacement between;
        between.kind = ProToolsInsertPlacement::Kind::between;
        between.slot = ProToolsInsertSlot::c;
        between.moves = {{ProToolsInsertSlot::d, ProToolsInsertSlot::f},
                         {ProToolsInsertSlot::c, ProToolsInsertSlot::e}};
        ProToolsInsertPlacement end;
        end.kind = ProToolsInsertPlacement::Kind::end;
        end.slot = ProToolsInsertSlot::g;
        std::vector<std::string> names;
        for (const auto& effect : effects)
            names.push_back(effect.plugin.name);
        const ProToolsInsertPlacement where =
            DAWInsertController::chooseChainPlacement(between, end, ProToolsInsertSlot::b, "Lead", names);
        chosen.push_back(where);
        DAWInsertPlan plan = ScriptedInsertBridge::planFor("x", "x", target);
        plan.snapshot.trackName = "Lead";
        plan.slotIndex = proToolsInsertSlot::rawValue(where.slot) + static_cast<int>(effects.size()) - 1;
        co_return plan;
    }
    std::vector<ProToolsInsertPlacement> chosen;
};

// Answers the alert with a key as soon as it is the active modal window; notes its texts. An alert
// that never becomes active is closed after a while, so the test fails instead of waiting forever.
void answerWith(QKeySequence key, QStringList& buttons) {
    auto* poll = new QTimer;
    auto ticks = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, key, &buttons, ticks] {
        QWidget* alert = QApplication::activeModalWidget();
        if (!alert || alert->objectName() != QStringLiteral("aboveDAWAlert"))
            return;
        // Keys go to the active window: wait until the alert is it, and has stayed it a moment.
        const bool active = QApplication::activeWindow() == alert && alert->isActiveWindow();
        if ((!active || ++*ticks < 3) && *ticks < 2000) {
            if (!active) {
                ++*ticks;
                alert->activateWindow();
            }
            return;
        }
        poll->stop();
        poll->deleteLater();
        for (auto* button : alert->findChildren<QPushButton*>())
            buttons << button->text();
        const QKeyCombination combination = key[0];
        QTest::keyClick(alert, combination.key(), combination.keyboardModifiers());
        // A key the alert ignored must not leave it open for ever (a shortcut clicks its button
        // with a short animation, so the alert closes a little later).
        QTimer::singleShot(10000, alert, [alert] {
            if (alert->isVisible())
                alert->close();
        });
    });
    poll->start(5);
}

TEST_F(InsertControllerTest, PlacementQuestionAboveTheDAWReachesTheBridge) {
    struct Case {
        QKeySequence key;
        std::optional<ProToolsInsertSlot> start;
        std::string message;
    };
    const std::vector<Case> cases{
        {QKeySequence(Qt::CTRL | Qt::Key_1), ProToolsInsertSlot::g,
         "«Vocal» · 3 Effekte → Lead · Inserts G–I"},
        {QKeySequence(Qt::CTRL | Qt::Key_2), ProToolsInsertSlot::c,
         "«Vocal» · 3 Effekte → Lead · Inserts C–E"},
        {QKeySequence(Qt::Key_Escape), std::nullopt, "Einsetzen abgebrochen."},
    };
    run(DAWTarget::proTools);
    controller->setAvailability({{DAWTarget::proTools}, std::nullopt});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        auto asking = std::make_shared<AskingChainBridge>();
        DAWInsertController::Context context{workspace, clock, scheduler, feedback};
        context.accessibilityTrusted = [] { return true; };
        DAWInsertController chains(std::move(context), asking);
        chains.setAvailability({{DAWTarget::proTools}, std::nullopt});
        std::vector<ChainEffect> effects;
        for (const char* name : {"Gate", "EQ", "Comp"})
            effects.push_back({testPlugin({PluginFormat::aax}, name), {"EQ"}});
        QStringList buttons;
        answerWith(c.key, buttons);
        ChainRun done;
        runChain(chains, effects, "Vocal", DAWTarget::proTools, std::nullopt, done);
        ASSERT_TRUE(waitUntil([&] { return done.done; }));
        EXPECT_EQ(buttons.size(), 3);
        EXPECT_TRUE(buttons.contains(QString::fromUtf8("Abbrechen")));
        EXPECT_TRUE(std::any_of(buttons.begin(), buttons.end(), [](const QString& t) {
            return t.startsWith(QString::fromUtf8("Ans Ende · G–I"));
        }));
        EXPECT_TRUE(std::any_of(buttons.begin(), buttons.end(), [](const QString& t) {
            return t.startsWith(QString::fromUtf8("Dazwischen · C–E"));
        }));
        EXPECT_EQ(chains.message(), c.message);
        if (c.start) {
            ASSERT_EQ(asking->chosen.size(), 1u);
            EXPECT_EQ(asking->chosen[0].slot, *c.start);
        } else {
            EXPECT_TRUE(asking->chosen.empty());
            EXPECT_TRUE(done.cancelled);
        }
    }
}

} // namespace
} // namespace qel::test
