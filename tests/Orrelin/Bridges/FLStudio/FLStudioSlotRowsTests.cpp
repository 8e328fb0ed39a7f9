#include "Orrelin/Bridges/FLStudio/FLStudioSlotRows.h"

#include <gtest/gtest.h>

using namespace qel;

namespace {

using Label = FLStudioSlotRows::Label;

// A label centred at `midY`, its left edge at `x`.
Label at(const std::string& text, double x, double midY) {
    return {text, {x, midY - 7, 100, 14}};
}

std::vector<DAWSlotState> slots(std::vector<DAWSlotState> states = {}) {
    states.resize(10, DAWSlotState::empty());
    return states;
}

} // namespace

TEST(FLStudioSlotRows, FitsARowFromThreeConfirmedSlots) {
    const auto empty =
        slots({DAWSlotState::occupied("A"), DAWSlotState::occupied("B"), DAWSlotState::occupied("C")});
    const auto row = FLStudioSlotRows::rowLayout(
        {at("Slot 4", 100, 260), at("Slot 5", 100, 280), at("Slot 6", 100, 300)}, empty);
    ASSERT_TRUE(row);
    EXPECT_DOUBLE_EQ(row->slotOne.x, 94);
    EXPECT_DOUBLE_EQ(row->slotOne.y, 200);
    EXPECT_DOUBLE_EQ(row->pitch, 20);

    struct Case {
        const char* what;
        std::vector<Label> labels;
        std::vector<DAWSlotState> states;
        bool found;
    };
    const std::vector<Case> cases = {
        {"two slots are not enough", {at("Slot 4", 100, 260), at("Slot 5", 100, 280)}, empty, false},
        {"left edges 4 apart",
         {at("Slot 4", 100, 260), at("Slot 5", 104, 280), at("Slot 6", 100, 300)},
         empty,
         false},
        {"pitch 14", {at("Slot 4", 100, 242), at("Slot 5", 100, 256), at("Slot 6", 100, 270)}, empty, true},
        {"pitch 13.9",
         {at("Slot 4", 100, 241.7), at("Slot 5", 100, 255.6), at("Slot 6", 100, 269.5)},
         empty,
         false},
        {"pitch 90", {at("Slot 1", 100, 100), at("Slot 2", 100, 190), at("Slot 3", 100, 280)}, slots(), true},
        {"pitch 90.1",
         {at("Slot 1", 100, 100), at("Slot 2", 100, 190.1), at("Slot 3", 100, 280.2)},
         slots(),
         false},
        {"nine slots",
         {at("Slot 4", 100, 260), at("Slot 5", 100, 280), at("Slot 6", 100, 300)},
         std::vector<DAWSlotState>(9, DAWSlotState::empty()),
         false},
        {"a plug-in twice is ambiguous, the rest still fits",
         {at("Twin", 100, 220), at("Twin", 100, 240), at("Slot 4", 100, 260), at("Slot 5", 100, 280),
          at("Slot 6", 100, 300)},
         slots({DAWSlotState::occupied("A"), DAWSlotState::occupied("Twin"), DAWSlotState::occupied("Twin")}),
         true},
        {"two rows with the same support 6 points apart",
         {at("Slot 1", 100, 100), at("Slot 2", 100, 120), at("Slot 3", 100, 140), at("Slot 4", 300, 166),
          at("Slot 5", 300, 186), at("Slot 6", 300, 206)},
         slots(),
         false},
        {"unknown slots never match",
         {at("Slot 1", 100, 100), at("Slot 2", 100, 120), at("Slot 3", 100, 140)},
         slots({DAWSlotState::unknown(), DAWSlotState::unknown(), DAWSlotState::unknown()}),
         false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FLStudioSlotRows::rowLayout(c.labels, c.states).has_value(), c.found) << c.what;
}
