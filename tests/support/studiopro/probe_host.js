// A stand-in for Studio Pro's control-surface host: runs the real probe device as its device file
// names it (device script, surface file, component script, each script in a context of its own)
// against a small model of the Console, with the device's port reaching the application through
// the project's JACK relay (hex lines on the relay's standard input and output).
//
//   node probe_host.js <device folder> <relay> <jack server> <port name> <start seconds>
//   node probe_host.js --members <device folder>   prints the members of every host object
//
// Time is the test's: the scripts' clock starts at <start seconds> (wall time since 1970) and moves
// only with "advance", so no wait of the host depends on how quickly this machine runs.
//
// What the scripts are handed follows PreSonus's control-surface script model as its public SDK
// files and public device scripts use it, and nothing more: the host device (addHandler,
// updateValue, sendSysexEvent), the handler attributes (getAttribute), the host component
// (paramList, model), parameters (name, value, setValue) and surface elements (find, getElement,
// isConnected, getParamValue). Where the model does not settle a behaviour the stand-in takes the
// less convenient reading: device and component share no globals, values between them arrive
// on a later turn, and elements of empty bank positions exist but are not connected.
//
// The test drives the model with one JSON command per line on standard input and gets "ok" (or
// "error <text>") back for each; "ready" comes first, once the relay's ports are connected.
//   {"op":"model", "channels":[{label, type, stereo, inserts:[{label}]}], "selection":[1], "focus":[…]}
//   {"op":"focus", "slots":[2]}              the editor shows these inserts
//   {"op":"move", "from":5, "to":2}          the user dragged an insert tab
//   {"op":"quiet", "on":true}                nothing reaches the port until turned off
//   {"op":"clock", "offset":10}              the host's clock runs ahead by seconds
//   {"op":"onInsert", "focus":[3]}           the editor changes while the next insert arrives
//   {"op":"state"}                           answers "state <json>" with the model
//   advance SECONDS REQUESTS   waits until REQUESTS frames from the application have arrived, sets
//                              the clock to SECONDS, calls the device's idle handler for each
//                              100 ms passed, lets the scripts finish what that started and answers
//                              "advanced FRAMES" with the number of frames sent to the application
"use strict";

const fs = require("fs");
const path = require("path");
const readline = require("readline");
const vm = require("vm");
const { spawn } = require("child_process");

const membersOnly = process.argv[2] === "--members";
const [deviceFolder, relayPath, server, port, startSeconds] =
    membersOnly ? [process.argv[3]] : process.argv.slice(2);

// --- the device folder, read as Studio Pro reads it ---------------------------------------------

const deviceXml = fs.readFileSync(path.join(deviceFolder, "OrrelinProbe.device"), "utf8");
const attribute = (name) => {
    const match = deviceXml.match(new RegExp("\\s" + name.replace(".", "\\.") + "=\"([^\"]*)\""));
    if (!match)
        throw new Error("the device file names no " + name);
    return match[1];
};
if (attribute("nativeCode") !== "JSControlSurfaceDevice")
    throw new Error("not a script control surface");
const surfaceXml = fs.readFileSync(path.join(deviceFolder, attribute("surfaceFile")), "utf8");

// Controls with their handler classes, and the component parameters the global mappings join them to.
const controls = [];
for (const m of surfaceXml.matchAll(/<Control\s+name="([^"]+)"[^>]*>\s*<Handler\s+class="([^"]+)"\s*\/>/g))
    controls.push({ name: m[1], handlerClass: m[2] });
const globalBlock = (surfaceXml.match(/<Global>([\s\S]*?)<\/Global>/) || ["", ""])[1];
const controlToParam = {}; // device to component (Toggle)
const paramToControl = {}; // component to device (Value)
for (const m of globalBlock.matchAll(/<(Toggle|Value)\s+control="([^"]+)"\s+param="([^"]+)"\s*\/>/g)) {
    if (m[1] === "Toggle")
        controlToParam[m[2]] = m[3];
    else
        paramToControl[m[3]] = m[2];
}
const mixerMatch = surfaceXml.match(
    /<DeviceMapping\s+device="MixerConsole"\s+name="([^"]+)">[\s\S]*?<ScrollBank\s+target="AllBank"[^>]*name="([^"]+)"[^>]*>[\s\S]*?count="(\d+)"[\s\S]*?<Bank\s+target="Inserts"\s+name="([^"]+)">[\s\S]*?count="(\d+)"/);
if (!mixerMatch)
    throw new Error("the surface maps no Console channels with inserts");
const [, mixerName, channelsName, channelCount, insertsName, slotCount] = mixerMatch;

// --- the Console model -------------------------------------------------------------------------

const model = { channels: [], selection: [], focus: [] };
let quiet = false;
let clockOffset = 0;
let focusOnInsert = null;

