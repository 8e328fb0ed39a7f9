// The chain of the selected channel in a rack screenshot: its framed group, owner label, insert
// header and the device cards below it, one every 138 rows.
#include "PluginCore/Bridges/Reason/ReasonVisualState.h"
#include "PluginCore/Model/Plugin.h"

#include <cmath>

namespace qel {

using platform::Image;
using platform::Rect;
using Text = ReasonVisualState::Text;

namespace {

double midY(const Rect& r) {
    return r.y + r.height / 2;
}

bool isOneOf(const std::string& normalized, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (normalized == n)
            return true;
    return false;
}

} // namespace

Rect ReasonVisualState::vst3Faceplate(double width, int cardRow) {
    return integral({0.17 * width, double(cardRow + 27), 0.34 * width, 55.2});
}

Rect ReasonVisualState::combinatorFaceplate(double width, int cardRow) {
    return integral({314, double(cardRow + 20), width - 358, 117});
}

std::vector<ReasonVisualState::Device>
ReasonVisualState::chain(const Image& image, std::string_view trackName, bool isMaster,
                         const std::optional<ExpectedDevice>& expectedDevice,
                         const std::optional<RackNameNeedsVerification>& verifiedLabel,
                         const Recognizer& recognizer) {
    const auto pixels = Pixels::from(image);
    if (!pixels || pixels->width < 630 || pixels->height < 300)
        throw rackError();
    const double w = pixels->width;
    const Rect whole{0, 0, w, double(pixels->height)};
    const auto texts = recognize(image, whole, 1, false, false, recognizer);
    const Rows group = selectedRackGroup(*pixels);
    const int g = group.first;

    if (isMaster) {
        bool found = false;
        for (const auto& t : texts)
            found = found || (Plugin::normalized(t.value) == "mastersection" && t.frame.x < 110 &&
                              t.frame.y >= g && t.frame.y <= g + 35);
        if (!found)
            throw rackError();
    } else {
        const std::string wanted = Plugin::normalized(trackName);
        const Rect nameLabel{60, double(g + 3), 118, 27};
        auto matches = [&](const std::vector<Text>& found) {
            for (const auto& t : found)
                if (Plugin::normalized(t.value) == wanted)
                    return true;
            return false;
        };
        bool matched = matches(recognizeName(image, nameLabel, recognizer));
        for (int scale : {2, 4, 5})
            if (!matched)
                matched = matches(recognize(image, nameLabel, scale, false, false, recognizer));
        bool deviceLabel = false;
        for (const auto& t : recognize(image, Rect{w - 76, double(g), 55, 47}, 3, false, false, recognizer))
            deviceLabel = deviceLabel || isOneOf(Plugin::normalized(t.value), {"track", "mix", "mlx"});
        if (!deviceLabel)
            throw rackError();
        if (!matched) {
            RackNameNeedsVerification seen(nameLabel, pixels->region(nameLabel));
            if (!verifiedLabel || !(*verifiedLabel == seen))
                throw seen;
        }
    }

    const int header = insertHeader(*pixels, group, isMaster);
    const int d = group.second - header;
    if (d >= 28 && d <= 48)
        return {};
    const int n = int(std::lround(double(d - 38) / cardPitch));
    if (n < 1 || n > 5 || std::abs(d - cardPitch * n - 38) > 4)
        throw rackError();

    auto readLine = [&](const Rect& area) {
        auto found = recognize(image, area, 3, false, false, recognizer);
        std::vector<Text> kept;
        for (auto& t : found)
            if (!Plugin::normalized(t.value).empty())
                kept.push_back(std::move(t));
        if (kept.empty())
            throw rackError();
        for (const auto& t : kept)
            if (std::abs(midY(t.frame) - midY(kept.front().frame)) >= 5)
                throw rackError();
        sortByMinX(kept);
        std::string line;
        for (const auto& t : kept)
            line += (line.empty() ? "" : " ") + t.value;
        return line;
    };

    std::vector<Device> devices;
    for (int k = 0; k < n; ++k) {
        const int c = header + cardPitch * k;
        int vst3Labels = 0;
        for (const auto& t : texts)
            if (Plugin::normalized(t.value) == "vst3" && t.frame.x > 0.6 * w && t.frame.x < 0.74 * w &&
                std::abs(midY(t.frame) - (c + 61)) <= 7)
                ++vst3Labels;
        if (vst3Labels > 1)
            throw rackError();
        if (vst3Labels == 1) {
            std::vector<Text> lines;
            for (const auto& t : texts)
                if (t.frame.x > 0.14 * w && t.frame.x < 0.21 * w && t.frame.maxX() < 0.54 * w &&
                    midY(t.frame) >= c + 23 && midY(t.frame) <= c + 68)
                    lines.push_back(t);
            sortByMidY(lines);
            Device device;
            if (lines.size() == 2 && !Plugin::normalized(lines[0].value).empty() &&
                !Plugin::normalized(lines[1].value).empty()) {
                device.name = lines[0].value;
                device.vendor = lines[1].value;
            } else {
                device.name = readLine(Rect{w / 6, double(c + 25), 0.357 * w, 26});
                device.vendor = readLine(Rect{0.174 * w, double(c + 51), 0.32 * w, 18});
            }
            if (expectedDevice && expectedDevice->index == k &&
                Plugin::normalized(device.name) != Plugin::normalized(expectedDevice->name)) {
                const std::string expected = Plugin::normalized(expectedDevice->name);
                const Rect nameLine = integral(Rect{w / 6, double(c + 25), 0.357 * w, 26});
                bool replaced = false;
                for (bool accurate : {false, true}) {
                    if (replaced)
                        break;
                    for (const auto& t : recognize(image, nameLine, 2, false, accurate, recognizer))
                        if (Plugin::normalized(t.value) == expected) {
                            device.name = t.value;
                            replaced = true;
                            break;
                        }
                }
            }
            device.appearance = pixels->region(vst3Faceplate(w, c));
            device.isVST3 = true;
            devices.push_back(std::move(device));
            continue;
        }
        int combinators = 0;
        for (const auto& t : texts)
            if (Plugin::normalized(t.value) == "combinator" && t.frame.x > 0.79 * w &&
                midY(t.frame) >= c + 15 && midY(t.frame) <= c + 45)
                ++combinators;
        if (combinators != 1)
            throw rackError();
        devices.push_back({"Combinator", "Reason Studios", pixels->region(combinatorFaceplate(w, c)), false});
    }
    return devices;
}

} // namespace qel
