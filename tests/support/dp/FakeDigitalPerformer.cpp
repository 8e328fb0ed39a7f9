#include "support/dp/FakeDigitalPerformer.h"

#include "PluginCore/Bridges/DigitalPerformer/DigitalPerformerSlots.h"
#include "support/sim/SceneBuilder.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace qel::test {

using dposc::Message;
using dposc::Value;
using platform::Rect;

namespace {

constexpr platform::Rgba boardGrey{60, 60, 60, 255}, panelGrey{90, 90, 90, 255}, used{40, 110, 200, 255},
    free{45, 45, 45, 255}, effectsWhite{200, 200, 200, 255};

bool readAll(int fd, char* data, std::size_t n) {
    std::size_t got = 0;
    while (got < n) {
        ssize_t r = ::recv(fd, data + got, n - got, 0);
        if (r <= 0)
            return false;
        got += std::size_t(r);
    }
    return true;
}

void sendAll(int fd, const std::string& bytes) {
    ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
}

std::vector<std::string> parts(const std::string& address) {
    std::vector<std::string> out;
    std::size_t at = 1;
    while (at <= address.size()) {
        auto next = address.find('/', at);
        if (next == std::string::npos)
            next = address.size();
        out.push_back(address.substr(at, next - at));
        at = next + 1;
    }
    return out;
}

std::optional<int> number(const std::string& s) {
    if (s.empty() || s.size() > 6 || s.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return std::stoi(s);
}

} // namespace

FakeDigitalPerformer::FakeDigitalPerformer() {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    int yes = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 4) != 0)
        throw std::runtime_error("the fake DP server cannot listen");
    socklen_t length = sizeof address;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { serve(); });
}

FakeDigitalPerformer::~FakeDigitalPerformer() {
    stopping_ = true;
    thread_.join();
    ::close(listener_);
}

void FakeDigitalPerformer::serve() {
    while (!stopping_) {
        pollfd ready{listener_, POLLIN, 0};
        if (::poll(&ready, 1, 20) <= 0)
            continue;
        int fd;
        {
            // Accepted under the lock, so `waitIdle` sees a connection either pending or counted.
            std::lock_guard lock(mutex_);
            fd = ::accept(listener_, nullptr, nullptr);
            if (fd < 0)
                continue;
            ++connections_;
        }
        handle(fd);
        ::close(fd);
        {
            std::lock_guard lock(mutex_);
            ++finished_;
        }
        idle_.notify_all();
    }
}

void FakeDigitalPerformer::waitIdle() {
    std::unique_lock lock(mutex_);
    // A bound for a hung client, not a measure of a quick one: on a loaded machine the last
    // connection may take a while to end.
    for (int k = 0; k < 24000; ++k) {
        pollfd pending{listener_, POLLIN, 0};
        if (finished_ == connections_ && ::poll(&pending, 1, 0) == 0)
            return;
        idle_.wait_for(lock, std::chrono::milliseconds(10));
    }
}

void FakeDigitalPerformer::handle(int fd) {
    for (;;) {
        unsigned char header[4];
        if (!readAll(fd, reinterpret_cast<char*>(header), 4))
            return;
        std::uint32_t length = (std::uint32_t(header[0]) << 24) | (std::uint32_t(header[1]) << 16) |
                               (std::uint32_t(header[2]) << 8) | header[3];
        if (length > (1u << 20))
            return;
        std::string body(length, '\0');
        if (!readAll(fd, body.data(), length))
            return;
        Message m;
        try {
            m = dposc::decode(body);
        } catch (const dposc::OSCError&) {
            return;
        }
        {
            std::lock_guard lock(mutex_);
            received_.push_back(m);
        }
        onMessage(m);
        if (!answer(fd, m))
            return;
    }
}

