/*
 * Checks how requests to the Pro Tools scripting service are encoded, how its answers are judged,
 * and how an open session or the current insert context is read from them. The wire tests work on
 * raw bytes; the session and insert tests pass a FakeService transport into the reader, which
 * answers from canned JSON and records what it was sent. The last group sends the same calls
 * through a real curl process to a local Python server. Failures are compared by error kind
 * through importError. Running everything needs protoc, python3 and curl on the machine.
 */
#include "PluginCore/ProTools/ProToolsProjectImport.h"
#include "PluginCore/ProTools/ProToolsSessionInventory.h"
#include "PluginCore/ProjectCheck/ProjectPluginReader.h"
#include "PluginCore/Support/BoundedProcess.h"
#include "support/LineChild.h"
#include "support/TempDir.h"

#include <deque>
#include <gtest/gtest.h>

using namespace qel;
using namespace qel::test;
using Import = ProToolsProjectImport;
using Wire = Import::Wire;
using Kind = Import::ImportError::Kind;
using Command = Import::Command;
using Context = Import::InsertContext;

namespace {

// Renders bytes as space-separated upper-case pairs, so 0x3B becomes "3B". The loop variable is
// unsigned because a negative char would index outside the digit table after the shift.
std::string hex(std::string_view bytes) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        if (!out.empty())
            out += ' ';
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// Builds a string from integer byte values. Zero bytes survive, whereas a string literal converted
// without a length would end at its first zero.
std::string bin(std::initializer_list<int> bytes) {
    std::string out;
    for (int b : bytes)
        out.push_back(static_cast<char>(b));
    return out;
}

// Builds a framed answer the way the service would send it: field 1 is a header with the echoed
// command in its field 2 and the status in its field 3, field 2 is the JSON body. The default
// status 3 stands for a completed command. In a request, header field 3 holds 2025 instead, so the
// two headers are not interchangeable.
std::string answer(std::uint64_t command, const std::string& body, std::uint64_t status = 3) {
    const std::string header = "\x10" + Wire::varint(command) + "\x18" + Wire::varint(status);
    return Wire::frame(Wire::bytes(1, header) + Wire::bytes(2, body));
}

// Runs f and reports the kind of ImportError it threw, or nullopt if it returned normally. Another
// exception type passes through and fails the test, so a wrong error class cannot be mistaken for
// an expected kind.
template <class F> std::optional<Kind> importError(F&& f) {
    try {
        f();
    } catch (const Import::ImportError& e) {
        return e.kind();
    }
    return std::nullopt;
}

// An in-process service: answers per command, records the frames it was sent.
struct FakeService {
    std::map<Command, std::deque<std::string>> bodies; // JSON bodies answered in turn; the last repeats
    std::map<Command, std::uint64_t> status;
    // A throw happens after the call has been recorded but before a body is taken, so a failed
    // command shows up in calls and leaves its queue as it was.
    std::set<Command> failing; // the transport throws for these
    // Commands in the order sent, each with the connection id from header field 4, or nullopt if
    // the request had none.
    std::vector<std::pair<Command, std::optional<std::string>>> calls;
    std::vector<std::string> frames;

