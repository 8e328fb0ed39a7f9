// The SysEx frame the application and the probe exchange: F0 7D "QEL", a tag byte ("F" from the
// application, "G" from the probe), one JSON object as 7-bit text, F7. Frames may arrive in
// pieces and with real-time bytes in between; the decoder reassembles them.

var ProbeMidi = (function () {
    var HEADER = [0xF0, 0x7D, 0x51, 0x45, 0x4C];
    var COMMAND_TAG = 0x46; // "F"
    var FEEDBACK_TAG = 0x47; // "G"
    var MAX_FRAME = 65536;

    // JSON with every character above 0x7F written as \uXXXX, so the frame stays 7-bit.
    function asciiJSON(value) {
        return JSON.stringify(value).replace(/[\u0080-\uFFFF]/g, function (c) {
            var hex = c.charCodeAt(0).toString(16).toUpperCase();
            return "\\u" + "0000".substring(hex.length) + hex;
        });
    }

    function frame(value) {
        var text = asciiJSON(value);
        var bytes = HEADER.slice();
        bytes.push(FEEDBACK_TAG);
        for (var i = 0; i < text.length; i++)
            bytes.push(text.charCodeAt(i) & 0x7F);
        bytes.push(0xF7);
        return bytes;
    }

    function Decoder() {
        this.buffer = null;
    }

    // The command objects these bytes complete; anything malformed or foreign is dropped.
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
            return value;
        } catch (e) {
            return null;
        }
    };

    return { frame: frame, Decoder: Decoder, asciiJSON: asciiJSON };
})();

if (typeof module !== "undefined")
    module.exports = ProbeMidi;
