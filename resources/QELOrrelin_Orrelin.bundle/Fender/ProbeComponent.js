// The component of the "Orrelin API Probe" device. It reports the selected Console channel to the
// application (a status report twice a second, when the device script asks with "tick") and
// answers the application's two commands: "prepare" (the channel and its open effect editors as
// one picture) and "insert".
//
// What it reads of Studio Pro is the surface model of Probe.surface.xml: the bank "channels" of
// the mapping "mixer", each channel with its bank "inserts", and of every element the parameters
// "label", "selected", "channelType", "speakerSetup", "@owner/deviceName" and "@owner/edit".
// Studio Pro's device scripts have no way to load an effect into a channel, so an insert is
// refused with a reason the application shows; nothing is ever reported as loaded.

var CHANNEL_LIMIT = 64;
var SLOT_LIMIT = 16;
var CHANNEL_TYPES = ["AudioTrack", "AudioSynth", "AudioGroup", "AudioEffect", "AudioOutput"];

function ProbeComponent() {
    this.hostComponent = null;
    this.commandParam = null;
    this.feedbackParam = null;
    this.instance = "";
    this.epoch = 0;
    this.prepared = null;
    this.nextGeneration = 1;
    this.channelGenerations = {};
    this.slotGenerations = {};
}

ProbeComponent.prototype.onInit = function (hostComponent) {
    this.hostComponent = hostComponent;
    this.commandParam = hostComponent.paramList.addParam("probeCommand");
    this.feedbackParam = hostComponent.paramList.addParam("probeFeedback");
    var now = Date.now();
    this.epoch = Math.floor(now / 1000);
    this.instance = "probe-" + now.toString(36) + "-" + Math.floor(Math.random() * 0xFFFFFF).toString(36);
};

ProbeComponent.prototype.onExit = function () {
    this.hostComponent = null;
};

ProbeComponent.prototype.notify = function (subject, msg) {};

ProbeComponent.prototype.paramChanged = function (param) {
    if (param !== this.commandParam || this.hostComponent === null)
        return;
    var text = param.value;
    if (typeof text !== "string")
        return;
    if (text === "tick")
        return this.sendStatus();
    var command;
    try {
        command = JSON.parse(text);
    } catch (e) {
        return;
    }
    if (command !== null && typeof command === "object" && !Array.isArray(command))
        this.handle(command);
};

ProbeComponent.prototype.send = function (kind, fields) {
    var message = { version: 1, bridge_revision: 2, host: "fender-studio-pro", kind: kind, instance: this.instance };
    for (var key in fields)
        if (Object.prototype.hasOwnProperty.call(fields, key))
            message[key] = fields[key];
    this.feedbackParam.setValue(JSON.stringify(message), true);
};

// A generation number that stays while `value` stays under `key` and is new when it changes.
ProbeComponent.prototype.generation = function (table, key, value) {
    var known = table[key];
    if (known === undefined || known.value !== value) {
        known = { value: value, generation: this.nextGeneration++ };
        table[key] = known;
    }
    return known.generation;
};

function text(value) {
    return typeof value === "string" ? value : value === undefined || value === null ? "" : String(value);
}

// The connected channels in Console order, each with its element.
ProbeComponent.prototype.channels = function () {
    var bank = this.hostComponent.model.root.find("mixer").find("channels");
    var out = [];
    for (var i = 0; i < CHANNEL_LIMIT; i++) {
        var element = bank.getElement(i);
        if (element && element.isConnected())
            out.push(element);
    }
    return out;
};

// The occupied insert slots of a channel: [{label, edit}], in order.
function inserts(channel) {
    var bank = channel.find("inserts");
    var out = [];
    if (!bank)
        return out;
    for (var i = 0; i < SLOT_LIMIT; i++) {
        var slot = bank.getElement(i);
        if (!slot || !slot.isConnected())
            continue;
        var label = text(slot.getParamValue("@owner/deviceName"));
        if (label !== "")
            out.push({ label: label, edit: !!slot.getParamValue("@owner/edit") });
    }
    return out;
}

