#pragma once
// The code of an Audio Unit on Linux, where the system has none of its own: a ".component" bundle
// whose Info.plist lists its components under "AudioComponents" (type, subtype and manufacturer as
// four-character texts, name, version, factoryFunction) and whose executable
// "Contents/MacOS/<CFBundleExecutable>" is a shared object exporting the factory function named
// there, of type QELAudioComponentFactory. Plain C, so any compiler's unit can speak it; the view a
// unit hands out is a QWidget of the host's Qt, as a Mac unit's is a view of the host's AppKit.

#include <stddef.h>
#include <stdint.h>

extern "C" {

struct QELAudioComponentDescription {
    uint32_t componentType;
    uint32_t componentSubType;
    uint32_t componentManufacturer;
    uint32_t componentFlags;
    uint32_t componentFlagsMask;
};

struct QELAudioUnitParameter {
    const char* name; // UTF-8, owned by the unit
    float value;
    float minimum;
    float maximum;
};

#define QEL_AUDIO_UNIT_INTERFACE_VERSION 1u

struct QELAudioUnitInterface {
    uint32_t version; // QEL_AUDIO_UNIT_INTERFACE_VERSION
    // A new instance loaded in process; null with a NUL-terminated UTF-8 reason in `error` (at
    // most `errorSize` bytes with the NUL) when it cannot be made.
    void* (*instantiate)(const QELAudioComponentDescription* description, char* error, size_t errorSize);
    // The unit's own interface as a `QWidget*` without a parent, which the host takes over; null
    // when the unit has none.
    void* (*requestView)(void* instance);
    // The unit's parameters, for a generic view of them; `parameter` answers 0 for an index it lacks.
    uint32_t (*parameterCount)(void* instance);
    int (*parameter)(void* instance, uint32_t index, QELAudioUnitParameter* out);
    // Releases an instance (a view it handed out belongs to the host and stays).
    void (*dispose)(void* instance);
};

typedef const QELAudioUnitInterface* (*QELAudioComponentFactory)(
    const QELAudioComponentDescription* description);

} // extern "C"
