// The quick slots and their shared settings in the application: what another process stored is
// read back (mistyped values silently as defaults), every binding edit writes whole values and
// posts the settings broadcast, drops turn into bindings or chains, and the broadcast reloads.

#include "tests/Orrelin/QuickDeck/QuickDeckTesting.h"

#include <QVariantList>
#include <QVariantMap>

namespace qel::test {
namespace {

// The other process's view of the same settings domain.
class OtherProcessSettings {
public:
    explicit OtherProcessSettings(const QSettings& mine) : settings(mine.fileName(), QSettings::IniFormat) {}
    QSettings settings;
};

using SettingsTest = QuickDeckTest;

TEST_F(SettingsTest, MistypedStoredValuesLoadAsTheirDefaults) {
    struct Case {
        const char* key;
        QVariant stored;
        std::function<bool(const QuickDeck&)> holds;
    };
    const Case cases[] = {
        {"quickDeckBindings", QVariantMap{{"1", "a"}, {"2", 5}},
         [](const QuickDeck& d) { return d.bindings().empty(); }},
        {"quickDeckBindings", QVariantMap{{"1", "a"}, {"12", "b"}},
         [](const QuickDeck& d) {
             return d.bindings() == std::map<std::string, std::string>{{"1", "a"}, {"12", "b"}};
         }},
        {"quickDeckBindings", QStringLiteral("1=a"), [](const QuickDeck& d) { return d.bindings().empty(); }},
        {"quickDeckWideningSlots", QVariantList{3, QStringLiteral("x")},
         [](const QuickDeck& d) { return d.wideningSlots().empty(); }},
        {"quickDeckWideningSlots", QVariantList{7, 2},
         [](const QuickDeck& d) {
             return d.wideningSlots() == std::set<int>{2, 7};
         }},
        {"quickDeckChains", QByteArray("{\"1\":{\"name\":\"N\"}}"),
         [](const QuickDeck& d) { return d.chains().empty(); }},
        {"quickDeckChains", QStringLiteral("{}"), [](const QuickDeck& d) { return d.chains().empty(); }},
        {"quickDeckShortcut", QStringLiteral("Alternate"),
         [](const QuickDeck& d) { return d.shortcut() == QuickDeckShortcut::standard; }},
        {"quickDeckShortcut", QStringLiteral("disabled"),
         [](const QuickDeck& d) { return d.shortcut() == QuickDeckShortcut::disabled; }},
        {"quickDeckCustomKeys", QByteArray("{\"0\":{\"code\":40}}"),
         [](const QuickDeck& d) { return d.customKeys().empty(); }},
    };
    for (const auto& c : cases) {
        {
            OtherProcessSettings other(env.settings);
            other.settings.clear();
            other.settings.setValue(QLatin1String(c.key), c.stored);
        }
        deck().reloadSharedSettings();
        EXPECT_TRUE(c.holds(deck())) << c.key << " " << c.stored.toString().toStdString();
    }
}

TEST_F(SettingsTest, EditsReachTheOtherProcessAsWholeValues) {
    attach();
    const auto posts = env.simulated.distributedNotifications.posts.size();
    deck().setWidening(true, 11);
    deck().setWidening(true, 2);
    deck().setWidening(true, 7);
    deck().setBinding(std::string("id-a"), 4);
    deck().setChain(QuickDeckChain{" Bus ", {"x", "y"}}, 5);
    EXPECT_GT(env.simulated.distributedNotifications.posts.size(), posts);
    EXPECT_EQ(env.simulated.distributedNotifications.posts.back(),
              std::make_pair(std::string(QuickDeckMenuBar::settingsChanged),
                             std::string("ch.qelmedia.orrelin.qa")));

    OtherProcessSettings other(env.settings);
    EXPECT_EQ(other.settings.value("quickDeckWideningSlots").toList(), (QVariantList{2, 7, 11}));
    EXPECT_EQ(other.settings.value("quickDeckBindings").toMap(), (QVariantMap{{"4", "id-a"}}));
    EXPECT_EQ(decodeQuickDeckChains(other.settings.value("quickDeckChains").toByteArray().toStdString()),
              (std::map<std::string, QuickDeckChain>{{"5", {" Bus ", {"x", "y"}}}}));

    // What the other process reads back is what this one holds.
    QSettings reader(env.settings.fileName(), QSettings::IniFormat);
    QuickDeck::Context context{env.simulated.platform(), env.scheduler, reader,
                               QuickDeckMenuBar::of(env.simulated.mainBundle, false)};
    QuickDeck second(std::move(context));
    EXPECT_EQ(second.wideningSlots(), (std::set<int>{2, 7, 11}));
    EXPECT_EQ(second.bindings(), deck().bindings());
    EXPECT_EQ(second.chains(), deck().chains());
}

TEST_F(SettingsTest, BindingEditsKeepSlotsExclusiveAndWideningOnlyForTheSamePlugin) {
    deck().setBinding(std::string("a"), 3);
    deck().setWidening(true, 3);
    deck().setBinding(std::string("a"), 3);
    EXPECT_EQ(deck().wideningSlots(), std::set<int>{3});
    deck().setBinding(std::string("b"), 3);
    EXPECT_TRUE(deck().wideningSlots().empty());

    deck().setWidening(true, 3);
    deck().setChain(QuickDeckChain{"C", {"a"}}, 3);
    EXPECT_TRUE(deck().wideningSlots().empty());
    EXPECT_TRUE(deck().bindings().empty());
    EXPECT_TRUE(deck().hasBinding(3));

    deck().setBinding(std::nullopt, 3);
    EXPECT_FALSE(deck().hasBinding(3));
    EXPECT_EQ(env.settings.value("quickDeckChains").toByteArray(), QByteArray("{}"));

    const auto before = env.simulated.distributedNotifications.posts.size();
    for (const auto& refused : {QuickDeckChain{"C", {}}, QuickDeckChain{" \n", {"a"}},
                                QuickDeckChain{"C", std::vector<std::string>(11, "a")}})
        deck().setChain(refused, 2);
    deck().setChain(QuickDeckChain{"C", {"a"}}, 13);
    deck().setBinding(std::string("a"), 0);
    EXPECT_FALSE(deck().hasBinding(2));
    EXPECT_EQ(env.simulated.distributedNotifications.posts.size(), before);
}

TEST_F(SettingsTest, DropsBindOneOrBuildChains) {
    attach();
    const Plugin eq = add({PluginFormat::au}, "Fine EQ");
    const Plugin comp = add({PluginFormat::au}, "Comp X");
    Plugin hidden = testPlugin({PluginFormat::au}, "Gone");
    {
        Library library = store().document().library();
        library.plugins.push_back(hidden);
        library.details[hidden.id].visibility = LibraryVisibility::hidden;
        store().document().setLibrary(std::move(library));
    }

    EXPECT_EQ(deck().drop({eq.id}, 3, false), "Platz 3: Fine EQ");
    EXPECT_EQ(deck().bindings().at("3"), eq.id);
    EXPECT_EQ(deck().drop({comp.id}, 3, false), "Platz 3: Kette «Fine EQ → Comp X» mit 2 Effekten");
    EXPECT_EQ(deck().chains().at("3").pluginIDs, (std::vector<std::string>{eq.id, comp.id}));
    EXPECT_FALSE(deck().bindings().count("3"));
    EXPECT_EQ(deck().drop({comp.id}, 3, true), "Platz 3: Comp X");

    deck().setChain(QuickDeckChain{"Mine", std::vector<std::string>(9, eq.id)}, 4);
    EXPECT_EQ(deck().drop({comp.id, eq.id, comp.id}, 4, false),
              "Platz 4: Kette «Mine» mit 10 Effekten · 2 nicht aufgenommen, höchstens 10");
    EXPECT_EQ(deck().message(), "Platz 4: Kette «Mine» mit 10 Effekten · 2 nicht aufgenommen, höchstens 10");

    EXPECT_EQ(deck().drop({hidden.id, "unknown"}, 5, false),
              "Diese Plugins lassen sich nicht auf einen Platz legen.");
    EXPECT_NE(deck().message(), "Diese Plugins lassen sich nicht auf einen Platz legen.");
    EXPECT_FALSE(deck().drop({eq.id}, 0, false));
    EXPECT_FALSE(deck().drop({eq.id}, 13, false));
}

TEST_F(SettingsTest, TheBroadcastReloadsEveryProcessButNotWhileAKeyIsRecorded) {
    attach();
    auto otherWrites = [this](const char* slot, const char* id) {
        OtherProcessSettings other(env.settings);
        other.settings.setValue("quickDeckBindings", QVariantMap{{slot, id}});
    };
    otherWrites("1", "from-companion");
    env.simulated.distributedNotifications.post(QuickDeckMenuBar::settingsChanged, "someone.else");
    settle();
    EXPECT_TRUE(deck().bindings().empty());

    deck().setRecordingKey(3);
    env.simulated.distributedNotifications.post(QuickDeckMenuBar::settingsChanged, "ch.qelmedia.orrelin.qa");
    settle();
    EXPECT_TRUE(deck().bindings().empty());

    deck().setRecordingKey(std::nullopt);
    env.simulated.distributedNotifications.post(QuickDeckMenuBar::settingsChanged, "ch.qelmedia.orrelin.qa");
    settle();
    EXPECT_EQ(deck().bindings().at("1"), "from-companion");

    // The poster reloads too: its own edit comes back from the store.
    deck().setBinding(std::string("mine"), 2);
    otherWrites("2", "overwritten");
    settle();
    EXPECT_EQ(deck().bindings(), (std::map<std::string, std::string>{{"2", "overwritten"}}));
}

} // namespace
} // namespace qel::test
