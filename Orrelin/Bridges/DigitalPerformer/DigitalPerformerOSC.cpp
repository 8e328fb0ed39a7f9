#include "Orrelin/Bridges/DigitalPerformer/DigitalPerformerOSC.h"

#include "Orrelin/Support/CancellationError.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace qel {

using dposc::OSCError;

DigitalPerformerOSC::DigitalPerformerOSC(std::uint16_t port, double timeout, std::stop_token stop)
    : timeout_(std::chrono::milliseconds(std::llround(std::max(timeout, 0.001) * 1000.0))) {
    if (stop.stop_requested())
        throw CancellationError();
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0)
        throw OSCError(Failure::connect);
    wake_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wake_ < 0) {
        ::close(fd_);
        fd_ = -1;
        throw OSCError(Failure::connect);
    }
    // Linux has no SO_NOSIGPIPE; every send passes MSG_NOSIGNAL instead.
    timeval tv{};
    tv.tv_sec = time_t(std::trunc(timeout));
    tv.tv_usec = suseconds_t((timeout - std::floor(timeout)) * 1'000'000);
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    ::setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = ::inet_addr("127.0.0.1");
    if (::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd_);
        ::close(wake_);
        fd_ = wake_ = -1;
        throw OSCError(Failure::connect);
    }
    onStop_.emplace(std::move(stop), std::function<void()>([wake = wake_] {
                        const std::uint64_t one = 1;
                        [[maybe_unused]] const auto written = ::write(wake, &one, sizeof one);
                    }));
}

DigitalPerformerOSC::~DigitalPerformerOSC() {
    onStop_.reset(); // no callback touches the eventfd after this
    if (fd_ >= 0)
        ::close(fd_);
    if (wake_ >= 0)
        ::close(wake_);
}

void DigitalPerformerOSC::send(const std::string& address, const std::vector<Value>& arguments) {
    const std::string packet = encode(address, arguments);
    ssize_t sent = ::send(fd_, packet.data(), packet.size(), MSG_NOSIGNAL);
    if (sent != ssize_t(packet.size()))
        throw OSCError(Failure::closed, address);
}

std::string DigitalPerformerOSC::read(std::size_t count, Deadline deadline) {
    using namespace std::chrono;
    std::string out(count, '\0');
    std::size_t filled = 0;
    while (filled < count) {
        const auto left = deadline - steady_clock::now();
        if (left <= steady_clock::duration::zero())
            throw OSCError(Failure::timeout);
        const auto wait = std::min(ceil<milliseconds>(left), timeout_);
        pollfd ready[2] = {{fd_, POLLIN, 0}, {wake_, POLLIN, 0}};
        const int polled = ::poll(ready, 2, int(wait.count()));
        if (polled < 0) {
            if (errno == EINTR)
                continue;
            throw OSCError(Failure::closed);
        }
        if (ready[1].revents & POLLIN)
            throw CancellationError();
        if (polled == 0)
            throw OSCError(Failure::timeout); // one read waited its whole time-out
        ssize_t got = ::recv(fd_, out.data() + filled, count - filled, MSG_DONTWAIT);
        if (got == 0)
            throw OSCError(Failure::closed);
        if (got < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)
                continue;
            throw OSCError(Failure::closed);
        }
        filled += std::size_t(got);
    }
    return out;
}

DigitalPerformerOSC::Message DigitalPerformerOSC::receive(std::uint32_t maximum) {
    const Deadline deadline = std::chrono::steady_clock::now() + timeout_;
    const std::string header = read(4, deadline);
    const auto length = dposc::checkedLength(reinterpret_cast<const unsigned char*>(header.data()), maximum);
    return decode(read(length, deadline));
}

DigitalPerformerOSC::Message DigitalPerformerOSC::await(const std::string& address) {
    try {
        for (int k = 0; k < skippedMessages; ++k) {
            Message m = receive(dposc::maximumMessage);
            if (m.address == address)
                return m;
        }
        throw OSCError(Failure::malformed);
    } catch (const OSCError& e) {
        throw e.naming(address);
    }
}

std::vector<DigitalPerformerOSC::Value> DigitalPerformerOSC::get(const std::string& address) {
    send(address, {});
    return await(address).arguments;
}

long DigitalPerformerOSC::integer(const std::string& address) {
    auto arguments = get(address);
    if (arguments.empty() || !arguments.front().asInt())
        throw OSCError(Failure::malformed, address);
    return *arguments.front().asInt();
}

DigitalPerformerOSC::SelectionList DigitalPerformerOSC::selectionList(const std::string& prefix) {
    send(prefix + "/Get_NewSelList", {});
    const std::string ready = prefix + "/SelList_Ready";
    auto arguments = await(ready).arguments;
    if (arguments.size() < 3 || !arguments[0].asInt() || !arguments[1].asInt() || !arguments[2].asInt())
        throw OSCError(Failure::malformed, ready);
    const std::int32_t count = *arguments[2].asInt();
    if (count < 0 || arguments.size() != std::size_t(count) + 3)
        throw OSCError(Failure::malformed, ready);
    SelectionList list{*arguments[0].asInt(), *arguments[1].asInt(), {}};
    for (std::size_t i = 3; i < arguments.size(); ++i) {
        if (!arguments[i].asString())
            throw OSCError(Failure::malformed, ready);
        list.names.push_back(*arguments[i].asString());
    }
    return list;
}

} // namespace qel
