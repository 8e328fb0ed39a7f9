#pragma once
// What the VST3 capture helper tests share: the helper and the project's test bundles in the build
// tree, a request for one of them, and a helper run watched until it ends with the stages seen.

#include "Platform/Processes.h"
#include "PluginCore/Capture/AUCaptureRequest.h"
#include "PluginCore/Capture/CaptureStage.h"
#include "support/XvfbServer.h"

#include <QColor>
#include <QImage>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace qel::test {

inline const std::filesystem::path vst3CaptureHelper = QEL_VST3_CAPTURE_HELPER;

// The colours the test plug-ins' editors paint: left half and right half of a 400 × 200 editor.
inline QColor leftColour() {
    return QColor(0x1E, 0x3C, 0x78);
}
inline QColor rightColour() {
    return QColor(0xF0, 0xC8, 0x28);
}

// "<build>/tests/vst3/<name>.vst3".
std::filesystem::path testBundle(const std::string& name);
// The request the library makes for a VST3 plug-in, with window capture allowed.
AUCaptureRequest vst3Request(const std::string& bundle, const std::string& componentName);

struct HelperRun {
    platform::ExitStatus status;
    // The stages of "capture-stage.json" in the order they were seen (a quick one may be missed).
    std::vector<CaptureStage> stagesSeen;
};

// Runs the helper on the work folder with only the given environment until it ends.
HelperRun runVST3Helper(const std::filesystem::path& folder,
                        const std::map<std::string, std::string>& environment);
// The environment of a helper on this X server with this home folder.
std::map<std::string, std::string> helperEnvironment(const XvfbServer& x, const std::filesystem::path& home);
// The decoded "capture.png" of a folder; a null image when there is none.
QImage capturedPicture(const std::filesystem::path& folder);

} // namespace qel::test
