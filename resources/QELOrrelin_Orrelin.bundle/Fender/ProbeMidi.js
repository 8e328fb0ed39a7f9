// The device script of the "Orrelin API Probe". Studio Pro hands it the SysEx messages of the port
// the user assigned (onSysexEvent) and sends what it passes to hostDevice.sendSysexEvent. It keeps
// no picture of the Console: a command it decodes goes to the component through the surface's
// "probeCommand" control, and a report the component sets on "probeFeedback" comes back here to
// be framed.
//
// The frame: F0 7D "QEL", a tag byte ("F" from the application, "G" from the probe), one JSON
// object as 7-bit text, F7. Messages may arrive in pieces and with real-time bytes in between.

var ProbeMidi = (function () {
    var HEADER = [0xF0, 0x7D, 0x51, 0x45, 0x4C];
    var COMMAND_TAG = 0x46; // "F"
    var FEEDBACK_TAG = 0x47; // "G"
    var MAX_FRAME = 65536;
    var IDLE_REPORT_MS = 500;

    // JSON text with every character above 0x7F written as \uXXXX, so the frame stays 7-bit.
    function asciiText(text) {
        return text.replace(/[\u0080-\uFFFF]/g, function (c) {
            var hex = c.charCodeAt(0).toString(16).toUpperCase();
            return "\\u" + "0000".substring(hex.length) + hex;
        });
    }

    function frame(text) {
        var ascii = asciiText(text);
        var bytes = new Uint8Array(HEADER.length + ascii.length + 2);
        bytes.set(HEADER, 0);
        bytes[HEADER.length] = FEEDBACK_TAG;
        for (var i = 0; i < ascii.length; i++)
            bytes[HEADER.length + 1 + i] = ascii.charCodeAt(i) & 0x7F;
        bytes[bytes.length - 1] = 0xF7;
        return bytes;
    }

    function Decoder() {
        this.buffer = null;
    }

    // The command texts these bytes complete: each one JSON object; anything else is dropped.
    Decoder.prototype.receive = function (bytes) {
        var commands = [];
        for (var i = 0; i < bytes.length; i++) {
            var b = bytes[i] & 0xFF;
            if (b >= 0xF8)
                continue; // real-time bytes may sit anywhere
            if (b === 0xF0) {
                this.buffer = [b];
                continue;
            }
            if (this.buffer === null)
                continue;
            if (b === 0xF7) {
                var done = this.buffer;
                this.buffer = null;
                var command = this.decode(done);
                if (command !== null)
                    commands.push(command);
                continue;
            }
            if (b >= 0x80 || this.buffer.length >= MAX_FRAME) {
                this.buffer = null;
                continue;
            }
            this.buffer.push(b);
        }
        return commands;
    };

    Decoder.prototype.decode = function (bytes) {
        if (bytes.length < 7)
            return null;
        for (var i = 0; i < HEADER.length; i++)
            if (bytes[i] !== HEADER[i])
                return null;
        if (bytes[5] !== COMMAND_TAG)
            return null;
        var text = "";
        for (var j = 6; j < bytes.length; j++)
            text += String.fromCharCode(bytes[j]);
        try {
            var value = JSON.parse(text);
            if (value === null || typeof value !== "object" || Array.isArray(value))
                return null;
            return text;
        } catch (e) {
            return null;
        }
    };

    // The handler behind "probeCommand": what it reports through updateValue reaches the
    // component's parameter of that name.
    function CommandHandler(name) {
        this.name = name;
        this.handlerIndex = -1;
    }
    CommandHandler.prototype.sendValue = function (value, flags) {};

    // The handler behind "probeFeedback": the host hands it the component's report.
    function FeedbackHandler(name, device) {
        this.name = name;
        this.device = device;
        this.handlerIndex = -1;
    }
    FeedbackHandler.prototype.sendValue = function (value, flags) {
        if (typeof value === "string" && value !== "")
            this.device.sendFrame(value);
    };

    function ProbeDevice() {
        this.hostDevice = null;
        this.decoder = new Decoder();
        this.command = null;
        this.lastReport = -1;
    }

    ProbeDevice.prototype.onInit = function (hostDevice) {
        this.hostDevice = hostDevice;
    };

    ProbeDevice.prototype.onExit = function () {
        this.hostDevice = null;
    };

    ProbeDevice.prototype.onMidiOutConnected = function (state) {};

    // Called by the host for each control of the surface that names a handler class.
    ProbeDevice.prototype.createHandler = function (name, attributes) {
        var kind = attributes.getAttribute("class");
        var handler = null;
        if (kind === "ProbeCommandHandler")
            handler = this.command = new CommandHandler(name);
        else if (kind === "ProbeFeedbackHandler")
            handler = new FeedbackHandler(name, this);
        if (handler === null || this.hostDevice === null)
            return false;
        handler.handlerIndex = this.hostDevice.addHandler(name, handler);
        return true;
    };

    ProbeDevice.prototype.pass = function (text) {
        if (this.hostDevice !== null && this.command !== null && this.command.handlerIndex >= 0)
            this.hostDevice.updateValue(this.command.handlerIndex, text);
    };

    ProbeDevice.prototype.onMidiEvent = function (status, data1, data2) {
        return false;
    };

    ProbeDevice.prototype.onSysexEvent = function (data, length) {
        var bytes = [];
        for (var i = 0; i < length; i++)
            bytes.push(data[i]);
        var commands = this.decoder.receive(bytes);
        for (var j = 0; j < commands.length; j++)
            this.pass(commands[j]);
        return commands.length > 0;
    };

    // The host calls this periodically; the component is asked for a status report twice a second.
    ProbeDevice.prototype.onIdle = function (time) {
        if (this.lastReport >= 0 && time - this.lastReport < IDLE_REPORT_MS && time >= this.lastReport)
            return;
        this.lastReport = time;
        this.pass("tick");
    };

    ProbeDevice.prototype.sendFrame = function (text) {
        if (this.hostDevice === null)
            return;
        var bytes = frame(text);
        this.hostDevice.sendSysexEvent(bytes, bytes.length);
    };

    return { frame: frame, Decoder: Decoder, ProbeDevice: ProbeDevice };
})();

function createProbeDeviceInstance() {
    return new ProbeMidi.ProbeDevice();
}
