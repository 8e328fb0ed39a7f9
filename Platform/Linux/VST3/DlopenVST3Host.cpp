#include "Platform/Linux/VST3/DlopenVST3Host.h"

#include "Platform/Linux/VST3/ProcessorChoice.h"

#include <algorithm>
#include <cstring>
#include <dlfcn.h>
#include <unistd.h>
#include <vector>

namespace qel::platform {

namespace {

using namespace vst3;

constexpr int largestClassCount = 10000;
constexpr std::size_t keptCategoryBytes = 127;

constexpr const char* notMainThread = "VST3-Editor muss auf dem Hauptthread des Helfers geöffnet werden.";
constexpr const char* notLoaded = "VST3-Bundle konnte nicht geladen werden (Architektur oder Signatur).";
constexpr const char* entryFailed = "VST3 bundleEntry fehlgeschlagen.";
constexpr const char* noFactory = "VST3-Factory fehlt.";
constexpr const char* nullFactory = "VST3-Factory nicht verfügbar.";
constexpr const char* badClassID = "Ungültige VST3-Klassenkennung.";
constexpr const char* badClassList = "Ungültige VST3-Klassenliste.";
constexpr const char* noProcessor =
    "Kein eindeutig passender VST3-Prozessor gefunden; andere Shell-Produkte werden nicht geladen.";
constexpr const char* processorNotCreated = "VST3-Prozessor konnte nicht erstellt werden.";
constexpr const char* processorRefused =
    "VST3-Initialisierung fehlgeschlagen oder Autorisierung erforderlich.";
constexpr const char* noController = "VST3-Controller fehlt.";
constexpr const char* controllerRefused = "VST3-Controller konnte nicht initialisiert werden.";
constexpr const char* noX11View = "VST3 stellt kein unterstütztes X11-Interface bereit.";
constexpr const char* badSize = "Ungültige VST3-Interface-Grösse.";
constexpr const char* notAttached = "VST3-Interface konnte nicht eingebettet werden.";
constexpr const char* raised = "VST3-Interface hat eine Ausnahme ausgelöst.";

std::string fieldText(const char* field, std::size_t size) {
    return std::string(field, ::strnlen(field, size));
}

const char* architectureFolder() {
#if defined(__x86_64__)
    return "x86_64-linux";
#elif defined(__aarch64__)
    return "aarch64-linux";
#elif defined(__i386__)
    return "i386-linux";
#else
    return "unknown-linux";
#endif
}

} // namespace

std::filesystem::path DlopenVST3Host::sharedObject(const std::filesystem::path& bundle) {
    std::filesystem::path folder = bundle.filename().empty() ? bundle.parent_path() : bundle;
    return folder / "Contents" / architectureFolder() / (folder.stem().string() + ".so");
}

VST3HostView* DlopenVST3Host::fail(const char* text) {
    failure_ = text;
    return nullptr;
}

VST3HostView* DlopenVST3Host::createEditor(const std::string& bundlePath, const std::string& processorCID,
                                           const std::string& componentName) {
    // A plug-in's C++ exception must not end the helper: it becomes the failure text.
    try {
        return open(bundlePath, processorCID, componentName);
    } catch (...) {
        return fail(raised);
    }
}

VST3HostView* DlopenVST3Host::open(const std::string& bundlePath, const std::string& processorCID,
                                   const std::string& componentName) {
    if (::gettid() != ::getpid())
        return fail(notMainThread);

    void* library = ::dlopen(sharedObject(bundlePath).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return fail(notLoaded);
    if (auto entry = reinterpret_cast<ModuleEntryProc>(::dlsym(library, kModuleEntryName)))
        if (!entry(library))
            return fail(entryFailed);
    auto getFactory = reinterpret_cast<GetFactoryProc>(::dlsym(library, kGetFactoryName));
    if (!getFactory)
        return fail(noFactory);
    IPluginFactory* factory = getFactory();
    if (!factory)
        return fail(nullFactory);

    void* object = nullptr;
    if (factory->queryInterface(iid::IPluginFactory3.data(), &object) == kResultOk && object) {
        auto* factory3 = static_cast<IPluginFactory3*>(object);
        factory3->setHostContext(host_.unknown());
        factory3->release();
    }

    std::optional<InterfaceID> cid;
    if (!processorCID.empty()) {
        cid = ProcessorChoice::parseClassID(processorCID);
        if (!cid)
            return fail(badClassID);
    }

    int32 count = factory->countClasses();
    if (count > largestClassCount)
        return fail(badClassList);
    if (count <= 0)
        return fail(noProcessor);
    std::vector<ProcessorChoice::Candidate> processors;
    for (int32 index = 0; index < count; ++index) {
        PClassInfo info;
        std::memset(&info, 0, sizeof info);
        if (factory->getClassInfo(index, &info) != kResultOk)
            continue;
        if (fieldText(info.category, sizeof info.category) != kVstAudioEffectClass)
            continue;
        ProcessorChoice::Candidate candidate;
        std::memcpy(candidate.cid.bytes.data(), info.cid, 16);
        candidate.name = fieldText(info.name, sizeof info.name);
        processors.push_back(std::move(candidate));
    }
    std::optional<InterfaceID> chosen = ProcessorChoice::choose(processors, cid, componentName, bundlePath);
    if (!chosen)
        return fail(noProcessor);

    object = nullptr;
    if (factory->queryInterface(iid::IPluginFactory2.data(), &object) == kResultOk && object) {
        auto* factory2 = static_cast<IPluginFactory2*>(object);
        for (int32 index = 0; index < std::max<int32>(count, 1); ++index) {
            PClassInfo2 info;
            std::memset(&info, 0, sizeof info);
            if (factory2->getClassInfo2(index, &info) == kResultOk && chosen->matches(info.cid)) {
                std::string categories = fieldText(info.subCategories, sizeof info.subCategories);
                capturedCategories_ = categories.substr(0, keptCategoryBytes);
                break;
            }
        }
        factory2->release();
    }

    object = nullptr;
    if (factory->createInstance(chosen->data(), iid::IComponent.data(), &object) != kResultOk || !object)
        return fail(processorNotCreated);
    auto* processor = static_cast<IComponent*>(object);
    if (processor->initialize(host_.unknown()) != kResultOk)
        return fail(processorRefused);

    IEditController* controller = nullptr;
    object = nullptr;
    if (processor->queryInterface(iid::IEditController.data(), &object) == kResultOk && object) {
        controller = static_cast<IEditController*>(object);
    } else {
        TUID controllerID;
        std::memset(controllerID, 0, sizeof controllerID);
        if (processor->getControllerClassId(controllerID) != kResultOk)
            return fail(noController);
        object = nullptr;
        if (factory->createInstance(controllerID, iid::IEditController.data(), &object) != kResultOk ||
            !object)
            return fail(noController);
        controller = static_cast<IEditController*>(object);
        if (controller->initialize(host_.unknown()) != kResultOk)
            return fail(controllerRefused);
        void* processorPoint = nullptr;
        void* controllerPoint = nullptr;
        if (processor->queryInterface(iid::IConnectionPoint.data(), &processorPoint) != kResultOk)
            processorPoint = nullptr;
        if (controller->queryInterface(iid::IConnectionPoint.data(), &controllerPoint) != kResultOk)
            controllerPoint = nullptr;
        auto* fromProcessor = static_cast<IConnectionPoint*>(processorPoint);
        auto* fromController = static_cast<IConnectionPoint*>(controllerPoint);
        if (fromProcessor && fromController) {
            fromProcessor->connect(fromController);
            fromController->connect(fromProcessor);
        }
        if (fromProcessor)
            fromProcessor->release();
        if (fromController)
            fromController->release();
    }

    controller->setComponentHandler(host_.componentHandler());

    IPlugView* view = controller->createView(kEditorView);
    if (!view || view->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID) != kResultOk)
        return fail(noX11View);
    ViewRect rect;
    if (view->getSize(&rect) != kResultOk || !Host::acceptable(rect))
        return fail(badSize);
    host_.setView(views_.make(rect.right - rect.left, rect.bottom - rect.top));
    if (!host_.view())
        return fail(notAttached);
    view->setFrame(host_.plugFrame());
    void* parent = reinterpret_cast<void*>(std::uintptr_t(host_.view()->nativeWindow()));
    if (view->attached(parent, kPlatformTypeX11EmbedWindowID) != kResultOk)
        return fail(notAttached);
    view->onSize(&rect);
    return host_.view();
}

} // namespace qel::platform