bool FakeDigitalPerformer::answer(int fd, const Message& m) {
    std::optional<Scripted> scripted;
    {
        std::lock_guard lock(mutex_);
        if (auto it = faults_.find(m.address); it != faults_.end()) {
            scripted = it->second;
            if (it->second.times > 0 && --it->second.times == 0)
                faults_.erase(it);
        }
    }
    if (scripted) {
        switch (scripted->kind) {
        case Fault::silent:
            // Holds the reply until the client gives up and closes the connection.
            {
                char c;
                while (::recv(fd, &c, 1, 0) > 0) {
                }
            }
            return false;
        case Fault::noReply:
            return true;
        case Fault::drop:
            return false;
        case Fault::oversize:
            sendAll(fd, std::string("\x00\x40\x00\x04", 4));
            return true;
        case Fault::torn: {
            std::string packet = dposc::encode(m.address, {Value::int32(1)});
            sendAll(fd, packet.substr(0, packet.size() / 2));
            return false;
        }
        case Fault::raw:
            sendAll(fd, scripted->raw);
            return true;
        case Fault::foreign:
            for (int k = 0; k < scripted->foreign; ++k)
                sendAll(fd, dposc::encode("/Notify/Transport", {Value::int32(k)}));
            break;
        }
    }

    std::vector<Value> reply;
    std::string replyAddress = m.address;
    bool replies = true;
    bool redrawn = false;
    {
        std::lock_guard lock(mutex_);
        auto p = parts(m.address);
        auto slotsOf = [&](int t) -> std::vector<std::string>* {
            return t >= 0 && t < int(model_.tracks.size()) ? &model_.tracks[std::size_t(t)].slots : nullptr;
        };
        if (m.address == "/API_Version/Get")
            reply = {Value::int32(model_.apiVersion)};
        else if (m.address == "/ModalDialogUp/Get") {
            if (model_.modal)
                reply = {*model_.modal};
        } else if (m.address == "/PlayChunk/Get_Name") {
            if (model_.chunk)
                reply = {Value::string(*model_.chunk)};
        } else if (m.address == "/Get_ChunkChangeCount")
            reply = {Value::int32(model_.changeCount)};
        else if (m.address == "/TrackList/Get")
            reply = {Value::int32(std::int32_t(model_.tracks.size()))};
        else if (m.address == "/SelList_Set") {
            replies = false;
            if (m.arguments.size() == 2 && m.arguments[0].asInt() && m.arguments[1].asInt()) {
                auto list = lists_.find(*m.arguments[0].asInt());
                const int i = *m.arguments[1].asInt();
                if (list != lists_.end() && model_.applySet && i >= 0 && i < int(model_.entries.size())) {
                    const std::string& entry = model_.entries[std::size_t(i)];
                    auto parsed = dp::parseEntry(entry);
                    std::string shown = model_.shows ? model_.shows(entry) : parsed ? parsed->name : entry;
                    if (auto* slots = slotsOf(list->second.first);
                        slots && list->second.second < int(slots->size())) {
                        (*slots)[std::size_t(list->second.second)] = shown;
                        ++model_.changeCount;
                        redrawn = true;
                    }
                }
            }
        } else if (m.address == "/SelList_Delete") {
            replies = false;
            if (!m.arguments.empty() && m.arguments[0].asInt())
                lists_.erase(*m.arguments[0].asInt());
        } else if (p.size() >= 3 && p[0] == "TrackList" && number(p[1])) {
            const int t = *number(p[1]);
            auto* slots = slotsOf(t);
            if (slots && p.size() == 4 && p[2] == "Name" && p[3] == "Get_Name")
                reply = {Value::string(model_.tracks[std::size_t(t)].name)};
            else if (slots && p.size() == 4 && p[2] == "Selected" && p[3] == "Get")
                reply = {Value::int32(model_.tracks[std::size_t(t)].selected ? 1 : 0)};
            else if (slots && p.size() == 4 && p[2] == "InsertList" && p[3] == "Get")
                reply = {Value::int32(std::int32_t(slots->size()))};
            else if (slots && p.size() == 6 && p[2] == "InsertList" && number(p[3]) &&
                     p[4] == "EffectSelList") {
                const int s = *number(p[3]);
                const std::string prefix = "/TrackList/" + p[1] + "/InsertList/" + p[3] + "/EffectSelList";
                if (p[5] == "Get_Name" && s < int(slots->size()))
                    reply = {Value::string((*slots)[std::size_t(s)])};
                else if (p[5] == "Get_NewSelList") {
                    const std::int32_t handle = nextHandle_++;
                    lists_[handle] = {t, s};
                    replyAddress = prefix + "/SelList_Ready";
                    reply = {Value::int32(handle), Value::int32(0),
                             Value::int32(std::int32_t(model_.entries.size()))};
                    for (const auto& e : model_.entries)
                        reply.push_back(Value::string(e));
                }
            }
        }
    }
    if (redrawn)
        redraw();
    if (replies)
        sendAll(fd, dposc::encode(replyAddress, reply));
    return true;
}

void FakeDigitalPerformer::change(const std::function<void(Model&)> mutate) {
    {
        std::lock_guard lock(mutex_);
        mutate(model_);
    }
    redraw();
}

FakeDigitalPerformer::Model FakeDigitalPerformer::model() const {
    std::lock_guard lock(mutex_);
    return model_;
}

std::vector<std::string> FakeDigitalPerformer::slots(int track) const {
    std::lock_guard lock(mutex_);
    return model_.tracks.at(std::size_t(track)).slots;
}

