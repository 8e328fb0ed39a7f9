#include "support/JackServer.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <jack/jack.h>
#include <jack/metadata.h>
#include <mutex>
#include <poll.h>
#include <spawn.h>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>

extern char** environ;

namespace qel::test {

namespace {

// A bound for a hung server, not a measure of a quick one: a loaded machine starts jackd slowly.
constexpr int readinessTries = 2400;
constexpr auto tryPause = std::chrono::milliseconds(50);

void quiet(const char*) {}

// Paces retries; waits on a condition nobody signals, so the pause is a bound, not a criterion.
void pause() {
    static std::mutex mutex;
    static std::condition_variable never;
    std::unique_lock lock(mutex);
    never.wait_for(lock, tryPause);
}

// JACK keeps its servers in one registry of shared memory for the whole machine, with room for
// eight, and reclaims the entry of a server that died without unregistering only when a server of
// the same name registers. So test servers take their names from a small pool: each name is held
// through a lock file while its server runs, tests run side by side up to the pool's size, and a
// name is never left behind for good by a test that was killed.
constexpr int poolSize = 5;

std::string slotName(int slot) {
    return "qel-jack-" + std::to_string(::geteuid()) + "-" + std::to_string(slot);
}

int openSlot(int slot) {
    const std::string path = "/tmp/" + slotName(slot) + ".lock";
    return ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
}

// A free name of the pool, its lock held on the returned descriptor; waits for one when all are
// taken (other tests of this machine hold them).
std::pair<int, std::string> takeSlot() {
    const int first = static_cast<int>(::getpid() % poolSize);
    for (int slot = 0; slot < poolSize; ++slot) {
        const int candidate = (first + slot) % poolSize;
        const int fd = openSlot(candidate);
        if (fd < 0)
            continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return {fd, slotName(candidate)};
        ::close(fd);
    }
    const int fd = openSlot(first);
    if (fd >= 0)
        ::flock(fd, LOCK_EX);
    return {fd, slotName(first)};
}

// The argument vector of a process, empty when it cannot be read.
std::vector<std::string> commandLine(const std::filesystem::path& process) {
    std::ifstream in(process / "cmdline", std::ios::binary);
    std::vector<std::string> words;
    std::string word;
    while (std::getline(in, word, '\0'))
        words.push_back(word);
    return words;
}

// Ends a server of this name left running by a test that crashed or was killed. Called with the
// name's lock held: a live server of the name belongs to no running test.
void endLeftoverServer(const std::string& name) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string id = entry.path().filename().string();
        if (id.empty() || id.find_first_not_of("0123456789") != std::string::npos)
            continue;
        struct stat owner {};
        if (::stat(entry.path().c_str(), &owner) != 0 || owner.st_uid != ::geteuid())
            continue;
        const auto words = commandLine(entry.path());
        if (words.size() < 3 || std::filesystem::path(words[0]).filename() != "jackd" || words[1] != "-n" ||
            words[2] != name)
            continue;
        const pid_t pid = static_cast<pid_t>(std::stol(id));
        int handle = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
        ::kill(pid, SIGTERM);
        if (handle >= 0) {
            pollfd ended{handle, POLLIN, 0};
            if (::poll(&ended, 1, 5000) == 0)
                ::kill(pid, SIGKILL);
            ::close(handle);
        }
    }
}

jack_client_t* openObserver(const std::string& server) {
    jack_status_t status{};
    auto options = static_cast<jack_options_t>(JackNoStartServer | JackServerName);
    return jack_client_open("qel-test-observer", options, &status, server.c_str());
}

bool exited(pid_t pid) {
    int status = 0;
    return ::waitpid(pid, &status, WNOHANG) == pid;
}

} // namespace

bool JackServer::inPrivateNamespace() {
    // Set by tests/support/private_namespace.sh once it has mounted the test's own /tmp and /dev/shm.
    const char* value = std::getenv("QEL_PRIVATE_NAMESPACE");
    return value && std::string_view(value) == "private";
}

