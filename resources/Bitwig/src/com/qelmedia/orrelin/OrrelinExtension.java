package com.qelmedia.orrelin;

import com.bitwig.extension.controller.ControllerExtension;
import com.bitwig.extension.controller.ControllerExtensionDefinition;
import com.bitwig.extension.controller.api.*;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.*;
import java.nio.file.attribute.PosixFilePermissions;
import java.util.ArrayList;
import java.util.List;
import java.util.UUID;
import java.util.function.LongSupplier;

/**
 * Orrelin's side of the file exchange: keeps status.json fresh, takes each request, checks the
 * selection, inserts a VST3 plug-in behind the selected device and answers with receipt.json.
 */
public class OrrelinExtension extends ControllerExtension {
    /** Milliseconds since 1970; replaceable so a harness can run in virtual time. */
    public static LongSupplier clock = System::currentTimeMillis;

    static final int BANK = 64;
    static final long HEARTBEAT_MS = 1000;
    static final long POLL_MS = 100;
    // Polls to wait for Bitwig to show the new device before answering anyway.
    static final int SETTLE_POLLS = 150;

    private final UUID instance = UUID.randomUUID();
    private final long pid = ProcessHandle.current().pid();
    private Path folder;
    private boolean running;

    private Application application;
    private CursorTrack cursorTrack;
    private PinnableCursorDevice cursorDevice;
    private DeviceBank deviceBank;
    private TrackBank trackBank;
    private final boolean[] selected = new boolean[BANK];

    // The prepare that an insert may refer to.
    private String preparedId;
    private String preparedCid;
    private int preparedIndex;
    private String preparedBefore;
    // The insert waiting for Bitwig to show its result.
    private Pending pending;

    private static final class Pending {
        String id, cid, before, project, channel, name, kind;
        int index, count, polls;
    }

    protected OrrelinExtension(ControllerExtensionDefinition definition, ControllerHost host) {
        super(definition, host);
    }

    @Override
    public void init() {
        ControllerHost host = getHost();
        folder = exchangeFolder();
        application = host.createApplication();
        application.projectName().markInterested();
        cursorTrack = host.createCursorTrack("orrelin-track", "Orrelin", 0, 0, true);
        cursorTrack.exists().markInterested();
        cursorTrack.position().markInterested();
        cursorTrack.name().markInterested();
        cursorTrack.trackType().markInterested();
        cursorDevice = cursorTrack.createCursorDevice("orrelin-device", "Orrelin", 0,
                CursorDeviceFollowMode.FOLLOW_SELECTION);
        cursorDevice.exists().markInterested();
        cursorDevice.position().markInterested();
        cursorDevice.isNested().markInterested();
        cursorDevice.isPinned().markInterested();
        deviceBank = cursorTrack.createDeviceBank(BANK);
        for (int i = 0; i < BANK; i++) {
            Device d = deviceBank.getItemAt(i);
            d.exists().markInterested();
            d.position().markInterested();
            d.name().markInterested();
            d.presetName().markInterested();
            d.deviceType().markInterested();
            d.isEnabled().markInterested();
            d.isPlugin().markInterested();
        }
        trackBank = host.createMainTrackBank(BANK, 0, 0);
        for (int i = 0; i < BANK; i++) {
            final int slot = i;
            Track t = trackBank.getItemAt(i);
            t.exists().markInterested();
            t.addIsSelectedInEditorObserver(value -> selected[slot] = value);
        }
        running = true;
        heartbeat();
        poll();
    }

    @Override
    public void exit() {
        running = false;
        try {
            Files.deleteIfExists(folder.resolve("status.json"));
        } catch (IOException ignored) {
        }
    }

    @Override
    public void flush() {}