    // The returned function captures this, so the service must outlive it and must not be moved
    // while it is in use. Changes to bodies, status or failing take effect on the next call, even
    // through a transport made earlier.
    Import::Transport transport() {
        return [this](const std::string& frame) {
            frames.push_back(frame);
            const auto message = Wire::fields(Wire::unframe(frame));
            // Decoding the request with the same Wire functions as the client means a frame they
            // cannot read throws here. The byte layout itself is checked independently by the hex
            // and protoc tests.
            const auto header = Wire::fields(message.bytes.at(1));
            const auto command = static_cast<Command>(header.integers.at(2));
            std::optional<std::string> connection;
            if (header.bytes.contains(4))
                connection = header.bytes.at(4);
            calls.emplace_back(command, connection);
            if (failing.contains(command))
                throw Import::ImportError(Kind::unavailable);
            auto& queue = bodies[command];
            // A command with no queued body is answered with an empty object and a completed
            // status, so a forgotten setup shows up as a missing JSON field and not as a transport
            // failure.
            const std::string body = queue.empty() ? "{}" : queue.front();
            // The last body stays in the queue. With two bodies A and B, successive calls get A,
            // B, B.
            if (queue.size() > 1)
                queue.pop_front();
            const auto s = status.contains(command) ? status[command] : 3;
            return answer(static_cast<std::uint64_t>(command), body, s);
        };
    }
    std::vector<Command> commands() const {
        std::vector<Command> out;
        for (const auto& [c, _] : calls)
            out.push_back(c);
        return out;
    }
};

// Tab-separated export with a single plug-in row. Its counts, 2 active and 1 inactive, are what
// the tests expect to be added up to 3 occurrences. The name in the first line must match the
// session name served by serveSession, or the export is refused.
const std::string exportText = "SESSION NAME:\tMix A\n"
                               "PLUG-INS LISTING:\n"
                               "MANUFACTURER\tPLUG-IN NAME\tVERSION\tFORMAT\tSTEMS\tNUMBER OF INSTANCES\n"
                               "McDSP\tFilterBank E6\t7.0\tAAX Native\tMono / Mono\t2 active, 1 inactive\n";

// Loads a consistent set of answers for readOpenSession. Tests then replace single entries, so an
// expected error can be traced to that one change. The default path names no real file, which is
// enough when the caller passes no file to compare with.
void serveSession(FakeService& service, const std::string& path = "/nowhere.ptx") {
    service.bodies[Command::registerConnection] = {R"({"session_id":"sess-1"})"};
    service.bodies[Command::sessionName] = {R"({"session_name":"Mix A"})"};
    // The JSON writer is used instead of string concatenation because a path may contain
    // characters that need escaping.
    service.bodies[Command::sessionPath] = {
        json::write(json::Value(json::Object{{"session_path", json::Value(json::Object{{"path", path}})}}),
                    json::Style::compact)};
    service.bodies[Command::sessionInfoText] = {
        json::write(json::Value(json::Object{{"session_info", exportText}}), json::Style::compact)};
}

} // namespace

TEST(ProToolsScriptingWire, RequestBytesOfTheTransportStateCommand) {
    // Layout of the expected bytes: a zero compression flag, the four-byte big-endian length 0x0D
    // = 13, then 0A 07 opening the 7-byte header. In it, 10 3B is command 59, 18 E9 0F is 2025
    // (0x69 + 15 * 128 = 105 + 1920) and 28 06 is field 5 with value 6. 12 02 7B 7D is the body
    // "{}".
    const std::string frame =
        Import::requestFrame(Command::transportState, std::nullopt, json::Value::object());
    // The connection adds 22 02 61 62, field 4 with "ab", after field 5. Those four bytes raise
    // the header length from 7 to 11 and the message length from 13 to 17 (0x11).
    EXPECT_EQ(hex(frame), "00 00 00 00 0D 0A 07 10 3B 18 E9 0F 28 06 12 02 7B 7D");
    const std::string withConnection =
        Import::requestFrame(Command::transportState, "ab", json::Value::object());
    EXPECT_EQ(hex(withConnection), "00 00 00 00 11 0A 0B 10 3B 18 E9 0F 28 06 22 02 61 62 12 02 7B 7D");
}

TEST(ProToolsScriptingWire, VarintsRoundTripAndRefuseOverlongForms) {
    // 127 and 128 sit on either side of the step from one byte to two, and ~0 needs the full ten
    // bytes.
    for (std::uint64_t v : {0ull, 1ull, 127ull, 128ull, 2025ull, 300000ull, ~0ull}) {
        std::size_t index = 0;
        const auto bytes = Wire::varint(v);
        EXPECT_EQ(Wire::decode(bytes, index), v);
        // decode moves the index past the bytes it read, which is how a caller finds the next
        // field.
        EXPECT_EQ(index, bytes.size());
    }
    // Nine bytes carry 9 * 7 = 63 bits, so the tenth may add just bit 63. 0x01 completes the
    // largest 64-bit value, while 0x02 would be bit 64 and must be refused, not silently cut off.
    std::string topBit(9, '\xFF');
    topBit += '\x01';
    std::size_t index = 0;
    EXPECT_EQ(Wire::decode(topBit, index), ~0ull);
    std::string tooBig(9, '\xFF');
    tooBig += '\x02';
    index = 0;
    EXPECT_EQ(importError([&] { Wire::decode(tooBig, index); }), Kind::unreadable);
    index = 0;
    // Both bytes have the continuation bit set, so the input ends before the number does.
    EXPECT_EQ(importError([&] { Wire::decode(std::string("\x80\x80", 2), index); }), Kind::unreadable);
}

