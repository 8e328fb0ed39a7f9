// QELMedia Orrelin: Local insert bridge for Cubase 16
//
// Talks to the QELOrrelin application over the virtual MIDI port pair "Orrelin Cubase": requests
// arrive as SysEx frames with a JSON object, feedback leaves the same way. Feedback kinds: status
// (heartbeat, host version, capability flags, the selected channel), prepared, catalog pages and
// receipts. The application installs this file and rewrites it for Nuendo.

var midiremote_api = require('midiremote_api_v1')

var deviceDriver = midiremote_api.makeDeviceDriver('QELMedia', 'Orrelin', 'QEL Media')
var midiInput = deviceDriver.mPorts.makeMidiInput()
var midiOutput = deviceDriver.mPorts.makeMidiOutput()
deviceDriver.makeDetectionUnit().detectPortPair(midiInput, midiOutput)
    .expectInputNameEquals('Orrelin Cubase')
    .expectOutputNameEquals('Orrelin Cubase')

// F0 7D "QEL" and the tag: requests to the script, feedback from it.
var REQUEST_HEADER = [0xf0,0x7d,0x51,0x45,0x4c,0x43]
var FEEDBACK_HEADER = [0xf0,0x7d,0x51,0x45,0x4c,0x44]

var BRIDGE_REVISION = 2
var STATUS_INTERVAL_MS = 1000
var PAGE_SIZE = 20
var MAX_PAGES = 820
var SLOT_COUNT = 16
var AUDIO_TYPES = ['AudioChannel', 'Synth', 'GroupChannel', 'FxChannel', 'OutputChannel']

var page = deviceDriver.mMapping.makePage('Orrelin')
var mixerChannel = page.mHostAccess.mTrackSelection.mMixerChannel
var da = page.mHostAccess.makeDirectAccess(mixerChannel)
// The insert of the selected channel whose plug-in window has the focus.
var focusViewer = mixerChannel.mInsertAndStripEffects.makeInsertEffectViewer('Orrelin Focus')
    .followPluginWindowInFocus()

var instance = ''
var activeDevice = null
var activeMapping = null
var lastStatus = -1
var prepared = {}
var offers = {}
// A load the host accepted whose plug-in is not in the slot yet.
var pendingLoad = null
var LOAD_IDLE_LIMIT = 20

function nowSeconds() {
    return Date.now() / 1000
}

function makeInstance() {
    var text = 'I'
    for (var i = 0; i < 4; ++i)
        text += Math.floor(Math.random() * 0x100000000).toString(16)
    return text + '-' + Date.now().toString(16)
}

function stamp(value) {
    value.version = 1
    value.bridge_revision = BRIDGE_REVISION
    value.instance=instance;
    return value
}

// JSON as 7-bit text: every UTF-16 unit from 128 up as \uXXXX.
function asciiJSON(value) {
    var text = JSON.stringify(value)
    var out = ''
    for (var i = 0; i < text.length; ++i) {
        var code = text.charCodeAt(i)
        if (code < 128) {
            out += text.charAt(i)
        } else {
            var hex = code.toString(16).toUpperCase()
            while (hex.length < 4)
                hex = '0' + hex
            out += '\\u' + hex
        }
    }
    return out
}

function sendFeedback(value) {
    if (!activeDevice)
        return
    var text = asciiJSON(stamp(value))
    var bytes = FEEDBACK_HEADER.slice(0)
    for (var i = 0; i < text.length; ++i)
        bytes.push(text.charCodeAt(i) & 0x7f)
    bytes.push(0xf7)
    midiOutput.sendMidi(activeDevice, bytes)
}

function hostVersion() {
    var defaults = midiremote_api.mDefaults
    if (defaults && defaults.mAppVersion && defaults.mAppVersion.getVersionString)
        return defaults.mAppVersion.getVersionString()
    return ''
}

