#include "Orrelin/App/TerminationSignals.h"

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qel {

namespace {

// [0] written by the handler, [1] read on the UI thread. One pair per process.
int pipeEnds[2] = {-1, -1};

extern "C" void onTerminationSignal(int number) {
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    // Async-signal-safe; a full socket means a quit is already on its way.
    [[maybe_unused]] auto written = ::write(pipeEnds[0], &byte, 1);
    errno = saved;
}

bool openPipe() {
    if (pipeEnds[0] >= 0)
        return true;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, pipeEnds) != 0) {
        pipeEnds[0] = pipeEnds[1] = -1;
        return false;
    }
    return true;
}

bool forProcess = false;

void install(struct sigaction* savedTerm, struct sigaction* savedInterrupt) {
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, savedTerm);
    ::sigaction(SIGINT, &action, savedInterrupt);
}

} // namespace

struct TerminationSignals::Saved {
    struct sigaction term {};
    struct sigaction interrupt {};
};

void TerminationSignals::installForProcess() {
    if (forProcess || !openPipe())
        return;
    install(nullptr, nullptr);
    forProcess = true;
}

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent), saved_(std::make_unique<Saved>()) {
    if (!openPipe())
        return;
    notifier_ = new QSocketNotifier(pipeEnds[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        unsigned char byte = 0;
        int last = 0;
        while (::read(pipeEnds[1], &byte, 1) == 1)
            last = byte;
        if (last)
            emit received(last);
    });
    if (!forProcess) {
        install(&saved_->term, &saved_->interrupt);
        installed_ = true;
    }
}

TerminationSignals::~TerminationSignals() {
    if (!installed_)
        return;
    ::sigaction(SIGTERM, &saved_->term, nullptr);
    ::sigaction(SIGINT, &saved_->interrupt, nullptr);
}

} // namespace qel
