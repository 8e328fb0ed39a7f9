#include "Orrelin/Bridges/FLStudio/FLStudioSlotRows.h"

#include "PluginCore/Insert/DAWInsertError.h"
#include "PluginCore/Model/Plugin.h"

#include <cmath>
#include <set>

namespace qel {

const std::string& FLStudioSlotRows::unreadableMessage() {
    static const std::string text =
        "Zeige die zehn Effektplätze des gewählten Kanals im FL-Mixer. Vellumo konnte die "
        "Slotreihe nicht eindeutig lesen.";
    return text;
}

std::optional<FLStudioSlotRows> FLStudioSlotRows::rowLayout(const std::vector<Label>& labels,
                                                            const std::vector<DAWSlotState>& slots) {
    if (slots.size() != 10)
        return std::nullopt;
    std::vector<std::string> expected(10);
    for (int i = 0; i < 10; ++i) {
        if (slots[i].isOccupied())
            expected[i] = Plugin::normalized(slots[i].name);
        else if (slots[i].isEmpty())
            expected[i] = "slot" + std::to_string(i + 1);
    }
    struct Match {
        int k;
        platform::Rect rect;
        double midY() const { return rect.y + rect.height / 2; }
    };
    std::vector<Match> matches;
    for (const Label& label : labels) {
        const std::string n = Plugin::normalized(label.text);
        if (n.empty())
            continue;
        int found = -1, count = 0;
        for (int i = 0; i < 10; ++i)
            if (!expected[i].empty() && expected[i] == n)
                found = i, ++count;
        if (count == 1)
            matches.push_back({found, label.rect});
    }
    if (matches.empty())
        return std::nullopt;
    std::size_t bestSupport = 2;
    std::optional<FLStudioSlotRows> best;
    bool ambiguous = false;
    for (const Match& a : matches)
        for (const Match& b : matches) {
            if (b.k <= a.k)
                continue;
            if (std::fabs(a.rect.x - b.rect.x) > 3)
                continue;
            const double pitch = (b.midY() - a.midY()) / (b.k - a.k);
            if (pitch < 14 || pitch > 90)
                continue;
            const double x0 = a.rect.x;
            const double y0 = a.midY() - pitch * a.k;
            std::set<int> supported;
            for (const Match& m : matches)
                if (std::fabs(m.rect.x - x0) <= 3 && std::fabs(m.midY() - (m.k * pitch + y0)) <= 3)
                    supported.insert(m.k);
            const std::size_t support = supported.size();
            const FLStudioSlotRows candidate{{x0 - 0.3 * pitch, y0}, pitch};
            if (support > bestSupport) {
                best = candidate;
                bestSupport = support;
                ambiguous = false;
            } else if (support == bestSupport && best) {
                if (std::fabs(candidate.slotOne.x - best->slotOne.x) > 5 ||
                    std::fabs(candidate.slotOne.y - best->slotOne.y) > 5)
                    ambiguous = true;
            }
        }
    if (ambiguous || !best)
        return std::nullopt;
    return best;
}

FLStudioSlotRows FLStudioSlotRows::locate(platform::UiScene& scene, platform::Permissions& permissions,
                                          platform::TextRecognizer& recognizer, platform::Pid pid,
                                          const std::vector<DAWSlotState>& slots, std::stop_token stop) {
    if (!permissions.screenCapturePreflight())
        throw DAWInsertError(DAWInsertError::Kind::flSlotScreenRecording);
    const auto windows = scene.shareableWindows(true, stop);
    std::vector<platform::ShareableWindow> candidates;
    for (const auto& window : windows) {
        if (window.owner != pid || !window.onScreen || window.layer != 0)
            continue;
        const auto& f = window.frame;
        if (f.width < 350 || f.width > 6000 || f.height < 200 || f.height > 4000)
            continue;
        candidates.push_back(window);
        if (candidates.size() == 4)
            break;
    }
    std::vector<FLStudioSlotRows> layouts;
    for (const auto& window : candidates) {
        platform::CaptureConfig config;
        config.pixelWidth = int(window.frame.width);
        config.pixelHeight = int(window.frame.height);
        config.showsCursor = false;
        config.includesShadow = false;
        const platform::Image image = scene.captureWindow(window.number, config, stop);
        platform::TextRequest request;
        request.level = platform::TextRequest::Level::fast;
        request.languageCorrection = false;
        request.minimumTextHeight = 0.003;
        const auto observations = recognizer.recognize(image, request, stop);
        std::vector<Label> labels;
        const auto& f = window.frame;
        for (const auto& seen : observations) {
            if (seen.confidence < 0.4f)
                continue;
            labels.push_back({seen.text,
                              {f.x + f.width * seen.box.x, f.y + f.height * (1 - seen.box.maxY()),
                               f.width * seen.box.width, f.height * seen.box.height}});
        }
        if (auto layout = rowLayout(labels, slots))
            layouts.push_back(*layout);
    }
    if (layouts.size() != 1)
        throw DAWInsertError::unavailable(unreadableMessage());
    return layouts.front();
}

bool FLStudioSlotRows::belongsToFL(platform::UiScene& scene, platform::Point point, platform::Pid pid) {
    const platform::Point at{double(float(point.x)), double(float(point.y))};
    const auto element = scene.elementAt(scene.systemWide(), at);
    if (!element)
        return false;
    const auto owner = scene.pid(*element);
    return owner && *owner == pid;
}

} // namespace qel
