// The compact insert action's menus and where each item sends the insert: the menu form's DAW and
// plug-in items, the side menu of Pro Tools and Logic Pro with its variants and slots, the Quick
// Deck for Pro Tools and Cubase/Nuendo; through the store's insert gate.

#include "CardsFixture.h"
#include "Orrelin/MainWindow/Cards/CompactDAWInsertAction.h"

#include <QMenu>
#include <gtest/gtest.h>

namespace qel::test {
namespace {

using Form = CompactDAWInsertAction::Form;
using Request = FakeInsertController::Request;

QStringList titles(const std::vector<CompactDAWInsertAction::Item>& items) {
    QStringList list;
    for (const auto& item : items)
        list << (item.divider ? QStringLiteral("—") : item.title);
    return list;
}

class CompactInsertActionTest : public CardsTest {
protected:
    Plugin mono = pluginWith("Space Verb Mono", {PluginFormat::au, PluginFormat::aax, PluginFormat::vst3});
    Plugin stereo =
        pluginWith("Space Verb Stereo", {PluginFormat::au, PluginFormat::aax, PluginFormat::vst3});
    Plugin other = pluginWith("Tape Echo", {PluginFormat::au, PluginFormat::vst3});
    Store& s = openWith(libraryWith({mono, stereo, other}));
};

TEST_F(CompactInsertActionTest, MenuFormListsTheDAWsOrThePlugInsOfOne) {
    controller->running = {DAWTarget::logic, DAWTarget::reaper};
    const CompactDAWInsertAction two(s, {other}, "Tape Echo", false);
    ASSERT_EQ(two.form(), Form::menu);
    const auto items = two.menuItems();
    EXPECT_EQ(titles(items),
              (QStringList{QStringLiteral("In Logic Pro einsetzen"), QStringLiteral("In REAPER einsetzen")}));
    items[1].choose();
    EXPECT_EQ(controller->requests, (std::vector<Request>{{other.id, DAWTarget::reaper}}));

    // One DAW, two unrelated plug-ins: one submenu of the plug-ins by name.
    controller->running = {DAWTarget::reaper};
    const CompactDAWInsertAction mixed(s, {mono, other}, "Mix", false);
    ASSERT_EQ(mixed.form(), Form::menu);
    EXPECT_EQ(mixed.help(), QString::fromUtf8("Mix in REAPER einsetzen · Variante wählen"));
    const auto sub = mixed.menuItems();
    ASSERT_EQ(sub.size(), 1u);
    EXPECT_EQ(sub[0].title, QStringLiteral("In REAPER einsetzen"));
    EXPECT_EQ(titles(sub[0].submenu),
              (QStringList{QStringLiteral("Space Verb Mono"), QStringLiteral("Tape Echo")}));
    sub[0].submenu[1].choose();
    EXPECT_EQ(controller->requests.back(), (Request{other.id, DAWTarget::reaper}));
    // The menu built for a click holds the same items.
    std::unique_ptr<QMenu> menu(CompactDAWInsertAction::menu(sub, nullptr));
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions()[0]->menu()->actions().size(), 2);
}

TEST_F(CompactInsertActionTest, SideMenuOfProToolsAndLogicPro) {
    controller->running = {DAWTarget::proTools};
    const CompactDAWInsertAction proTools(s, {mono, stereo}, "Space Verb", false);
    ASSERT_EQ(proTools.form(), Form::direct);
    EXPECT_EQ(proTools.automaticPlugin()->id, mono.id);
    const auto items = proTools.channelItems();
    EXPECT_EQ(titles(items),
              (QStringList{QStringLiteral("Automatisch einsetzen"), QStringLiteral("—"),
                           QStringLiteral("Spurformat übernehmen"), QString::fromUtf8("Mono → Stereo"),
                           QStringLiteral("Dual / Multi-Mono"), QStringLiteral("—"),
                           QString::fromUtf8("Insert wählen")}));
    EXPECT_EQ(proTools.channelAccessibilityLabel(), QString::fromUtf8("Kanalformat für Space Verb wählen"));
    ASSERT_EQ(items[6].submenu.size(), 10u);
    EXPECT_EQ(items[6].submenu[9].title, QStringLiteral("Insert J"));
    // Pro Tools always goes through the Quick Deck, a variant with `automatic` false; a slot item
    // goes straight to the controller.
    items[0].choose();
    items[3].choose();
    items[6].submenu[2].choose();
    EXPECT_EQ(controller->requests,
              (std::vector<Request>{
                  {mono.id, DAWTarget::proTools, std::nullopt, std::nullopt, true, true},
                  {mono.id, DAWTarget::proTools, DAWInsertVariant::monoToStereo, std::nullopt, true, false},
                  {mono.id, DAWTarget::proTools, std::nullopt, ProToolsInsertSlot::c}}));

    controller->requests.clear();
    controller->running = {DAWTarget::logic};
    const CompactDAWInsertAction logic(s, {mono, stereo}, "Space Verb", false);
    const auto logicItems = logic.channelItems();
    EXPECT_EQ(logicItems.size(), 5u);
    logicItems[4].choose();
    EXPECT_EQ(controller->requests,
              (std::vector<Request>{{mono.id, DAWTarget::logic, DAWInsertVariant::multiMono}}));

    controller->running = {DAWTarget::reaper};
    EXPECT_TRUE(CompactDAWInsertAction(s, {other}, "Tape Echo", false).channelItems().empty());
}

TEST_F(CompactInsertActionTest, CubaseAndNuendoGoToTheQuickDeckAndTheGateStopsEverything) {
    controller->running = {DAWTarget::cubase, DAWTarget::nuendo};
    const CompactDAWInsertAction steinberg(s, {other}, "Tape Echo", false);
    for (const auto& item : steinberg.menuItems())
        item.choose();
    EXPECT_EQ(controller->requests,
              (std::vector<Request>{{other.id, DAWTarget::cubase, std::nullopt, std::nullopt, true, true},
                                    {other.id, DAWTarget::nuendo, std::nullopt, std::nullopt, true, true}}));
    controller->requests.clear();
    s.busy().setPlacementBusy(true);
    steinberg.menuItems()[0].choose();
    EXPECT_TRUE(controller->requests.empty());
    EXPECT_EQ(s.notices().status(), "Plugin-Dateien werden gerade verschoben. Versuche es gleich nochmals.");
}

} // namespace
} // namespace qel::test
