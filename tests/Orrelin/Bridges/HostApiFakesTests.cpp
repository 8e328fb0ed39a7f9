// The fakes of the DAWs' scripting APIs offer nothing the APIs lack. Each fake lists the members
// of every object it hands a script; each list is held against the API's own names, written here
// from the published definitions (ReaScript, Live's Python API, Bitwig's extension API, Ardour's
// Lua bindings, Steinberg's midiremote_api_v1.d.ts, FL Studio's MIDI scripting API, PreSonus's
// control-surface SDK files for Studio Pro's device scripts). A fake that
// grows a member its host does not have fails here, before a script can come to lean on it.
#include "PluginCore/Support/Files.h"
#include "PluginCore/Support/Json.h"
#include "support/ChildProcess.h"
#include "support/LineChild.h"
#include "support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sstream>

namespace qel::test {
namespace {

namespace fs = std::filesystem;
using Names = std::map<std::string, std::set<std::string>>;

// Every class the fake lists is one of the API's, and each of its members is the API's.
void expectWithin(const json::Value& listed, const Names& api) {
    ASSERT_TRUE(listed.isObject());
    EXPECT_FALSE(listed.asObject().empty());
    for (const auto& [type, members] : listed.asObject()) {
        const auto known = api.find(type);
        if (known == api.end()) {
            ADD_FAILURE() << "the API has no " << type;
            continue;
        }
        for (const auto& member : members.asArray())
            EXPECT_TRUE(known->second.contains(member.asString())) << type << " has no " << member.asString();
    }
}

json::Value listing(const ChildResult& result) {
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    return json::parse(result.out);
}

TEST(HostApiFakes, ReaperOffersOnlyReaScriptFunctions) {
    TempDir dir;
    // The scenario runs inside the stand-in: it prints the reaper table and ends the loop.
    files::writeAtomically(dir.path() / "scenario.lua", R"LUA(
local names = {}
for name in pairs(reaper) do names[#names + 1] = '"' .. name .. '"' end
io.stdout:write('{"reaper":[' .. table.concat(names, ",") .. ']}')
state.quit = true
)LUA");
    ChildOptions options;
    options.environment["QEL_FAKE_REAPER"] = dir.path().string();
    // ReaScript's functions (the ReaScript API documentation), those the stand-in has among them.
    const Names api{{"reaper",
                     {"defer",
                      "atexit",
                      "ShowConsoleMsg",
                      "time_precise",
                      "Undo_BeginBlock2",
                      "Undo_EndBlock2",
                      "PreventUIRefresh",
                      "EnumProjects",
                      "GetMasterTrack",
                      "CountSelectedTracks2",
                      "GetSelectedTrack2",
                      "GetTrackGUID",
                      "GetSetMediaTrackInfo_String",
                      "GetMediaTrackInfo_Value",
                      "TrackFX_GetCount",
                      "TrackFX_GetFXName",
                      "TrackFX_GetFXGUID",
                      "TrackFX_GetNamedConfigParm",
                      "TrackFX_GetInstrument",
                      "TrackFX_GetChainVisible",
                      "GetFocusedFX2",
                      "EnumInstalledFX",
                      "TrackFX_AddByName",
                      "TrackFX_Delete",
                      "TrackFX_SetPreset",
                      "TrackFX_GetPreset",
                      "CountTracks",
                      "GetTrack",
                      "GetLastTouchedFX"}}};
    expectWithin(listing(runChild("/usr/bin/lua5.4", {QEL_REAPER_HARNESS}, options)), api);

    // GetFocusedFX2 answers retval, track number, item number and FX number: four values.
    files::writeAtomically(dir.path() / "scenario.lua", R"LUA(
state.focused = { flags = 1, track_number = 1, fx = 0 }
io.stdout:write('{"values":' .. select("#", reaper.GetFocusedFX2()) .. '}')
state.quit = true
)LUA");
    EXPECT_EQ(listing(runChild("/usr/bin/lua5.4", {QEL_REAPER_HARNESS}, options)).at("values").asInt64(), 4);
}

TEST(HostApiFakes, LiveOffersOnlyItsPythonApi) {
    // Live's object model (Live's Python API stubs): the members of each class the script reaches.
    // Every Live object carries `_live_ptr`; the control surface's `c_instance` is Live's own.
    const Names api{
        {"Live", {"Application", "Song", "Track", "Device", "Browser", "Chain"}},
        {"Live.Application", {"get_application", "Application"}},
        {"Application", {"browser", "get_major_version", "get_minor_version", "get_bugfix_version"}},
        {"Browser",
         {"plugins", "hotswap_target", "load_item", "instruments", "audio_effects", "midi_effects"}},
        {"BrowserItem", {"name", "uri", "children", "is_folder", "is_loadable", "is_device", "is_selected"}},
        {"Song", {"_live_ptr", "tracks", "return_tracks", "master_track", "view"}},
        {"Song.View", {"selected_track", "select_device", "selected_chain"}},
        {"Track",
         {"_live_ptr", "name", "devices", "has_midi_input", "has_audio_input", "is_foldable", "is_frozen",
          "view"}},
        {"Track.View", {"selected_device", "device_insert_mode"}},
        {"Device", {"_live_ptr", "name", "class_name", "type", "chains", "can_have_chains"}},
        {"Chain", {"_live_ptr", "name", "devices"}},
        {"c_instance", {"song", "log_message", "show_message"}},
    };
    expectWithin(listing(runChild("/usr/bin/python3", {QEL_LIVE_HARNESS, "--members"})), api);
}

TEST(HostApiFakes, FLStudioOffersOnlyItsScriptModules) {
    // FL Studio's MIDI scripting modules (the FL Studio API stubs).
    const Names api{
        {"device", {"midiOutSysex", "isAssigned", "getName", "getPortNumber"}},
        {"midi",
         {"widMixer", "widChannelRack", "widPlaylist", "widPianoRoll", "widBrowser", "widPlugin",
          "widPluginEffect", "widPluginGenerator", "FPT_F8", "FPT_Enter", "FPT_Escape"}},
        {"mixer", {"trackNumber", "getTrackName", "trackCount"}},
        {"plugins", {"isValid", "getPluginName"}},
        {"transport", {"globalTransport"}},
        {"ui",
         {"getFocusedFormCaption", "getFocusedFormID", "getFocused", "isInPopupMenu", "getHintMsg",
          "showWindow", "setFocused", "enter", "escape", "getFocusedPluginName"}},
    };
    expectWithin(listing(runChild("/usr/bin/python3", {QEL_FL_HARNESS, "--members"})), api);
}

TEST(HostApiFakes, CubaseOffersOnlyTheMidiRemoteApi) {
    // The classes of midiremote_api_v1.d.ts the script reaches, with all their declared members.
    const Names api{
        {"MR_MidiRemoteAPI", {"mDefaults", "makeDeviceDriver"}},
        {"MR_HostDefaults",
         {"mAppVersion", "getAppName", "getNumberOfInsertEffectSlots", "getNumberOfStripEffectSlots",
          "getNumberOfSendSlots", "getNumberOfQuickControls"}},
        {"MR_HostDefaultsAppVersion", {"getVersionString"}},
        {"MR_DeviceDriver",
         {"mPorts", "mSurface", "mMapping", "mAction", "mOnActivate", "mOnDeactivate", "mOnIdle",
          "makeDetectionUnit", "setInitialSysexFile", "setUserGuide"}},
        {"MR_Ports", {"makeMidiInput", "makeMidiOutput"}},
        {"MR_DeviceMidiInput", {"mOnSysex"}},
        {"MR_DeviceMidiOutput", {"sendMidi", "sendSysexFile"}},
        {"MR_DeviceDetectionUnit", {"mPlatformFilter", "detectPortPair", "detectSingleInput"}},
        {"MR_DetectionPortPair",
         {"expectInputNameContains", "expectInputNameEquals", "expectInputNameStartsWith",
          "expectInputNameEndsWith", "expectOutputNameContains", "expectOutputNameEquals",
          "expectOutputNameStartsWith", "expectOutputNameEndsWith", "expectSysexIdentityResponse"}},
        {"MR_FactoryMapping", {"makePage"}},
        {"MR_FactoryMappingPage",
         {"mHostAccess", "mOnActivate", "mOnDeactivate", "mCustom", "mAction", "mOnIdle", "makeValueBinding",
          "makeCommandBinding", "makeActionBinding", "makeSubPageArea"}},
        {"MR_HostAccess",
         {"mTransport", "mMixConsole", "mControlRoom", "mTrackSelection", "mMouseCursor",
          "mFocusedQuickControls", "makeDirectAccess"}},
        {"MR_TrackSelection",
         {"mMixerChannel", "mAction", "mOnTitleChange", "mOnColorChange", "getRuntimeID"}},
        {"MR_SelectedTrackChannel",
         {"mValue", "mPreFilter", "mChannelEQ", "mInsertAndStripEffects", "mSends", "mCueSends",
          "mQuickControls", "mInstrumentPluginSlot", "mOnTitleChange", "mOnColorChange", "getUniqueIDString",
          "getRuntimeID"}},
        {"MR_HostInsertAndStripEffects",
         {"mStripEffects", "mOnTitleChange", "mOnColorChange", "makeInsertEffectViewer", "getRuntimeID"}},
        {"MR_HostInsertEffectViewer",
         {"mOn", "mBypass", "mEdit", "mAutomationRead", "mAutomationWrite", "mParameterBankZone",
          "mOnChangePluginIdentity", "mOnTitleChange", "mOnColorChange", "includeEmptySlotsOnly",
          "excludeEmptySlots", "followPluginWindowInFocus", "accessSlotAtIndex", "getRuntimeID"}},
        {"MR_HostObjectDirectAccess",
         {"mOnParameterChange",
          "mOnObjectChange",
          "mOnObjectWillBeRemoved",
          "mPluginManager",
          "activate",
          "update",
          "deactivate",
          "getBaseObjectID",
          "getNumberOfChildObjects",
          "getChildObjectID",
          "getObjectUniqueName",
          "getObjectTypeName",
          "getObjectUniqueIDString",
          "getObjectTitle",
          "getObjectColor",
          "getNumberOfParameters",
          "getParameterTagByIndex",
          "getParameterTitle",
          "getParameterEditLockState",
          "setParameterEditLockState",
          "getParameterProcessValue",
          "setParameterProcessValue",
          "getParameterDefaultProcessValue",
          "getParameterDisplayValue",
          "setParameterDisplayValue",
          "getParameterDefaultDisplayValue",
          "getParameterDisplayUnits",
          "getParameterProcessValueType",
          "isParameterAutomatable",
          "convertParameterProcessValueToPlain",
          "convertParameterPlainToProcessValue",
          "isMixerChannelVisible",
          "getMixerChannelIndex",
          "getMixerChannelZone"}},
        {"MR_HostObjectDirectAccessPluginManager",
         {"getNumberOfPluginCollections", "getPluginCollectionByIndex", "getIndexOfDefaultPluginCollection",
          "getIndexOfActivePluginCollection", "trySetSlotPlugin", "resetSlotPlugin"}},
    };
    const std::string fake = (fs::path(QEL_CUBASE_HARNESS).parent_path() / "fake_midiremote.js").string();
    const std::string code = "const world = require(process.argv[1]).makeApi({channels: []}, () => {});"
                             "world.api.makeDeviceDriver('QELMedia', 'Orrelin', 'QEL Media');"
                             "process.stdout.write(JSON.stringify(world.members()));";
    expectWithin(listing(runChild(QEL_NODE, {"-e", code, fake})), api);
}

TEST(HostApiFakes, StudioProOffersOnlyTheControlSurfaceScriptModel) {
    // PreSonus's control-surface script model: the host device of controlsurfacedevice.js (its
    // HostDevice interface), the host component, its parameter list and parameters, the surface
    // model and its elements as controlsurfacecomponent.js and public device scripts use them.
    const Names api{
        {"hostDevice",
         {"updateValue", "invalidate", "addHandler", "sendMidiEvent", "sendSysexEvent", "sendPitchBendToHost",
          "sendModulationToHost", "sendExpressionToHost", "sendBreathControlToHost", "sendSustainToHost",
          "log", "trimText", "invalidateAll"}},
        {"HandlerAttributes", {"getAttribute"}},
        {"hostComponent", {"classID", "model", "paramList", "find"}},
        {"paramList", {"addParam", "addAlias", "addInteger"}},
        {"Parameter", {"name", "value", "string", "min", "max", "setValue", "getNormalized"}},
        {"SurfaceModel", {"root"}},
        {"Element",
         {"find", "getElement", "getElementCount", "isConnected", "getParamValue", "setParamValue",
          "invokeMethod", "invokeChildMethod", "isAliasConnected", "connectAliasParam", "component"}},
    };
    expectWithin(listing(runChild(QEL_NODE, {QEL_PROBE_HOST, "--members", QEL_FENDER_DEVICE_DIR})), api);
}

TEST(HostApiFakes, MixbusOffersOnlyArdoursLuaBindings) {
    TempDir dir;
    const fs::path out = dir.path() / "members.json";
    // A hook of our own that lists what Mixbus hands a hook: the globals and the objects they lead to.
    const fs::path hook = dir.path() / "probe.lua";
    files::writeAtomically(hook, R"LUA(
ardour { ["type"] = "EditorHook", name = "Vellumo Bridge" }
function signals ()
	local s = LuaSignal.Set ()
	s:add ({ [LuaSignal.LuaTimerDS] = true })
	return s
end
function factory ()
	return function ()
		local function names (t)
			local list = {}
			for k in pairs (t) do list[#list + 1] = '"' .. tostring (k) .. '"' end
			table.sort (list)
			return "[" .. table.concat (list, ",") .. "]"
		end
		local routes = Session:get_routes ()
		local route
		for r in routes:iter () do route = r end
		local selection = Editor:get_selection ()
		local parts = {
			'"Session":' .. names (Session), '"Editor":' .. names (Editor),
			'"Selection":' .. names (selection), '"TrackSelection":' .. names (selection.tracks),
			'"RouteList":' .. names (routes), '"Route":' .. names (route),
			'"Stateful":' .. names (route:to_stateful ()), '"ID":' .. names (route:to_stateful ():id ()),
			'"Processor":' .. names (route:nth_processor (0)), '"null":' .. names (route:nth_processor (99)),
			'"ARDOUR":' .. names (ARDOUR), '"LuaAPI":' .. names (ARDOUR.LuaAPI),
			'"PluginType":' .. names (ARDOUR.PluginType), '"LuaSignal":' .. names (LuaSignal),
		}
		local f = assert (io.open (MEMBERS_FILE, "w"))
		f:write ("{" .. table.concat (parts, ",") .. "}")
		f:close ()
	end
end
)LUA");
    const fs::path stub = dir.path() / "stub.lua";
    files::writeAtomically(stub, "MEMBERS_FILE = [[" + out.string() + "]]\n" + readFile(QEL_MIXBUS_STUB));
    LineChild mixbus("/usr/bin/lua5.4", {stub.string(), hook.string()});
    for (const char* command : {"route r1|Vocals", "proc r1|p|EQ", "hidden r1|Trim", "select r1", "tick"}) {
        mixbus.writeLine(command);
        EXPECT_EQ(mixbus.readLine(), "ok") << command;
    }
    // Ardour's luabindings.cc: the classes and functions the hook reaches. Every shared pointer
    // answers isnil; a null one nothing else.
    const Names api{
        {"Session", {"get_routes"}},
        {"Editor", {"get_selection"}},
        {"Selection", {"tracks", "regions", "markers", "time"}},
        {"TrackSelection", {"routelist"}},
        {"RouteList", {"iter", "empty", "size", "front", "back", "table"}},
        {"Route",
         {"isnil", "name", "to_stateful", "nth_processor", "nth_plugin", "add_processor_by_index",
          "remove_processor", "the_instrument", "to_track", "active"}},
        {"Stateful", {"id"}},
        {"ID", {"to_s"}},
        {"Processor",
         {"isnil", "display_name", "display_to_user", "to_insert", "to_plugininsert", "to_amp", "to_meter",
          "to_polarityprocessor", "active", "activate", "deactivate", "name"}},
        {"null", {"isnil"}},
        {"ARDOUR", {"LuaAPI", "PluginType", "Session", "Route", "Processor"}},
        {"LuaAPI", {"new_plugin", "new_plugin_info", "list_plugins"}},
        {"PluginType", {"AudioUnit", "LADSPA", "LV2", "Windows_VST", "LXVST", "MacVST", "Lua", "VST3"}},
        {"LuaSignal", {"LuaTimerS", "LuaTimerDS", "SetCursor", "Set"}},
    };
    expectWithin(json::parse(readFile(out)), api);
}

#ifdef QEL_BITWIG_STAND_IN
// The public members of the stand-in's classes as javap shows them: "name(parameter types)" for a
// method, the name for an enum constant.
json::Value javaMembers() {
    std::vector<std::string> arguments{"-public", "-cp", QEL_BITWIG_API_CLASSES};
    for (const auto& entry : fs::recursive_directory_iterator(QEL_BITWIG_API_CLASSES)) {
        if (entry.path().extension() != ".class")
            continue;
        std::string type = fs::relative(entry.path(), QEL_BITWIG_API_CLASSES).replace_extension().string();
        for (char& c : type)
            if (c == '/')
                c = '.';
        arguments.push_back(type);
    }
    const auto shown = runChild(QEL_JAVAP, arguments);
    EXPECT_EQ(shown.exitStatus, 0) << shown.err;
    json::Value out = json::Value::object();
    std::string simple;
    json::Array members;
    const auto finish = [&] {
        if (!simple.empty())
            out.set(simple, json::Value(std::move(members)));
        members = {};
    };
    std::istringstream lines(shown.out);
    for (std::string line; std::getline(lines, line);) {
        const auto open = line.find('(');
        if (line.ends_with(" {")) {
            // "public interface com.bitwig….Device extends … {": a new class begins.
            finish();
            std::istringstream words(line);
            for (std::string word; words >> word;)
                if (word.starts_with("com.bitwig.")) {
                    simple = word.substr(word.rfind('.') + 1);
                    break;
                }
            continue;
        }
        if (!line.ends_with(");") && !(line.ends_with(";") && open == std::string::npos))
            continue;
        // A method: the word before its parameters; an enum constant: the last word.
        const std::string head =
            open == std::string::npos ? line.substr(0, line.size() - 1) : line.substr(0, open);
        std::string name = head.substr(head.rfind(' ') + 1);
        name = name.substr(name.rfind('.') + 1);
        if (name == simple || name == "values" || name == "valueOf")
            continue; // constructors and what every enum has
        if (open != std::string::npos) {
            std::string parameters;
            std::istringstream split(line.substr(open + 1, line.rfind(')') - open - 1));
            for (std::string p; std::getline(split, p, ',');) {
                while (!p.empty() && p.front() == ' ')
                    p.erase(0, 1);
                parameters += (parameters.empty() ? "" : ",") + p.substr(p.rfind('.') + 1);
            }
            name += "(" + parameters + ")";
        }
        members.push_back(name);
    }
    finish();
    return out;
}

TEST(HostApiFakes, TheBitwigStandInDeclaresOnlyTheExtensionApi) {
    // Bitwig's extension API (com.bitwig.extension…), the members the stand-in declares among them.
    const Names api{
        {"ExtensionDefinition",
         {"getName()", "getAuthor()", "getVersion()", "getId()", "getRequiredAPIVersion()"}},
        {"ControllerExtensionDefinition",
         {"getHardwareVendor()", "getHardwareModel()", "getNumMidiInPorts()", "getNumMidiOutPorts()",
          "listAutoDetectionMidiPortNames(AutoDetectionMidiPortNamesList,PlatformType)",
          "createInstance(ControllerHost)"}},
        {"ControllerExtension", {"getExtensionDefinition()", "getHost()", "init()", "exit()", "flush()"}},
        {"AutoDetectionMidiPortNamesList", {"add(String[],String[])"}},
        {"PlatformType", {"WINDOWS", "LINUX", "MAC"}},
        {"ControllerHost",
         {"scheduleTask(Runnable,long)", "println(String)", "errorln(String)", "createApplication()",
          "createCursorTrack(String,String,int,int,boolean)", "createMainTrackBank(int,int,int)"}},
        {"Application", {"projectName()"}},
        {"Value", {"markInterested()"}},
        {"BooleanValue", {"get()"}},
        {"IntegerValue", {"get()"}},
        {"StringValue", {"get()"}},
        {"SettableBooleanValue", {"set(boolean)", "toggle()"}},
        {"BooleanValueChangedCallback", {"valueChanged(boolean)"}},
        {"CursorDeviceFollowMode",
         {"FOLLOW_SELECTION", "FIRST_DEVICE", "FIRST_INSTRUMENT", "FIRST_AUDIO_EFFECT",
          "FIRST_INSTRUMENT_OR_DEVICE", "LAST_DEVICE"}},
        {"Track",
         {"exists()", "position()", "name()", "trackType()",
          "addIsSelectedInEditorObserver(BooleanValueChangedCallback)", "startOfDeviceChainInsertionPoint()",
          "endOfDeviceChainInsertionPoint()", "createDeviceBank(int)"}},
        {"CursorTrack", {"createCursorDevice(String,String,int,CursorDeviceFollowMode)"}},
        {"TrackBank", {"getSizeOfBank()", "getItemAt(int)"}},
        {"DeviceBank", {"getSizeOfBank()", "getItemAt(int)"}},
        {"Device",
         {"exists()", "position()", "name()", "presetName()", "deviceType()", "isEnabled()", "isPlugin()",
          "isNested()", "afterDeviceInsertionPoint()", "beforeDeviceInsertionPoint()"}},
        {"PinnableCursorDevice", {"isPinned()"}},
        {"InsertionPoint", {"insertVST3Device(String)", "insertVST2Device(int)", "browse()"}},
    };
    expectWithin(javaMembers(), api);
}
#endif

} // namespace
} // namespace qel::test