TEST(ProToolsScriptingWire, FramesMustBeExactlyOne) {
    const std::string message = "abc";
    EXPECT_EQ(Wire::unframe(Wire::frame(message)), message);
    // An empty message is valid: five prefix bytes with length 0 and nothing after them.
    EXPECT_EQ(Wire::unframe(Wire::frame("")), "");
    const std::vector<std::string> bad{
        bin({0, 0, 0, 0, 4}) + "abc",         // length one longer than the data
        bin({0, 0, 0, 0, 2}) + "abc",         // one shorter
        bin({1, 0, 0, 0, 3}) + "abc",         // compressed
        bin({0, 0, 0, 0}),                    // short
        Wire::frame("ab") + Wire::frame("c"), // a second frame
    };
    for (const auto& frame : bad)
        EXPECT_EQ(importError([&] { Wire::unframe(frame); }), Kind::unreadable) << hex(frame);
}

TEST(ProToolsScriptingWire, FieldsSkipFixedWidthsAndRefuseBrokenMessages) {
    // field 1 fixed64, field 2 fixed32, field 3 varint 5 twice (the last counts), field 4 bytes
    const std::string good =
        bin({0x09, 1, 2, 3, 4, 5, 6, 7, 8, 0x15, 1, 2, 3, 4, 0x18, 4, 0x18, 5, 0x22, 1, 'x'});
    const auto f = Wire::fields(good);
    // Skipped fixed-width fields leave no entry in either map, so fields 1 and 2 are absent here.
    EXPECT_EQ(f.integers, (std::map<std::uint64_t, std::uint64_t>{{3, 5}}));
    EXPECT_EQ(f.bytes, (std::map<std::uint64_t, std::string>{{4, "x"}}));

    // Broken input has to throw instead of returning the fields read so far, since a partial
    // result would look like a valid message with fields left out.
    const std::vector<std::string> bad{
        bin({0x02, 0}),       // field number 0
        bin({0x0B}),          // group start
        bin({0x0C}),          // group end
        bin({0x0E, 0}),       // wire type 6
        bin({0x12, 5, 'a'}),  // length past the end
        bin({0x09, 1, 2, 3}), // short fixed64
        bin({0x15, 1}),       // short fixed32
        bin({0x08}),          // ends inside a field
    };
    for (const auto& message : bad)
        EXPECT_EQ(importError([&] { Wire::fields(message); }), Kind::unreadable) << hex(message);
}

TEST(ProToolsScriptingWire, AnswersAreCheckedBeforeTheirBodyIsUsed) {
    struct Case {
        const char* what;
        Command command;
        std::string response;
        std::optional<Kind> expected;
    };
    // Command 42 (0x2A) with status 3, written out by hand so the "no body" case can carry a good
    // header and nothing else.
    const std::string header42 = "\x10\x2A\x18\x03";
    const std::vector<Case> cases{
        {"completed", Command::sessionName, answer(42, R"({"a":1})"), std::nullopt},
        {"other command echoed", Command::sessionName, answer(43, "{}"), Kind::unreadable},
        {"no echo", Command::sessionName, Wire::frame(Wire::bytes(1, "\x18\x03") + Wire::bytes(2, "{}")),
         Kind::unreadable},
        {"status 2 for the session name", Command::sessionName, answer(42, "{}", 2), Kind::noSession},
        {"status 2 for the export", Command::sessionInfoText, answer(30, "{}", 2), Kind::rejected},
        {"no status", Command::sessionInfoText,
         Wire::frame(Wire::bytes(1, "\x10\x1E") + Wire::bytes(2, "{}")), Kind::rejected},
        {"no header", Command::sessionName, Wire::frame(Wire::bytes(2, "{}")), Kind::unreadable},
        {"broken header", Command::sessionName, Wire::frame(Wire::bytes(1, "\x0B") + Wire::bytes(2, "{}")),
         Kind::unreadable},
        {"no body", Command::sessionName, Wire::frame(Wire::bytes(1, header42)), Kind::unreadable},
        {"body not JSON", Command::sessionName, answer(42, "{"), Kind::unreadable},
        {"body an array", Command::sessionName, answer(42, "[]"), Kind::unreadable},
        {"empty answer", Command::sessionName, "", Kind::unreadable},
    };
    for (const auto& c : cases) {
        const auto kind = importError([&] {
            // The transport ignores the request and hands back the prepared bytes, so the result
            // depends on how the answer is checked against c.command.
            Import::request(c.command, "s", json::Value::object(),
                            [&](const std::string&) { return c.response; });
        });
        EXPECT_EQ(kind, c.expected) << c.what;
    }
}

