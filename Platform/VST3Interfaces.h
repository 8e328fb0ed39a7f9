#pragma once
// The VST3 plug-in ABI as a host on Linux sees it: the interfaces we call or answer, declared in
// their published slot order, with their published interface identifiers. Only what the capture
// host needs; argument types a host never looks into stay opaque.

#include <array>
#include <cstdint>
#include <cstring>

namespace qel::vst3 {

using tresult = std::int32_t;
using int32 = std::int32_t;
using uint32 = std::uint32_t;
using int64 = std::int64_t;
using TBool = std::uint8_t;
using char8 = char;
using char16 = char16_t;
using TChar = char16_t;
using FIDString = const char8*;
using AttrID = const char8*;
using MessageID = const char8*;
using ParamID = std::uint32_t;
using ParamValue = double;
using String128 = TChar[128];
using TUID = char[16];

// The result codes of this platform (not COM-compatible).
inline constexpr tresult kNoInterface = -1;
inline constexpr tresult kResultOk = 0;
inline constexpr tresult kResultTrue = kResultOk;
inline constexpr tresult kResultFalse = 1;
inline constexpr tresult kInvalidArgument = 2;
inline constexpr tresult kNotImplemented = 3;

// An interface or class identifier. Outside Windows the four words are stored big-endian, in order.
struct InterfaceID {
    std::array<char, 16> bytes{};