// The selected MixConsole channel as the application reads it, or null without one.
function readSnapshot(editorSlot) {
    if (!activeMapping)
        return null
    var base = da.getBaseObjectID(activeMapping)
    if (base === undefined || base === null || base < 0)
        return null
    // The API names neither the project of a channel nor how many channels are selected: the
    // project stays empty and the count unknown (null), never a guess.
    var snapshot = {
        project_uid: '',
        track_uid: da.getObjectUniqueIDString(activeMapping, base),
        track_id: base,
        track_name: da.getObjectTitle(activeMapping, base),
        track_type: da.getObjectTypeName(activeMapping, base),
        selected_count: null,
        configuration: [],
        slots: []
    }
    var parameters = da.getNumberOfParameters(activeMapping, base)
    for (var p = 0; p < 4 && p < parameters; ++p) {
        var tag = da.getParameterTagByIndex(activeMapping, base, p)
        snapshot.configuration.push({
            value: da.getParameterProcessValue(activeMapping, base, tag),
            display: da.getParameterDisplayValue(activeMapping, base, tag)
        })
    }
    var children = da.getNumberOfChildObjects(activeMapping, base)
    for (var c = 0; c < children; ++c) {
        var child = da.getChildObjectID(activeMapping, base, c)
        var type = da.getObjectTypeName(activeMapping, child)
        if (type === 'InsertSlot') {
            var slot = {
                index: snapshot.slots.length,
                runtime_id: child,
                uid: da.getObjectUniqueIDString(activeMapping, child),
                state: 'empty',
                name: '',
                effect: 0,
                children: []
            }
            var plugins = da.getNumberOfChildObjects(activeMapping, child)
            for (var k = 0; k < plugins; ++k) {
                var plugin = da.getChildObjectID(activeMapping, child, k)
                slot.children.push(da.getObjectUniqueIDString(activeMapping, plugin))
                if (k === 0) {
                    slot.name = da.getObjectTitle(activeMapping, plugin)
                    slot.effect = plugin
                }
            }
            if (slot.children.length > 0)
                slot.state = 'occupied'
            snapshot.slots.push(slot)
        } else if (type === 'InstrumentSlot') {
            var instrument = {
                type: type,
                name: da.getObjectTitle(activeMapping, child),
                runtime_id: child,
                uid: da.getObjectUniqueIDString(activeMapping, child),
                children: []
            }
            var synths = da.getNumberOfChildObjects(activeMapping, child)
            for (var s = 0; s < synths && s < SLOT_COUNT; ++s) {
                var synth = da.getChildObjectID(activeMapping, child, s)
                instrument.children.push({
                    uid: da.getObjectUniqueIDString(activeMapping, synth),
                    type: da.getObjectTypeName(activeMapping, synth),
                    name: da.getObjectTitle(activeMapping, synth)
                })
            }
            snapshot.instrument = instrument
        }
    }
    if (editorSlot >= 1 && editorSlot <= snapshot.slots.length) {
        var focused = snapshot.slots[editorSlot - 1]
        if (focused.state === 'occupied')
            snapshot.focused_slot_uid = focused.uid
    } else {
        // The editor the user (or the application's check click) brought to the front, as the
        // viewer that follows the focused plug-in window names it: its slot's or its plug-in's ID.
        var focusID = focusViewer.getRuntimeID(activeMapping)
        for (var e = 0; e < snapshot.slots.length; ++e) {
            var candidate = snapshot.slots[e]
            if (candidate.state === 'occupied' && typeof focusID === 'number' && focusID >= 0 &&
                (candidate.runtime_id === focusID || candidate.effect === focusID)) {
                snapshot.focused_slot_uid = candidate.uid
                break
            }
        }
    }
    return snapshot
}

function sameMix(a, b) {
    return !!a && !!b && JSON.stringify(withoutFocus(a)) === JSON.stringify(withoutFocus(b))
}

function withoutFocus(snapshot) {
    var copy = JSON.parse(JSON.stringify(snapshot))
    delete copy.focused_slot_uid
    delete copy.focus_requires_confirmation
    return copy
}

function isAudioChannel(snapshot) {
    return !!snapshot && (snapshot.selected_count === null || snapshot.selected_count === 1) &&
        AUDIO_TYPES.indexOf(snapshot.track_type) >= 0 &&
        snapshot.slots.length === SLOT_COUNT
}

function sendStatus() {
    var snapshot = readSnapshot(0)
    var value = {
        kind: 'status',
        heartbeat: nowSeconds(),
        host_version: hostVersion(),
        end_placement: 1,
        between_placement: 1,
        cascade_placement: 1,
        anchor_placement: 1,
        foreign_editor_check: 1,
        named_editor_check: 1
    }
    if (snapshot)
        value.snapshot = snapshot
    sendFeedback(value)
    lastStatus = Date.now()
}

function receipt(request, fields) {
    var value = {kind: 'receipt', id: request.id}
    for (var key in fields)
        value[key] = fields[key]
    sendFeedback(value)
}

function refuse(request, error) {
    receipt(request, {state: 'error', error: 'Error: ' + error})
}

function firstEmpty(snapshot, from) {
    for (var i = from; i < snapshot.slots.length; ++i)
        if (snapshot.slots[i].state === 'empty')
            return i
    return -1
}

