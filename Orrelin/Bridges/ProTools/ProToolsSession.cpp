#include "Orrelin/Bridges/ProTools/ProToolsInsertBridge.h"
#include "Orrelin/Bridges/ProTools/ProToolsTrackReader.h"
#include "PluginCore/Bridges/ProTools/ProToolsDiagnosisFiles.h"
#include "PluginCore/Insert/InsertLog.h"
#include "PluginCore/ProTools/ProToolsCaptureStop.h"

namespace qel {

using platform::AXValue;
namespace Controls = ProToolsTrackControls;

platform::Element ProToolsInsertBridge::editWindow(Element app) {
    std::vector<Element> edits;
    for (const auto& window : kids(app, "AXWindows"))
        if (str(window, "AXTitle").starts_with("Edit: "))
            edits.push_back(window);
    if (edits.empty())
        throw DAWInsertError::unavailable(
            "Öffne das Editfenster der gewünschten Pro-Tools-Session. Dort liest "
            "Vellumo die ausgewählte Spur und ihre Inserts A–J.");
    if (edits.size() > 1)
        throw DAWInsertError::unavailable(
            "In Pro Tools sind " + std::to_string(edits.size()) +
            " Editfenster offen. Schliesse alle bis auf das Editfenster der Session, "
            "in die eingesetzt werden soll.");
    for (const auto& child : kids(edits.front(), "AXChildren"))
        if (str(child, "AXRole") == "AXSheet")
            throw DAWInsertError::unavailable("Im Pro-Tools-Editfenster ist ein Dialog offen. Schliesse ihn "
                                              "und klicke erneut auf «Einsetzen».");
    return edits.front();
}

std::string ProToolsInsertBridge::stripName(Element element) {
    if (str(element, "AXRole") != "AXGroup")
        return {};
    for (const auto& child : kids(element, "AXChildren"))
        if (str(child, "AXIdentifier") == "name")
            return str(child, "AXValue");
    return {};
}

ProToolsInsertBridge::Session ProToolsInsertBridge::readSession(Element app) {
    const Element window = editWindow(app);
    std::optional<Element> trackList;
    for (const auto& child : kids(window, "AXChildren"))
        if (str(child, "AXTitle") == "Track List") {
            trackList = child;
            break;
        }
    if (!trackList)
        throw DAWInsertError::unavailable("Vellumo liest die ausgewählte Spur aus der Spurliste links im "
                                          "Pro-Tools-Editfenster. Blende sie ein "
                                          "(Pfeil unten links im Editfenster oder View → Other Displays → "
                                          "Track List) und klicke erneut auf "
                                          "«Einsetzen».");
    ProToolsTrackReader reader(services_.scene);
    std::vector<Element> rows;
    for (const auto& child : Controls::requiredChildren(reader.trackAttribute(*trackList, "AXChildren"))) {
        const AXValue role = reader.trackAttribute(child, "AXRole");
        const auto* text = role.get<std::string>();
        if (!text)
            throw DAWInsertError(DAWInsertError::Kind::changed);
        if (*text == "AXRow")
            rows.push_back(child);
    }
    const auto selection = Controls::selectedTrack(
        rows,
        [&](Element row) { return Controls::requiredChildren(reader.trackAttribute(row, "AXChildren")); },
        [&](Element element) { return reader.read(element, true); });
    const std::string& name = selection.track.name;
    std::vector<Element> candidates;
    for (const auto& child : kids(window, "AXChildren"))
        if (str(child, "AXRole") == "AXGroup" && stripName(child) == name)
            candidates.push_back(child);
    if (candidates.empty())
        throw DAWInsertError::unavailable("Die ausgewählte Spur «" + name +
                                          "» ist im Pro-Tools-Editfenster ausgeblendet. Blende sie in der "
                                          "Spurliste ein und klicke erneut auf «Einsetzen».");
    if (candidates.size() > 1)
        throw DAWInsertError::unavailable("In Pro Tools heissen " + std::to_string(candidates.size()) +
                                          " Spuren «" + name +
                                          "». Gib der Spur einen eindeutigen Namen und klicke erneut auf "
                                          "«Einsetzen».");
    const Element strip = candidates.front();
    const std::string trackID = selection.identifier + "|" + str(strip, "AXTitle") + "|" + name;
    return readStrip(strip, window, app, name, trackID, selection.track.kind, reader);
}

Controls::Strip ProToolsInsertBridge::insertControls(Element strip, ProToolsTrackReader& reader) {
    const auto roots = Controls::requiredChildren(reader.trackAttribute(strip, "AXChildren"));
    return Controls::strip(
        roots, [&](Element element) { return reader.canPick(element); },
        [&](Element element) { return reader.read(element, false); });
}

ProToolsInsertBridge::Session ProToolsInsertBridge::readStrip(Element strip, Element window, Element app,
                                                              const std::string& name,
                                                              const std::string& trackID,
                                                              ProToolsMenuIdentity::AudioTrackKind kind,
                                                              ProToolsTrackReader& reader) {
    const Controls::Strip controls = insertControls(strip, reader);
    std::set<std::string> present;
    for (const auto& [title, elements] : controls.buttonsByTitle)
        present.insert(title);
    const std::string windowTitle = str(window, "AXTitle");
    if (auto hidden = Controls::unreadableEditBanks(windowTitle, present); !hidden.empty())
        throw ProToolsHiddenInserts(name, hidden, true);
    if (auto letters = Controls::insertsHiddenByTrackHeight(windowTitle, present))
        throw ProToolsHiddenInserts(name, *letters, false);
    auto channel =
        ProToolsMenuIdentity::channel(controls.panControls, controls.outputPaths, controls.inputPaths);
    if (!channel) {
        writeFormatDiagnosis(name, controls);
        const auto layout = ProToolsMenuIdentity::surroundLayout(controls.outputPaths);
        const std::string where = "Eine Diagnose liegt unter «~/Library/Application "
                                  "Support/QELOrrelin/Diagnose/pro-tools-spurformat.txt».";
        if (controls.panControls.empty() && layout)
            throw DAWInsertError::unavailable("Vellumo kennt das Format «" + *layout + "» von «" + name +
                                              "» noch nicht. " + where);
        throw DAWInsertError::unavailable("Vellumo erkennt das Spurenformat von «" + name +
                                          "» nicht eindeutig. " + where);
    }
    std::vector<ProToolsDSP::Control> rows;
    for (const auto& [title, element] : controls.modeControls) {
        ProToolsDSP::Control row{title, std::monostate{}, {}};
        if (auto value = services_.scene.attribute(element, "AXValue")) {
            if (const auto* s = value->get<std::string>())
                row.value = *s;
            else if (const auto* i = value->get<std::int64_t>())
                row.value = double(*i);
            else if (const auto* d = value->get<double>())
                row.value = *d;
            else if (const auto* b = value->get<bool>())
                row.value = *b ? 1.0 : 0.0;
        }
        row.description = str(element, "AXDescription");
        rows.push_back(std::move(row));
    }
    const ProToolsDSP::TrackMode mode = ProToolsDSP::trackMode(rows);
    Session session;
    session.app = app;
    session.window = window;
    session.strip = strip;
    session.kind = kind;
    session.mode = mode;
    auto textValue = [&](Element element) -> std::optional<std::string> {
        auto value = services_.scene.attribute(element, "AXValue");
        if (!value)
            return std::nullopt;
        if (const auto* s = value->get<std::string>())
            return *s;
        return std::nullopt;
    };
    for (char letter : Controls::slotLetters) {
        auto only = [&](const std::string& title) -> std::optional<Element> {
            auto it = controls.buttonsByTitle.find(title);
            if (it == controls.buttonsByTitle.end() || it->second.size() != 1)
                return std::nullopt;
            return it->second.front();
        };
        const auto selector = only(Controls::selectorTitle(letter));
        const auto assignment = only(Controls::assignmentTitle(letter));
        if (!selector || !assignment) {
            writeSlotDiagnosis(name, controls, letter);
            throw DAWInsertError(DAWInsertError::Kind::unknownSlots);
        }
        const DAWSlotState state = ProToolsMenuIdentity::slotState(
            textValue(*assignment), textValue(*selector), mode.dspMode == true);
        if (state.isUnknown()) {
            writeSlotDiagnosis(name, controls, letter);
            throw DAWInsertError(DAWInsertError::Kind::unknownSlots);
        }
        session.selectors.push_back(*selector);
        session.assignments.push_back(*assignment);
        session.snapshot.slots.push_back(state);
    }
    session.snapshot.sessionID = str(window, "AXDocument") + "|" + windowTitle;
    session.snapshot.trackID = trackID;
    session.snapshot.trackName = name;
    session.snapshot.selectedTrackCount = 1;
    session.snapshot.channel = *channel;
    return session;
}

std::filesystem::path ProToolsInsertBridge::diagnosisFolder() const {
    return ProToolsDiagnosis::folder(options_.home);
}

void ProToolsInsertBridge::writeSlotDiagnosis(const std::string& track, const Controls::Strip& controls,
                                              char letter) {
    auto& scene = services_.scene;
    auto valueOf = [&](Element element) {
        auto value = scene.attribute(element, "AXValue");
        return ProToolsDiagnosis::valueText(value ? std::optional<AXValue>(*value) : std::nullopt);
    };
    auto everythingOf = [&](Element element) {
        auto names = scene.attributeNames(element);
        return ProToolsDiagnosis::everything(names ? std::optional(*names) : std::nullopt,
                                             [&](const std::string& name) -> std::optional<AXValue> {
                                                 auto value = scene.attribute(element, name);
                                                 if (!value)
                                                     return std::nullopt;
                                                 return *value;
                                             });
    };
    const auto lines = ProToolsDiagnosis::slotLines(track, controls, letter, valueOf, everythingOf);
    ProToolsDiagnosis::write(diagnosisFolder(), ProToolsDiagnosis::slotFile, lines);
    const std::vector<std::string> head(
        lines.begin(), lines.begin() + std::ptrdiff_t(std::min<std::size_t>(12, lines.size())));
    InsertLog::record(InsertOutcome::failed, "Pro Tools Diagnose", std::nullopt, DAWTarget::proTools,
                      ProToolsInsertMenu::joined(head, " \u00a6 "));
}

void ProToolsInsertBridge::writeFormatDiagnosis(const std::string& track, const Controls::Strip& controls) {
    ProToolsDiagnosis::write(diagnosisFolder(), ProToolsDiagnosis::formatFile,
                             ProToolsDiagnosis::formatLines(track, controls));
}

} // namespace qel

