import com.bitwig.extension.controller.ControllerExtension;
import com.bitwig.extension.controller.api.*;
import com.qelmedia.orrelin.OrrelinExtension;
import com.qelmedia.orrelin.OrrelinExtensionDefinition;

import java.io.BufferedReader;
import java.io.InputStreamReader;
import java.util.*;

/**
 * A small Bitwig for the extension: a project of tracks with device chains and a selection, a
 * task scheduler in virtual time, and commands on standard input; each command answers one line.
 * Only the extension API's members are offered. As the API documents, a value can be read only
 * once it was marked interested, and marking is for the extension's init.
 */
public class BitwigHarness {
    static long now;
    static final List<Object[]> tasks = new ArrayList<>();  // {dueMs, Runnable}

    static String project = "Song";
    static final List<FakeTrack> tracks = new ArrayList<>();
    static int cursorTrack = 0;
    static Integer selectedDevice = null;
    static boolean nested, pinned;
    static final Map<String, String> plugins = new HashMap<>();
    static int lag;  // ticks before an inserted device shows
    static String mutate = "";
    static final List<Runnable> later = new ArrayList<>();

    static class Dev { String name, type, preset; boolean enabled, plugin; }

    static class FakeTrack {
        String name, kind;
        boolean selected;
        final List<Dev> devices = new ArrayList<>();
        FakeTrack(String name, String kind) { this.name = name; this.kind = kind; }
    }

    static FakeTrack cursor() { return cursorTrack < tracks.size() ? tracks.get(cursorTrack) : null; }

    // The values marked interested, by the object they belong to and their name.
    static final Set<String> interested = new HashSet<>();
    static boolean initializing;

    static void mark(String key) {
        if (!initializing) throw new IllegalStateException("markInterested outside init: " + key);
        interested.add(key);
    }
    static void read(String key) {
        if (!interested.contains(key)) throw new IllegalStateException("value not marked interested: " + key);
    }
    static StringValue str(String key, java.util.function.Supplier<String> s) {
        return new StringValue() {
            public String get() { read(key); return s.get(); }
            public void markInterested() { mark(key); }
        };
    }
    static IntegerValue num(String key, java.util.function.IntSupplier s) {
        return new IntegerValue() {
            public int get() { read(key); return s.getAsInt(); }
            public void markInterested() { mark(key); }
        };
    }
    static SettableBooleanValue bool(String key, java.util.function.BooleanSupplier s) {
        return new SettableBooleanValue() {
            public boolean get() { read(key); return s.getAsBoolean(); }
            public void markInterested() { mark(key); }
        };
    }

    static Dev device(int i) {
        FakeTrack t = cursor();
        return t != null && i >= 0 && i < t.devices.size() ? t.devices.get(i) : null;
    }

    static void insertAt(int index, String cid) {
        String name = plugins.get(cid.toUpperCase());
        if (name == null) return;
        Runnable add = () -> {
            Dev d = new Dev();
            d.name = name; d.type = "audio-effect"; d.preset = ""; d.enabled = true; d.plugin = true;
            cursor().devices.add(index, d);
            if (mutate.equals("preset") && cursor().devices.size() > 1) cursor().devices.get(index == 0 ? 1 : 0).preset = "Changed";
            if (mutate.equals("plugin-off")) d.plugin = false;
        };
        if (lag == 0) add.run(); else later.add(add);
    }

    // `owner` names the object (the cursor device or a bank's item) whose values these are.
    static Device deviceAt(String owner, java.util.function.IntSupplier index) {
        return new PinnableCursorDevice() {
            public BooleanValue exists() { return bool(owner + ".exists", () -> device(index.getAsInt()) != null); }
            public IntegerValue position() { return num(owner + ".position", index); }
            public StringValue name() { return str(owner + ".name", () -> device(index.getAsInt()).name); }
            public StringValue presetName() { return str(owner + ".presetName", () -> device(index.getAsInt()).preset); }
            public StringValue deviceType() { return str(owner + ".deviceType", () -> device(index.getAsInt()).type); }
            public SettableBooleanValue isEnabled() {
                return bool(owner + ".isEnabled", () -> device(index.getAsInt()).enabled);
            }
            public BooleanValue isPlugin() { return bool(owner + ".isPlugin", () -> device(index.getAsInt()).plugin); }
            public BooleanValue isNested() { return bool(owner + ".isNested", () -> nested); }
            public SettableBooleanValue isPinned() { return bool(owner + ".isPinned", () -> pinned); }
            public InsertionPoint afterDeviceInsertionPoint() { return cid -> insertAt(index.getAsInt() + 1, cid); }
        };
    }

