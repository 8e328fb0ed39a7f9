#pragma once
// Where the ten effect slots of FL's mixer show on screen, read from screenshots of FL's windows
// by fitting a row of equally spaced slots whose texts agree with the known slot contents.

#include "Platform/Geometry.h"
#include "Platform/Permissions.h"
#include "Platform/Pid.h"
#include "Platform/TextRecognizer.h"
#include "Platform/UiScene.h"
#include "PluginCore/Insert/DAWSlotState.h"

#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace qel {

struct FLStudioSlotRows {
    platform::Point slotOne;
    double pitch = 0;

    struct Label {
        std::string text;
        platform::Rect rect;
    };

    platform::Point point(int slot) const { return {slotOne.x, slotOne.y + slot * pitch}; }

    static std::optional<FLStudioSlotRows> rowLayout(const std::vector<Label>& labels,
                                                     const std::vector<DAWSlotState>& slots);
    // Throws DAWInsertError, a capture or recognition error, or platform::Cancelled.
    static FLStudioSlotRows locate(platform::UiScene& scene, platform::Permissions& permissions,
                                   platform::TextRecognizer& recognizer, platform::Pid pid,
                                   const std::vector<DAWSlotState>& slots, std::stop_token stop = {});
    static bool belongsToFL(platform::UiScene& scene, platform::Point point, platform::Pid pid);

    static const std::string& unreadableMessage();
    bool operator==(const FLStudioSlotRows& other) const {
        return slotOne == other.slotOne && pitch == other.pitch;
    }
};

} // namespace qel