TEST(ProToolsScriptingWire, EveryCommandDecodesWithProtocInTheFieldOrder) {
    // The frames the client really sends, one road at a time.
    FakeService session;
    serveSession(session);
    TempDir dir;
    const auto file = dir.write("Mix A.ptx", "x");
    // The served path has to be that of the real file, otherwise readOpenSession would stop with
    // differentSession before the export request is sent.
    session.bodies[Command::sessionPath] = {json::write(
        json::Value(json::Object{{"session_path", json::Value(json::Object{{"path", file.string()}})}}),
        json::Style::compact)};
    Import::readOpenSession(file, session.transport());

    FakeService insert;
    insert.bodies[Command::registerConnection] = {R"({"session_id":"sess-1"})"};
    // Playing and not armed is the combination in which the reader sends all four of its commands:
    // recording ends after the state, and stopped skips the armed question.
    insert.bodies[Command::transportState] = {R"({"current_setting":"TS_TransportPlaying"})"};
    insert.bodies[Command::transportArmed] = {R"({"is_transport_armed":false})"};
    Import::InsertReader reader;
    reader.read(7, insert.transport());

    std::vector<std::string> frames = session.frames;
    frames.insert(frames.end(), insert.frames.begin(), insert.frames.end());
    std::set<Command> seen;
    for (const auto& frame : frames) {
        const std::string message = Wire::unframe(frame);
        process::Options options;
        // protoc is an independent decoder, so an encoding mistake shared by the Wire encoder and
        // decoder would still be noticed. With --decode_raw it needs no schema and prints fields
        // in the order they were sent.
        const auto decoded = process::run("/usr/bin/protoc", {"--decode_raw"}, message, options);
        ASSERT_EQ(decoded.exitStatus, 0);

        const auto fields = Wire::fields(message);
        const auto header = Wire::fields(fields.bytes.at(1));
        const auto command = static_cast<Command>(header.integers.at(2));
        seen.insert(command);
        std::string body;
        // protoc prints the body as a quoted string, so quotes and backslashes are escaped the
        // same way before comparing.
        for (char c : fields.bytes.at(2)) {
            if (c == '"' || c == '\\')
                body += '\\';
            body += c;
        }
        std::string expected =
            "1 {\n  2: " + std::to_string(static_cast<int>(command)) + "\n  3: 2025\n  5: 6\n";
        // Registration is what yields the connection id, so it is the one request sent without
        // field 4. The id is expected after field 5 because that is its position on the wire.
        if (command != Command::registerConnection)
            expected += "  4: \"sess-1\"\n";
        expected += "}\n2: \"" + body + "\"\n";
        EXPECT_EQ(decoded.output, expected);
    }
    // The two readers send nine frames in total. Registration and the session path occur twice,
    // which leaves seven distinct commands.
    EXPECT_EQ(seen,
              (std::set<Command>{Command::registerConnection, Command::sessionName, Command::sessionPath,
                                 Command::sessionInfoText, Command::transportState, Command::transportArmed,
                                 Command::trackList}));
    // The bodies the service relies on.
    EXPECT_NE(session.frames[0].find(R"({"application_name":"Vellumo","company_name":"QEL Media"})"),
              std::string::npos);
    EXPECT_NE(insert.frames.back().find(R"("pagination_request":{"limit":2,"offset":0})"), std::string::npos);
}

