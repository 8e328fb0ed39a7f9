#pragma once
// The VST3 host of the capture helper on Linux: the bundle's shared object for this architecture
// ("Contents/x86_64-linux/NAME.so") loaded with dlopen, its editor attached to an X11 window.
// Nothing it creates is ever released: the helper ends its process instead.

#include "Platform/Linux/VST3/Host.h"
#include "Platform/VST3Host.h"

#include <filesystem>
#include <string>

namespace qel::platform {

class DlopenVST3Host final : public VST3Host {
public:
    explicit DlopenVST3Host(VST3HostViewFactory& views) : views_(views) {}

    VST3HostView* createEditor(const std::string& bundlePath, const std::string& processorCID,
                               const std::string& componentName) override;
    const std::string& categories() const override { return capturedCategories_; }
    const std::string& lastError() const override { return failure_; }

    // The shared object inside a bundle for the architecture of this build.
    static std::filesystem::path sharedObject(const std::filesystem::path& bundle);

    vst3::Host& host() { return host_; }

private:
    VST3HostView* fail(const char* text);
    VST3HostView* open(const std::string& bundlePath, const std::string& processorCID,
                       const std::string& componentName);

    VST3HostViewFactory& views_;
    vst3::Host host_;
    std::string failure_;
    std::string capturedCategories_;
};

} // namespace qel::platform
