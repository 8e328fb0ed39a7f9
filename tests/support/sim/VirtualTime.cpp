#include "support/sim/VirtualTime.h"

#include <cstdio>
#include <sstream>

namespace qel::test::sim {

namespace {

struct Registration {
    const VirtualTime* time;
    int id;
};
thread_local std::vector<Registration> registrations;

// Only a stuck test waits this long in real time: a participant that blocks outside virtual time.
constexpr auto stallLimit = std::chrono::seconds(30);

} // namespace

VirtualTime::VirtualTime() : wall_(std::chrono::sys_days{std::chrono::year{2026} / 12 / 21}) {
    std::lock_guard lock(mutex_);
    pumpId_ = addLocked("test UI pump", true);
    registrations.push_back({this, pumpId_});
}

VirtualTime::~VirtualTime() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    cv_.notify_all();
    if (timerThread_.joinable())
        timerThread_.join();
    std::lock_guard lock(mutex_);
    if (participants_.count(pumpId_))
        removeLocked(pumpId_);
    std::erase_if(registrations, [this](const Registration& r) { return r.time == this; });
}

platform::Clock::MonotonicTime VirtualTime::now() const {
    std::lock_guard lock(mutex_);
    return now_;
}

platform::Clock::WallTime VirtualTime::wallNow() const {
    std::lock_guard lock(mutex_);
    return wall_;
}

double VirtualTime::seconds() const {
    std::lock_guard lock(mutex_);
    return std::chrono::duration<double>(now_ - start_).count();
}

std::string VirtualTime::at(MonotonicTime t) const {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f s", std::chrono::duration<double>(t - start_).count());
    return text;
}

int VirtualTime::addLocked(std::string name, bool pump) {
    int id = nextId_++;
    Participant p;
    p.name = std::move(name);
    p.pump = pump;
    participants_.emplace(id, std::move(p));
    return id;
}

void VirtualTime::removeLocked(int id) {
    participants_.erase(id);
    ++changes_;
    deadlocked_ = false;
    cv_.notify_all();
}

int VirtualTime::currentId() const {
    for (auto it = registrations.rbegin(); it != registrations.rend(); ++it)
        if (it->time == this)
            return it->id;
    return 0;
}

VirtualTime::Participation VirtualTime::participate(std::string name) {
    std::lock_guard lock(mutex_);
    int id = addLocked(std::move(name), false);
    registrations.push_back({this, id});
    return Participation(this, id);
}

VirtualTime::Participation::~Participation() {
    if (!time_)
        return;
    std::lock_guard lock(time_->mutex_);
    time_->removeLocked(id_);
    std::erase_if(registrations, [this](const Registration& r) { return r.time == time_ && r.id == id_; });
}

VirtualTime::Thread::~Thread() {
    if (thread_.joinable())
        join();
}

void VirtualTime::Thread::join() {
    // Waiting for the end lets the thread take its turns.
    time_->waitUntil("the end of a thread", [this] { return time_->participants_.count(id_) == 0; });
    thread_.join();
}

VirtualTime::Thread VirtualTime::startThread(std::string name, std::function<void()> body) {
    int id;
    {
        std::lock_guard lock(mutex_);
        id = addLocked(std::move(name), false);
    }
    Thread t;
    t.time_ = this;
    t.id_ = id;
    t.thread_ = std::thread([this, id, body = std::move(body)] {
        registrations.push_back({this, id});
        body();
        std::lock_guard lock(mutex_);
        removeLocked(id);
        std::erase_if(registrations,
                      [this, id](const Registration& r) { return r.time == this && r.id == id; });
    });
    return t;
}

VirtualTime::Wake VirtualTime::waitLocked(std::unique_lock<std::mutex>& lock, int id) {
    Participant& p = participants_.at(id);
    p.waiting = true;
    if (!p.pump) {
        // A stretch of work ends: the pump looks at its predicate again before time may move.
        ++changes_;
        deadlocked_ = false;
    }
    cv_.notify_all();
    auto realStart = std::chrono::steady_clock::now();
    auto seenNow = now_;
    auto seenChanges = changes_;
    Wake result;
    for (;;) {
        if (canMoveLocked(p) && myTurnLocked(id)) {
            result = p.ready && p.ready() ? Wake::ready : Wake::deadline;
            break;
        }
        if (tryAdvanceLocked())
            continue;
        cv_.wait_for(lock, std::chrono::milliseconds(20));
        if (now_ != seenNow || changes_ != seenChanges) {
            seenNow = now_;
            seenChanges = changes_;
            realStart = std::chrono::steady_clock::now();
        } else if (p.pump && std::chrono::steady_clock::now() - realStart > stallLimit) {
            result = Wake::stopped;
            break;
        }
    }
    p.waiting = false;
    return result;
}