function endSlot(snapshot) {
    var last = -1
    for (var i = snapshot.slots.length - 1; i >= 0; --i)
        if (snapshot.slots[i].state === 'occupied') {
            last = i
            break
        }
    return last + 1 < snapshot.slots.length ? last + 1 : -1
}

function focusedIndex(snapshot) {
    if (!snapshot.focused_slot_uid)
        return -1
    for (var i = 0; i < snapshot.slots.length; ++i)
        if (snapshot.slots[i].uid === snapshot.focused_slot_uid)
            return i
    return -1
}

// The occupied slots right behind the focused one and the free slot that ends them, or null.
function blockedRun(snapshot, focus) {
    var first = focus + 1
    for (var i = first; i < snapshot.slots.length; ++i)
        if (snapshot.slots[i].state === 'empty')
            return i > first ? {first: first, gap: i} : null
    return null
}

// Every plug-in the host offers for the slot: the entries of all its collections, the default one
// first, each plug-in once (a collection may file one plug-in under several folders, and the active
// one may be a user's selection of a few).
function catalogEntries(slotID) {
    var manager = da.mPluginManager
    var count = manager.getNumberOfPluginCollections(activeMapping, slotID)
    if (typeof count !== 'number' || count < 1)
        return []
    var order = []
    var first = manager.getIndexOfDefaultPluginCollection(activeMapping, slotID)
    if (typeof first === 'number' && first >= 0 && first < count)
        order.push(first)
    for (var c = 0; c < count; ++c)
        if (c !== first)
            order.push(c)
    var entries = []
    var seen = {}
    for (var o = 0; o < order.length; ++o) {
        var collection = manager.getPluginCollectionByIndex(activeMapping, slotID, order[o])
        var list = collection && collection.mEntries ? collection.mEntries : []
        for (var i = 0; i < list.length; ++i) {
            var uid = list[i].mPluginUID
            if (typeof uid !== 'string' || uid === '' || seen[uid])
                continue
            seen[uid] = true
            entries.push(list[i])
        }
    }
    return entries
}

function sendCatalog(token, slotID) {
    var entries = catalogEntries(slotID)
    var pages = Math.max(1, Math.ceil(entries.length / PAGE_SIZE))
    if (pages > MAX_PAGES)
        pages = MAX_PAGES
    for (var p = 0; p < pages; ++p) {
        var list = []
        for (var i = p * PAGE_SIZE; i < (p + 1) * PAGE_SIZE && i < entries.length; ++i) {
            var e = entries[i]
            list.push({mPluginName: e.mPluginName, mPluginVendor: e.mPluginVendor, mFormatVersion: e.mFormatVersion,
                mSubCategories: e.mSubCategories, mPluginUID: e.mPluginUID})
        }
        sendFeedback({kind: 'catalog', index: p, token: token, entries: list})
    }
    return pages
}

function prepare(request) {
    var snapshot = readSnapshot(request.editor_slot || 0)
    if (!isAudioChannel(snapshot))
        return refuse(request, 'select one audio channel')
    var reply = {kind: 'prepared', id: request.id, token: request.id, snapshot: snapshot, end_offer: false}
    var focus = focusedIndex(snapshot)
    var between = false
    var slot
    if (request.confirm_end !== undefined) {
        var offer = offers[request.confirm_end]
        delete offers[request.confirm_end]
        if (!offer || !sameMix(offer.snapshot, snapshot))
            return refuse(request, 'target changed')
        slot = endSlot(snapshot)
        if (slot < 0)
            return refuse(request, 'no free tail')
    } else if (request.confirm_between !== undefined) {
        var chosen = offers[request.confirm_between]
        delete offers[request.confirm_between]
        if (!chosen || !chosen.between || !sameMix(chosen.snapshot, snapshot))
            return refuse(request, 'target changed')
        slot = chosen.between.first
        reply.between_prepared = true
        reply.empty_slot = chosen.between.gap
        between = true
    } else if (focus < 0) {
        slot = firstEmpty(snapshot, 0)
        if (slot < 0)
            return refuse(request, 'no free slot')
    } else if (focus + 1 < snapshot.slots.length && snapshot.slots[focus + 1].state === 'empty') {
        slot = focus + 1
    } else if (request.offer_end) {
        slot = endSlot(snapshot)
        var run = request.offer_between ? blockedRun(snapshot, focus) : null
        if (run && run.gap - run.first > 1 && !request.offer_cascade)
            run = null
        if (slot < 0 && !run)
            return refuse(request, 'no free tail')
        if (slot < 0)
            slot = run.gap
        reply.end_offer = true
        if (run) {
            reply.between_slot = run.first
            if (request.offer_cascade)
                reply.between_gap = run.gap
        } else if (request.offer_between) {
            reply.between_reason = 'Hinter dem geöffneten Effekt folgt kein freier Platz für «Dazwischen».'
        }
        offers[request.id] = {snapshot: snapshot, slot: slot, between: run}
    } else {
        return refuse(request, 'following slot unavailable ' + (focus + 1))
    }
    reply.slot = slot
    prepared = {token: request.id, snapshot: snapshot, slot: slot, between: between}
    if (!reply.end_offer)
        reply.pages = sendCatalog(request.id, snapshot.slots[slot].runtime_id)
    sendFeedback(reply)
}

