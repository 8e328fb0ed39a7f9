# The Live side of QEL Orrelin's file exchange. The application writes one request at a time
# ("request.json"); this surface takes it away, answers "prepare" with the selected track, the
# planned position and the matching browser entries, and "insert" with a receipt that carries the
# track before and after. Live calls update_display about every 100 ms; all work happens there.
import json
import os
import stat
import sys
import time
import unicodedata
import uuid
from urllib.parse import unquote

HOST = "ableton-live"
VERSION = 1
STATUS_EVERY_TICKS = 5          # 0.5 s, well within the application's 3 s freshness limit
MAX_REQUEST_BYTES = 1000000
MAX_ENTRIES = 4096
MAX_BROWSER_ITEMS = 50000       # the walk through Live's plug-in browser stops here
MAX_BROWSER_DEPTH = 8
MAX_TREE_DEVICES = 257          # one more than the application accepts, so an overflow shows
MAX_DEPTH = 9
LOAD_WAIT_TICKS = 30            # a loaded device must show within about 3 s
PREPARED_LIFETIME = 60.0

FORMAT_TAGS = {"Plugins#VST3": "VST3", "Plugins#AUv2": "AU", "Plugins#VST": "VST2"}
DEVICE_TYPES = (0, 1, 2, 4)
INSERT_AT_END = 0
INSERT_RIGHT_OF_SELECTED = 2


def exchange_folder():
    home = os.path.expanduser("~")
    if sys.platform == "darwin":
        base = os.path.join(home, "Library", "Application Support")
    else:
        configured = os.environ.get("XDG_DATA_HOME", "")
        base = configured if configured.startswith("/") else os.path.join(home, ".local", "share")
    return os.path.join(base, "QELOrrelin", "AbletonBridge", "v1")


def maker_key(name):
    # The application's comparison form: letters and digits only, lower case, accents dropped.
    if all(ord(c) < 128 for c in name):
        return "".join(c for c in name.lower() if c.isalnum())
    folded = unicodedata.normalize("NFD", name.casefold())
    return "".join(c for c in folded if c.isalnum() and unicodedata.category(c) != "Mn")


def live_id(obj):
    pointer = getattr(obj, "_live_ptr", None)
    value = pointer if isinstance(pointer, int) and pointer > 0 else id(obj)
    return str(value & 0x7FFFFFFFFFFFFFFF or 1)


class Refused(Exception):
    pass