bool VirtualTime::canMoveLocked(const Participant& p) const {
    if (p.ready && p.ready())
        return true;
    auto d = p.deadline ? p.deadline() : std::nullopt;
    return (d && now_ >= *d) || (p.limit && now_ >= *p.limit);
}

bool VirtualTime::myTurnLocked(int id) const {
    const Participant& me = participants_.at(id);
    for (const auto& [other, q] : participants_) {
        if (other == id)
            continue;
        if (!q.waiting)
            return false;
        bool before = q.first != me.first ? q.first : other < id;
        if (before && canMoveLocked(q))
            return false;
    }
    return true;
}

bool VirtualTime::tryAdvanceLocked() {
    std::optional<MonotonicTime> next, limit;
    for (auto& [id, q] : participants_) {
        if (!q.waiting)
            return false;
        if (q.ready && q.ready())
            return false;
        auto d = q.deadline ? q.deadline() : std::nullopt;
        if ((d && *d <= now_) || (q.limit && *q.limit <= now_))
            return false;
        if (d && (!next || *d < *next))
            next = d;
        if (q.limit && (!limit || *q.limit < *limit))
            limit = q.limit;
    }
    if (!next) {
        // Nothing is due and nobody runs: only the pump can notice and report it.
        if (!deadlocked_) {
            deadlocked_ = true;
            cv_.notify_all();
        }
        return false;
    }
    auto target = limit && *limit < *next ? *limit : *next;
    wall_ += std::chrono::duration_cast<WallTime::duration>(target - now_);
    now_ = target;
    cv_.notify_all();
    return true;
}

bool VirtualTime::sleep(Duration duration, std::stop_token stop) {
    if (stop.stop_requested())
        return false;
    std::stop_callback wake(stop, [this] { cv_.notify_all(); });
    std::unique_lock lock(mutex_);
    int id = currentId();
    bool temporary = id == 0;
    if (temporary) {
        std::ostringstream name;
        name << "thread " << std::this_thread::get_id();
        id = addLocked(name.str(), false);
    }
    Participant& p = participants_.at(id);
    auto until = now_ + duration;
    p.what = "sleep until " + at(until);
    p.ready = [&stop] { return stop.stop_requested(); };
    p.deadline = [until] { return std::optional(until); };
    p.limit.reset();
    Wake w = waitLocked(lock, id);
    p.ready = nullptr;
    p.deadline = nullptr;
    p.what.clear();
    if (temporary)
        removeLocked(id);
    return w == Wake::deadline;
}

bool VirtualTime::waitUntil(const std::string& what, std::function<bool()> ready,
                            std::function<std::optional<MonotonicTime>()> deadline, std::stop_token stop) {
    std::stop_callback wake(stop, [this] { cv_.notify_all(); });
    std::unique_lock lock(mutex_);
    int id = currentId();
    bool temporary = id == 0;
    if (temporary) {
        std::ostringstream name;
        name << "thread " << std::this_thread::get_id();
        id = addLocked(name.str(), false);
    }
    Participant& p = participants_.at(id);
    p.what = what;
    p.ready = [&ready, &stop] { return stop.stop_requested() || ready(); };
    p.deadline = std::move(deadline);
    p.limit.reset();
    waitLocked(lock, id);
    bool isReady = !stop.stop_requested() && ready();
    p.ready = nullptr;
    p.deadline = nullptr;
    p.what.clear();
    if (temporary)
        removeLocked(id);
    return isReady;
}

void VirtualTime::change(const std::function<void()>& mutate) {
    std::lock_guard lock(mutex_);
    mutate();
    ++changes_;
    deadlocked_ = false;
    cv_.notify_all();
}

void VirtualTime::postToUi(std::function<void()> task, Duration delay) {
    std::lock_guard lock(mutex_);
    uiTasks_.emplace(Key{now_ + delay, sequence_++}, Timed{"UI task", std::move(task)});
    ++changes_;
    deadlocked_ = false;
    cv_.notify_all();
}

void VirtualTime::schedule(Duration delay, std::string what, std::function<void()> task) {
    scheduleAt(now() + delay, std::move(what), std::move(task));
}

void VirtualTime::scheduleAt(MonotonicTime at, std::string what, std::function<void()> task) {
    bool start = false;
    {
        std::lock_guard lock(mutex_);
        timers_.emplace(Key{at, sequence_++}, Timed{std::move(what), std::move(task)});
        start = !timerThread_.joinable();
        cv_.notify_all();
    }
    if (start) {
        timerThread_ = startThread("the applications' run loop", [this] { runTimers(); });
        std::lock_guard lock(mutex_);
        participants_.at(timerThread_.id_).first = true;
    }
}

