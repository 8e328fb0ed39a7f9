/*
 * Runs a program, feeds it optional input, collects its standard output and gives up when the
 * output passes its limit or a set deadline expires. run writes the whole input into a pipe before
 * the child starts, then reads until the output ends and waits for the exit. Failures leave as
 * ProcessError, and the destructors of Fd and Child then close the pipes and kill and reap the
 * child.
 */
#include "PluginCore/Support/BoundedProcess.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace qel::process {

namespace {

// How long one poll waits before the deadline is looked at again.
constexpr int pollSliceMilliseconds = 20;

// Owns one descriptor, with -1 for none. It cannot be copied, as two owners would close the same
// number twice.
class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() { reset(); }
    int get() const { return fd_; }
    void reset(int fd = -1) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = fd;
    }
    // Closes and reports whether the close worked.
    bool close() {
        const int fd = fd_;
        // Cleared before closing, so the destructor does not close the number again even when this
        // close fails.
        fd_ = -1;
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int fd_ = -1;
};

void makePipe(Fd& readEnd, Fd& writeEnd) {
    int fds[2];
    // Close-on-exec keeps these descriptors out of other programs started meanwhile; one holding
    // the write end would keep the output from ever ending. The copies made by dup2 for the child
    // lose the flag.
    if (::pipe2(fds, O_CLOEXEC) != 0)
        throw ProcessError(ProcessError::Reason::io, std::string("pipe: ") + std::strerror(errno), errno);
    readEnd.reset(fds[0]);
    writeEnd.reset(fds[1]);
}

// The child and its process group end, and the child is reaped.
struct Child {
    pid_t pid = -1;
    bool reaped = false;
    int status = 0;

    ~Child() { end(); }
    void end() {
        // Without a child, pid is -1 and the kills below would hit process 1 and everything this
        // process may signal. After reaping, the number may already belong to another process.
        if (pid <= 0 || reaped)
            return;
        ::kill(-pid, SIGKILL);
        ::kill(pid, SIGKILL);
        wait();
    }
    void wait() {
        while (!reaped) {
            // An interrupted wait is repeated; any other error counts as reaped, so the loop ends.
            if (::waitpid(pid, &status, 0) == pid || errno != EINTR)
                reaped = true;
        }
    }
};

} // namespace

Result run(const std::string& executable, const std::vector<std::string>& arguments,
           const std::optional<std::string>& input, const Options& options) {
    if (input && input->size() > options.inputLimit)
        throw ProcessError(ProcessError::Reason::inputTooLarge, "input above the limit");

    Fd inputRead, inputWrite, outputRead, outputWrite;
    if (input) {
        makePipe(inputRead, inputWrite);
        // Fits in the pipe's buffer, so the write never waits for the child.
        std::size_t written = 0;
        // Nothing reads the pipe yet, so inputLimit must stay within the pipe's capacity, or this
        // would block before the deadline starts.
        while (written < input->size()) {
            const ssize_t n = ::write(inputWrite.get(), input->data() + written, input->size() - written);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                throw ProcessError(ProcessError::Reason::io, std::string("write: ") + std::strerror(errno),
                                   errno);
            written += static_cast<std::size_t>(n);
        }
        // Closing the write end is what lets the child see the end of its input.
        if (!inputWrite.close())
            throw ProcessError(ProcessError::Reason::io, std::string("close: ") + std::strerror(errno),
                               errno);
    }
    makePipe(outputRead, outputWrite);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (input)
        posix_spawn_file_actions_adddup2(&actions, inputRead.get(), STDIN_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, outputWrite.get(), STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes,
                             POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    // Group 0 makes the child the leader of a new group numbered like its pid, which Child::end
    // relies on to kill its descendants in that group too.
    posix_spawnattr_setpgroup(&attributes, 0);
    sigset_t signals;
    sigemptyset(&signals);
    // The set is still empty here, so the child starts with no signal blocked; only then is
    // SIGPIPE added, to restore its default action even if this process ignores it.
    posix_spawnattr_setsigmask(&attributes, &signals);
    sigaddset(&signals, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &signals);

    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(executable.c_str()));
    for (const auto& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    Child child;
    const int spawned =
        ::posix_spawn(&child.pid, executable.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // posix_spawn returns the error number instead of setting errno. Resetting pid turns the
    // destructor's cleanup into a no-op.
    if (spawned != 0) {
        child.pid = -1;
        throw ProcessError(ProcessError::Reason::launch, executable + ": " + std::strerror(spawned), spawned);
    }
    inputRead.reset();
    // While this process held a write end, the read below would never report the end of the
    // output.
    outputWrite.reset();

    const auto now = [&] {
        return options.deadline && options.deadline->clock ? options.deadline->clock->now()
                                                           : std::chrono::steady_clock::now();
    };
    std::optional<platform::Clock::MonotonicTime> deadline;
    if (options.deadline)
        deadline = now() + options.deadline->after;

    Result result;
    // A chunk of zero bytes would make read return 0, which looks like the end of the output.
    std::string chunk(options.chunkSize == 0 ? 1 : options.chunkSize, '\0');
    for (;;) {
        if (deadline && now() >= *deadline)
            throw ProcessError(ProcessError::Reason::timedOut, executable + ": time-out");
        pollfd descriptor{outputRead.get(), POLLIN, 0};
        // With a deadline the wait is cut into slices so the clock is checked again; without one
        // it blocks until something arrives.
        const int ready = ::poll(&descriptor, 1, deadline ? pollSliceMilliseconds : -1);
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            throw ProcessError(ProcessError::Reason::io, std::string("poll: ") + std::strerror(errno), errno);
        }
        if (ready == 0)
            continue;
        const ssize_t n = ::read(outputRead.get(), chunk.data(), chunk.size());
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            throw ProcessError(ProcessError::Reason::io, std::string("read: ") + std::strerror(errno), errno);
        }
        if (n == 0)
            break;
        // Checked before appending, and output exactly at the limit passes: with a limit of 10 and
        // 8 bytes held, 2 more are kept and 3 throw.
        if (result.output.size() + static_cast<std::size_t>(n) > options.outputLimit)
            throw ProcessError(ProcessError::Reason::outputTooLarge, executable + ": output above the limit");
        result.output.append(chunk.data(), static_cast<std::size_t>(n));
    }
    outputRead.reset();
    // The output ended; a child that lingers past the deadline is still ended by the clock.
    while (deadline) {
        const pid_t done = ::waitpid(child.pid, &child.status, WNOHANG);
        if (done == child.pid) {
            child.reaped = true;
            break;
        }
        if (done < 0 && errno != EINTR) {
            child.reaped = true;
            break;
        }
        if (now() >= *deadline)
            throw ProcessError(ProcessError::Reason::timedOut, executable + ": time-out");
        ::poll(nullptr, 0, pollSliceMilliseconds);
    }
    // Returns at once when the loop above has reaped the child; without a deadline it waits as
    // long as the child runs.
    child.wait();
    // A child ended by a signal has no exit code, so exitStatus keeps its initial value.
    if (WIFEXITED(child.status))
        result.exitStatus = WEXITSTATUS(child.status);
    return result;
}

} // namespace qel::process