    static Path exchangeFolder() {
        String data = System.getenv("XDG_DATA_HOME");
        Path base = data != null && data.startsWith("/") ? Paths.get(data)
                : Paths.get(System.getProperty("user.home"), ".local", "share");
        String home = System.getenv("HOME");
        if ((data == null || !data.startsWith("/")) && home != null && !home.isEmpty())
            base = Paths.get(home, ".local", "share");
        return base.resolve("QELOrrelin").resolve("BitwigBridge").resolve("v1");
    }

    private void heartbeat() {
        if (!running) return;
        try {
            write("status.json", "{\"version\":1,\"instance\":\"" + instance + "\",\"pid\":" + pid + ",\"time\":"
                    + clock.getAsLong() + ",\"supportsRelativeInsert\":true}");
        } catch (IOException e) {
            getHost().errorln("Orrelin: " + e.getMessage());
        }
        getHost().scheduleTask(this::heartbeat, HEARTBEAT_MS);
    }

    private void poll() {
        if (!running) return;
        try {
            if (pending != null) settle();
            else take();
        } catch (IOException e) {
            getHost().errorln("Orrelin: " + e.getMessage());
        }
        getHost().scheduleTask(this::poll, POLL_MS);
    }

    private void take() throws IOException {
        Path request = folder.resolve("request");
        if (Files.isSymbolicLink(request) || !Files.isRegularFile(request, LinkOption.NOFOLLOW_LINKS)) return;
        byte[] bytes = Files.size(request) <= 4096 ? Files.readAllBytes(request) : new byte[0];
        Files.deleteIfExists(request);
        String[] lines = new String(bytes, StandardCharsets.UTF_8).split("\n", -1);
        if (lines.length != 7 || !lines[0].equals("1") || !lines[1].equalsIgnoreCase(instance.toString())) return;
        long expiry;
        try {
            expiry = Long.parseLong(lines[3]);
        } catch (NumberFormatException e) {
            return;
        }
        if (clock.getAsLong() > expiry) return;
        String id = lines[2], verb = lines[4], token = lines[5], cid = lines[6];
        if (!cid.matches("[0-9A-Fa-f]{32}")) {
            receipt(id, "invalid", cid, null, null, null);
        } else if (verb.equals("prepare-relative")) {
            prepare(id, cid);
        } else if (verb.equals("insert-relative")) {
            insert(id, token, cid);
        } else {
            receipt(id, "unknown-verb", cid, null, null, null);
        }
    }

    private int selectedTracks() {
        int n = 0;
        for (int i = 0; i < BANK; i++)
            if (selected[i] && trackBank.getItemAt(i).exists().get()) n++;
        return n;
    }

    private int deviceCount() {
        int n = 0;
        while (n < BANK && deviceBank.getItemAt(n).exists().get()) n++;
        return n;
    }

    /** The insertion point's index, or a refusal word. */
    private Object insertionIndex() {
        if (!cursorTrack.exists().get() || selectedTracks() != 1) return "selection";
        int count = deviceCount();
        if (count >= BANK) return "full";
        if (count == 0) return 0;
        if (!cursorDevice.exists().get() || cursorDevice.isNested().get() || cursorDevice.isPinned().get())
            return "device-selection";
        int position = cursorDevice.position().get();
        if (position < 0 || position >= count) return "device-selection";
        return position + 1;
    }

    private void prepare(String id, String cid) throws IOException {
        preparedId = null;
        Object index = insertionIndex();
        if (index instanceof String) {
            receipt(id, (String) index, cid, null, null, null);
            return;
        }
        preparedId = id;
        preparedCid = cid;
        preparedIndex = (Integer) index;
        preparedBefore = snapshot();
        receipt(id, "prepared", cid, preparedBefore, null, preparedIndex);
    }