function insert(request) {
    if (!prepared.token || request.token !== prepared.token)
        return refuse(request, 'target changed')
    var before = readSnapshot(request.editor_slot || 0)
    // A between placement finds the inserts moved down and its slot freed.
    if (prepared.between ? !before || before.slots[prepared.slot].state !== 'empty' : !sameMix(before, prepared.snapshot))
        return refuse(request, 'target changed')
    var slot = prepared.slot
    var slotObject = before.slots[slot].runtime_id
    // The slot is empty, so there is nothing to discard and no question to ask.
    var loaded = da.mPluginManager.trySetSlotPlugin(activeMapping, slotObject, request.plugin_uid, true)
    prepared = {}
    if (loaded !== true)
        return refuse(request, 'plug-in not loaded')
    pendingLoad = {request: request, before: before, slot: slot, idles: 0}
    finishLoad()
}

// The receipt once the slot shows the plug-in; the host may fill it only by a later idle call.
function finishLoad() {
    var load = pendingLoad
    if (!load)
        return
    var after = readSnapshot(load.request.editor_slot || 0)
    var filled = !!after && after.slots.length > load.slot && after.slots[load.slot].state === 'occupied'
    if (!filled && load.idles++ < LOAD_IDLE_LIMIT)
        return
    pendingLoad = null
    receipt(load.request, {state: 'done', slot: load.slot, plugin: {mPluginUID: load.request.plugin_uid},
        before: load.before, after: after})
}

function handleRequest(request) {
    if (typeof request !== 'object' || request === null || typeof request.action !== 'string')
        return
    if (request.action === 'discard_end') {
        delete offers[request.token]
        return
    }
    if (request.instance !== instance)
        return refuse(request, 'target changed')
    // The channel is still taking the last plug-in: anything prepared before may no longer hold.
    if (pendingLoad)
        return refuse(request, 'target changed')
    if (typeof request.expires !== 'number' || request.expires < nowSeconds())
        return refuse(request, 'expired')
    if (request.action === 'prepare')
        return prepare(request)
    if (request.action === 'insert')
        return insert(request)
    if (request.action === 'check_between')
        return checkBetween(request)
}

// The MixConsole as it stands while the application moves the inserts of a prepared between placement.
function checkBetween(request) {
    if (!prepared.token || request.token !== prepared.token || !prepared.between)
        return refuse(request, 'target changed')
    var after = readSnapshot(0)
    if (!after)
        return refuse(request, 'select one audio channel')
    var fields = {state: 'move_checked', after: after}
    if (typeof request.step_slot === 'number')
        fields.step_slot = request.step_slot
    receipt(request, fields)
}

midiInput.mOnSysex = function (device, message) {
    if (message.length < REQUEST_HEADER.length + 1 || message[message.length - 1] !== 0xf7)
        return
    for (var i = 0; i < REQUEST_HEADER.length; ++i)
        if (message[i] !== REQUEST_HEADER[i])
            return
    var text = ''
    for (var j = REQUEST_HEADER.length; j < message.length - 1; ++j)
        text += String.fromCharCode(message[j])
    var request
    try {
        request = JSON.parse(text)
    } catch (e) {
        return
    }
    activeDevice = device
    handleRequest(request)
}

page.mOnActivate = function (device, mapping) {
    activeDevice = device
    activeMapping = mapping
    da.activate(mapping)
    sendStatus()
}

page.mOnDeactivate = function (device, mapping) {
    da.deactivate(mapping)
    activeMapping = null
}

deviceDriver.mOnActivate = function (device) {
    activeDevice = device
    instance = makeInstance()
    prepared = {}
    offers = {}
    pendingLoad = null
}

deviceDriver.mOnIdle = function (device) {
    activeDevice = device
    finishLoad()
    if (lastStatus < 0 || Date.now() - lastStatus >= STATUS_INTERVAL_MS)
        sendStatus()
}