// --- the test's clock and the host's deferred work -----------------------------------------------

let nowMs = membersOnly ? 0 : Number(startSeconds) * 1000;
if (!Number.isFinite(nowMs))
    throw new Error("no start time");
const idleEveryMs = 100;
let uptimeMs = 0; // the host's own time since the device started, as onIdle reports it
let pending = 0;  // deferred deliveries between device and component not yet run
let settledCallbacks = [];
// Values between device and component arrive on a later turn; the host counts them so that an
// advance answers only once the scripts have finished what it started.
function later(task) {
    ++pending;
    setImmediate(() => {
        try {
            task();
        } finally {
            --pending;
            whenSettled();
        }
    });
}
function whenSettled(callback) {
    if (callback)
        settledCallbacks.push(callback);
    if (pending > 0)
        return;
    const ready = settledCallbacks;
    settledCallbacks = [];
    for (const run of ready)
        run();
}

// The parameter values of one surface element, as the host exposes them.
function channelParam(index, id) {
    const channel = model.channels[index];
    if (!channel)
        return undefined;
    switch (id) {
    case "label": return channel.label;
    case "selected": return model.selection.includes(index) ? 1 : 0;
    case "channelType": return channel.type;
    // A format the test leaves open (null) is one the surface does not tell.
    case "speakerSetup": return channel.stereo === null ? undefined : channel.stereo ? 2 : 1;
    default: return undefined;
    }
}
function slotParam(index, slot, id) {
    const insert = model.channels[index] && model.channels[index].inserts[slot];
    if (!insert)
        return undefined;
    if (id === "@owner/deviceName")
        return insert.label;
    if (id === "@owner/edit")
        return model.selection[0] === index && model.focus.includes(slot) ? 1 : 0;
    return undefined;
}

// --- the objects handed to the scripts ---------------------------------------------------------

class SurfaceElement {
    constructor(children, connected, param) {
        this._children = children; // name -> element, or a function index -> element for a bank
        this._connected = connected;
        this._param = param;
    }
    find(name) {
        return typeof this._children === "object" && this._children !== null ? this._children[name] || null : null;
    }
    getElement(index) {
        return typeof this._children === "function" && Number.isInteger(index) && index >= 0 ? this._children(index) : null;
    }
    isConnected() { return this._connected(); }
    getParamValue(id) { return this._connected() ? this._param(id) : undefined; }
}

const slotElement = (index, slot) =>
    new SurfaceElement(null, () => !!(model.channels[index] && model.channels[index].inserts[slot]),
                       (id) => slotParam(index, slot, id));
const channelElement = (index) => new SurfaceElement(
    { [insertsName]: new SurfaceElement((slot) => (slot < Number(slotCount) ? slotElement(index, slot) : null), () => true, () => undefined) },
    () => index < model.channels.length, (id) => channelParam(index, id));
const channelsBank = new SurfaceElement((index) => (index < Number(channelCount) ? channelElement(index) : null), () => true, () => undefined);
const root = new SurfaceElement({ [mixerName]: new SurfaceElement({ [channelsName]: channelsBank }, () => true, () => undefined) },
                                () => true, () => undefined);

class Parameter {
    constructor(name, onSet) {
        this.name = name;
        this.value = 0;
        this._onSet = onSet;
    }
    setValue(value, notify) {
        this.value = value;
        this._onSet(this, value);
    }
}

const handlers = [];
const params = {};
let component = null;
let device = null;

const hostDevice = {
    addHandler(name, handler) {
        handlers.push({ name, handler });
        return handlers.length - 1;
    },
    updateValue(handlerIndex, value) {
        const entry = handlers[handlerIndex];
        const param = entry && params[controlToParam[entry.name]];
        if (!param)
            return;
        later(() => {
            param.value = value;
            component.paramChanged(param);
        });
    },
    sendSysexEvent(data, length) {
        if (quiet || !relay)
            return;
        ++sent;
        relay.stdin.write(Buffer.from(data.slice(0, length)).toString("hex").toUpperCase() + "\n");
    },
};

const hostComponent = {
    paramList: {
        addParam(name) {
            const param = new Parameter(name, (changed, value) => {
                const control = paramToControl[changed.name];
                const entry = handlers.find((h) => h.name === control);
                if (entry)
                    later(() => entry.handler.sendValue(value, 0));
            });
            params[name] = param;
            return param;
        },
    },
    model: { root },
};

const handlerAttributes = (handlerClass) => ({ getAttribute: (name) => (name === "class" ? handlerClass : null) });

// Each script runs in a context of its own, with the test's clock (and the offset the test sets).
function load(file, factory) {
    const context = vm.createContext({});
    vm.runInContext("(function (clock) { Date.now = clock; })", context)(() => nowMs + clockOffset * 1000);
    vm.runInContext(fs.readFileSync(path.join(deviceFolder, file), "utf8"), context, { filename: file });
    if (typeof context[factory] !== "function")
        throw new Error(file + " has no " + factory);
    return context[factory]();
}