TEST(ProToolsOpenSession, ReadsTheListAndProvesTheFileBeforeAndAfterTheExport) {
    TempDir dir;
    const auto file = dir.write("Sessions/Mix A.ptx", "x");
    // The service reports the session through a symbolic link while the caller passes the direct
    // path. Both lead to the same file, so a plain comparison of the path strings would wrongly
    // refuse it.
    std::filesystem::create_directory_symlink(dir / "Sessions", dir / "Link");
    FakeService service;
    serveSession(service, (dir / "Link" / "Mix A.ptx").string());

    const auto project = Import::readOpenSession(file, service.transport());
    EXPECT_EQ(project.title, "Mix A");
    EXPECT_EQ(project.source, "Pro Tools · Geöffnete Session");
    ASSERT_EQ(project.references.size(), 1u);
    EXPECT_EQ(project.references[0].name, "FilterBank E6");
    // Active and inactive instances both count: 2 + 1.
    EXPECT_EQ(project.references[0].occurrences, 3);
    EXPECT_EQ(service.commands(),
              (std::vector<Command>{Command::registerConnection, Command::sessionName, Command::sessionPath,
                                    Command::sessionInfoText, Command::sessionPath}));
    // The first call registers and has no id yet; the later ones must carry the id from its
    // answer.
    EXPECT_EQ(service.calls[0].second, std::nullopt);
    for (std::size_t i = 1; i < service.calls.size(); ++i)
        EXPECT_EQ(service.calls[i].second, "sess-1");

    // The second proof catches a session that changed while the export ran.
    FakeService changed;
    serveSession(changed, (dir / "Link" / "Mix A.ptx").string());
    // Appending keeps the matching path as the first answer, so the check before the export passes
    // and the one after it gets the other path.
    changed.bodies[Command::sessionPath].push_back(R"({"session_path":{"path":"/other.ptx"}})");
    EXPECT_EQ(importError([&] { Import::readOpenSession(file, changed.transport()); }),
              Kind::differentSession);
}

// Each case spoils one answer of an otherwise good session. No file is passed to readOpenSession,
// so the served path is not what decides the outcome.
TEST(ProToolsOpenSession, RefusesUnusableAnswers) {
    const std::string id180(180, 'i');
    struct Case {
        const char* what;
        std::function<void(FakeService&)> change;
        Kind expected;
    };
    const std::vector<Case> cases{
        {"session id of 181 bytes",
         [](FakeService& s) {
             // One byte over the accepted length; the id of exactly 180 bytes is tried after the
             // loop.
             s.bodies[Command::registerConnection] = {"{\"session_id\":\"" + std::string(181, 'i') + "\"}"};
         },
         Kind::unreadable},
        {"session id missing", [](FakeService& s) { s.bodies[Command::registerConnection] = {"{}"}; },
         Kind::unreadable},
        {"session name of 221 characters",
         [](FakeService& s) {
             s.bodies[Command::sessionName] = {"{\"session_name\":\"" + std::string(221, 'n') + "\"}"};
         },
         Kind::noSession},
        {"session name with a tab",
         [](FakeService& s) { s.bodies[Command::sessionName] = {R"({"session_name":"Mix\tA"})"}; },
         Kind::noSession},
        {"no session name", [](FakeService& s) { s.bodies[Command::sessionName] = {"{}"}; }, Kind::noSession},
        {"export of another session",
         [](FakeService& s) {
             // The export is well formed but names Mix B while the session name is Mix A, so its
             // plug-ins must not be attributed to the open session.
             s.bodies[Command::sessionInfoText] = {
                 R"({"session_info":"SESSION NAME:\tMix B\nPLUG-INS LISTING:\nX\n"})"};
         },
         Kind::unreadable},
        {"first line without colon",
         [](FakeService& s) {
             // The colon comes only after 600 characters of label, and the export is expected to
             // count as unreadable.
             s.bodies[Command::sessionInfoText] = {"{\"session_info\":\"" + std::string(600, 'a') +
                                                   ":Mix A\"}"};
         },
         Kind::unreadable},
        {"export not text",
         [](FakeService& s) { s.bodies[Command::sessionInfoText] = {R"({"session_info":1})"}; },
         Kind::unreadable},
        {"export refused", [](FakeService& s) { s.status[Command::sessionInfoText] = 2; }, Kind::rejected},
    };
    for (const auto& c : cases) {
        FakeService service;
        serveSession(service);
        c.change(service);
        EXPECT_EQ(importError([&] { Import::readOpenSession(std::nullopt, service.transport()); }),
                  c.expected)
            << c.what;
    }
    FakeService longest;
    serveSession(longest);
    longest.bodies[Command::registerConnection] = {"{\"session_id\":\"" + id180 + "\"}"};
    Import::readOpenSession(std::nullopt, longest.transport());
    // The longest accepted id must come back whole in later requests, neither cut nor altered.
    EXPECT_EQ(longest.calls.back().second, id180);
}

