#pragma once
// Virtual time shared by every thread of a simulation. It moves only when each participant (the test's UI
// pump, serial queues, the simulated applications' run loop, registered threads) waits, and then jumps to the
// earliest deadline, so long polls cost nothing. Participants take turns: one runs at a time, and a wake-up
// goes to the first that can move (the applications' run loop, then in the order of joining), so a run goes
// the same way every time. A wait that nothing can end is a deadlock: `runUntil` fails with what each
// participant waits for.

#include "Platform/Clock.h"

#include <condition_variable>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace qel::test::sim {

class VirtualTime final : public platform::Clock {
public:
    // The constructing thread takes part as the test's UI pump: time stands still while it runs.
    VirtualTime();
    ~VirtualTime() override;
    VirtualTime(const VirtualTime&) = delete;
    VirtualTime& operator=(const VirtualTime&) = delete;

    MonotonicTime now() const override;
    WallTime wallNow() const override;
    // A thread that takes no part joins for the length of its sleep.
    bool sleep(Duration duration, std::stop_token stop = {}) override;

    MonotonicTime start() const { return start_; }
    // Virtual seconds since the start.
    double seconds() const;

    // The calling thread takes part until the value is destroyed.
    class Participation {
    public:
        Participation(Participation&& other) noexcept : time_(other.time_), id_(other.id_) {
            other.time_ = nullptr;
        }
        Participation(const Participation&) = delete;
        ~Participation();

    private:
        friend class VirtualTime;
        Participation(VirtualTime* time, int id) : time_(time), id_(id) {}
        VirtualTime* time_;
        int id_;
    };
    [[nodiscard]] Participation participate(std::string name);

    // A participant thread, counted as running from this call on, so no time passes before it first waits.
    // `join` waits as a participant for its end.
    class Thread {
    public:
        Thread() = default;
        Thread(Thread&&) = default;
        Thread& operator=(Thread&&) = default;
        ~Thread();
        bool joinable() const { return thread_.joinable(); }
        void join();

    private:
        friend class VirtualTime;
        VirtualTime* time_ = nullptr;
        int id_ = 0;
        std::thread thread_;
    };
    Thread startThread(std::string name, std::function<void()> body);

    // Blocks the calling participant until `ready` holds (checked under the time's lock, so it may only read
    // state changed through `change`), the deadline passes or the stop token fires. True when ready.
    bool waitUntil(const std::string& what, std::function<bool()> ready,
                   std::function<std::optional<MonotonicTime>()> deadline = {}, std::stop_token stop = {});
    // Changes state that readiness checks read, then lets waiting participants look again.
    void change(const std::function<void()>& mutate);

    // Work for the UI pump, run inside `runUntil` in order of due time.
    void postToUi(std::function<void()> task, Duration delay = {});
    // Work in the simulated applications at a virtual time, run by their own run-loop participant.
    void schedule(Duration delay, std::string what, std::function<void()> task);
    void scheduleAt(MonotonicTime at, std::string what, std::function<void()> task);

    // Pumps the UI until the predicate holds. Fails when `limit` of virtual time passes or when no
    // participant can ever move again, with a dump of what each one waits for.
    ::testing::AssertionResult runUntil(const std::function<bool()>& predicate, Duration limit);

    // What each participant does or waits for, and the work still due.
    std::string dump() const;

private:
    struct Participant {
        std::string name;
        bool waiting = false;
        bool pump = false;
        bool first = false; // runs before the others when both can move
        std::string what;
        std::function<bool()> ready;
        std::function<std::optional<MonotonicTime>()> deadline;
        std::optional<MonotonicTime> limit; // ends this wait but never moves time by itself
    };
    struct Timed {
        std::string what;
        std::function<void()> task;
    };
    using Key = std::pair<MonotonicTime, std::uint64_t>;

    int addLocked(std::string name, bool pump);
    void removeLocked(int id);
    int currentId() const;
    enum class Wake { ready, deadline, stopped };
    Wake waitLocked(std::unique_lock<std::mutex>& lock, int id);
    bool tryAdvanceLocked();
    bool canMoveLocked(const Participant& p) const;
    bool myTurnLocked(int id) const;
    std::string dumpLocked() const;
    std::string at(MonotonicTime t) const;
    void runTimers();

    mutable std::mutex mutex_;
    std::condition_variable cv_;
    MonotonicTime start_{};
    MonotonicTime now_{};
    WallTime wall_;
    std::map<int, Participant> participants_;
    int nextId_ = 1;
    int pumpId_ = 0;
    std::uint64_t changes_ = 0;
    std::uint64_t sequence_ = 0;
    bool deadlocked_ = false;
    std::map<Key, Timed> uiTasks_;
    std::map<Key, Timed> timers_;
    bool stopping_ = false;
    Thread timerThread_;
};

} // namespace qel::test::sim