function start() {
    device = load(attribute("deviceScriptFile"), attribute("deviceScriptFile.functionName"));
    component = load(attribute("componentScriptFile"), attribute("componentScriptFile.functionName"));
    device.onInit(hostDevice);
    for (const control of controls)
        device.createHandler(control.name, handlerAttributes(control.handlerClass));
    component.onInit(hostComponent);
    device.onMidiOutConnected(true);
}

// The host calls the device's idle handler every 100 ms of its clock; each call's work is finished
// before the next.
function runClock(toMs, done) {
    const step = idleEveryMs - (uptimeMs % idleEveryMs);
    if (nowMs + step > toMs) {
        if (toMs > nowMs) {
            uptimeMs += toMs - nowMs;
            nowMs = toMs;
        }
        whenSettled(done);
        return;
    }
    nowMs += step;
    uptimeMs += step;
    device.onIdle(uptimeMs);
    whenSettled(() => runClock(toMs, done));
}

let received = 0; // frames from the application
let sent = 0;     // frames to the application
let waiting = null;
function advanceWhenReady() {
    if (!waiting || received < waiting.requests)
        return;
    const w = waiting;
    waiting = null;
    whenSettled(() => runClock(w.seconds * 1000, () => process.stdout.write("advanced " + sent + "\n")));
}

// The names an object offers a script: its own and its class's, without the stand-in's private ones.
function members(object) {
    const names = new Set();
    for (let o = object; o && o !== Object.prototype; o = Object.getPrototypeOf(o))
        for (const name of Object.getOwnPropertyNames(o))
            if (name !== "constructor" && !name.startsWith("_"))
                names.add(name);
    return [...names].sort();
}

let relay = null;
if (membersOnly) {
    start();
    model.channels = [{ label: "Vocals", type: "AudioTrack", stereo: 1, inserts: [{ label: "EQ" }] }];
    const channel = root.find(mixerName).find(channelsName).getElement(0);
    process.stdout.write(JSON.stringify({
        hostDevice: members(hostDevice),
        HandlerAttributes: members(handlerAttributes("x")),
        hostComponent: members(hostComponent),
        paramList: members(hostComponent.paramList),
        Parameter: members(params[Object.keys(params)[0]]),
        SurfaceModel: members(hostComponent.model),
        Element: [...new Set([...members(root), ...members(channel), ...members(channel.find(insertsName).getElement(0))])],
    }));
    process.exit(0);
}

relay = spawn(relayPath, ["--server", server, "--read", port + ":source", "--write", port + ":destination"], {
    stdio: ["pipe", "pipe", "inherit"],
});

let started = false;
const relayLines = readline.createInterface({ input: relay.stdout });
relayLines.on("line", (line) => {
    if (line === "ready") {
        if (!started) {
            started = true;
            start();
            process.stdout.write("ready\n");
        }
        return;
    }
    const bytes = Buffer.from(line.trim(), "hex");
    ++received;
    if (focusOnInsert !== null && bytes.includes(Buffer.from('"action":"insert"'))) {
        model.focus = focusOnInsert;
        focusOnInsert = null;
    }
    device.onSysexEvent(new Uint8Array(bytes), bytes.length);
    advanceWhenReady();
});
relay.on("exit", () => process.exit(0));

const control = readline.createInterface({ input: process.stdin });
control.on("line", (line) => {
    const words = line.trim().split(/\s+/);
    if (words[0] === "advance") {
        waiting = { seconds: Number(words[1]), requests: Number(words[2]) };
        advanceWhenReady();
        return;
    }
    try {
        const command = JSON.parse(line);
        switch (command.op) {
        case "model":
            for (const key of ["channels", "selection", "focus"])
                if (key in command)
                    model[key] = command[key];
            break;
        case "focus":
            model.focus = command.slots;
            break;
        case "move": {
            const inserts = model.channels[model.selection[0]].inserts;
            const [moved] = inserts.splice(command.from, 1);
            inserts.splice(command.to, 0, moved);
            if ("focus" in command)
                model.focus = command.focus;
            break;
        }
        case "quiet":
            quiet = command.on;
            break;
        case "clock":
            clockOffset = command.offset;
            break;
        case "onInsert":
            focusOnInsert = command.focus;
            break;
        case "state":
            process.stdout.write("state " + JSON.stringify(model) + "\n");
            return;
        default:
            throw new Error("unknown op " + command.op);
        }
        process.stdout.write("ok\n");
    } catch (e) {
        process.stdout.write("error " + e.message + "\n");
    }
});
control.on("close", () => relay.stdin.end());
