// An effect chain into Pro Tools and the categories of its insert menu, through the application as
// `main` assembles it: the insert controller, the Pro Tools bridge on its queue and the simulated
// Pro Tools.

#include "Orrelin/Support/CancellationError.h"
#include "PluginCore/Insert/InsertLog.h"
#include "ProToolsAppTesting.h"

namespace qel::test {
namespace {

struct ChainRun {
    bool done = false;
    std::string message;
    std::string error;
};

QCoro::Task<> runChain(DAWInsertController& controller, std::vector<ChainEffect> effects, ChainRun& run) {
    try {
        run.message = co_await controller.insertChain(std::move(effects), "Gesangskette", DAWTarget::proTools,
                                                      {}, std::nullopt);
    } catch (const std::exception& error) {
        run.error = error.what();
    }
    run.done = true;
}

struct CategoriesRun {
    bool done = false;
    InsertController::MenuCategories categories;
    std::string error;
};

QCoro::Task<> readCategories(DAWInsertController& controller, std::vector<Plugin> plugins,
                             CategoriesRun& run) {
    try {
        run.categories = co_await controller.readProToolsMenuCategories(std::move(plugins));
    } catch (const std::exception& error) {
        run.error = error.what();
    }
    run.done = true;
}

class ProToolsChainAppTest : public ProToolsAppTest {
protected:
    ProToolsChainAppTest() {
        proTools.offer("Comp X", "Dynamics");
        // `main` points the insert log at the platform's clock before it assembles the application.
        InsertLog::setClock(clock);
    }

    ChainRun chain() {
        ChainRun run;
        runChain(controller(), {{proQ, {"EQ"}}, {comp, {"Dynamics"}}}, run);
        EXPECT_TRUE(waitUntil([&] {
            env.scheduler.advance(std::chrono::milliseconds(10));
            return run.done;
        }));
        return run;
    }

    Plugin comp = protools::aaxPlugin("Comp X", "Acme");
};

TEST_F(ProToolsChainAppTest, AChainLandsBehindTheLastInsertAndOneWithoutRoomIsRefusedWithItsText) {
    const int track = proTools.addTrack("Lead Vox", "Stereo");
    proTools.load(track, 0, "EQ3 7-Band");
    proTools.setView("Inserts F-J", false);
    proTools.build();
    startApp(clock, {.workspace = &workspace});

    auto run = chain();
    EXPECT_EQ(run.error, "");
    EXPECT_EQ(run.message, "«Gesangskette» · 2 Effekte → Lead Vox · Inserts B–C");
    EXPECT_TRUE(controller().succeeded());
    EXPECT_EQ(proTools.slotNames(track)[1], "Pro-Q 3");
    EXPECT_EQ(proTools.slotNames(track)[2], "Comp X");
    // The view prepared for the chain is put back.
    EXPECT_FALSE(proTools.viewShown("Inserts F-J"));

    for (int slot = 3; slot < 9; ++slot)
        proTools.load(track, slot, "EQ3 7-Band");
    proTools.build();
    run = chain();
    const std::string refusal =
        "Die Kette braucht 2 freie Insert-Plätze auf «Lead Vox» (Stereo). Am Kettenende ist 1 Platz frei.";
    EXPECT_EQ(run.error, refusal);
    EXPECT_FALSE(controller().succeeded());
    EXPECT_EQ(controller().message(), refusal);
    EXPECT_EQ(proTools.slotNames(track)[9], "");
    EXPECT_EQ(proTools.pressedRows().size(), 2u);
}

TEST_F(ProToolsChainAppTest, TheMenuCategoriesAreReadThroughTheAssembledDriver) {
    const int track = proTools.addTrack("Lead Vox", "Stereo");
    proTools.build();
    startApp(clock, {.workspace = &workspace});
    CategoriesRun run;
    readCategories(controller(), {proQ, comp}, run);
    ASSERT_TRUE(waitUntil([&] {
        env.scheduler.advance(std::chrono::milliseconds(10));
        return run.done;
    }));
    EXPECT_EQ(run.error, "");
    // Pro-Q 3 stands under its maker's folder, which is no category.
    EXPECT_EQ(run.categories, (InsertController::MenuCategories{{comp.id, {"Dynamik"}}}));
    EXPECT_FALSE(proTools.menuOpen());
    EXPECT_EQ(proTools.slotNames(track), (std::array<std::string, 10>{}));
}

} // namespace
} // namespace qel::test