TEST(ProToolsInsertReader, ReadsTransportAndTheOneExplicitTrack) {
    // One track, selected explicitly, with a total of 1. The total may sit under
    // pagination_response, as here, or under stats, as in later cases.
    const std::string one =
        R"({"track_list":[{"name":"Lead","track_attributes":{"is_selected":"SetExplicitly"}}],
                               "pagination_response":{"total":1}})";
    struct Case {
        const char* what;
        std::string state;
        std::optional<std::string> armed;
        std::string tracks;
        std::optional<Context> expected;
        // The exact command sequence matters as much as the result: it shows which questions the
        // reader leaves out once the transport state has settled the answer.
        std::vector<Command> commands;
    };
    using T = Context::Transport;
    const std::vector<Case> cases{
        {"recording skips the track list",
         R"({"current_setting":"TS_TransportRecording"})",
         std::nullopt,
         one,
         Context{T::recording, std::nullopt},
         {Command::registerConnection, Command::transportState}},
        {"playing and armed",
         R"({"current_setting":"TState_TransportPlaying"})",
         R"({"is_transport_armed":true})",
         one,
         Context{T::uncertain, std::nullopt},
         {Command::registerConnection, Command::transportState, Command::transportArmed}},
        {"playing, armed state not a flag",
         R"({"current_setting":"TS_TransportPlaying"})",
         R"({"is_transport_armed":"no"})",
         one,
         Context{T::uncertain, std::nullopt},
         {Command::registerConnection, Command::transportState, Command::transportArmed}},
        {"playing, not armed, one track",
         R"({"current_setting":"TS_TransportPlaying"})",
         R"({"is_transport_armed":false})",
         one,
         Context{T::playing, "Lead"},
         {Command::registerConnection, Command::transportState, Command::transportArmed, Command::trackList}},
        {"stopped, two selected",
         R"({"current_setting":"TS_TransportStopped"})",
         std::nullopt,
         R"({"track_list":[{"name":"Lead","track_attributes":{"is_selected":"SetExplicitly"}}],"stats":{"total":2}})",
         Context{T::stopped, std::nullopt},
         {Command::registerConnection, Command::transportState, Command::trackList}},
        {"implicit selection",
         R"({"current_setting":"TS_TransportStopped"})",
         std::nullopt,
         R"({"track_list":[{"name":"Lead","track_attributes":{"is_selected":"SetImplicitly"}}],"stats":{"total":1}})",
         Context{T::stopped, std::nullopt},
         {Command::registerConnection, Command::transportState, Command::trackList}},
        {"unknown state",
         R"({"current_setting":"TS_Other"})",
         std::nullopt,
         one,
         Context{std::nullopt, "Lead"},
         {Command::registerConnection, Command::transportState, Command::trackList}},
    };
    for (const auto& c : cases) {
        FakeService service;
        service.bodies[Command::registerConnection] = {R"({"session_id":"sess-1"})"};
        service.bodies[Command::transportState] = {c.state};
        if (c.armed)
            service.bodies[Command::transportArmed] = {*c.armed};
        service.bodies[Command::trackList] = {c.tracks};
        Import::InsertReader reader;
        EXPECT_EQ(reader.read(10, service.transport()), c.expected) << c.what;
        EXPECT_EQ(service.commands(), c.commands) << c.what;
    }
}

