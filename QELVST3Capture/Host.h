#pragma once
// The helper's VST3 host layer, called by its own capture code under plain C names.

extern "C" {
// The editor's view (a QWidget) attached to a loaded plug-in, or null on failure. The view belongs
// to the host for the life of the process. Main thread only.
void* QELCreateVST3Editor(const char* bundlePath, const char* processorCID, const char* componentName);
// The sub-category text recorded by the last QELCreateVST3Editor call.
const char* QELVST3Categories();
// The German text of the last failure; empty when none happened.
const char* QELVST3LastError();
}