class OrrelinBridge(object):
    def __init__(self, c_instance):
        self._c = c_instance
        self._instance = str(uuid.uuid4()).upper()
        self._folder = exchange_folder()
        self._ticks = 0
        self._prepared = None
        self._job = None
        self._last_status = None
        try:
            os.makedirs(self._folder, 0o700, exist_ok=True)
        except OSError:
            pass
        self._write_status()

    # Live's control-surface interface; this surface has no MIDI of its own.
    def disconnect(self):
        self._job = None

    def can_lock_to_devices(self):
        return False

    def connect_script_instances(self, instanciated_scripts):
        pass

    def refresh_state(self):
        pass

    def build_midi_map(self, midi_map_handle):
        pass

    def receive_midi(self, midi_bytes):
        pass

    def suggest_input_port(self):
        return ""

    def suggest_output_port(self):
        return ""

    def suggest_map_mode(self, cc_no, channel):
        return -1

    def update_display(self):
        self._ticks += 1
        try:
            if self._job is not None:
                self._advance_job()
            else:
                self._take_request()
        except Exception as error:  # a fault must never stop Live's update loop
            self._log("QEL_Orrelin: %r" % (error,))
        status = self._status_snapshot()
        if self._ticks % STATUS_EVERY_TICKS == 0 or status != self._last_status:
            self._write_status(status)

    # Live access
    def _song(self):
        return self._c.song()

    def _browser(self):
        import Live
        return Live.Application.get_application().browser

    def _log(self, text):
        log = getattr(self._c, "log_message", None)
        if log is not None:
            log(text)

    def _track_kind(self, song, track):
        if track == song.master_track:
            return "master"
        if any(track == t for t in song.return_tracks):
            return "return"
        if getattr(track, "is_foldable", False):
            return "group"
        if getattr(track, "has_midi_input", False):
            if not any(getattr(d, "type", 0) == 1 for d in track.devices):
                return None  # an empty MIDI track takes no audio effect
            return "instrument"
        return "audio"

    def _device(self, device, depth, budget):
        budget[0] += 1
        chains = []
        if depth < MAX_DEPTH and budget[0] <= MAX_TREE_DEVICES and getattr(device, "can_have_chains", False):
            for chain in device.chains:
                inner = []
                for d in chain.devices:
                    if budget[0] > MAX_TREE_DEVICES:
                        break
                    inner.append(self._device(d, depth + 1, budget))
                chains.append({"id": live_id(chain), "devices": inner})
        kind = int(getattr(device, "type", 0))
        return {"id": live_id(device), "name": str(device.name), "class_name": str(device.class_name),
                "kind": kind if kind in DEVICE_TYPES else 0, "chains": chains}

    def _selection(self):
        # The selected track with the selected device when it sits directly on the track; None
        # when Live offers no track an effect can go on.
        song = self._song()
        track = song.view.selected_track
        if track is None:
            return None
        browser = None
        try:
            browser = self._browser()
        except Exception:
            pass
        if browser is not None and getattr(browser, "hotswap_target", None) is not None:
            return None
        if getattr(track, "is_frozen", False):
            return None
        kind = self._track_kind(song, track)
        if kind is None:
            return None
        devices = list(track.devices)
        selected = track.view.selected_device
        anchor = None
        if selected is not None:
            for position, device in enumerate(devices):
                if device == selected:
                    anchor = (position, device)
            if anchor is None:
                return None  # the selection is inside a rack chain
        budget = [0]
        snapshot = {"song": live_id(song), "track": live_id(track), "name": str(track.name), "kind": kind,
                    "selected_count": 1, "devices": [self._device(d, 0, budget) for d in devices[:65]]}
        return {"snapshot": snapshot, "track": track, "anchor": anchor, "devices": devices}

    def _status_snapshot(self):
        try:
            selection = self._selection()
        except Exception:
            return None
        return selection["snapshot"] if selection else None

    # Files
    def _path(self, name):
        return os.path.join(self._folder, name)

    def _write(self, name, record):
        record = dict(record)
        record.update({"version": VERSION, "host": HOST, "instance": self._instance})
        data = json.dumps(record, sort_keys=True, ensure_ascii=False).encode("utf-8")
        temporary = self._path("." + name + ".tmp")
        try:
            with open(temporary, "wb") as handle:
                handle.write(data)
            os.replace(temporary, self._path(name))
        except OSError as error:
            self._log("QEL_Orrelin: cannot write %s: %r" % (name, error))

    def _write_status(self, snapshot=None):
        if snapshot is None:
            snapshot = self._status_snapshot()
        self._last_status = snapshot
        self._write("status.json", {"time": time.time(), "rebind_on_load": 1, "snapshot": snapshot})

    def _receipt(self, request_id, state, **fields):
        record = {"id": request_id, "state": state}
        record.update(fields)
        self._write("receipt.json", record)

    def _take_request(self):
        path = self._path("request.json")
        try:
            info = os.lstat(path)
        except OSError:
            return
        try:
            if not stat.S_ISREG(info.st_mode) or info.st_size > MAX_REQUEST_BYTES:
                return
            with open(path, "rb") as handle:
                data = handle.read(MAX_REQUEST_BYTES + 1)
        finally:
            try:
                os.remove(path)
            except OSError:
                pass
        try:
            request = json.loads(data.decode("utf-8"))
        except (ValueError, UnicodeDecodeError):
            return
        if not isinstance(request, dict) or request.get("instance") != self._instance:
            return
        expires = request.get("expires")
        request_id = request.get("id")
        if not isinstance(expires, (int, float)) or isinstance(expires, bool) or expires < time.time():
            return
        if not isinstance(request_id, str) or not request_id:
            return
        action = request.get("action")
        try:
            if action == "prepare":
                self._prepare(request)
            elif action == "insert":
                self._insert(request)
            else:
                raise Refused("unknown action")
        except Refused as refusal:
            self._receipt(request_id, "failed", error=str(refusal))

    # Prepare
    def _prepare(self, request):
        selection = self._selection()
        if selection is None:
            raise Refused("no track for an audio effect selected")
        formats = [f for f in request.get("formats") or [] if f in FORMAT_TAGS.values()]
        keys = set(k for k in request.get("vendor_keys") or [] if isinstance(k, str))
        registry = [r for r in request.get("vst2_registry") or [] if isinstance(r, dict)]
        entries, items = self._catalogue(formats, keys, registry)
        anchor = selection["anchor"]
        index = anchor[0] + 1 if anchor else len(selection["devices"])
        self._prepared = {"token": request["id"], "snapshot": selection["snapshot"], "index": index,
                          "anchor": live_id(anchor[1]) if anchor else None, "items": items,
                          "entries": entries, "until": time.time() + PREPARED_LIFETIME}
        self._write("catalog.json", {"token": request["id"], "entries": entries})
        prepared = {"id": request["id"], "token": request["id"], "snapshot": selection["snapshot"],
                    "index": index, "format_selection": 1}
        if anchor:
            prepared["anchor"] = live_id(anchor[1])
        self._write("prepared.json", prepared)

    def _catalogue(self, formats, keys, registry):
        entries = []
        items = {}
        seen = {}
        budget = [0]
        for item in self._plugin_items(budget):
            if len(entries) >= MAX_ENTRIES:
                break
            uri = getattr(item, "uri", None)
            if not isinstance(uri, str):
                continue
            parts = uri.split(":")
            if len(parts) != 4 or parts[0] != "query" or parts[1] not in FORMAT_TAGS:
                continue
            label = FORMAT_TAGS[parts[1]]
            if label not in formats:
                continue
            name = str(item.name)
            entry = {"uri": uri, "name": name, "format": label}
            if label == "VST2":
                record = next((r for r in registry if r.get("name") == name), None)
                if record is None:
                    continue
                entry.update({"vendor": record.get("vendor", ""), "module_path": record.get("module_path"),
                              "device_id": record.get("device_id"),
                              "module_fingerprint": record.get("module_fingerprint")})
            else:
                entry["vendor"] = unquote(parts[2])
            if maker_key(entry["vendor"]) not in keys:
                continue
            identity = (label, maker_key(entry["vendor"]), name)
            if identity in seen and seen[identity]["uri"] != uri:
                seen[identity]["ambiguous"] = True
                entry["ambiguous"] = True
            seen.setdefault(identity, entry)
            entries.append(entry)
            items[uri] = item
        return entries, items

    def _plugin_items(self, budget):
        stack = [(child, 0) for child in reversed(list(self._browser().plugins.children))]
        while stack and budget[0] < MAX_BROWSER_ITEMS:
            item, depth = stack.pop()
            budget[0] += 1
            if getattr(item, "is_loadable", False):
                yield item
            elif getattr(item, "is_folder", False) and depth < MAX_BROWSER_DEPTH:
                stack.extend((child, depth + 1) for child in reversed(list(item.children)))

    # Insert
    def _insert(self, request):
        prepared = self._prepared
        request_id = request["id"]
        if prepared is None or request.get("token") != prepared["token"] or time.time() > prepared["until"]:
            raise Refused("context changed: no prepared insert for this request")
        entry = next((e for e in prepared["entries"] if e["uri"] == request.get("uri")), None)
        if entry is None or any(request.get(k) != entry.get(k) for k in ("name", "vendor", "format")):
            raise Refused("unknown browser entry")
        if entry["format"] == "VST2":
            registration = request.get("vst2_registration")
            wanted = {k: entry.get(k) for k in ("name", "vendor", "device_id", "module_path",
                                                  "module_fingerprint")}
            if registration != wanted or request.get("module_path") != entry.get("module_path") or \
                    request.get("device_id") != entry.get("device_id"):
                raise Refused("context changed: VST2 registration differs")
        selection = self._selection()
        if selection is None or selection["snapshot"] != prepared["snapshot"]:
            raise Refused("target changed since prepare")
        self._prepared = None
        track = selection["track"]
        anchor = selection["anchor"]
        view = track.view
        previous_mode = getattr(view, "device_insert_mode", INSERT_AT_END)
        self._receipt(request_id, "sent", uri=entry["uri"])
        try:
            if anchor:
                self._song().view.select_device(anchor[1])
                view.device_insert_mode = INSERT_RIGHT_OF_SELECTED
            else:
                view.device_insert_mode = INSERT_AT_END
            self._browser().load_item(prepared["items"][entry["uri"]])
        except Exception as error:
            view.device_insert_mode = previous_mode
            self._receipt(request_id, "failed", error="load failed: %s" % (error,), uri=entry["uri"])
            return
        self._job = {"id": request_id, "uri": entry["uri"], "before": prepared["snapshot"],
                     "index": prepared["index"], "track": track, "view": view, "mode": previous_mode,
                     "ticks": 0}

    def _advance_job(self):
        job = self._job
        job["ticks"] += 1
        selection = self._selection()
        after = selection["snapshot"] if selection and selection["track"] == job["track"] else None
        before_ids = set(d["id"] for d in job["before"]["devices"])
        added = [i for i, d in enumerate(after["devices"]) if d["id"] not in before_ids] if after else []
        if not added and job["ticks"] < LOAD_WAIT_TICKS:
            return
        self._job = None
        try:
            job["view"].device_insert_mode = job["mode"]
        except Exception:
            pass
        fields = {"uri": job["uri"], "before": job["before"]}
        if after is not None:
            fields["after"] = after
        if len(added) != 1:
            self._receipt(job["id"], "unconfirmed", **fields)
        elif added[0] == job["index"]:
            self._receipt(job["id"], "done", **fields)
        elif added[0] == len(after["devices"]) - 1:
            self._receipt(job["id"], "placed_at_end", **fields)
        else:
            self._receipt(job["id"], "unconfirmed", **fields)