    static constexpr InterfaceID make(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        InterfaceID id;
        const std::uint32_t words[4] = {a, b, c, d};
        for (int w = 0; w < 4; ++w)
            for (int i = 0; i < 4; ++i)
                id.bytes[std::size_t(w * 4 + i)] = char((words[w] >> (24 - 8 * i)) & 0xFF);
        return id;
    }
    const char* data() const { return bytes.data(); }
    bool matches(const void* other) const { return other && std::memcmp(bytes.data(), other, 16) == 0; }
};

// The slot tables below carry no destructor slot: a plug-in's object is ended by release() only.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

class FUnknown {
public:
    virtual tresult queryInterface(const TUID iid, void** object) = 0;
    virtual uint32 addRef() = 0;
    virtual uint32 release() = 0;
};

class IBStream; // never called by this host
struct BusInfo;
struct RoutingInfo;
struct ParameterInfo;

class IPluginBase : public FUnknown {
public:
    virtual tresult initialize(FUnknown* context) = 0;
    virtual tresult terminate() = 0;
};

struct PFactoryInfo {
    char8 vendor[64];
    char8 url[256];
    char8 email[128];
    int32 flags;
};

struct PClassInfo {
    TUID cid;
    int32 cardinality;
    char8 category[32];
    char8 name[64];
};

struct PClassInfo2 {
    TUID cid;
    int32 cardinality;
    char8 category[32];
    char8 name[64];
    uint32 classFlags;
    char8 subCategories[128];
    char8 vendor[64];
    char8 version[64];
    char8 sdkVersion[64];
};

struct PClassInfoW; // the wide class information; never read by this host

class IPluginFactory : public FUnknown {
public:
    virtual tresult getFactoryInfo(PFactoryInfo* info) = 0;
    virtual int32 countClasses() = 0;
    virtual tresult getClassInfo(int32 index, PClassInfo* info) = 0;
    virtual tresult createInstance(FIDString cid, FIDString iid, void** object) = 0;
};

class IPluginFactory2 : public IPluginFactory {
public:
    virtual tresult getClassInfo2(int32 index, PClassInfo2* info) = 0;
};

class IPluginFactory3 : public IPluginFactory2 {
public:
    virtual tresult getClassInfoUnicode(int32 index, PClassInfoW* info) = 0;
    virtual tresult setHostContext(FUnknown* context) = 0;
};

class IComponent : public IPluginBase {
public:
    virtual tresult getControllerClassId(TUID classId) = 0;
    virtual tresult setIoMode(int32 mode) = 0;
    virtual int32 getBusCount(int32 type, int32 direction) = 0;
    virtual tresult getBusInfo(int32 type, int32 direction, int32 index, BusInfo& bus) = 0;
    virtual tresult getRoutingInfo(RoutingInfo& input, RoutingInfo& output) = 0;
    virtual tresult activateBus(int32 type, int32 direction, int32 index, TBool state) = 0;
    virtual tresult setActive(TBool state) = 0;
    virtual tresult setState(IBStream* state) = 0;
    virtual tresult getState(IBStream* state) = 0;
};

class IAttributeList : public FUnknown {
public:
    virtual tresult setInt(AttrID id, int64 value) = 0;
    virtual tresult getInt(AttrID id, int64& value) = 0;
    virtual tresult setFloat(AttrID id, double value) = 0;
    virtual tresult getFloat(AttrID id, double& value) = 0;
    virtual tresult setString(AttrID id, const TChar* string) = 0;
    virtual tresult getString(AttrID id, TChar* string, uint32 sizeInBytes) = 0;
    virtual tresult setBinary(AttrID id, const void* data, uint32 sizeInBytes) = 0;
    virtual tresult getBinary(AttrID id, const void*& data, uint32& sizeInBytes) = 0;
};

class IMessage : public FUnknown {
public:
    virtual FIDString getMessageID() = 0;
    virtual void setMessageID(FIDString id) = 0;
    virtual IAttributeList* getAttributes() = 0;
};

class IConnectionPoint : public FUnknown {
public:
    virtual tresult connect(IConnectionPoint* other) = 0;
    virtual tresult disconnect(IConnectionPoint* other) = 0;
    virtual tresult notify(IMessage* message) = 0;
};

class IComponentHandler : public FUnknown {
public:
    virtual tresult beginEdit(ParamID id) = 0;
    virtual tresult performEdit(ParamID id, ParamValue valueNormalized) = 0;
    virtual tresult endEdit(ParamID id) = 0;
    virtual tresult restartComponent(int32 flags) = 0;
};

class IPlugView;

class IEditController : public IPluginBase {
public:
    virtual tresult setComponentState(IBStream* state) = 0;
    virtual tresult setState(IBStream* state) = 0;
    virtual tresult getState(IBStream* state) = 0;
    virtual int32 getParameterCount() = 0;
    virtual tresult getParameterInfo(int32 index, ParameterInfo& info) = 0;
    virtual tresult getParamStringByValue(ParamID id, ParamValue valueNormalized, String128 string) = 0;
    virtual tresult getParamValueByString(ParamID id, TChar* string, ParamValue& valueNormalized) = 0;
    virtual ParamValue normalizedParamToPlain(ParamID id, ParamValue valueNormalized) = 0;
    virtual ParamValue plainParamToNormalized(ParamID id, ParamValue plainValue) = 0;
    virtual ParamValue getParamNormalized(ParamID id) = 0;
    virtual tresult setParamNormalized(ParamID id, ParamValue value) = 0;
    virtual tresult setComponentHandler(IComponentHandler* handler) = 0;
    virtual IPlugView* createView(FIDString name) = 0;
};

struct ViewRect {
    int32 left = 0;
    int32 top = 0;
    int32 right = 0;
    int32 bottom = 0;
};

class IPlugFrame;

class IPlugView : public FUnknown {
public:
    virtual tresult isPlatformTypeSupported(FIDString type) = 0;
    virtual tresult attached(void* parent, FIDString type) = 0;
    virtual tresult removed() = 0;
    virtual tresult onWheel(float distance) = 0;
    virtual tresult onKeyDown(char16 key, std::int16_t keyCode, std::int16_t modifiers) = 0;
    virtual tresult onKeyUp(char16 key, std::int16_t keyCode, std::int16_t modifiers) = 0;
    virtual tresult getSize(ViewRect* size) = 0;
    virtual tresult onSize(ViewRect* newSize) = 0;
    virtual tresult onFocus(TBool state) = 0;
    virtual tresult setFrame(IPlugFrame* frame) = 0;
    virtual tresult canResize() = 0;
    virtual tresult checkSizeConstraint(ViewRect* rect) = 0;
};

class IPlugFrame : public FUnknown {
public:
    virtual tresult resizeView(IPlugView* view, ViewRect* newSize) = 0;
};

class IHostApplication : public FUnknown {
public:
    virtual tresult getName(String128 name) = 0;
    virtual tresult createInstance(TUID cid, TUID iid, void** object) = 0;
};

#pragma GCC diagnostic pop

// The published identifiers.
namespace iid {
inline constexpr InterfaceID FUnknown = InterfaceID::make(0x00000000, 0x00000000, 0xC0000000, 0x00000046);
inline constexpr InterfaceID IPluginBase = InterfaceID::make(0x22888DDB, 0x156E45AE, 0x8358B348, 0x08190625);
inline constexpr InterfaceID IPluginFactory =
    InterfaceID::make(0x7A4D811C, 0x52114A1F, 0xAED9D2EE, 0x0B43BF9F);
inline constexpr InterfaceID IPluginFactory2 =
    InterfaceID::make(0x0007B650, 0xF24B4C0B, 0xA464EDB9, 0xF00B2ABB);
inline constexpr InterfaceID IPluginFactory3 =
    InterfaceID::make(0x4555A2AB, 0xC1234E57, 0x9B122910, 0x36878931);
inline constexpr InterfaceID IComponent = InterfaceID::make(0xE831FF31, 0xF2D54301, 0x928EBBEE, 0x25697802);
inline constexpr InterfaceID IEditController =
    InterfaceID::make(0xDCD7BBE3, 0x7742448D, 0xA874AACC, 0x979C759E);
inline constexpr InterfaceID IConnectionPoint =
    InterfaceID::make(0x70A4156F, 0x6E6E4026, 0x989148BF, 0xAA60D8D1);
inline constexpr InterfaceID IComponentHandler =
    InterfaceID::make(0x93A0BEA3, 0x0BD045DB, 0x8E890B0C, 0xC1E46AC6);
inline constexpr InterfaceID IHostApplication =
    InterfaceID::make(0x58E595CC, 0xDB2D4969, 0x8B6AAF8C, 0x36A664E5);
inline constexpr InterfaceID IPlugView = InterfaceID::make(0x5BC32507, 0xD06049EA, 0xA6151B52, 0x2B755B29);
inline constexpr InterfaceID IPlugFrame = InterfaceID::make(0x367FAF01, 0xAFA94693, 0x8D4DA2A0, 0xED0882A3);
inline constexpr InterfaceID IMessage = InterfaceID::make(0x936F033B, 0xC6C047DB, 0xBB0882F8, 0x13C1E613);
inline constexpr InterfaceID IAttributeList =
    InterfaceID::make(0x1E5F0AEB, 0xCC7F4533, 0xA2544011, 0x38AD5EE4);
} // namespace iid

// Fixed texts of the ABI.
inline constexpr const char* kVstAudioEffectClass = "Audio Module Class";
inline constexpr const char* kVstComponentControllerClass = "Component Controller Class";
inline constexpr const char* kEditorView = "editor";
// The editor's parent on Linux is an X11 window id passed as the pointer value.
inline constexpr const char* kPlatformTypeX11EmbedWindowID = "X11EmbedWindowID";

// The entry points a Linux bundle exports.
using GetFactoryProc = IPluginFactory* (*)();
using ModuleEntryProc = bool (*)(void* sharedLibraryHandle);
inline constexpr const char* kGetFactoryName = "GetPluginFactory";
inline constexpr const char* kModuleEntryName = "ModuleEntry";

} // namespace qel::vst3
