# name=QEL Orrelin Probe
# supportedDevices=QEL Orrelin
"""QEL Orrelin's controller script for FL Studio.

It reads the application's commands (SysEx F0 7D "QEL" "2" <JSON> F7) on its MIDI input and reports
the selected mixer track as SysEx feedback (F0 7D "QEL" "1" <JSON> F7) on the paired output: the
slots, the open effect, the focused window, the pop-up state and the answer to the last command.
A command is carried out only before its "expires" time and only while its "before" still matches
the track; otherwise its answer says "target changed".
"""
import json
import os
import random
import time

import device
import midi
import mixer
import plugins
import transport
import ui

PROBE_VERSION = 1
BRIDGE_VERSION = 4
SLOT_COUNT = 10
HEADER_IN = bytes([0xF0, 0x7D]) + b"QEL2"
HEADER_OUT = bytes([0xF0, 0x7D]) + b"QEL1"
HEARTBEAT_SECONDS = 0.1
MOVE_READ_SECONDS = 1.5

_state = {
    "instance": "",
    "generation": 0,
    "loading": False,
    "last_command": None,
    "picker_token": "",
    "last_sent": 0.0,
    "move_name": None,
    "move_slot": None,
    "pending": None,
}


def _call(function, *args, default=None):
    try:
        return function(*args)
    except Exception:  # an API the running FL version lacks or refuses
        return default


def _track():
    return _call(mixer.trackNumber, default=0) or 0


def _slot_name(track, slot):
    name = _call(plugins.getPluginName, track, slot, True, default=None)
    if not name:
        name = _call(plugins.getPluginName, track, slot, default=None)
    return name


def _slots(track):
    entries = []
    for slot in range(SLOT_COUNT):
        if _call(plugins.isValid, track, slot, default=False):
            name = _slot_name(track, slot)
            if name and name.strip():
                entries.append({"index": slot, "state": "occupied", "name": name})
                continue
        entries.append({"index": slot, "state": "empty"})
    return entries


def _focused_effect():
    """The mixer effect whose window has the focus: FL encodes track and slot in the form id."""
    form = _call(ui.getFocusedFormID, default=-1)
    if not isinstance(form, int) or form < 0:
        return None
    if _call(ui.getFocused, midi.widPluginEffect, default=0) != 1:
        return None
    return {"track": form >> 22, "slot": (form >> 16) & 0x3F}


def _hover_slot():
    hint = _call(ui.getHintMsg, default="") or ""
    marker = "Slot "
    if hint.startswith(marker):
        digits = ""
        for character in hint[len(marker):]:
            if not character.isdigit():
                break
            digits += character
        if digits:
            return int(digits) - 1
    return -1


def _capabilities():
    return {
        "mixer.trackNumber": hasattr(mixer, "trackNumber"),
        "mixer.getTrackName": hasattr(mixer, "getTrackName"),
        "plugins.isValid": hasattr(plugins, "isValid"),
        "plugins.getPluginName": hasattr(plugins, "getPluginName"),
    }


def _status():
    track = _track()
    status = {
        "probe_version": PROBE_VERSION,
        "bridge_version": BRIDGE_VERSION,
        "instance": _state["instance"],
        "pid": os.getpid(),
        "heartbeat": time.time(),
        "project_generation": _state["generation"],
        "project_loading": _state["loading"],
        "mixer_track_index": track,
        "mixer_track_name": _call(mixer.getTrackName, track, default="") or "",
        "capabilities": _capabilities(),
        "slots": _slots(track),
        "focused_effect": _focused_effect(),
        "focused_caption": _call(ui.getFocusedFormCaption, default="") or "",
        "popup": 1 if _call(ui.isInPopupMenu, default=False) else 0,
        "hover_slot": _hover_slot(),
        "picker_token": _state["picker_token"],
    }
    if _state["last_command"] is not None:
        status["last_command"] = _state["last_command"]
    return status


def _send_status():
    text = json.dumps(_status(), ensure_ascii=True, separators=(",", ":"))
    device.midiOutSysex(HEADER_OUT + text.encode("ascii") + bytes([0xF7]))
    _state["last_sent"] = time.time()