TEST(ProToolsInsertReader, KeepsItsRegistrationPerProcess) {
    FakeService service;
    // Distinct ids reveal how often the reader registered: a needless second registration would
    // show "two" where "one" is expected.
    service.bodies[Command::registerConnection] = {R"({"session_id":"one"})", R"({"session_id":"two"})",
                                                   R"({"session_id":"three"})"};
    // Recording keeps these reads short, as the track list is not requested.
    service.bodies[Command::transportState] = {R"({"current_setting":"TS_TransportRecording"})"};
    Import::InsertReader reader;
    reader.read(10, service.transport());
    reader.read(10, service.transport());
    EXPECT_EQ(reader.connection(), "one");
    reader.read(11, service.transport()); // Pro Tools was restarted
    EXPECT_EQ(reader.connection(), "two");
    EXPECT_EQ(reader.process(), 11);

    // Both commands failing drop the registration; the next read registers again.
    service.failing = {Command::transportState, Command::trackList};
    EXPECT_EQ(reader.read(11, service.transport()), std::nullopt);
    EXPECT_EQ(reader.connection(), std::nullopt);
    service.failing = {Command::trackList};
    // The track list still fails, but a recording transport is answered without it, so the read
    // succeeds after registering as "three".
    EXPECT_EQ(reader.read(11, service.transport()), (Context{Context::Transport::recording, std::nullopt}));
    EXPECT_EQ(reader.connection(), "three");

    // A failing registration leaves no connection and no context.
    Import::InsertReader unreachable;
    FakeService down;
    down.failing = {Command::registerConnection};
    EXPECT_EQ(unreachable.read(5, down.transport()), std::nullopt);
    EXPECT_EQ(unreachable.connection(), std::nullopt);
}

// --- Through curl against a local gRPC server ---------------------------------------------------

namespace {

// Starts the Python helper as a child process and talks to it over its output lines: first the
// port it listens on, then one line per request as read through request().
class FakeServer {
public:
    explicit FakeServer(const std::string& scenario, const std::string& sessionPath = "/nowhere.ptx")
        : child_("/usr/bin/python3",
                 {QEL_TEST_HELPERS_DIR "/fake_ptsl_server.py", scenario, "0", sessionPath}) {
        // Reading the port line blocks until the helper has announced it, so no client connects
        // before the port is known.
        const auto line = child_.readLine();
        if (!line || !line->starts_with("PORT "))
            throw std::runtime_error("the fake scripting service did not start");
        // Drops the five characters of "PORT ". The number stays text because it is only pasted
        // into the URL.
        port_ = line->substr(5);
    }
    // Only tests use a port other than the product's.
    Import::CurlOptions options(const std::string& timeout = "8") const {
        Import::CurlOptions o;
        o.timeout = timeout;
        o.endpoint = "http://127.0.0.1:" + port_ + "/ptsl.PTSL/SendGrpcRequest";
        return o;
    }
    // Takes the next line from the helper, so lines come in order and each is returned once. A
    // line such as "REQ 42 sess-1" holds the command number and the connection id, with "-" when
    // there was none.
    std::optional<std::string> request() { return child_.readLine(); }

private:
    LineChild child_;
    std::string port_;
};

} // namespace

TEST(ProToolsOpenSessionOverCurl, TheProductTalksToTheFixedEndpoint) {
    EXPECT_EQ(Import::CurlOptions{}.endpoint, "http://127.0.0.1:31416/ptsl.PTSL/SendGrpcRequest");
    EXPECT_EQ(Import::CurlOptions{}.timeout, "8");
    // curl honours --disable only as the first argument, where it keeps a user's config file from
    // changing the request. --noproxy "*" keeps the loopback call off any configured proxy,
    // --http2-prior-knowledge speaks HTTP/2 without an upgrade, as gRPC expects, and "@-" feeds
    // the binary frame through standard input.
    EXPECT_EQ(Import::curlArguments("0.25", "E"),
              (std::vector<std::string>{"--disable", "--silent", "--fail", "--noproxy", "*",
                                        "--http2-prior-knowledge", "--connect-timeout", "1", "--max-time",
                                        "0.25", "--header", "content-type: application/grpc", "--header",
                                        "te: trailers", "--data-binary", "@-", "E"}));
}