namespace qel {

namespace {
const char* captureChanged =
    "Session, Spur oder Inserts haben sich geändert. Wähle die gewünschte Spur und starte den "
    "Scan erneut.";
} // namespace

ProToolsInsertBridge::Session ProToolsInsertBridge::readSession(Element app, const CaptureContext& capture) {
    const Element window = editWindow(app);
    const Session& baseline = capture.baseline;
    std::vector<Element> candidates;
    for (const auto& child : kids(window, "AXChildren"))
        if (str(child, "AXRole") == "AXGroup" && stripName(child) == baseline.snapshot.trackName)
            candidates.push_back(child);
    if (!(window == baseline.window) || candidates.size() != 1 || !(candidates.front() == baseline.strip))
        throw DAWInsertError(DAWInsertError::Kind::changed);
    ProToolsTrackReader reader(services_.scene);
    Session session = readStrip(candidates.front(), window, app, baseline.snapshot.trackName,
                                baseline.snapshot.trackID, baseline.kind, reader);
    if (capture.scratch)
        verifyScratch(*capture.scratch, session);
    return session;
}

void ProToolsInsertBridge::verifyScratch(const ProToolsCaptureScratch& scratch, const Session& session) {
    const ProToolsCaptureStop stopped(std::string(
        "Öffne die vom Orrelin erzeugte Testkopie und wähle darin eine leere Mono- oder Stereo-Audiospur "
        "oder einen Aux."));
    std::string document = str(session.window, "AXDocument");
    if (document.starts_with("file://"))
        document = document.substr(7);
    if (str(session.window, "AXTitle") != "Edit: " + scratch.session.stem().string())
        throw stopped;
    std::error_code error;
    if (!document.empty()) {
        const auto front = std::filesystem::weakly_canonical(document, error);
        const auto copy = std::filesystem::weakly_canonical(scratch.session, error);
        if (front != copy)
            throw stopped;
    }
    if (!std::filesystem::exists(scratch.session, error))
        throw stopped;
    if (session.kind != ProToolsMenuIdentity::AudioTrackKind::audio &&
        session.kind != ProToolsMenuIdentity::AudioTrackKind::auxiliary)
        throw stopped;
}

std::optional<ProToolsInsertBridge::TransportButtons> ProToolsInsertBridge::transportButtons(Element app) {
    std::optional<Element> window;
    try {
        window = editWindow(app);
    } catch (const DAWInsertError&) {
        return std::nullopt;
    }
    auto byIdentifier = [&](Element parent, const std::string& identifier) -> std::optional<Element> {
        for (const auto& child : kids(parent, "AXChildren"))
            if (str(child, "AXIdentifier") == identifier)
                return child;
        return std::nullopt;
    };
    const auto transport = byIdentifier(*window, "TraC");
    const auto normal = transport ? byIdentifier(*transport, "Norm") : std::nullopt;
    if (!normal)
        return std::nullopt;
    const auto stop = byIdentifier(*normal, "Stop");
    const auto play = byIdentifier(*normal, "Play");
    if (!stop || !play)
        return std::nullopt;
    // Pro Tools pads the record button's identifier.
    std::optional<Element> record;
    for (const auto& child : kids(*normal, "AXChildren")) {
        std::string identifier = str(child, "AXIdentifier");
        identifier.erase(0, identifier.find_first_not_of(" \t\r\n"));
        identifier.erase(identifier.find_last_not_of(" \t\r\n") + 1);
        if (identifier == "Rec") {
            record = child;
            break;
        }
    }
    return TransportButtons{*stop, *play, record};
}

void ProToolsInsertBridge::requireStoppedCapture(Element app) {
    const auto buttons = transportButtons(app);
    std::optional<std::string> play;
    if (buttons)
        if (auto value = services_.scene.attribute(buttons->play, "AXValue"))
            if (const auto* text = value->get<std::string>())
                play = *text;
    if (!play || ProToolsInsertMenu::transportState(play, std::string()) !=
                     ProToolsInsertMenu::TransportState::stopped)
        throw ProToolsCaptureStop(
            std::string("Stoppe die Wiedergabe und zeige den Transport im Edit-Fenster."));
}

DAWTrackSnapshot ProToolsInsertBridge::pinSelectedTrack() {
    if (!services_.permissions.accessibilityTrusted())
        throw DAWInsertError(DAWInsertError::Kind::permission);
    const auto running = services_.workspace.running(daw::bundleID(DAWTarget::proTools));
    if (running.size() != 1)
        throw ProToolsCaptureStop(std::string("Öffne deine Session in Pro Tools und wähle genau eine Spur."));
    const Element app = services_.scene.application(running.front().pid);
    services_.scene.setMessagingTimeout(app, 1.0);
    const Session session = readSession(app);
    const bool suitable = session.kind == ProToolsMenuIdentity::AudioTrackKind::audio ||
                          session.kind == ProToolsMenuIdentity::AudioTrackKind::auxiliary;
    if (!suitable || session.snapshot.slots.empty() || !session.snapshot.slots.back().isEmpty())
        throw ProToolsCaptureStop(
            std::string("Wähle eine Audio- oder Aux-Spur mit einem freien Insert am Ende."));
    requireStoppedCapture(app);
    selectedCapture_ = session;
    return session.snapshot;
}

ProToolsInsertBridge::Session ProToolsInsertBridge::checkedSelection(Element app) {
    requireStoppedCapture(app);
    if (!selectedCapture_)
        throw ProToolsCaptureStop(std::string(captureChanged));
    std::optional<Session> current;
    try {
        current = readSession(app);
    } catch (...) {
        throw ProToolsCaptureStop(std::string(captureChanged));
    }
    const Session& pinned = *selectedCapture_;
    if (!(current->window == pinned.window) || !(current->strip == pinned.strip) ||
        !(current->snapshot == pinned.snapshot) || !(current->mode == pinned.mode))
        throw ProToolsCaptureStop(std::string(captureChanged));
    return *current;
}

} // namespace qel
