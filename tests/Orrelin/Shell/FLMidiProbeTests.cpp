// The "--fl-midi-probe" mode: the real executable against a JACK server of the test's own, and the
// request loop in process on simulated MIDI and virtual time.

#include "Orrelin/Bridges/FLStudio/FLStudioWorld.h"
#include "Orrelin/Bridges/Midi/DAWMIDISource.h"
#include "Orrelin/Shell/CommandLine.h"
#include "Orrelin/Shell/CommandLineModes.h"
#include "Platform/Linux/JackMidiPorts.h"
#include "support/ChildProcess.h"
#include "support/JackServer.h"
#include "support/SimulatedPlatform.h"
#include "support/TempDir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>

using namespace qel;
namespace fs = std::filesystem;

namespace {

test::ChildResult probe(const std::vector<std::string>& arguments, const fs::path& data,
                        const std::string& server) {
    test::ChildOptions options;
    options.environment["XDG_DATA_HOME"] = data.string();
    options.environment["JACK_DEFAULT_SERVER"] = server;
    options.environment["JACK_NO_START_SERVER"] = "1";
    return test::runChild(QEL_ORRELIN_EXECUTABLE, arguments, options);
}

unsigned mode(const fs::path& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mode & 0777;
}

void write(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

std::string read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

TEST(FLMidiProbe, ABadDurationIsRefusedWithItsMessage) {
    test::TempDir data;
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--fl-midi-probe", "--seconds", "0"},
          std::vector<std::string>{"--fl-midi-probe", "--seconds", "3601"},
          std::vector<std::string>{"--fl-midi-probe", "--seconds", "zwei"},
          std::vector<std::string>{"--fl-midi-probe", "--seconds"}}) {
        const auto result = probe(arguments, data.path(), "qel-absent");
        EXPECT_EQ(result.exitStatus, 2);
        EXPECT_EQ(result.err, "Vellumo: --seconds muss zwischen 1 und 3600 liegen.\n" +
                                  CommandLine::usage("QELOrrelin") + "\n");
        EXPECT_EQ(result.out, "");
    }
    EXPECT_FALSE(fs::exists(data / "QELOrrelin"));
}

TEST(FLMidiProbe, HoldsThePortForItsSecondsAndGivesWayToNoOther) {
    test::JackServer server;
    ASSERT_TRUE(server.started()) << server.log();
    test::TempDir data;
    const auto result = probe({"--fl-midi-probe", "--seconds", "2"}, data.path(), server.name());
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.out,
              "{\"device\":\"QEL Orrelin\",\"mode\":\"read-only-feedback\",\"pluginLoading\":false,"
              "\"seconds\":2}\n");
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(mode(data / "QELOrrelin/DAWBridgeLocks"), 0700u);
    EXPECT_EQ(mode(data / "QELOrrelin/FLStudioBridge/probe-v1"), 0700u);
    EXPECT_TRUE(fs::is_regular_file(data / "QELOrrelin/DAWBridgeLocks/fl-midi-source.lock"));

    // While the application holds the FL port, the probe stops at once with the lock's message.
    platform::linux_impl::JackMidiPorts ports(server.name());
    DAWMIDISource held(ports, "QEL Orrelin", data / "QELOrrelin/DAWBridgeLocks/fl-midi-source.lock");
    const auto refused = probe({"--fl-midi-probe", "--seconds", "2"}, data.path(), server.name());
    EXPECT_EQ(refused.exitStatus, 1);
    EXPECT_EQ(refused.err, std::string("FL-MIDI-Prüfung: ") +
                               DAWMIDISource::Failure(DAWMIDISource::Failure::Kind::alreadyRunning).what() +
                               "\n");
}

TEST(FLMidiProbe, ForwardsRequestsThatAreForNowAndWritesTheFeedback) {
    test::SimulatedPlatform simulated;
    test::FLClock clock;
    test::TempDir data;
    const fs::path probeFolder = data / "QELOrrelin/FLStudioBridge/probe-v1";
    const auto expiring = [&](double in) {
        return "{\"action\":\"ping\",\"expires\":" + json::numberText(clock.wallSeconds() + in) + "}";
    };
    int sleeps = 0;
    std::string firstRequest;
    clock.onSleep = [&] {
        ++sleeps;
        if (sleeps == 1) {
            firstRequest = expiring(2);
            write(probeFolder / "request.json", firstRequest);
            simulated.midiNetwork.deliver("QEL Orrelin",
                                          test::MidiBytes{0xF0, 0x7D, 'Q', 'E', 'L', '1', '{', '"', 'p',
                                                          'r',  'o',  'b', 'e', '_', 'v', 'e', 'r', 's',
                                                          'i',  'o',  'n', '"', ':', '1', '}', 0xF7});
            simulated.midiNetwork.waitUntilDelivered();
        } else if (sleeps == 2)
            write(probeFolder / "request.json", expiring(6));
        else if (sleeps == 3)
            write(probeFolder / "request.json",
                  "{\"expires\":" + json::numberText(clock.wallSeconds() + 2) + ",\"name\":\"\xC3\xA4\"}");
        else if (sleeps == 4)
            write(probeFolder / "request.json", "[1,2]");
        else if (sleeps == 5)
            write(probeFolder / "request.json", "kein JSON");
        else if (sleeps == 6) {
            const std::string head =
                "{\"expires\":" + json::numberText(clock.wallSeconds() + 1) + ",\"pad\":\"";
            write(probeFolder / "request.json", head + std::string(4097 - head.size() - 2, 'p') + "\"}");
        }
    };
    std::ostringstream out, err;
    EXPECT_EQ(
        CommandLineModes::flMidiProbe(1, true, simulated.platform(clock), data / "QELOrrelin", out, err), 0);

    EXPECT_EQ(out.str(),
              "{\"device\":\"QEL Orrelin\",\"mode\":\"read-only-feedback\",\"pluginLoading\":false,"
              "\"seconds\":1}\n");
    const auto sent = simulated.midiNetwork.sent("QEL Orrelin");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(std::string(sent[0].begin(), sent[0].end()), "\xF0\x7DQEL2" + firstRequest + "\xF7");
    EXPECT_EQ(read(probeFolder / "status.json"), "{\"probe_version\":1}");
    // Two reports: the raw umlaut refused by the port, the text that is no JSON.
    std::istringstream lines(err.str());
    std::string line;
    int reports = 0;
    while (std::getline(lines, line)) {
        EXPECT_TRUE(line.starts_with("FL command: ")) << line;
        ++reports;
    }
    EXPECT_EQ(reports, 2) << err.str();
    EXPECT_FALSE(fs::exists(probeFolder / "request.json"));
    EXPECT_TRUE(fs::exists(probeFolder / "claimed.json"));
    EXPECT_EQ(sleeps, 10);
}
