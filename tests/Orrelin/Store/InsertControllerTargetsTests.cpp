/*
 * Compares InsertController::fittingTargets with a plain double loop over the same rule. A small
 * controller accepts a plug-in for a DAW when the DAW's title is among the categories it is given.
 * For each list of ids the test builds the plug-ins, works out the expected targets itself and
 * then calls fittingTargets with a lookup that records which plug-ins it was asked about.
 */
#include "Orrelin/Store/StoreServices.h"

#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace qel;

namespace {

// Takes a plug-in into a DAW when the DAW's name is among its categories.
class ByCategory final : public InsertController {
public:
    void setOnUse(UseCallback) override {}
    // An empty optional means the plug-in fits, and a text is the reason it does not. A plug-in
    // with no categories therefore fits no target.
    std::optional<std::string> unavailableReason(const Plugin&, const std::vector<std::string>& categories,
                                                 DAWTarget target) const override {
        for (const auto& category : categories)
            if (category == daw::title(target))
                return std::nullopt;
        return "passt nicht";
    }
};

Plugin plugin(const std::string& id) {
    Plugin p;
    p.id = id;
    p.name = id;
    return p;
}

} // namespace

// The fitting DAWs are those the plain rule finds, asking the categories of each plug-in once.
TEST(InsertControllerTargets, LookUpEachPluginOnceAndFitAsThePlainRule) {
    const ByCategory controller;
    const std::map<std::string, std::vector<std::string>> categories{
        {"a", {daw::title(DAWTarget::logic), daw::title(DAWTarget::reaper)}},
        {"b", {daw::title(DAWTarget::ableton)}},
        {"c", {}},
        {"d", {daw::title(DAWTarget::reaper), "EQ"}},
    };
    const std::vector<std::vector<std::string>> lists{{},         {"a"},           {"c"},
                                                      {"a", "b"}, {"c", "d", "b"}, {"a", "a"}};
    for (const auto& ids : lists) {
        std::vector<Plugin> plugins;
        for (const auto& id : ids)
            plugins.push_back(plugin(id));
        std::vector<DAWTarget> expected;
        // Going through the targets outside and the plug-ins inside gives the order of
        // allDAWTargets with no target twice. The break is what stops a second fitting plug-in
        // from adding the same target again.
        for (auto target : allDAWTargets)
            for (const auto& p : plugins)
                if (!controller.unavailableReason(p, categories.at(p.id), target)) {
                    expected.push_back(target);
                    break;
                }
        std::vector<const Plugin*> asked;
        const auto targets = controller.fittingTargets(plugins, [&](const Plugin& p) {
            // Addresses are kept, not ids, so the list "a", "a" counts as two plug-ins that may
            // each be asked about once.
            asked.push_back(&p);
            return categories.at(p.id);
        });
        EXPECT_EQ(targets, expected) << ids.size();
        EXPECT_LE(asked.size(), plugins.size());
        EXPECT_EQ(std::set<const Plugin*>(asked.begin(), asked.end()).size(), asked.size());
    }
    // Without a lookup every plug-in has no categories.
    EXPECT_TRUE(controller.fittingTargets({plugin("a")}, {}).empty());
}
