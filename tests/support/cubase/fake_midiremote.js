// A small fake of Steinberg's MIDI Remote API (midiremote_api_v1.d.ts), enough to run the QELMedia
// Orrelin script: the device driver with its port pair and detection unit, SysEx input, MIDI
// output, the idle callback, one mapping page, the selected channel's insert viewer and
// DirectAccess over a MixConsole of channels with sixteen insert slots, with the plug-in manager.
// It offers only members the API declares, with their argument lists; `members` lists them for
// the test that holds them against the API.
'use strict'

function makeMixer(scenario) {
    var ids = 5000
    var mixer = {
        selected: scenario.selected === undefined ? 0 : scenario.selected,
        plugins: scenario.plugins || [],
        channels: [],
        loads: [],
        // Plug-ins the host accepted and puts into their slots at its next idle call.
        pending: [],
        // The insert whose editor has the focus on the selected channel (1-based), 0 for none.
        editorSlot: 0,
    }
    ;(scenario.channels || []).forEach(function (channel, c) {
        var base = 100 + c * 100
        var slots = []
        for (var s = 0; s < 16; ++s) {
            var name = channel.inserts && channel.inserts[s]
            slots.push({id: base + 1 + s, uid: channel.uid + '-s' + s,
                plugin: name ? {id: ids++, uid: channel.uid + '-p' + s, name: name} : null})
        }
        mixer.channels.push({id: base, uid: channel.uid, name: channel.name, type: channel.type || 'AudioChannel',
            slots: slots, config: [1, 2, 0, 48000]})
    })
    mixer.nextPluginID = function () { return ids++ }
    mixer.idle = function () {
        var now = mixer.pending
        mixer.pending = []
        now.forEach(function (apply) { apply() })
    }
    // The console moved an insert of the selected channel into the free slot below it.
    mixer.move = function (from, to) {
        var slots = mixer.channels[mixer.selected].slots
        if (!slots[from].plugin || slots[to].plugin)
            return false
        slots[to].plugin = slots[from].plugin
        slots[from].plugin = null
        return true
    }
    return mixer
}

// DirectAccess as Steinberg's MIDI Remote API declares it (MR_HostObjectDirectAccess in
// midiremote_api_v1.d.ts): the object tree by runtime IDs, parameters and the plug-in manager.
// The API has no parent lookup, no selection count and no editor query.
function makeDirectAccess(mixer) {
    function channelOf(id) {
        for (var c = 0; c < mixer.channels.length; ++c)
            if (mixer.channels[c].id === id)
                return mixer.channels[c]
        return null
    }
    function slotOf(id) {
        for (var c = 0; c < mixer.channels.length; ++c)
            for (var s = 0; s < 16; ++s)
                if (mixer.channels[c].slots[s].id === id)
                    return mixer.channels[c].slots[s]
        return null
    }
    function pluginOf(id) {
        for (var c = 0; c < mixer.channels.length; ++c)
            for (var s = 0; s < 16; ++s) {
                var p = mixer.channels[c].slots[s].plugin
                if (p && p.id === id)
                    return p
            }
        return null
    }
    // The collections of the plug-in selector. Left open by the API, so the less convenient
    // reading: the active one is a user's short list, and the default one files a plug-in under
    // two folders.
    function entry(p, path) {
        return {mPluginName: p.mPluginName, mPluginVendor: p.mPluginVendor || '',
            mPluginVersion: p.mPluginVersion || '1.0.0', mFormatVersion: p.mFormatVersion || 'VST3',
            mSubCategories: p.mSubCategories || '', mPluginUID: p.mPluginUID, mCollectionPath: path}
    }
    function collections() {
        var all = []
        mixer.plugins.forEach(function (p, i) {
            all.push(entry(p, 'Fx/' + (p.mVendorFolder || p.mPluginVendor || '')))
            if (i % 7 === 0)
                all.push(entry(p, 'Favorites'))
        })
        return [
            {mName: 'Favorites', mEntries: all.slice(0, 3)},
            {mName: 'Default', mEntries: all},
        ]
    }
    function isSlot(id) { return !!slotOf(id) }
    var active = false
    return {
        mOnParameterChange: null,
        mOnObjectChange: null,
        mOnObjectWillBeRemoved: null,
        activate: function () { active = true },
        deactivate: function () { active = false },
        getBaseObjectID: function () {
            var channel = mixer.channels[mixer.selected]
            return active && channel ? channel.id : -1
        },
        getObjectUniqueIDString: function (m, id) {
            var x = channelOf(id) || slotOf(id) || pluginOf(id)
            return x ? x.uid : ''
        },
        getObjectTitle: function (m, id) {
            var channel = channelOf(id)
            if (channel)
                return channel.name
            var plugin = pluginOf(id)
            return plugin ? plugin.name : ''
        },
        getObjectTypeName: function (m, id) {
            var channel = channelOf(id)
            if (channel)
                return channel.type
            if (slotOf(id))
                return 'InsertSlot'
            return pluginOf(id) ? 'Plugin' : ''
        },
        getNumberOfChildObjects: function (m, id) {
            var channel = channelOf(id)
            if (channel)
                return 16
            var slot = slotOf(id)
            return slot && slot.plugin ? 1 : 0
        },
        getChildObjectID: function (m, id, index) {
            var channel = channelOf(id)
            if (channel)
                return channel.slots[index].id
            return slotOf(id).plugin.id
        },
        getNumberOfParameters: function (m, id) { return channelOf(id) ? 4 : 0 },
        getParameterTagByIndex: function (m, id, index) { return 1000 + index },
        getParameterProcessValue: function (m, id, tag) { return channelOf(id).config[tag - 1000] },
        getParameterDisplayValue: function (m, id, tag) { return String(channelOf(id).config[tag - 1000]) },
        mPluginManager: {
            getNumberOfPluginCollections: function (m, slotID) { return isSlot(slotID) ? 2 : 0 },
            getPluginCollectionByIndex: function (m, slotID, index) {
                var list = collections()
                return isSlot(slotID) && index >= 0 && index < list.length ? list[index] : null
            },
            getIndexOfDefaultPluginCollection: function (m, slotID) { return isSlot(slotID) ? 1 : -1 },
            getIndexOfActivePluginCollection: function (m, slotID) { return isSlot(slotID) ? 0 : -1 },
            // Accepted now, in the slot by the host's next idle call: the less convenient reading.
            trySetSlotPlugin: function (m, slotID, uid, dontAskDiscard) {
                var slot = slotOf(slotID)
                var found = null
                mixer.plugins.forEach(function (p) { if (p.mPluginUID === uid) found = p })
                if (typeof dontAskDiscard !== 'boolean' || !slot || !found || (slot.plugin && !dontAskDiscard))
                    return false
                mixer.pending.push(function () {
                    slot.plugin = {id: mixer.nextPluginID(), uid: slot.uid + '-new' + mixer.loads.length,
                        name: found.mPluginName}
                    mixer.loads.push(uid)
                })
                return true
            },
            resetSlotPlugin: function (m, slotID) {
                var slot = slotOf(slotID)
                if (slot)
                    slot.plugin = null
            },
        },
    }
}