void VirtualTime::runTimers() {
    int id = currentId();
    for (;;) {
        std::unique_lock lock(mutex_);
        Participant& p = participants_.at(id);
        p.what = "the applications' next timer";
        p.ready = [this] { return stopping_ || (!timers_.empty() && timers_.begin()->first.first <= now_); };
        p.deadline = [this] {
            return timers_.empty() ? std::nullopt : std::optional(timers_.begin()->first.first);
        };
        waitLocked(lock, id);
        p.ready = nullptr;
        p.deadline = nullptr;
        if (stopping_)
            return;
        auto first = timers_.begin();
        auto task = std::move(first->second.task);
        timers_.erase(first);
        lock.unlock();
        task();
    }
}

::testing::AssertionResult VirtualTime::runUntil(const std::function<bool()>& predicate, Duration limit) {
    int id;
    bool temporary = false;
    MonotonicTime limitAt;
    {
        std::lock_guard lock(mutex_);
        id = currentId();
        if (id == 0) {
            id = addLocked("test UI pump", true);
            registrations.push_back({this, id});
            temporary = true;
        }
        limitAt = now_ + limit;
    }
    auto finish = [&](::testing::AssertionResult result) {
        if (temporary) {
            std::lock_guard lock(mutex_);
            removeLocked(id);
            std::erase_if(registrations,
                          [this, id](const Registration& r) { return r.time == this && r.id == id; });
        }
        return result;
    };
    for (;;) {
        for (;;) {
            std::function<void()> task;
            {
                std::lock_guard lock(mutex_);
                if (uiTasks_.empty() || uiTasks_.begin()->first.first > now_)
                    break;
                task = std::move(uiTasks_.begin()->second.task);
                uiTasks_.erase(uiTasks_.begin());
            }
            task();
        }
        if (predicate())
            return finish(::testing::AssertionSuccess());
        std::unique_lock lock(mutex_);
        if (now_ >= limitAt)
            return finish(::testing::AssertionFailure() << "the condition did not hold within the limit\n"
                                                        << dumpLocked());
        if (!uiTasks_.empty() && uiTasks_.begin()->first.first <= now_)
            continue;
        std::uint64_t seen = changes_;
        deadlocked_ = false;
        Participant& p = participants_.at(id);
        p.what = "runUntil, limit at " + at(limitAt);
        p.ready = [this, seen] {
            return changes_ != seen || deadlocked_ ||
                   (!uiTasks_.empty() && uiTasks_.begin()->first.first <= now_);
        };
        p.deadline = [this] {
            return uiTasks_.empty() ? std::nullopt : std::optional(uiTasks_.begin()->first.first);
        };
        p.limit = limitAt;
        Wake w = waitLocked(lock, id);
        bool dead = deadlocked_ && changes_ == seen;
        // The dump shows the pump as it waited.
        p.waiting = true;
        std::string state = dead || w == Wake::stopped ? dumpLocked() : std::string();
        p.waiting = false;
        p.ready = nullptr;
        p.deadline = nullptr;
        p.limit.reset();
        p.what.clear();
        lock.unlock();
        if (dead || w == Wake::stopped) {
            if (predicate())
                return finish(::testing::AssertionSuccess());
            return finish(::testing::AssertionFailure()
                          << (dead ? "deadlock: no participant can move and nothing is due\n"
                                   : "stalled: a participant runs outside virtual time\n")
                          << state);
        }
    }
}

std::string VirtualTime::dump() const {
    std::lock_guard lock(mutex_);
    return dumpLocked();
}

std::string VirtualTime::dumpLocked() const {
    std::ostringstream out;
    out << "virtual time " << at(now_) << '\n';
    for (const auto& [id, p] : participants_) {
        out << "  " << p.name << ": ";
        if (!p.waiting) {
            out << "runs\n";
            continue;
        }
        out << "waits for " << (p.what.empty() ? "something" : p.what);
        auto d = p.deadline ? p.deadline() : std::nullopt;
        if (d)
            out << " (due " << at(*d) << ")";
        else
            out << " (nothing due)";
        out << '\n';
    }
    for (const auto& [key, timed] : timers_)
        out << "  due in the applications at " << at(key.first) << ": " << timed.what << '\n';
    for (const auto& [key, timed] : uiTasks_)
        out << "  due on the UI at " << at(key.first) << ": " << timed.what << '\n';
    return out.str();
}

} // namespace qel::test::sim