    static Track trackAt(String owner, java.util.function.IntSupplier index) {
        return new CursorTrack() {
            FakeTrack t() { int i = index.getAsInt(); return i < tracks.size() ? tracks.get(i) : null; }
            public BooleanValue exists() { return bool(owner + ".exists", () -> t() != null); }
            public IntegerValue position() { return num(owner + ".position", index); }
            public StringValue name() { return str(owner + ".name", () -> t().name); }
            public StringValue trackType() { return str(owner + ".trackType", () -> t().kind); }
            public void addIsSelectedInEditorObserver(BooleanValueChangedCallback cb) {
                observers.add(() -> cb.valueChanged(t() != null && t().selected));
            }
            public InsertionPoint startOfDeviceChainInsertionPoint() { return cid -> insertAt(0, cid); }
            public DeviceBank createDeviceBank(int n) {
                return new DeviceBank() {
                    public int getSizeOfBank() { return n; }
                    public Device getItemAt(int i) { return deviceAt(owner + ".device" + i, () -> i); }
                };
            }
            public PinnableCursorDevice createCursorDevice(String id, String name, int s, CursorDeviceFollowMode m) {
                return (PinnableCursorDevice) deviceAt("cursor-device", () -> selectedDevice == null ? -1 : selectedDevice);
            }
        };
    }

    static final List<Runnable> observers = new ArrayList<>();

    static ControllerHost host = new ControllerHost() {
        public void scheduleTask(Runnable r, long ms) { tasks.add(new Object[] {now + ms, r}); }
        public void println(String s) { System.err.println(s); }
        public void errorln(String s) { System.err.println(s); }
        public Application createApplication() { return () -> str("application.projectName", () -> project); }
        public CursorTrack createCursorTrack(String a, String b, int c, int d, boolean e) {
            return (CursorTrack) trackAt("cursor-track", () -> cursorTrack);
        }
        public TrackBank createMainTrackBank(int n, int s, int sc) {
            return new TrackBank() {
                public int getSizeOfBank() { return n; }
                public Track getItemAt(int i) { return trackAt("bank-track" + i, () -> i); }
            };
        }
    };

    static ControllerExtension extension;

    static void start() {
        tasks.clear();
        observers.clear();
        interested.clear();
        extension = new OrrelinExtensionDefinition().createInstance(host);
        initializing = true;
        try {
            extension.init();
        } finally {
            initializing = false;
        }
    }

    static void runDue() {
        if (!later.isEmpty() && --lag <= 0) { later.forEach(Runnable::run); later.clear(); }
        observers.forEach(Runnable::run);
        boolean ran = true;
        while (ran) {
            ran = false;
            for (Object[] t : new ArrayList<>(tasks)) {
                if ((Long) t[0] <= now) {
                    tasks.remove(t);
                    ((Runnable) t[1]).run();
                    ran = true;
                    break;
                }
            }
        }
    }

    public static void main(String[] args) throws Exception {
        OrrelinExtension.clock = () -> now;
        BufferedReader in = new BufferedReader(new InputStreamReader(System.in, "UTF-8"));
        String line;
        while ((line = in.readLine()) != null) {
            String[] w = line.split(" ", 2);
            String rest = w.length > 1 ? w[1] : "";
            String answer = "ok";
            switch (w[0]) {
                case "time": now = Long.parseLong(rest); break;
                case "start": start(); runDue(); break;
                case "tick": now = Long.parseLong(rest); runDue(); break;
                case "stop": extension.exit(); tasks.clear(); break;
                case "restart": extension.exit(); start(); runDue(); break;
                case "track": { String[] p = rest.split("\\|"); tracks.add(new FakeTrack(p[0], p[1])); break; }
                case "cursor-track": cursorTrack = Integer.parseInt(rest); break;
                case "select-tracks":
                    for (int i = 0; i < tracks.size(); i++) tracks.get(i).selected = false;
                    for (String s : rest.split(",")) if (!s.isEmpty()) tracks.get(Integer.parseInt(s)).selected = true;
                    break;
                case "device": {
                    String[] p = rest.split("\\|");
                    Dev d = new Dev();
                    d.name = p[0]; d.type = p[1]; d.preset = p[2];
                    d.enabled = Boolean.parseBoolean(p[3]); d.plugin = Boolean.parseBoolean(p[4]);
                    cursor().devices.add(d);
                    break;
                }
                case "select-device": selectedDevice = rest.equals("none") ? null : Integer.valueOf(rest); break;
                case "nested": nested = rest.equals("on"); break;
                case "vst3": { String[] p = rest.split(" ", 2); plugins.put(p[0].toUpperCase(), p[1]); break; }
                case "lag": lag = Integer.parseInt(rest); break;
                case "mutate": mutate = rest; break;
                case "chain": {
                    StringBuilder s = new StringBuilder();
                    for (Dev d : cursor().devices) s.append(s.length() > 0 ? "," : "").append(d.name);
                    answer = "chain " + s;
                    break;
                }
                default: answer = "unknown " + w[0];
            }
            System.out.println(answer);
            System.out.flush();
        }
    }
}
