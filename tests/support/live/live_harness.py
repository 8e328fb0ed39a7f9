#!/usr/bin/env python3
"""Runs the real QEL_Orrelin remote script against a small fake of Live's object model.

Usage: live_harness.py <Remote Scripts folder> <scenario.json> <start wall time>
       live_harness.py --members   the members of every fake object, by Live's class names, as JSON
Commands on standard input, one per line, each answered by one line:
  advance <wall>   run the script's update loop once per 100 ms of its own time up to <wall>
  event <name>     change the set as the user would (see EVENTS)
  state            the true tracks and devices as JSON
  quit
"""
import itertools
import json
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import Live.Application  # noqa: E402  the fake

_pointers = itertools.count(1001)
_now = [0.0]
time.time = lambda: _now[0]


class Obj(object):
    def __init__(self):
        self._live_ptr = next(_pointers)


class Chain(Obj):
    def __init__(self, spec):
        Obj.__init__(self)
        self.devices = [Device(d) for d in spec.get("devices", [])]


class Device(Obj):
    def __init__(self, spec):
        Obj.__init__(self)
        self.name = spec.get("name", "Device")
        self.class_name = spec.get("class_name", "PluginDevice")
        self.type = spec.get("type", 2)
        self.chains = [Chain(c) for c in spec.get("chains", [])]
        self.can_have_chains = "chains" in spec


class TrackView(object):
    def __init__(self):
        self.selected_device = None
        self.device_insert_mode = 0


class Track(Obj):
    def __init__(self, spec):
        Obj.__init__(self)
        self.name = spec.get("name", "Track")
        self.devices = [Device(d) for d in spec.get("devices", [])]
        self.has_midi_input = spec.get("midi", False)
        self.is_foldable = spec.get("group", False)
        self.is_frozen = spec.get("frozen", False)
        self.view = TrackView()


class SongView(object):
    def __init__(self):
        self.selected_track = None

    def select_device(self, device):
        for track in song.tracks + song.return_tracks + [song.master_track]:
            if device in track.devices:
                self.selected_track = track
                track.view.selected_device = device


class Song(Obj):
    def __init__(self, spec):
        Obj.__init__(self)
        self.tracks = [Track(t) for t in spec.get("tracks", [])]
        self.return_tracks = [Track(t) for t in spec.get("returns", [])]
        self.master_track = Track({"name": "Main"})
        self.view = SongView()


class Item(object):
    def __init__(self, spec):
        self.name = spec["name"]
        self.uri = spec.get("uri")
        self.children = [Item(c) for c in spec.get("children", [])]
        self.is_folder = bool(self.children)
        self.is_loadable = not self.is_folder
        self.is_device = self.is_loadable


class Browser(object):
    def __init__(self, spec, behaviour):
        self.plugins = Item({"name": "Plug-Ins", "children": spec})
        self.hotswap_target = None
        # The test's, not Live's: how loads behave and what was loaded.
        self._behaviour = behaviour
        self._loaded = []

    def load_item(self, item):
        self._loaded.append(item.uri)
        track = song.view.selected_track
        if self._behaviour == "none" or track is None:
            return
        device = Device({"name": item.name, "class_name": "PluginDevice", "type": 2})
        selected = track.view.selected_device
        if self._behaviour == "after_selected" and track.view.device_insert_mode == 2 and selected in track.devices:
            track.devices.insert(track.devices.index(selected) + 1, device)
        else:
            track.devices.append(device)
        track.view.selected_device = device


class Application(object):
    def __init__(self, browser):
        self.browser = browser


class CInstance(object):
    def song(self):
        return song

    def log_message(self, text):
        sys.stderr.write(text + "\n")


def selected():
    return song.view.selected_track


EVENTS = {
    "rename_track": lambda: setattr(selected(), "name", selected().name + " 2"),
    "select_first_device": lambda: setattr(selected().view, "selected_device", selected().devices[0]),
    "select_no_device": lambda: setattr(selected().view, "selected_device", None),
    "select_next_track": lambda: setattr(song.view, "selected_track", song.tracks[1]),
    "hotswap": lambda: setattr(browser, "hotswap_target", selected()),
}


def device_state(device):
    return {"name": device.name, "type": device.type,
            "chains": [[device_state(d) for d in c.devices] for c in device.chains]}


def public(value):
    names = [name for name in dir(value) if not name.startswith("_")]
    if hasattr(value, "_live_ptr"):
        names.append("_live_ptr")
    return sorted(names)


def members():
    global song, browser
    song = Song({"tracks": [{"devices": [{"chains": [{"devices": [{}]}]}]}]})
    browser = Browser([{"name": "A", "uri": "u"}], "append")
    track = song.tracks[0]
    device = track.devices[0]
    print(json.dumps({
        "Live": public(sys.modules["Live"]), "Live.Application": public(Live.Application),
        "Application": public(Application(browser)), "Browser": public(browser),
        "BrowserItem": public(browser.plugins), "Song": public(song), "Song.View": public(song.view),
        "Track": public(track), "Track.View": public(track.view), "Device": public(device),
        "Chain": public(device.chains[0]), "c_instance": public(CInstance()),
    }, sort_keys=True))


def main():
    global song, browser
    if sys.argv[1:] == ["--members"]:
        return members()
    scripts, scenario_path, start = sys.argv[1], sys.argv[2], float(sys.argv[3])
    with open(scenario_path) as handle:
        scenario = json.load(handle)
    _now[0] = start
    song = Song(scenario)
    all_tracks = song.tracks + song.return_tracks
    song.view.selected_track = all_tracks[scenario.get("selected_track", 0)] if all_tracks else None
    if scenario.get("selected_device") is not None:
        track = song.view.selected_track
        track.view.selected_device = track.devices[scenario["selected_device"]]
    browser = Browser(scenario.get("plugins", []), scenario.get("load", "after_selected"))
    Live.Application._application = Application(browser)
    after_prepare = list(scenario.get("after_prepare", []))

    sys.path.insert(0, scripts)
    import QEL_Orrelin
    surface = QEL_Orrelin.create_instance(CInstance())
    prepared_path = os.path.join(surface._folder, "prepared.json")
    tick = start
    print("ready", flush=True)
    for line in sys.stdin:
        words = line.split()
        if not words:
            continue
        if words[0] == "advance":
            wall = float(words[1])
            count = 0
            while tick + 0.1 <= wall + 1e-9:
                tick += 0.1
                _now[0] = tick
                surface.update_display()
                count += 1
                if after_prepare and os.path.exists(prepared_path):
                    for name in after_prepare:
                        EVENTS[name]()
                    after_prepare = []
            _now[0] = wall
            print("ok %d" % count, flush=True)
        elif words[0] == "event":
            EVENTS[words[1]]()
            print("ok", flush=True)
        elif words[0] == "state":
            state = {"tracks": [{"name": t.name, "devices": [device_state(d) for d in t.devices]}
                                for t in all_tracks], "loaded": browser._loaded}
            print(json.dumps(state, sort_keys=True), flush=True)
        elif words[0] == "quit":
            print("ok", flush=True)
            break


if __name__ == "__main__":
    main()