void FakeDigitalPerformer::fault(const std::string& address, Fault kind, int times, int foreignCount) {
    std::lock_guard lock(mutex_);
    faults_[address] = {kind, times, foreignCount, {}};
}

void FakeDigitalPerformer::rawReply(const std::string& address, std::string bytes, int times) {
    std::lock_guard lock(mutex_);
    faults_[address] = {Fault::raw, times, 0, std::move(bytes)};
}

std::vector<std::string> FakeDigitalPerformer::received() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (const auto& m : received_)
        out.push_back(m.address);
    return out;
}

std::vector<Message> FakeDigitalPerformer::receivedMessages() const {
    std::lock_guard lock(mutex_);
    return received_;
}

int FakeDigitalPerformer::connections() const {
    std::lock_guard lock(mutex_);
    return connections_;
}

int FakeDigitalPerformer::openLists() const {
    std::lock_guard lock(mutex_);
    return int(lists_.size());
}

std::vector<std::string> FakeDigitalPerformer::drags() const {
    std::lock_guard lock(mutex_);
    return drags_;
}

std::optional<std::pair<int, int>> FakeDigitalPerformer::slotAt(platform::Point p) const {
    std::lock_guard lock(mutex_);
    for (int t = 0; t < int(model_.tracks.size()); ++t)
        for (int s = 0; s < int(model_.tracks[std::size_t(t)].slots.size()); ++s) {
            Rect r{stripX + t * stripPitch, slotTop + s * slotPitch, stripWidth, slotHeight};
            if (r.contains(p))
                return std::pair{t, s};
        }
    return std::nullopt;
}

void FakeDigitalPerformer::buildScene(sim::SimulatedUiScene& scene, platform::Pid pid) {
    scene_ = &scene;
    pid_ = pid;
    auto app = scene.app(pid, bundleID, "Digital Performer");
    const auto tracks = model().tracks;
    double width = stripX - boardX + tracks.size() * stripPitch + 40;
    auto board = app.window("Mixing Board", Rect{boardX, boardY, std::max(width, 400.0), 460});
    board.paint({boardGrey, std::nullopt});
    boardWindow_ = board.element();
    board.onDrag([this](sim::SimulatedUiScene&, const sim::DragEvent& drag) {
        auto from = slotAt(drag.from), to = slotAt(drag.to);
        {
            std::lock_guard lock(mutex_);
            drags_.push_back(from && to
                                 ? std::to_string(from->first) + ":" + std::to_string(from->second) + "→" +
                                       std::to_string(to->first) + ":" + std::to_string(to->second)
                                 : std::string("outside"));
            if (!from || !to || from->first != to->first)
                return;
            auto& slots = model_.tracks[std::size_t(from->first)].slots;
            if (slots[std::size_t(from->second)].empty() || !slots[std::size_t(to->second)].empty())
                return;
            if (model_.acceptsDrag && !model_.acceptsDrag(from->first, from->second, to->second))
                return;
            std::swap(slots[std::size_t(from->second)], slots[std::size_t(to->second)]);
            ++model_.changeCount;
        }
        redraw();
    });
    slotElements_.clear();
    headerElements_.clear();
    for (std::size_t t = 0; t < tracks.size(); ++t) {
        const double x = stripX + double(t) * stripPitch;
        auto header = board.group(tracks[t].name).frame({x, headerTop, stripWidth, headerHeight});
        header.paint({panelGrey, std::nullopt});
        headerElements_.push_back(header.element());
        board = header.up();
        std::vector<platform::Element> row;
        for (std::size_t s = 0; s < tracks[t].slots.size(); ++s) {
            auto slot = board.button("Insert " + dp::letter(int(s)))
                            .frame({x, slotTop + double(s) * slotPitch, stripWidth, slotHeight});
            row.push_back(slot.element());
            board = slot.up();
        }
        slotElements_.push_back(row);
    }
    redraw();
}

std::uint32_t FakeDigitalPerformer::openEffectsWindow(const std::string& title, Rect frame,
                                                      const std::string& header) {
    auto window = scene_->appFor(pid_).window(title, frame);
    window.paint({effectsWhite, std::nullopt});
    window.label(header, Rect{frame.x + 12, frame.y + 10, 140, 22});
    return window.windowNumber();
}

void FakeDigitalPerformer::redraw() {
    if (!scene_)
        return;
    const auto tracks = model().tracks;
    for (std::size_t t = 0; t < slotElements_.size() && t < tracks.size(); ++t)
        for (std::size_t s = 0; s < slotElements_[t].size(); ++s) {
            const bool occupied = s < tracks[t].slots.size() && !tracks[t].slots[s].empty();
            scene_->builder(slotElements_[t][s]).paint({occupied ? used : free, std::nullopt});
        }
}

} // namespace qel::test
