// The component of the "Orrelin API Probe" device. It reports the selected Console channel to
// the application (a status report at least every second and after every change), and carries out
// the application's two commands: "prepare" (report the channel and its open effect editors as one
// picture) and "insert" (load an effect at the end of the prepared channel's chain).
//
// What it needs of the device host is one object handed to onInit:
//   host.sendMidi(bytes)          sends bytes on the device's output port
//   host.now()                    seconds since 1970
//   host.startTimer(ms, fn)       calls fn every ms milliseconds
//   host.onChange(fn)             calls fn after the Console, the selection or an editor changed
//   host.epoch                    the song's session number
//   host.channels()               the Console channels: {label, type, stereo, generation, inserts}
//                                 with inserts [{label, generation}], in Console order
//   host.selection()              the indices of the selected channels
//   host.instruments()            the song's instruments [{label, generation}]
//   host.editorFocus()            the insert indices whose effect editor is shown
//   host.loadEffect(index, cid, name)  appends the effect to channel `index`; throws Error(reason)
// The device host feeds the input port to onMidi(bytes).

var ProbeMidiCodec = typeof ProbeMidi !== "undefined" ? ProbeMidi : require("./ProbeMidi.js");

function ProbeComponent() {
    this.host = null;
    this.decoder = new ProbeMidiCodec.Decoder();
    this.instance = "";
    this.prepared = null;
}

ProbeComponent.prototype.onInit = function (host) {
    this.host = host;
    this.instance = "probe-" + Math.floor(host.now() * 1000).toString(36) + "-" +
        Math.floor(Math.random() * 0xFFFFFF).toString(36);
    var self = this;
    host.onChange(function () { self.sendStatus(); });
    host.startTimer(1000, function () { self.sendStatus(); });
    this.sendStatus();
};

ProbeComponent.prototype.send = function (kind, fields) {
    var message = { version: 1, bridge_revision: 2, host: "fender-studio-pro", kind: kind, instance: this.instance };
    for (var key in fields)
        if (Object.prototype.hasOwnProperty.call(fields, key))
            message[key] = fields[key];
    this.host.sendMidi(ProbeMidiCodec.frame(message));
};

// The selected channel as the application's snapshot, or null when not exactly one is selected.
ProbeComponent.prototype.snapshot = function () {
    var channels = this.host.channels();
    var selection = this.host.selection();
    if (selection.length < 1)
        return null;
    var index = selection[0];
    var channel = channels[index];
    if (!channel)
        return null;
    function list(items) {
        var out = [];
        for (var i = 0; i < items.length; i++)
            out.push({ index: i, generation: items[i].generation, label: items[i].label });
        return out;
    }
    return {
        epoch: this.host.epoch,
        bank_count: channels.length,
        index: index,
        generation: channel.generation,
        label: channel.label,
        type: channel.type,
        stereo: channel.stereo ? 1 : 0,
        selected_count: selection.length,
        slots: list(channel.inserts),
        instruments: list(this.host.instruments())
    };
};

ProbeComponent.prototype.sendStatus = function () {
    this.send("status", { snapshot: this.snapshot(), editor_focus: this.host.editorFocus().slice() });
};

ProbeComponent.prototype.onMidi = function (bytes) {
    var commands = this.decoder.receive(bytes);
    for (var i = 0; i < commands.length; i++)
        this.handle(commands[i]);
};

ProbeComponent.prototype.refuse = function (command, reason) {
    this.send("receipt", { id: String(command.id), state: "failed", error: reason });
};

ProbeComponent.prototype.handle = function (command) {
    if (typeof command.id !== "string" || command.instance !== this.instance)
        return; // meant for another probe, or an older one
    if (typeof command.expires !== "number" || this.host.now() > command.expires)
        return this.refuse(command, "request expired");
    if (command.action === "prepare")
        return this.prepare(command);
    if (command.action === "insert")
        return this.insert(command);
    this.refuse(command, "unknown action " + String(command.action));
};

ProbeComponent.prototype.prepare = function (command) {
    var snapshot = this.snapshot();
    if (snapshot === null)
        return this.refuse(command, "no target channel");
    var focus = this.host.editorFocus().slice();
    this.prepared = { id: command.id, snapshot: JSON.stringify(snapshot), focus: JSON.stringify(focus) };
    this.send("prepared", {
        id: command.id,
        token: command.id,
        snapshot: snapshot,
        editor_focus_revision: 1,
        editor_focus: focus,
        relative_tabs_revision: 1
    });
};

ProbeComponent.prototype.insert = function (command) {
    var prepared = this.prepared;
    if (prepared === null || command.token !== prepared.id)
        return this.refuse(command, "unknown preparation");
    this.prepared = null;
    var before = this.snapshot();
    if (before === null || JSON.stringify(before) !== prepared.snapshot)
        return this.refuse(command, "target changed");
    if (command.verify_editor === 1 && JSON.stringify(this.host.editorFocus()) !== prepared.focus)
        return this.refuse(command, "editor changed");
    if (before.slots.length >= 16)
        return this.refuse(command, "no free slot");
    if (typeof command.cid !== "string" || typeof command.name !== "string")
        return this.refuse(command, "no effect named");
    this.send("receipt", { id: command.id, state: "sent" });
    try {
        this.host.loadEffect(before.index, command.cid, command.name);
    } catch (e) {
        return this.refuse(command, "load failed: " + (e && e.message ? e.message : String(e)));
    }
    this.send("receipt", { id: command.id, state: "done", cid: command.cid, before: before, after: this.snapshot() });
};

function createProbeComponentInstance() {
    return new ProbeComponent();
}

if (typeof module !== "undefined")
    module.exports = { ProbeComponent: ProbeComponent, createProbeComponentInstance: createProbeComponentInstance };
