// A stand-in for Studio Pro's device host: runs the real probe device scripts against a small
// model of the Console, with the device's port reaching the application through the project's
// JACK relay (hex lines on the relay's standard input and output).
//
//   node probe_host.js <device folder> <relay> <jack server> <port name>
//
// The test drives the model with one JSON command per line on standard input and gets "ok" (or
// "error <text>") back for each; "ready" comes first, once the relay's ports are connected.
//   {"op":"model", "epoch":1, "channels":[…], "selection":[0], "instruments":[…], "focus":[…]}
//   {"op":"focus", "slots":[2]}              the editor shows these inserts
//   {"op":"move", "from":5, "to":2}          the user dragged an insert tab
//   {"op":"quiet", "on":true}                no status reports until turned off
//   {"op":"clock", "offset":10}              the host's clock runs ahead by seconds
//   {"op":"onInsert", "focus":[3]}           the editor changes while the next insert arrives
//   {"op":"state"}                           answers "state <json>" with the model
// Whenever an effect is loaded it prints "changed <json>" with the channel's insert labels.
"use strict";

const path = require("path");
const readline = require("readline");
const { spawn } = require("child_process");

const [deviceFolder, relayPath, server, port] = process.argv.slice(2);
global.ProbeMidi = require(path.join(deviceFolder, "ProbeMidi.js"));
const { createProbeComponentInstance } = require(path.join(deviceFolder, "ProbeComponent.js"));

const model = { epoch: 1, channels: [], selection: [], instruments: [], focus: [] };
let nextGeneration = 1000;
let quiet = false;
let clockOffset = 0;
let focusOnInsert = null;
const listeners = [];
const changed = () => listeners.forEach((fn) => fn());
// The selected channel's inserts and the editor focus, for the test's picture of the editor.
const report = () => {
    const channel = model.channels[model.selection[0]];
    const inserts = channel ? channel.inserts.map((insert) => insert.label) : [];
    process.stdout.write("changed " + JSON.stringify({ inserts, focus: model.focus }) + "\n");
};

const relay = spawn(relayPath, ["--server", server, "--read", port + ":source", "--write", port + ":destination"], {
    stdio: ["pipe", "pipe", "inherit"],
});
const toHex = (bytes) => Buffer.from(bytes).toString("hex").toUpperCase();

const host = {
    sendMidi(bytes) {
        if (quiet)
            return;
        relay.stdin.write(toHex(bytes) + "\n");
    },
    now: () => Date.now() / 1000 + clockOffset,
    startTimer(ms, fn) { setInterval(fn, ms); },
    onChange(fn) { listeners.push(fn); },
    get epoch() { return model.epoch; },
    channels: () => model.channels,
    selection: () => model.selection,
    instruments: () => model.instruments,
    editorFocus: () => model.focus,
    loadEffect(index, cid, name) {
        const channel = model.channels[index];
        if (!channel)
            throw new Error("no channel " + index);
        const used = new Set(channel.inserts.map((insert) => insert.label));
        let label = name;
        for (let n = 2; used.has(label); ++n)
            label = name + " " + n;
        channel.inserts.push({ label, generation: nextGeneration++, cid });
        // The test redraws its editor from this line before the receipt goes out.
        report();
        setImmediate(changed);
    },
};

const component = createProbeComponentInstance();
let started = false;

const relayLines = readline.createInterface({ input: relay.stdout });
relayLines.on("line", (line) => {
    if (line === "ready") {
        if (!started) {
            started = true;
            component.onInit(host);
            process.stdout.write("ready\n");
        }
        return;
    }
    const bytes = Buffer.from(line.trim(), "hex");
    if (focusOnInsert !== null && bytes.includes(Buffer.from('"action":"insert"'))) {
        model.focus = focusOnInsert;
        focusOnInsert = null;
    }
    component.onMidi(Array.from(bytes));
});
relay.on("exit", () => process.exit(0));

const control = readline.createInterface({ input: process.stdin });
control.on("line", (line) => {
    try {
        const command = JSON.parse(line);
        switch (command.op) {
        case "model":
            for (const key of ["epoch", "channels", "selection", "instruments", "focus"])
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
        changed();
        process.stdout.write("ok\n");
    } catch (e) {
        process.stdout.write("error " + e.message + "\n");
    }
});
control.on("close", () => relay.stdin.end());
