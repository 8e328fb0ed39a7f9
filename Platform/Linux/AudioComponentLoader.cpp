#include "Platform/Linux/AudioComponentLoader.h"

#include <array>
#include <dlfcn.h>

namespace qel::platform::linux_impl {

AudioUnitInstance AudioComponentLoader::instantiate(const AudioUnitRegistry& registry,
                                                    AudioUnitRegistry::Component component) {
    const auto code = registry.code(component);
    const auto described = registry.description(component);
    if (!code || !described)
        throw AudioComponentError("Das Audio Unit hat keinen ladbaren Programmcode.");
    void* library = ::dlopen(code->executable.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* reason = ::dlerror();
        throw AudioComponentError("Das Audio Unit konnte nicht geladen werden (" +
                                  std::string(reason ? reason : code->executable.string()) + ").");
    }
    auto factory =
        reinterpret_cast<QELAudioComponentFactory>(::dlsym(library, code->factoryFunction.c_str()));
    if (!factory)
        throw AudioComponentError("Die Fabrikfunktion \"" + code->factoryFunction +
                                  "\" des Audio Units fehlt.");
    const QELAudioComponentDescription description{described->componentType, described->componentSubType,
                                                   described->componentManufacturer, 0, 0};
    const QELAudioUnitInterface* unit = factory(&description);
    if (!unit || unit->version != QEL_AUDIO_UNIT_INTERFACE_VERSION || !unit->instantiate ||
        !unit->requestView)
        throw AudioComponentError("Das Audio Unit spricht keine unterstützte Schnittstelle.");
    std::array<char, 512> error{};
    void* instance = unit->instantiate(&description, error.data(), error.size());
    if (!instance) {
        error.back() = '\0';
        const std::string reason(error.data());
        throw AudioComponentError("Das Audio Unit konnte nicht erstellt werden" +
                                  (reason.empty() ? std::string(".") : ": " + reason));
    }
    return {unit, instance};
}

} // namespace qel::platform::linux_impl
