// The Audio Unit capture helper: loads one unit in this process, shows its own interface (or, for
// Apple's units, a generic view of its parameters) in the capture window and photographs it.

#include "CaptureSupport/CaptureProgram.h"
#include "Platform/Linux/AudioComponentLoader.h"
#include "Platform/Linux/SystemAudioUnitRegistry.h"
#include "PluginCore/Capture/AUCaptureError.h"
#include "QELAUCapture/GenericAudioUnitView.h"

#include <QWidget>
#include <algorithm>
#include <cmath>

namespace qel::capture {

namespace {

using platform::linux_impl::AudioComponentLoader;
using platform::linux_impl::AudioUnitInstance;
using platform::linux_impl::SystemAudioUnitRegistry;

// Held for the life of the process: every ending is an immediate exit, nothing is torn down.
struct CaptureDelegate {
    SystemAudioUnitRegistry registry;
    AudioUnitInstance unit;
    AudioUnitInstance genericUnit;
};

platform::AudioComponentDescription wanted(const AUCaptureRequest& request) {
    platform::AudioComponentDescription description;
    description.componentType = request.componentType;
    description.componentSubType = request.componentSubType;
    description.componentManufacturer = request.componentManufacturer;
    return description;
}

bool isApple(const AUCaptureRequest& request) {
    return request.componentManufacturer == AUCaptureRequest::fourCC(std::string("appl"));
}

CaptureProgram::View capture(CaptureDelegate& delegate, CaptureProgram& program,
                             const AUCaptureRequest& request) {
    const auto found = delegate.registry.find(wanted(request));
    if (found.empty())
        throw AUCaptureError::failed(
            "Kein registriertes Audio Unit passt zu Typ, Untertyp und Hersteller des Plugins.");
    const auto component = found.front();
    delegate.unit = AudioComponentLoader::instantiate(delegate.registry, component);

    const auto registeredName = delegate.registry.name(component);
    const bool sameVersion =
        !request.componentVersion || delegate.registry.version(component) == request.componentVersion;
    if (!registeredName || *registeredName != request.componentName || !sameVersion)
        throw AUCaptureError::failed(
            "Das registrierte AU stimmt nicht mit dem ausgewählten Plugin überein. Bitte "
            "Plugins neu scannen.");
    program.writeStage(CaptureStage::editor);

    auto* view = static_cast<QWidget*>(delegate.unit.unit->requestView(delegate.unit.instance));
    if (!view) {
        if (!isApple(request))
            throw AUCaptureError::failed(
                "Dieses AU stellt über die unterstützte Schnittstelle kein eigenes Interface bereit.");
        const auto first = delegate.registry.find(wanted(request));
        if (first.empty())
            throw AUCaptureError(AUCaptureError::Kind::unsupported);
        try {
            delegate.genericUnit = AudioComponentLoader::instantiate(delegate.registry, first.front());
        } catch (const std::exception&) {
            throw AUCaptureError(AUCaptureError::Kind::unsupported);
        }
        view = new GenericAudioUnitView(*registeredName, *delegate.genericUnit.unit,
                                        delegate.genericUnit.instance);
    }

    int width = view->width(), height = view->height();
    // Apple's units report the height of their controls alone; their view gets a sixth of its width.
    if (isApple(request) && width >= 180 && height >= 24) {
        height = std::max(height, std::max(80, static_cast<int>(std::ceil(width / 6.0))));
        return {view, CaptureProgram::acceptedSize(width, height)};
    }
    return {view, CaptureProgram::sizeOf(*view)};
}

} // namespace

} // namespace qel::capture

int main(int argc, char** argv) {
    static qel::capture::CaptureDelegate delegate;
    return qel::capture::CaptureProgram::main(
        argc, argv, [](qel::capture::CaptureProgram& program, const qel::AUCaptureRequest& request) {
            return qel::capture::capture(delegate, program, request);
        });
}
