#pragma once
// Hosting one VST3 plug-in's editor for a capture: load the bundle, choose its processor class,
// create processor and controller, and attach the editor to a window of its own size. Main thread only.

#include "Platform/Geometry.h"

#include <cstdint>
#include <memory>
#include <string>

namespace qel::platform {

// The window an editor is embedded in.
class VST3HostView {
public:
    virtual ~VST3HostView() = default;
    // The native window the editor attaches to (an X11 window id; 0 when there is none).
    virtual std::uint64_t nativeWindow() const = 0;
    virtual Size size() const = 0;
    virtual void resize(int width, int height) = 0;
};

// Makes the host's windows: the helper's window toolkit, or a simulation in tests.
class VST3HostViewFactory {
public:
    virtual ~VST3HostViewFactory() = default;
    virtual std::unique_ptr<VST3HostView> make(int width, int height) = 0;
};

class VST3Host {
public:
    virtual ~VST3Host() = default;
    // The view holding the attached editor, owned by the host for the life of the process; null on
    // failure, with the reason in lastError(). The class identifier is 32 hexadecimal characters or
    // empty, in which case the class is chosen by the component name.
    virtual VST3HostView* createEditor(const std::string& bundlePath, const std::string& processorCID,
                                       const std::string& componentName) = 0;
    // The sub-category text of the class the last call chose ("Fx|EQ"); empty when none was read.
    virtual const std::string& categories() const = 0;
    // The German text of the last failure; empty when none happened.
    virtual const std::string& lastError() const = 0;
};

} // namespace qel::platform
