// A small fake of Steinberg's MIDI Remote API, enough to run the QELMedia Orrelin script: the
// device driver with its port pair and detection unit, SysEx input, MIDI output, the idle
// callback, one mapping page and DirectAccess over a MixConsole of channels with sixteen insert
// slots, plus the plug-in manager's collection and loading.
'use strict'

function makeMixer(scenario) {
    var ids = 5000
    var mixer = {
        project: scenario.project || 'P-1',
        selected: scenario.selected === undefined ? 0 : scenario.selected,
        selectedCount: scenario.selected_count === undefined ? 1 : scenario.selected_count,
        plugins: scenario.plugins || [],
        channels: [],
        loads: [],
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
    var active = false
    return {
        activate: function () { active = true },
        deactivate: function () { active = false },
        getBaseObjectID: function () {
            var channel = mixer.channels[mixer.selected]
            return active && channel ? channel.id : -1
        },
        getParentObjectID: function () { return 1 },
        getNumberOfSelectedObjects: function () { return mixer.selectedCount },
        getObjectUniqueIDString: function (m, id) {
            if (id === 1)
                return mixer.project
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
        isPluginEditorOpen: function (m, id) {
            var channel = mixer.channels[mixer.selected]
            if (!channel || mixer.editorSlot < 1)
                return false
            var slot = channel.slots[mixer.editorSlot - 1]
            return !!slot.plugin && slot.plugin.id === id
        },
        getNumberOfParameters: function (m, id) { return channelOf(id) ? 4 : 0 },
        getParameterTagByIndex: function (m, id, index) { return 1000 + index },
        getParameterProcessValue: function (m, id, tag) { return channelOf(id).config[tag - 1000] },
        getParameterDisplayValue: function (m, id, tag) { return String(channelOf(id).config[tag - 1000]) },
        mPluginManager: {
            getPluginCollection: function () { return mixer.plugins.slice(0) },
            loadPlugin: function (m, slotID, uid) {
                var slot = slotOf(slotID)
                var entry = null
                mixer.plugins.forEach(function (p) { if (p.mPluginUID === uid) entry = p })
                if (!slot || !entry || slot.plugin)
                    return false
                slot.plugin = {id: mixer.nextPluginID(), uid: slot.uid + '-new' + mixer.loads.length,
                    name: entry.mPluginName}
                mixer.loads.push(uid)
                return true
            },
        },
    }
}

// The module the script requires, with handles for the harness.
function makeApi(scenario, output) {
    var mixer = makeMixer(scenario)
    var da = makeDirectAccess(mixer)
    var driver = null
    var input = {mOnSysex: null}
    var outputPort = {
        sendMidi: function (device, bytes) { output(bytes) },
    }
    var detection = {ports: null, input: null, output: null}
    var page = {
        mOnActivate: null,
        mOnDeactivate: null,
        mHostAccess: {
            mTrackSelection: {mMixerChannel: {}},
            makeDirectAccess: function () { return da },
        },
    }
    var api = {
        mDefaults: {mAppVersion: {getVersionString: function () { return scenario.host_version || '16.0.20' }}},
        makeDeviceDriver: function (vendor, device, author) {
            driver = {
                vendor: vendor, device: device, author: author,
                mOnActivate: null, mOnDeactivate: null, mOnIdle: null,
                mPorts: {
                    makeMidiInput: function () { return input },
                    makeMidiOutput: function () { return outputPort },
                },
                makeDetectionUnit: function () {
                    return {
                        detectPortPair: function (i, o) {
                            detection.ports = [i, o]
                            var unit = {
                                expectInputNameEquals: function (name) { detection.input = name; return unit },
                                expectOutputNameEquals: function (name) { detection.output = name; return unit },
                            }
                            return unit
                        },
                    }
                },
                mMapping: {makePage: function () { return page }},
                mSurface: {},
            }
            return driver
        },
    }
    return {
        api: api, mixer: mixer, input: input, page: page, detection: detection,
        driver: function () { return driver },
    }
}

module.exports = {makeApi: makeApi}