TEST(ProToolsOpenSessionOverCurl, ReadsTheSessionEndToEnd) {
    TempDir dir;
    const auto file = dir.write("Mix A.ptx", "x");
    FakeServer server("success", file.string());
    const auto project = Import::readOpenSession(file, Import::curlTransport(server.options()));
    EXPECT_EQ(project.title, "Mix A");
    ASSERT_EQ(project.references.size(), 2u);
    // Finder order; the McDSP limiter on a 7.1.2 stem is the surround product, 2 + 1 instances.
    EXPECT_EQ(project.references[0].name, "APB L-18 Surround Limiter");
    EXPECT_EQ(project.references[0].occurrences, 3);
    EXPECT_EQ(project.references[1].name, "FilterBank E6");
    EXPECT_EQ(project.references[1].occurrences, 1);
    // Registration, command 70, arrives without an id and the session name request follows with
    // the new one.
    EXPECT_EQ(server.request(), "REQ 70 -");
    EXPECT_EQ(server.request(), "REQ 42 sess-1");
}

TEST(ProToolsOpenSessionOverCurl, FailuresOfTheServiceReachTheCaller) {
    struct Case {
        const char* scenario;
        Kind expected;
    };
    TempDir dir;
    const auto file = dir.write("Mix A.ptx", "x");
    // A fresh server is started for each scenario, since the scenario is fixed when the helper
    // launches. All of them get the real file's path, so otherPath has to produce its mismatch
    // itself.
    for (const Case& c : {Case{"trailerError", Kind::unreadable}, Case{"noSession", Kind::noSession},
                          Case{"wrongEcho", Kind::unreadable}, Case{"otherPath", Kind::differentSession}}) {
        FakeServer server(c.scenario, file.string());
        EXPECT_EQ(
            importError([&] { Import::readOpenSession(file, Import::curlTransport(server.options())); }),
            c.expected)
            << c.scenario;
    }
}

TEST(ProToolsOpenSessionOverCurl, AnOversizedAnswerIsTheRunnersTooLargeError) {
    FakeServer server("oversized");
    // The size limit is reported as a ReadError, which importError does not catch, so the
    // exception is caught here by hand.
    try {
        Import::readOpenSession(std::nullopt, Import::curlTransport(server.options()));
        FAIL() << "no error";
    } catch (const ProjectPluginReader::ReadError& error) {
        EXPECT_EQ(error.kind(), ProjectPluginReader::ReadError::Kind::tooLarge);
    }
}

TEST(ProToolsOpenSessionOverCurl, SilenceAndAbsenceAreUnavailable) {
    FakeServer server("silent");
    // The tool's own time-out, shortened for the test.
    EXPECT_EQ(importError([&] {
                  Import::readOpenSession(std::nullopt, Import::curlTransport(server.options("0.3")));
              }),
              Kind::unavailable);
    // The copied options keep the default 8 seconds, but here the call should fail at connecting
    // or at launching the tool, not by waiting.
    auto closed = server.options();
    closed.endpoint = "http://127.0.0.1:1/ptsl.PTSL/SendGrpcRequest";
    EXPECT_EQ(importError([&] { Import::readOpenSession(std::nullopt, Import::curlTransport(closed)); }),
              Kind::unavailable);
    auto missing = server.options();
    missing.executable = "/nonexistent/curl";
    EXPECT_EQ(importError([&] { Import::readOpenSession(std::nullopt, Import::curlTransport(missing)); }),
              Kind::unavailable);
}

// A tool that hangs past its own --max-time is ended by the runner: the request fails as
// unavailable instead of waiting for the tool.
TEST(ProToolsOpenSessionOverCurl, AHungToolIsEndedAfterTheRunnersDeadline) {
    TempDir dir;
    // The script ignores its arguments, including --max-time. exec replaces the shell with sleep,
    // so ending the tool ends the sleep too and leaves no child behind.
    const auto tool = dir.write("curl", "#!/bin/sh\nexec sleep 300\n");
    // A freshly written file is normally not executable, and without this the test would see a
    // launch failure, which has the same kind, instead of a hang.
    std::filesystem::permissions(tool, std::filesystem::perms::owner_all);
    Import::CurlOptions hung;
    hung.timeout = "0.2";
    hung.executable = tool.string();
    EXPECT_EQ(importError([&] { Import::readOpenSession(std::nullopt, Import::curlTransport(hung)); }),
              Kind::unavailable);
}