    private void insert(String id, String token, String cid) throws IOException {
        boolean matches = preparedId != null && token.equalsIgnoreCase(preparedId) && cid.equals(preparedCid);
        String before = preparedBefore;
        int index = preparedIndex;
        preparedId = null;
        if (!matches) {
            receipt(id, "changed", cid, null, null, null);
            return;
        }
        Object now = insertionIndex();
        if (now instanceof String) {
            receipt(id, (String) now, cid, before, null, index);
            return;
        }
        if ((Integer) now != index || !snapshot().equals(before)) {
            receipt(id, "changed", cid, before, null, index);
            return;
        }
        // The chain's length before the insert: Bitwig may show the new device at once or later.
        int count = deviceCount();
        if (count == 0) cursorTrack.startOfDeviceChainInsertionPoint().insertVST3Device(cid);
        else cursorDevice.afterDeviceInsertionPoint().insertVST3Device(cid);
        Pending p = new Pending();
        p.id = id;
        p.cid = cid;
        p.before = before;
        p.index = index;
        p.count = count;
        pending = p;
        settle();
    }

    // Bitwig shows a new device some time after the insert; answer once the chain has grown.
    private void settle() throws IOException {
        Pending p = pending;
        int count = deviceCount();
        if (count == p.count && ++p.polls < SETTLE_POLLS) return;
        pending = null;
        receipt(p.id, count == p.count ? "timeout" : "confirmed", p.cid, p.before, snapshot(), p.index);
    }

    private String snapshot() {
        StringBuilder s = new StringBuilder();
        s.append("{\"project\":").append(quote(application.projectName().get()));
        s.append(",\"channel\":").append(quote("track-" + cursorTrack.position().get()));
        s.append(",\"name\":").append(quote(cursorTrack.name().get()));
        s.append(",\"kind\":").append(quote(cursorTrack.trackType().get()));
        s.append(",\"devices\":[");
        int count = deviceCount();
        for (int i = 0; i < count; i++) {
            Device d = deviceBank.getItemAt(i);
            if (i > 0) s.append(',');
            s.append("{\"position\":").append(d.position().get());
            s.append(",\"name\":").append(quote(d.name().get()));
            s.append(",\"type\":").append(quote(d.deviceType().get()));
            s.append(",\"preset\":").append(quote(d.presetName().get()));
            s.append(",\"enabled\":").append(d.isEnabled().get());
            s.append(",\"plugin\":").append(d.isPlugin().get()).append('}');
        }
        return s.append("]}").toString();
    }

    private void receipt(String id, String state, String cid, String before, String after, Integer index)
            throws IOException {
        StringBuilder s = new StringBuilder();
        s.append("{\"version\":1,\"instance\":\"").append(instance).append("\",\"pid\":").append(pid);
        s.append(",\"id\":").append(quote(id)).append(",\"state\":").append(quote(state));
        s.append(",\"cid\":").append(quote(cid));
        if (before != null) s.append(",\"before\":").append(before);
        if (after != null) s.append(",\"after\":").append(after);
        if (index != null) s.append(",\"index\":").append(index);
        write("receipt.json", s.append('}').toString());
    }

    static String quote(String text) {
        if (text == null) text = "";
        StringBuilder s = new StringBuilder("\"");
        for (int i = 0; i < text.length(); i++) {
            char c = text.charAt(i);
            if (c == '"' || c == '\\') s.append('\\').append(c);
            else if (c < 0x20) s.append(String.format("\\u%04x", (int) c));
            else s.append(c);
        }
        return s.append('"').toString();
    }

    private void write(String name, String text) throws IOException {
        if (!Files.isDirectory(folder)) {
            Files.createDirectories(folder, PosixFilePermissions.asFileAttribute(PosixFilePermissions.fromString("rwx------")));
        }
        Path temp = Files.createTempFile(folder, ".orrelin-", ".tmp");
        try {
            Files.write(temp, text.getBytes(StandardCharsets.UTF_8));
            Files.move(temp, folder.resolve(name), StandardCopyOption.ATOMIC_MOVE, StandardCopyOption.REPLACE_EXISTING);
        } finally {
            Files.deleteIfExists(temp);
        }
    }
}