// An insert viewer of the selected channel (MR_HostInsertEffectViewer) that follows the focused
// plug-in window; its runtime ID is the focused insert's slot, -1 without one.
function makeInsertViewer(mixer) {
    var following = false
    var viewer = {
        mOnChangePluginIdentity: null,
        mOnTitleChange: null,
        mOnColorChange: null,
        followPluginWindowInFocus: function () { following = true; return viewer },
        getRuntimeID: function () {
            var channel = mixer.channels[mixer.selected]
            if (!following || !channel || mixer.editorSlot < 1)
                return -1
            return channel.slots[mixer.editorSlot - 1].id
        },
    }
    return viewer
}

// The module the script requires, with handles for the harness.
function makeApi(scenario, output) {
    var mixer = makeMixer(scenario)
    var da = makeDirectAccess(mixer)
    var viewer = makeInsertViewer(mixer)
    var driver = null
    var made = null
    var input = {mOnSysex: null}
    var outputPort = {
        sendMidi: function (device, bytes) { output(bytes) },
    }
    var detection = {ports: null, input: null, output: null}
    var pair = {
        expectInputNameEquals: function (name) { detection.input = name; return pair },
        expectOutputNameEquals: function (name) { detection.output = name; return pair },
    }
    var unit = {
        detectPortPair: function (i, o) { detection.ports = [i, o]; return pair },
    }
    var effects = {
        makeInsertEffectViewer: function () { return viewer },
    }
    var selectedChannel = {mInsertAndStripEffects: effects}
    var trackSelection = {mMixerChannel: selectedChannel}
    var hostAccess = {
        mTrackSelection: trackSelection,
        makeDirectAccess: function () { return da },
    }
    var page = {
        mOnActivate: null,
        mOnDeactivate: null,
        mHostAccess: hostAccess,
    }
    var mapping = {makePage: function () { return page }}
    var ports = {
        makeMidiInput: function () { return input },
        makeMidiOutput: function () { return outputPort },
    }
    var appVersion = {getVersionString: function () { return scenario.host_version || '16.0.20' }}
    var defaults = {mAppVersion: appVersion}
    var api = {
        mDefaults: defaults,
        makeDeviceDriver: function (vendor, device, author) {
            made = {vendor: vendor, device: device, author: author}
            driver = {
                mOnActivate: null, mOnDeactivate: null, mOnIdle: null,
                mPorts: ports,
                makeDetectionUnit: function () { return unit },
                mMapping: mapping,
            }
            return driver
        },
    }
    // Every object the fake hands out, by the API's class name.
    function members() {
        var objects = {
            MR_MidiRemoteAPI: api, MR_HostDefaults: defaults, MR_HostDefaultsAppVersion: appVersion,
            MR_DeviceDriver: driver || {}, MR_Ports: ports, MR_DeviceMidiInput: input,
            MR_DeviceMidiOutput: outputPort, MR_DeviceDetectionUnit: unit, MR_DetectionPortPair: pair,
            MR_FactoryMapping: mapping, MR_FactoryMappingPage: page, MR_HostAccess: hostAccess,
            MR_TrackSelection: trackSelection, MR_SelectedTrackChannel: selectedChannel,
            MR_HostInsertAndStripEffects: effects, MR_HostInsertEffectViewer: viewer,
            MR_HostObjectDirectAccess: da, MR_HostObjectDirectAccessPluginManager: da.mPluginManager,
        }
        var out = {}
        for (var name in objects)
            out[name] = Object.keys(objects[name]).sort()
        return out
    }
    return {
        api: api, mixer: mixer, input: input, page: page, detection: detection, members: members,
        driver: function () { return driver },
        made: function () { return made },
    }
}

module.exports = {makeApi: makeApi}