// A speaker setup of one channel is mono, of two stereo; anything else cannot be told.
function stereo(value) {
    if (value === 1)
        return 0;
    if (value === 2)
        return 1;
    return null;
}

// The selected channel as the application's snapshot with its open editors, or null when the
// selection is not one channel the probe can describe.
ProbeComponent.prototype.picture = function () {
    var channels = this.channels();
    var selected = [];
    for (var i = 0; i < channels.length; i++)
        if (channels[i].getParamValue("selected"))
            selected.push(i);
    if (selected.length < 1)
        return null;
    var index = selected[0];
    var channel = channels[index];
    var label = text(channel.getParamValue("label"));
    var type = text(channel.getParamValue("channelType"));
    var format = stereo(channel.getParamValue("speakerSetup"));
    if (label === "" || CHANNEL_TYPES.indexOf(type) < 0 || format === null)
        return null;
    var slots = [];
    var focus = [];
    var found = inserts(channel);
    for (var j = 0; j < found.length; j++) {
        slots.push({ index: j, generation: this.generation(this.slotGenerations, index + "/" + j, label + "\n" + found[j].label),
                     label: found[j].label });
        if (found[j].edit)
            focus.push(j);
    }
    return {
        snapshot: {
            epoch: this.epoch,
            bank_count: channels.length,
            index: index,
            generation: this.generation(this.channelGenerations, String(index), label + "\n" + type),
            label: label,
            type: type,
            stereo: format,
            selected_count: selected.length,
            slots: slots,
            // The surface model offers no list of the song's instruments.
            instruments: []
        },
        focus: focus
    };
};

ProbeComponent.prototype.sendStatus = function () {
    var picture = this.picture();
    this.send("status", { snapshot: picture ? picture.snapshot : null, editor_focus: picture ? picture.focus : [] });
};

ProbeComponent.prototype.refuse = function (command, reason) {
    this.send("receipt", { id: String(command.id), state: "failed", error: reason });
};

ProbeComponent.prototype.handle = function (command) {
    if (typeof command.id !== "string" || command.instance !== this.instance)
        return; // meant for another probe, or an older one
    if (typeof command.expires !== "number" || Date.now() / 1000 > command.expires)
        return this.refuse(command, "request expired");
    if (command.action === "prepare")
        return this.prepare(command);
    if (command.action === "insert")
        return this.insert(command);
    this.refuse(command, "unknown action " + String(command.action));
};

ProbeComponent.prototype.prepare = function (command) {
    var picture = this.picture();
    if (picture === null)
        return this.refuse(command, "no target channel");
    this.prepared = { id: command.id, picture: JSON.stringify(picture) };
    this.send("prepared", {
        id: command.id,
        token: command.id,
        snapshot: picture.snapshot,
        editor_focus_revision: 1,
        editor_focus: picture.focus,
        relative_tabs_revision: 1
    });
};

ProbeComponent.prototype.insert = function (command) {
    var prepared = this.prepared;
    if (prepared === null || command.token !== prepared.id)
        return this.refuse(command, "unknown preparation");
    this.prepared = null;
    var now = this.picture();
    if (now === null || JSON.stringify(now.snapshot) !== JSON.stringify(JSON.parse(prepared.picture).snapshot))
        return this.refuse(command, "target changed");
    if (command.verify_editor === 1 && JSON.stringify(now.focus) !== JSON.stringify(JSON.parse(prepared.picture).focus))
        return this.refuse(command, "editor changed");
    if (now.snapshot.slots.length >= SLOT_LIMIT)
        return this.refuse(command, "no free slot");
    if (typeof command.cid !== "string" || typeof command.name !== "string")
        return this.refuse(command, "no effect named");
    this.refuse(command, "Studio Pro lässt Gerätescripts keine Effekte laden. Ziehe «" + command.name +
        "» aus dem Browser von Studio Pro auf «" + now.snapshot.label + "».");
};

function createProbeComponentInstance() {
    return new ProbeComponent();
}
