#pragma once
// Loads an Audio Unit of our own format (Platform/AudioComponentPlugIn.h) into this process and
// makes an instance of it, as the Mac's in-process instantiation does. The code stays loaded for
// the life of the process: a unit's view may still be drawing.

#include "Platform/AudioComponentPlugIn.h"
#include "Platform/AudioUnitRegistry.h"

#include <stdexcept>
#include <string>

namespace qel::platform::linux_impl {

class AudioComponentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct AudioUnitInstance {
    const QELAudioUnitInterface* unit = nullptr;
    void* instance = nullptr;
};

struct AudioComponentLoader {
    // A new instance of the component. Throws AudioComponentError with a German text when the
    // component has no loadable code, the code or its factory cannot be found, speaks another
    // interface version, or the unit refuses to be made.
    static AudioUnitInstance instantiate(const AudioUnitRegistry& registry,
                                         AudioUnitRegistry::Component component);
};

} // namespace qel::platform::linux_impl
