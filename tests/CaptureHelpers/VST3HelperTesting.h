#pragma once
// What the VST3 capture helper tests add to the shared ones: the helper and the project's test
// bundles in the build tree, a request for one of them, and a run of that helper.

#include "CaptureHelpers/CaptureHelperTesting.h"

#include <QColor>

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

// Runs the VST3 helper on the work folder with only the given environment until it ends.
HelperRun runVST3Helper(const std::filesystem::path& folder,
                        const std::map<std::string, std::string>& environment);
// The same with other arguments, watching the stages of `folder`.
HelperRun runVST3Helper(const std::vector<std::string>& arguments,
                        const std::map<std::string, std::string>& environment,
                        const std::filesystem::path& folder);

} // namespace qel::test