def _answer(command, error=None):
    answer = {"id": command.get("id", ""), "state": "done" if error is None else "error"}
    if error is not None:
        answer["error"] = error
    _state["last_command"] = answer
    _send_status()


def _matches_before(command):
    before = command.get("before")
    if not isinstance(before, dict):
        return True
    now = _status()
    for key in ("instance", "project_generation", "mixer_track_index", "mixer_track_name", "slots"):
        if key in before and before[key] != now.get(key):
            return False
    return True


def _open_picker(command):
    slot = command.get("slot")
    track = _track()
    if not isinstance(slot, int) or _call(plugins.isValid, track, slot, default=True):
        return "target changed: slot is not free"
    _call(ui.showWindow, midi.widMixer)
    _call(ui.setFocused, midi.widMixer)
    # F8 opens FL's plug-in picker for the selected track; it fills the track's first free slot.
    _call(transport.globalTransport, midi.FPT_F8, 1)
    _state["picker_token"] = command.get("token", "")
    return None


def _picker_open():
    return (_call(ui.getFocusedFormCaption, default="") or "") == "PlugList"


def _commit_picker(command):
    if not _picker_open() or _state["picker_token"] != command.get("token"):
        return "target changed: picker not open"
    _call(ui.enter)
    _state["picker_token"] = ""
    return None


def _cancel_picker(command):
    if _picker_open():
        _call(ui.escape)
    _state["picker_token"] = ""
    return None


def _move_read_done():
    slot = _state["move_slot"]
    if slot is None or slot < 1:
        return False
    name = _slot_name(_track(), slot - 1) or ""
    return name.lower() == (_state["move_name"] or "").lower()


def _handle(command):
    action = command.get("action")
    expires = command.get("expires")
    if not isinstance(expires, (int, float)) or time.time() > expires:
        _answer(command, "expired")
        return
    if not _matches_before(command):
        _answer(command, "target changed")
        return
    error = None
    if action == "picker-open":
        error = _open_picker(command)
    elif action == "picker-commit":
        error = _commit_picker(command)
    elif action == "picker-cancel":
        error = _cancel_picker(command)
    elif action == "move-prepare":
        _state["move_name"] = None
        _state["move_slot"] = None
    elif action == "move-begin":
        name = command.get("name")
        if not isinstance(name, str) or not name:
            error = "name missing"
        _state["move_name"] = name
    elif action == "move-arm":
        slot = command.get("slot")
        if not isinstance(slot, int) or _hover_slot() != slot:
            error = "target changed: pointer not on slot"
        _state["move_slot"] = slot
    elif action == "move-send":
        if not _call(ui.isInPopupMenu, default=False):
            error = "slot menu not open"
    elif action == "move-read":
        if not _move_read_done():
            # The menu pick lands a moment later; answered from OnIdle.
            _state["pending"] = (command, time.time() + MOVE_READ_SECONDS)
            return
        _state["move_slot"] -= 1
    else:
        error = "unknown action"
    _answer(command, error)


def _poll_pending():
    pending = _state["pending"]
    if pending is None:
        return
    command, until = pending
    if _move_read_done():
        _state["pending"] = None
        _state["move_slot"] -= 1
        _answer(command)
    elif time.time() > until:
        _state["pending"] = None
        _answer(command, "move not confirmed")


def OnInit():
    _state["instance"] = "%016x" % random.getrandbits(64)
    _send_status()


def OnDeInit():
    _state["pending"] = None


def OnProjectLoad(status):
    if status == 0:
        _state["loading"] = True
        _state["generation"] += 1
    else:
        _state["loading"] = False
    _send_status()


def OnSysEx(event):
    data = bytes(event.sysex)
    if not data.startswith(HEADER_IN) or not data.endswith(bytes([0xF7])):
        return
    event.handled = True
    try:
        command = json.loads(data[len(HEADER_IN):-1].decode("ascii"))
    except ValueError:
        return
    if isinstance(command, dict):
        _handle(command)


def OnIdle():
    _poll_pending()
    if time.time() - _state["last_sent"] >= HEARTBEAT_SECONDS:
        _send_status()


def OnRefresh(flags):
    _send_status()
