#!/usr/bin/env python3
"""Runs the real FL Studio controller script against a small fake of FL's script modules.

Usage: fl_harness.py <script.py> <scenario.json> <relay> <jack server>
       fl_harness.py --members   the members of every fake module, as JSON
The script's SysEx goes through the relay to the application's "QEL Orrelin" port and back.
Commands on standard input, one per line, each answered by one line of JSON:
  advance <wall> <frames> <events.json>
      wait until <frames> command frames have come from the application in all, hand them to
      OnSysEx, apply the user's input (events: ["key <text>", "down x y", "pointer x y"]), set the
      clock to <wall> and run OnIdle; answers {"sent": frames written so far, "state": ...}
  load                the project starts loading (OnProjectLoad 0)
  loaded              the project is loaded (OnProjectLoad 100)
  state               the fake's mixer as JSON
  quit
"""
import importlib.util
import json
import os
import queue
import subprocess
import sys
import threading
import time
import types
import unicodedata

MEMBERS = sys.argv[1:] == ["--members"]
if MEMBERS:
    scenario = {"tracks": {}, "pid": 0}
else:
    script_path, scenario_path, relay_path, server = sys.argv[1:5]
    with open(scenario_path, encoding="utf-8") as handle:
        scenario = json.load(handle)

_now = [float(scenario.get("wall", 0.0))]
time.time = lambda: _now[0]
os.getpid = lambda: int(scenario["pid"])


class FL(object):
    """FL Studio as far as the script and the test see it."""

    def __init__(self, spec):
        self.tracks = {int(k): v for k, v in spec["tracks"].items()}
        self.selected = int(spec.get("selected", 1))
        self.focused_effect = spec.get("focused_effect")
        self.picker_open = False
        self.picker_text = ""
        self.menu_slot = None
        self.pointer = (0.0, 0.0)
        self.rows = spec.get("rows")
        self.database = spec.get("database")
        self.picker_loads = spec.get("picker_loads")
        self.move_refuses = spec.get("move_refuses", False)

    def slots(self, track):
        return self.tracks[track]["slots"]

    def hovered(self):
        if not self.rows:
            return None
        x, y = self.pointer
        if abs(x - self.rows["x"]) > 2:
            return None
        for slot in range(10):
            if abs(y - (self.rows["y"] + slot * self.rows["pitch"])) <= self.rows["pitch"] / 2:
                return slot
        return None

    def caption(self):
        if self.picker_open:
            return "PlugList"
        if self.focused_effect:
            return self.slots(self.focused_effect["track"])[self.focused_effect["slot"]] or "Mixer"
        return "Mixer"

    def picker_results(self):
        wanted = normalized(self.picker_text)
        found = []
        for root in ("Effects", "Generators"):
            top = os.path.join(self.database, root)
            for folder, dirs, files in os.walk(top):
                dirs[:] = sorted(d for d in dirs if not d.startswith("."))
                for name in sorted(files):
                    stem, ext = os.path.splitext(name)
                    if ext.lower() == ".fst" and not name.startswith(".") and subsequence(wanted, normalized(stem)):
                        found.append(stem)
        return found

    def commit(self):
        if not self.picker_open:
            return
        results = self.picker_results()
        self.picker_open = False
        if len(results) != 1:
            return
        name = self.picker_loads or results[0]
        slots = self.slots(self.selected)
        for slot in range(10):
            if slots[slot] is None:
                slots[slot] = name
                return

    def click(self):
        slot = self.hovered()
        if slot is not None and self.slots(self.selected)[slot] is not None:
            self.menu_slot = slot

    def key(self, text):
        if self.picker_open:
            self.picker_text += text
        elif self.menu_slot is not None and text == "u":
            slot = self.menu_slot
            self.menu_slot = None
            if slot > 0 and not self.move_refuses:
                slots = self.slots(self.selected)
                slots[slot - 1], slots[slot] = slots[slot], slots[slot - 1]
                if self.focused_effect and self.focused_effect["slot"] == slot - 1:
                    self.focused_effect["slot"] = slot


def normalized(text):
    folded = unicodedata.normalize("NFKD", text)
    return "".join(c for c in folded.lower() if c.isascii() and c.isalnum())


def subsequence(wanted, name):
    position = 0
    for character in name:
        if position < len(wanted) and character == wanted[position]:
            position += 1
    return position == len(wanted)


fl = FL(scenario)


def start_relay():
    global relay
    relay = subprocess.Popen(
        [relay_path, "--server", server, "--name", "FL Fake", "--read", "QEL Orrelin:source",
         "--write", "QEL Orrelin:destination"],
        stdin=subprocess.PIPE, stdout=subprocess.PIPE, universal_newlines=True, bufsize=1)
    if relay.stdout.readline().strip() != "ready":
        print(json.dumps({"error": "relay not ready"}), flush=True)
        sys.exit(1)
    threading.Thread(target=read_relay, daemon=True).start()


