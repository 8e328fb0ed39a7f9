// QELVST3Capture: photographs one VST3 plug-in's editor for the application. Started with the work
// folder as its only argument; leaves "capture.png" or "error.json" there (and "categories.json"
// when the plug-in names library categories).

#include "CaptureSupport/CaptureProgram.h"
#include "PluginCore/Capture/AUCaptureError.h"
#include "PluginCore/Capture/CaptureWorkFolder.h"
#include "PluginCore/Model/PluginCategory.h"
#include "QELVST3Capture/Host.h"

#include <QWidget>

namespace {

using qel::capture::CaptureProgram;

// The plug-in's library categories beside the picture; a failure to write them never fails the capture.
void reportCategories(const CaptureProgram& program) {
    std::vector<std::string> names;
    for (auto category : qel::category::allFromVST(QELVST3Categories()))
        names.push_back(qel::rawValue(category));
    if (names.empty() || !program.folder())
        return;
    qel::CaptureWorkFolder::writeCategories(*program.folder(), names);
}

CaptureProgram::View load(CaptureProgram& program, const qel::AUCaptureRequest& request) {
    // The stage stays "loading" while the plug-in loads.
    auto* view = static_cast<QWidget*>(QELCreateVST3Editor(request.bundlePath.c_str(),
                                                           request.processorCID.value_or("").c_str(),
                                                           request.componentName.c_str()));
    reportCategories(program);
    if (request.format != qel::PluginFormat::vst3 || !view)
        throw qel::AUCaptureError::failed(QELVST3LastError());
    program.writeStage(qel::CaptureStage::editor);
    return {view, CaptureProgram::sizeOf(*view)};
}

} // namespace

int main(int argc, char** argv) {
    return CaptureProgram::main(argc, argv, load);
}
