/*
 * Starts child processes with a pipe back to the test, reads that pipe by lines and ends the
 * children again. XvfbServer uses the pipe once, to learn its display number, and SpawnedProgram
 * keeps it as the program's standard output. Both share spawn, readLineFrom and end. A server that
 * fails to start just reports not running, while a program that fails to start throws.
 */
#include "support/XvfbServer.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace qel::test {

namespace {

// A descriptor of -1 leaves that redirection out, and the result is -1 when the program cannot be
// started.
pid_t spawn(const std::string& program, const std::vector<std::string>& arguments,
            const std::vector<std::string>& extraEnvironment, int stdoutFd, int keepFd) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        env.emplace_back(*e);
    for (const auto& extra : extraEnvironment) {
        // The name keeps its '=', so "PATH=/x" replaces PATH but leaves a variable such as
        // PATH_INFO alone.
        auto name = extra.substr(0, extra.find('=') + 1);
        std::erase_if(env, [&](const std::string& e) { return e.starts_with(name); });
        env.push_back(extra);
    }
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const auto& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // These pointers refer to the strings in env, which must not change from here until the spawn.
    std::vector<char*> envp;
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (stdoutFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, stdoutFd, STDOUT_FILENO);
    if (keepFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, keepFd, 3);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    pid_t pid = -1;
    int rc = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

// Bytes read beyond the newline stay in buffer for the next call, so the caller passes the same
// buffer each time. Text without a final newline is not returned when the output ends.
std::optional<std::string> readLineFrom(int fd, std::string& buffer) {
    for (;;) {
        auto end = buffer.find('\n');
        if (end != std::string::npos) {
            std::string line = buffer.substr(0, end);
            buffer.erase(0, end + 1);
            return line;
        }
        char chunk[256];
        ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n <= 0)
            return std::nullopt;
        buffer.append(chunk, std::size_t(n));
    }
}

// Waits without a time limit after SIGTERM, which reaps the child but blocks for as long as it
// keeps running.
void end(pid_t pid) {
    if (pid <= 0)
        return;
    ::kill(pid, SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);
}

} // namespace

XvfbServer::XvfbServer(bool endsWithLastClient) {
    int fds[2];
    if (::pipe(fds) != 0)
        return;
    // Xvfb picks a free display number and writes it to descriptor 3.
    std::vector<std::string> arguments{"-displayfd", "3", "-nolisten", "tcp", "-screen", "0", "1280x800x24"};
    if (endsWithLastClient)
        arguments.push_back("-terminate");
    // The parent closes its write end right after this; otherwise the read below would never see
    // the end of the pipe if Xvfb exits early.
    pid_ = spawn("Xvfb", arguments, {}, -1, fds[1]);
    ::close(fds[1]);
    std::string buffer;
    // Blocks until Xvfb has written its number: "99" becomes ":99". If it exits first, display_
    // stays empty and running() is false.
    if (pid_ > 0)
        if (auto line = readLineFrom(fds[0], buffer); line && !line->empty())
            display_ = ":" + *line;
    ::close(fds[0]);
}

XvfbServer::~XvfbServer() {
    end(pid_);
}

SpawnedProgram::SpawnedProgram(const std::string& program, const std::vector<std::string>& arguments,
                               const std::vector<std::string>& environment) {
    int fds[2];
    if (::pipe(fds) != 0)
        throw std::runtime_error("no pipe");
    pid_ = spawn(program, arguments, environment, fds[1], -1);
    ::close(fds[1]);
    out_ = fds[0];
    if (pid_ <= 0)
        throw std::runtime_error("cannot start " + program);
}

SpawnedProgram::~SpawnedProgram() {
    // Ended before the pipe is closed, so the program does not write into a broken pipe while it
    // shuts down.
    end(pid_);
    if (out_ >= 0)
        ::close(out_);
}

std::optional<std::string> SpawnedProgram::readLine() {
    return readLineFrom(out_, buffer_);
}

} // namespace qel::test