JackServer::JackServer() {
    // libjack names a client's socket in /dev/shm after the client alone, not its server, and keeps
    // one metadata database per user there: two tests whose clients share a name (the application's
    // fixed port names, the relay's) disturb each other even on servers of their own. So tests with
    // a server take turns on one machine, unless the test runs with a /dev/shm and /tmp of its own.
    if (!inPrivateNamespace()) {
        const std::string turn = "/tmp/qel-jack-tests-" + std::to_string(::geteuid()) + ".lock";
        turns_ = ::open(turn.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (turns_ >= 0)
            ::flock(turns_, LOCK_EX);
    }
    std::tie(turn_, name_) = takeSlot();
    endLeftoverServer(name_);
    jack_set_error_function(quiet);
    jack_set_info_function(quiet);
    // A shared ("promiscuous") server folder would mix this server with other users' servers.
    ::unsetenv("JACK_PROMISCUOUS_SERVER");

    std::string logPath = (folder_ / "jackd.log").string();
    std::vector<std::string> texts{"jackd", "-n",    name_, "--no-realtime", "-t", "20000",
                                   "-d",    "dummy", "-p",  "2048"};
    std::vector<char*> argv;
    for (auto& text : texts)
        argv.push_back(text.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    int result = posix_spawnp(&pid_, "jackd", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (result != 0) {
        pid_ = -1;
        ADD_FAILURE() << "jackd cannot be started (is jackd2 installed?)";
        return;
    }
    for (int attempt = 0; attempt < readinessTries; ++attempt) {
        if (jack_client_t* client = openObserver(name_)) {
            jack_client_close(client);
            ready_ = true;
            return;
        }
        if (exited(pid_)) {
            pid_ = -1;
            ADD_FAILURE() << "jackd ended before it served clients:\n" << log();
            return;
        }
        pause();
    }
    ADD_FAILURE() << "jackd did not serve clients in time:\n" << log();
}

JackServer::~JackServer() {
    stop();
    if (turn_ >= 0)
        ::close(turn_);
    if (turns_ >= 0)
        ::close(turns_);
}

void JackServer::stop() {
    if (pid_ <= 0)
        return;
    ::kill(pid_, SIGTERM);
    int handle = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
    if (handle >= 0) {
        pollfd ended{handle, POLLIN, 0};
        ::poll(&ended, 1, 10000);
        ::close(handle);
    }
    if (!exited(pid_)) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
}

std::string JackServer::log() const {
    return readFile(folder_ / "jackd.log");
}

std::vector<JackPortInfo> JackServer::waitForPorts(const std::string& pattern, std::size_t atLeast,
                                                   const std::string& property) {
    std::vector<JackPortInfo> found;
    jack_client_t* client = openObserver(name_);
    if (!client) {
        ADD_FAILURE() << "no client on the test's JACK server";
        return found;
    }
    for (int attempt = 0; attempt < readinessTries && found.size() < atLeast; ++attempt) {
        if (attempt > 0)
            pause();
        found.clear();
        const char** names = jack_get_ports(client, pattern.c_str(), nullptr, 0);
        for (const char** name = names; name && *name; ++name) {
            jack_port_t* port = jack_port_by_name(client, *name);
            if (!port)
                continue;
            JackPortInfo info{*name,
                              (jack_port_flags(port) & JackPortIsOutput) != 0,
                              std::string(jack_port_type(port)) == JACK_DEFAULT_MIDI_TYPE,
                              {},
                              {}};
            jack_uuid_t uuid = jack_port_uuid(port);
            char* value = nullptr;
            char* type = nullptr;
            if (jack_get_property(uuid, JACK_METADATA_PRETTY_NAME, &value, &type) == 0) {
                info.prettyName = value;
                jack_free(value);
                jack_free(type);
            }
            if (jack_get_property(uuid, property.c_str(), &value, &type) == 0) {
                info.property = value;
                jack_free(value);
                jack_free(type);
            }
            found.push_back(std::move(info));
        }
        jack_free(names);
    }
    jack_client_close(client);
    return found;
}

} // namespace qel::test