incoming = queue.Queue()


def read_relay():
    for line in relay.stdout:
        incoming.put(bytes.fromhex(line.strip()))


sent = [0]


def midi_out_sysex(data):
    relay.stdin.write(bytes(data).hex().upper() + "\n")
    relay.stdin.flush()
    sent[0] += 1


def module(name, **members):
    value = types.ModuleType(name)
    for key, member in members.items():
        setattr(value, key, member)
    sys.modules[name] = value
    return value


module("device", midiOutSysex=midi_out_sysex, isAssigned=lambda: True, getName=lambda: "QEL Orrelin")
midi = module("midi", widMixer=0, widChannelRack=1, widPlaylist=2, widPianoRoll=3, widBrowser=4,
              widPlugin=5, widPluginEffect=6, widPluginGenerator=7, FPT_F8=67)
module("mixer", trackNumber=lambda: fl.selected,
       getTrackName=lambda index: fl.tracks[index].get("name", ""))


def is_valid(index, slot=-1, *rest):
    return 0 <= slot < 10 and fl.slots(index)[slot] is not None


def plugin_name(index, slot=-1, user_name=False, *rest):
    name = fl.slots(index)[slot]
    if name is None:
        raise TypeError("no plug-in in this slot")
    return name


module("plugins", isValid=is_valid, getPluginName=plugin_name)


def global_transport(command, value, *rest):
    if command == midi.FPT_F8:
        fl.picker_open = True
        fl.picker_text = ""


module("transport", globalTransport=global_transport)


def focused_form_id():
    if not fl.focused_effect or fl.picker_open:
        return -1
    return (fl.focused_effect["track"] << 22) + (fl.focused_effect["slot"] << 16)


def get_focused(widget):
    return 1 if widget == midi.widPluginEffect and focused_form_id() >= 0 else 0


def hint():
    slot = fl.hovered()
    return "" if slot is None else "Slot %d" % (slot + 1)


def escape():
    fl.picker_open = False
    fl.menu_slot = None


module("ui", getFocusedFormCaption=fl.caption, getFocusedFormID=focused_form_id, getFocused=get_focused,
       isInPopupMenu=lambda: fl.menu_slot is not None, getHintMsg=hint, showWindow=lambda w: None,
       setFocused=lambda w: None, enter=fl.commit, escape=escape)

if MEMBERS:
    print(json.dumps({name: sorted(m for m in vars(sys.modules[name]) if not m.startswith("_"))
                      for name in ("device", "midi", "mixer", "plugins", "transport", "ui")},
                     sort_keys=True))
    sys.exit(0)
start_relay()

spec = importlib.util.spec_from_file_location("device_QELOrrelinProbe", script_path)
script = importlib.util.module_from_spec(spec)
spec.loader.exec_module(script)
if scenario.get("loading"):
    script.OnProjectLoad(0)
script.OnInit()
received = [0]


class Event(object):
    def __init__(self, data):
        self.sysex = data
        self.handled = False


def answer(**values):
    values["sent"] = sent[0]
    print(json.dumps(values), flush=True)


print(json.dumps({"ready": True, "sent": sent[0]}), flush=True)
for line in sys.stdin:
    words = line.split(" ", 3)
    if words[0].strip() == "advance" and scenario.get("frozen"):
        answer()  # FL hangs: no command is read, no status written
    elif words[0].strip() == "advance":
        wanted = int(words[2])
        while received[0] < wanted:
            try:
                data = incoming.get(timeout=30)
            except queue.Empty:
                answer(error="command frames missing")
                break
            received[0] += 1
            script.OnSysEx(Event(data))
        for event in json.loads(words[3]) if len(words) > 3 else []:
            kind, _, rest = event.partition(" ")
            if kind == "pointer":
                x, y = rest.split(" ")
                fl.pointer = (float(x), float(y))
            elif kind == "down":
                x, y = rest.split(" ")
                fl.pointer = (float(x), float(y))
                fl.click()
            elif kind == "key":
                fl.key(rest)
        _now[0] = float(words[1])
        script.OnIdle()
        answer()
    elif line.strip() == "load":
        script.OnProjectLoad(0)
        answer()
    elif line.strip() == "loaded":
        script.OnProjectLoad(100)
        answer()
    elif line.strip() == "state":
        answer(tracks={str(k): v for k, v in fl.tracks.items()}, picker_open=fl.picker_open)
    elif line.strip() == "quit":
        break
relay.stdin.close()
relay.wait()
