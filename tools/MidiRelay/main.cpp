// QELMidiRelay: relays MIDI packets between a pair of JACK MIDI ports and hex lines, so harnesses
// of the DAW-side scripts (node, python3) can talk to the application through a real JACK server.
//
//   QELMidiRelay [--server NAME] [--name CLIENT] [--read PORT] [--write PORT]
//
// It opens the client CLIENT (default "QEL MIDI Relay") with the ports CLIENT:destination and
// CLIENT:source, connects PORT of --read to its destination and its source to PORT of --write,
// then prints "ready". Every packet arriving at the destination is printed as one line of
// upper-case hex digits; every line read (hex digits, blanks ignored) is sent from the source as
// one packet. End of input ends the relay: keep the input open until what was sent has arrived.
// Exit status: 0 at end of input, 1 when the client or a connection fails, 2 for bad arguments.

#include "Platform/Linux/JackMidiPorts.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <jack/jack.h>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using qel::platform::linux_impl::JackMidiPorts;

std::mutex outputMutex;

void printHex(std::span<const std::uint8_t> bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string line;
    line.reserve(bytes.size() * 2 + 1);
    for (auto byte : bytes) {
        line += digits[byte >> 4];
        line += digits[byte & 0x0F];
    }
    line += '\n';
    std::lock_guard lock(outputMutex);
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}

std::optional<std::vector<std::uint8_t>> parseHex(const std::string& line) {
    std::vector<std::uint8_t> bytes;
    int high = -1;
    for (char c : line) {
        int value;
        if (c >= '0' && c <= '9')
            value = c - '0';
        else if (c >= 'a' && c <= 'f')
            value = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            value = c - 'A' + 10;
        else if (c == ' ' || c == '\t' || c == '\r')
            continue;
        else
            return std::nullopt;
        if (high < 0) {
            high = value;
        } else {
            bytes.push_back(static_cast<std::uint8_t>(high << 4 | value));
            high = -1;
        }
    }
    if (high >= 0)
        return std::nullopt;
    return bytes;
}

// On a loaded machine the server may answer a client's opening later than libjack's request socket
// waits (it reports the server as failed then); a server that is there answers one of the later
// tries, and a missing one fails each at once, so the tries only delay that failure by seconds.
constexpr int openingTries = 40;

void pauseBeforeRetry() {
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
}

// Connections are made by a client of their own, so the relay's ports need nothing more.
bool connectOnce(const std::optional<std::string>& server, const std::string& from, const std::string& to) {
    jack_status_t status{};
    auto options =
        static_cast<jack_options_t>(JackNoStartServer | (server ? JackServerName : JackNullOption));
    jack_client_t* client =
        server ? jack_client_open("QEL MIDI Relay connect", options, &status, server->c_str())
               : jack_client_open("QEL MIDI Relay connect", options, &status);
    if (!client)
        return false;
    int result = jack_connect(client, from.c_str(), to.c_str());
    jack_client_close(client);
    return result == 0 || result == EEXIST;
}

bool connect(const std::optional<std::string>& server, const std::string& from, const std::string& to) {
    for (int attempt = 1;; ++attempt) {
        if (connectOnce(server, from, to))
            return true;
        if (attempt == openingTries)
            return false;
        pauseBeforeRetry();
    }
}

int usage() {
    std::cerr << "usage: QELMidiRelay [--server NAME] [--name CLIENT] [--read PORT] [--write PORT]\n";
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    std::optional<std::string> server, readPort, writePort;
    std::string name = "QEL MIDI Relay";
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        if (i + 1 >= argc)
            return usage();
        std::string value = argv[++i];
        if (option == "--server")
            server = value;
        else if (option == "--name")
            name = value;
        else if (option == "--read")
            readPort = value;
        else if (option == "--write")
            writePort = value;
        else
            return usage();
    }

    JackMidiPorts ports(server);
    std::unique_ptr<qel::platform::MidiClient> client;
    std::unique_ptr<qel::platform::MidiSource> source;
    std::unique_ptr<qel::platform::MidiDestination> destination;
    try {
        for (int attempt = 1; !client; ++attempt) {
            try {
                client = ports.createClient(name);
            } catch (const qel::platform::MidiError& error) {
                if (error.status() != qel::platform::midi_status::serverStartErr || attempt == openingTries)
                    throw;
                pauseBeforeRetry();
            }
        }
        source = client->createSource(name, std::nullopt);
        destination = client->createDestination(name, std::nullopt, printHex);
    } catch (const qel::platform::MidiError& error) {
        std::cerr << "QELMidiRelay: no JACK MIDI client (status " << error.status() << ")\n";
        return 1;
    }
    if (readPort && !connect(server, *readPort, name + ":" + JackMidiPorts::destinationPortName)) {
        std::cerr << "QELMidiRelay: cannot connect " << *readPort << "\n";
        return 1;
    }
    if (writePort && !connect(server, name + ":" + JackMidiPorts::sourcePortName, *writePort)) {
        std::cerr << "QELMidiRelay: cannot connect to " << *writePort << "\n";
        return 1;
    }
    {
        std::lock_guard lock(outputMutex);
        std::fputs("ready\n", stdout);
        std::fflush(stdout);
    }

    std::string line;
    while (std::getline(std::cin, line)) {
        auto bytes = parseHex(line);
        if (!bytes) {
            std::cerr << "QELMidiRelay: not a hex line: " << line << "\n";
            continue;
        }
        if (bytes->empty())
            continue;
        try {
            source->send(*bytes);
        } catch (const qel::platform::MidiError& error) {
            std::cerr << "QELMidiRelay: send failed (status " << error.status() << ")\n";
        }
    }
    return 0;
}
