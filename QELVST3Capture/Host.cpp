/*
 * Exposes three plain C calls over one process-wide host, whose factory makes the widget-backed
 * view that each editor is attached to.
 */
#include "QELVST3Capture/Host.h"

#include "Platform/Linux/VST3/DlopenVST3Host.h"
#include "QELVST3Capture/WidgetHostView.h"

namespace {

qel::vst3capture::WidgetHostViewFactory views;
// Defined after views, so the factory exists before the host and outlives it at exit.
qel::platform::DlopenVST3Host host(views);

} // namespace

extern "C" {

void* QELCreateVST3Editor(const char* bundlePath, const char* processorCID, const char* componentName) {
    auto* view = host.createEditor(bundlePath ? bundlePath : "", processorCID ? processorCID : "",
                                   componentName ? componentName : "");
    return view ? static_cast<qel::vst3capture::WidgetHostView*>(view)->widget() : nullptr;
}

const char* QELVST3Categories() {
    return host.categories().c_str();
}

const char* QELVST3LastError() {
    return host.lastError().c_str();
}
}
