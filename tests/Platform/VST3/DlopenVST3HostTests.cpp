// The capture host against the project's own VST3 bundles, loaded into the test's process. The
// editors get no X window here (window 0), so they attach without painting.

#include "Platform/Linux/VST3/DlopenVST3Host.h"
#include "Platform/Linux/VST3/ProcessorChoice.h"
#include "support/ScopedEnvironment.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <string>
#include <thread>

namespace qel::platform {
namespace {

const std::string noProcessor =
    "Kein eindeutig passender VST3-Prozessor gefunden; andere Shell-Produkte werden nicht geladen.";

std::string bundle(const std::string& name) {
    return std::string(QEL_TEST_VST3_DIR) + "/" + name + ".vst3";
}

// The class identifiers of the test plug-ins: the last byte numbers the class.
std::string classID(int n) {
    char last[3];
    std::snprintf(last, sizeof last, "%02X", n);
    return std::string("51454C545653543300000000000000") + last;
}

struct Counters {
    int processorInitialized, controllerInitialized, connections;
    std::int64_t messageValue;
    int hostContexts, componentHandlers;
    char hostName[64];
};

// What the plug-in of a bundle recorded so far; all zero before it was loaded.
Counters counters(const std::string& name) {
    void* library = ::dlopen(DlopenVST3Host::sharedObject(bundle(name)).c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!library)
        return Counters{};
    auto read = reinterpret_cast<const Counters* (*)()>(::dlsym(library, "QELTestVST3Counters"));
    Counters result = *read();
    ::dlclose(library);
    return result;
}

class WindowlessView final : public VST3HostView {
public:
    WindowlessView(int width, int height) : size_{double(width), double(height)} {}
    std::uint64_t nativeWindow() const override { return 0; }
    Size size() const override { return size_; }
    void resize(int width, int height) override { size_ = {double(width), double(height)}; }

private:
    Size size_;
};

class WindowlessViews final : public VST3HostViewFactory {
public:
    std::unique_ptr<VST3HostView> make(int width, int height) override {
        ++made;
        return std::make_unique<WindowlessView>(width, height);
    }
    int made = 0;
};

struct Opened {
    VST3HostView* view;
    std::string error;
    std::string categories;
};

Opened open(const std::string& name, const std::string& cid, const std::string& component) {
    static WindowlessViews views; // the host keeps what it made for the life of the process
    static std::vector<std::unique_ptr<DlopenVST3Host>> hosts;
    hosts.push_back(std::make_unique<DlopenVST3Host>(views));
    auto& host = *hosts.back();
    VST3HostView* view = host.createEditor(bundle(name), cid, component);
    return {view, host.lastError(), host.categories()};
}

TEST(DlopenVST3Host, OpensTheEditorOfAProcessorWithASeparateController) {
    Counters before = counters("QELTestColour");
    Opened opened = open("QELTestColour", "", "QEL Test");
    ASSERT_NE(opened.view, nullptr) << opened.error;
    EXPECT_EQ(opened.view->size(), (Size{400, 200}));
    EXPECT_EQ(opened.error, "");
    EXPECT_EQ(opened.categories, "Fx|EQ");
    Counters after = counters("QELTestColour");
    EXPECT_EQ(after.processorInitialized - before.processorInitialized, 1);
    EXPECT_EQ(after.controllerInitialized - before.controllerInitialized, 1);
    // Connected both ways, and the processor's message reached the controller through the host.
    EXPECT_EQ(after.connections - before.connections, 2);
    EXPECT_EQ(after.messageValue, 42);
    EXPECT_GT(after.hostContexts, before.hostContexts);
    EXPECT_GT(after.componentHandlers, before.componentHandlers);
    EXPECT_STREQ(after.hostName, "QEL Orrelin");
}

TEST(DlopenVST3Host, InitialisesAProcessorThatIsItsOwnControllerOnceAndConnectsNothing) {
    Counters before = counters("QELTestSingle");
    Opened opened = open("QELTestSingle", "", "QEL Single");
    ASSERT_NE(opened.view, nullptr) << opened.error;
    Counters after = counters("QELTestSingle");
    EXPECT_EQ(after.processorInitialized - before.processorInitialized, 1);
    EXPECT_EQ(after.controllerInitialized, 0);
    EXPECT_EQ(after.connections, 0);
    // Its factory offers no second kind of class information.
    EXPECT_EQ(opened.categories, "");
}

TEST(DlopenVST3Host, ChoosesExactlyOneProcessorClass) {
    struct Case {
        const char* bundle;
        std::string cid;
        const char* name;
        bool opens;
        const char* categories;
    };
    const Case cases[] = {
        {"QELTestColour", "", "Something Else", true, "Fx|EQ"}, // the only processor class
        {"QELTestShell", "", "Something Else", false, ""},      // not in a shell bundle
        {"QELTestShell", "", "Shell One (VST3)", true, "Fx|Dynamics"},
        {"QELTestMulti", "", "Multi Delay", true, "Fx|Delay"},
        {"QELTestMulti", "", "multi-delay AU", true, "Fx|Delay"},
        {"QELTestMulti", "", "Multi Reverb", false, ""}, // "Multi Reverb (VST3)" normalizes alike
        {"QELTestMulti", "", "Multi Chorus", false, ""}, // a controller class is never a candidate
        {"QELTestMulti", "", "Nothing", false, ""},
        {"QELTestMulti", classID(3), "Multi Reverb", true, "Fx|Delay"}, // the identifier decides
        {"QELTestMulti", classID(2), "", true, "Spatial"},
        {"QELTestMulti", classID(5), "Multi Delay", false, ""},
        {"QELTestColour", classID(9), "QEL Test", false, ""}, // the controller's identifier
    };
    for (const auto& c : cases) {
        Opened opened = open(c.bundle, c.cid, c.name);
        EXPECT_EQ(opened.view != nullptr, c.opens) << c.bundle << " " << c.name << ": " << opened.error;
        EXPECT_EQ(opened.error, c.opens ? "" : noProcessor) << c.bundle << " " << c.name;
        EXPECT_EQ(opened.categories, c.categories) << c.bundle << " " << c.name;
    }
}

TEST(DlopenVST3Host, RefusesClassIdentifiersOfAnyOtherLengthThan32) {
    for (const std::string& cid : {classID(3).substr(1), classID(3) + "0"}) {
        Opened opened = open("QELTestMulti", cid, "Multi Delay");
        EXPECT_EQ(opened.view, nullptr);
        EXPECT_EQ(opened.error, "Ungültige VST3-Klassenkennung.");
    }
}

TEST(DlopenVST3Host, NamesEveryLoadingFailureInGerman) {
    struct Case {
        const char* bundle;
        const char* error;
    };
    const Case cases[] = {
        {"QELTestMissing", "VST3-Bundle konnte nicht geladen werden (Architektur oder Signatur)."},
        {"QELTestEntryFails", "VST3 bundleEntry fehlgeschlagen."},
        {"QELTestNoFactory", "VST3-Factory fehlt."},
        {"QELTestNullFactory", "VST3-Factory nicht verfügbar."},
        {"QELTestManyClasses", "Ungültige VST3-Klassenliste."},
        {"QELTestInitRefused", "VST3-Initialisierung fehlgeschlagen oder Autorisierung erforderlich."},
        {"QELTestNoController", "VST3-Controller fehlt."},
        {"QELTestControllerRefused", "VST3-Controller konnte nicht initialisiert werden."},
        {"QELTestNoX11", "VST3 stellt kein unterstütztes X11-Interface bereit."},
        {"QELTestBadSize", "Ungültige VST3-Interface-Grösse."},
        {"QELTestNoAttach", "VST3-Interface konnte nicht eingebettet werden."},
        {"QELTestThrows", "VST3-Interface hat eine Ausnahme ausgelöst."},
    };
    for (const auto& c : cases) {
        Opened opened = open(c.bundle, "", "QEL Test");
        EXPECT_EQ(opened.view, nullptr) << c.bundle;
        EXPECT_EQ(opened.error, c.error) << c.bundle;
    }
}

TEST(DlopenVST3Host, KeepsTheCategoriesOfAClassWhoseEditorFails) {
    Opened opened = open("QELTestNoAttach", "", "QEL Test");
    EXPECT_EQ(opened.view, nullptr);
    EXPECT_EQ(opened.categories, "Fx|EQ");
}

TEST(DlopenVST3Host, AcceptsEditorsFrom180By80To4096By4096Points) {
    struct Case {
        const char* size;
        bool opens;
    };
    const Case cases[] = {{"180x80", true},  {"4096x4096", true}, {"179x200", false},
                          {"400x79", false}, {"4097x200", false}, {"400x4097", false}};
    for (const auto& c : cases) {
        test::ScopedEnvironment size("QEL_TEST_VST3_EDITOR_SIZE", c.size);
        Opened opened = open("QELTestColour", "", "QEL Test");
        EXPECT_EQ(opened.view != nullptr, c.opens) << c.size << ": " << opened.error;
        if (!c.opens) {
            EXPECT_EQ(opened.error, "Ungültige VST3-Interface-Grösse.") << c.size;
        }
    }
}

TEST(DlopenVST3Host, OpensEditorsOnTheMainThreadOnly) {
    Opened opened{};
    std::thread([&] { opened = open("QELTestColour", "", "QEL Test"); }).join();
    EXPECT_EQ(opened.view, nullptr);
    EXPECT_EQ(opened.error, "VST3-Editor muss auf dem Hauptthread des Helfers geöffnet werden.");
}

TEST(VST3ProcessorChoice, NormalizesNamesWithoutFormatWordsAndDecoration) {
    const std::pair<const char*, const char*> cases[] = {
        {"Reverb (VST3)", "reverb"},      {"reverb", "reverb"},
        {"Chorus-AU mono", "chorusmono"}, {"Bass VST3 (Stereo)", "bassstereo"},
        {"AUTO Filter", "autofilter"},    {"Delay_vst", "delay"},
        {"Comp AAX (m)", "compm"},        {"Señal Größe 2", "señalgröße2"},
        {"VST3 Synth", "vst3synth"},      {"Mix (AU) Stereo", "mixstereo"},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(vst3::ProcessorChoice::normalized(name), expected) << name;
}

} // namespace
} // namespace qel::platform
