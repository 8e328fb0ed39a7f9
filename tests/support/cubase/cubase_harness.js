// Runs the real QELMedia Orrelin MIDI Remote script against the fake API, its MIDI through the
// project's relay on a JACK server. Time is the test's: every "advance" moves the script's clock.
//
//   node cubase_harness.js SCRIPT SCENARIO START_SECONDS RELAY SERVER PORT
//
// Commands on standard input, one answer line each:
//   advance SECONDS REQUESTS  wait until REQUESTS frames from the application arrived, set the
//                             clock, run the idle callback; "ok FRAMES" with the frames sent so far
//   state                     the mixer as JSON
//   select INDEX              another channel selected
//   move FROM TO              the MixConsole moved an insert of the selected channel
//   editor N                  the editor of insert N (1-based) has the focus, 0 for none
//   freeze                    the DAW stops calling the idle callback
//   detection                 the port names the script asked for
//   members                   the members of every object of the fake API, by class
//   quit
'use strict'

var fs = require('fs')
var vm = require('vm')
var childProcess = require('child_process')
var readline = require('readline')
var fake = require('./fake_midiremote.js')

var args = process.argv.slice(2)
var scriptPath = args[0], scenario = JSON.parse(fs.readFileSync(args[1], 'utf8'))
var nowMs = Number(args[2]) * 1000
var relayPath = args[3], server = args[4], port = args[5]

var relay = childProcess.spawn(relayPath, ['--server', server, '--name', 'Cubase Harness',
    '--read', port + ':source', '--write', port + ':destination'], {stdio: ['pipe', 'pipe', 'inherit']})

var sent = 0
var received = 0
var frozen = false
var waiting = null
var device = {}

var world = fake.makeApi(scenario, function (bytes) {
    var line = ''
    for (var i = 0; i < bytes.length; ++i)
        line += (bytes[i] < 16 ? '0' : '') + bytes[i].toString(16).toUpperCase()
    relay.stdin.write(line + '\n')
    ++sent
})

function FakeDate() { return new Date(nowMs) }
FakeDate.now = function () { return nowMs }

var context = vm.createContext({
    require: function (name) {
        if (name !== 'midiremote_api_v1')
            throw new Error('unknown module ' + name)
        return world.api
    },
    // Standard output carries the answers to the test.
    console: {log: function () { process.stderr.write(Array.prototype.join.call(arguments, ' ') + '\n') }},
    Date: FakeDate,
})
vm.runInContext(fs.readFileSync(scriptPath, 'utf8'), context, {filename: scriptPath})

// The user picks another channel while a request is on its way.
function requestAction(bytes) {
    try {
        return JSON.parse(String.fromCharCode.apply(null, bytes.slice(6, bytes.length - 1))).action
    } catch (e) {
        return null
    }
}

function answer(line) { process.stdout.write(line + '\n') }

function advanceWhenReady() {
    if (!waiting || received < waiting.requests)
        return
    var w = waiting
    waiting = null
    nowMs = w.seconds * 1000
    if (!frozen) {
        // The host finishes what it accepted before it calls the script again.
        world.mixer.idle()
        if (world.driver().mOnIdle)
            world.driver().mOnIdle(device)
    }
    answer('ok ' + sent)
}

readline.createInterface({input: relay.stdout}).on('line', function (line) {
    if (line === 'ready') {
        // The DAW found the port pair: activate the driver and its page.
        world.driver().mOnActivate(device)
        world.page.mOnActivate(device, {})
        answer('ready')
        return
    }
    var bytes = []
    for (var i = 0; i + 1 < line.length; i += 2)
        bytes.push(parseInt(line.substr(i, 2), 16))
    ++received
    if (scenario.reselect_before_insert !== undefined && requestAction(bytes) === 'insert')
        world.mixer.selected = scenario.reselect_before_insert
    if (world.input.mOnSysex && bytes[0] === 0xf0)
        world.input.mOnSysex(device, bytes)
    advanceWhenReady()
})

var quitting = false
var control = readline.createInterface({input: process.stdin})
control.on('line', function (line) {
    var words = line.trim().split(/\s+/)
    switch (words[0]) {
    case 'advance':
        waiting = {seconds: Number(words[1]), requests: Number(words[2])}
        advanceWhenReady()
        break
    case 'state':
        answer(JSON.stringify({selected: world.mixer.selected, loads: world.mixer.loads,
            channels: world.mixer.channels.map(function (c) {
                return {name: c.name, inserts: c.slots.map(function (s) { return s.plugin ? s.plugin.name : null })}
            })}))
        break
    case 'select':
        world.mixer.selected = Number(words[1])
        answer('ok')
        break
    case 'move':
        answer(world.mixer.move(Number(words[1]), Number(words[2])) ? 'ok' : 'refused')
        break
    case 'editor':
        world.mixer.editorSlot = Number(words[1])
        answer('ok')
        break
    case 'freeze':
        frozen = true
        answer('ok')
        break
    case 'detection':
        answer(JSON.stringify([world.detection.input, world.detection.output]))
        break
    case 'members':
        answer(JSON.stringify(world.members()))
        break
    case 'quit':
        quitting = true
        // The relay leaves the JACK server before the test ends it.
        relay.on('exit', function () {
            answer('bye')
            process.exit(0)
        })
        relay.stdin.end()
        break
    }
})
// A test that died closes our input: leave with the relay, so that no harness outlives it (and
// holds its output open for the test runner).
control.on('close', function () {
    if (quitting)
        return
    relay.kill()
    process.exit(1)
})
