#include "PluginCore/Insert/InsertLog.h"

#include "PluginCore/Support/Files.h"

#include <array>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace qel {

namespace {

constexpr std::array<std::pair<InsertOutcome, const char*>, 6> outcomeNames{{
    {InsertOutcome::started, "started"},
    {InsertOutcome::inserted, "inserted"},
    {InsertOutcome::failed, "failed"},
    {InsertOutcome::ignored, "ignored"},
    {InsertOutcome::cancelled, "cancelled"},
    {InsertOutcome::choice, "choice"},
}};

} // namespace

const std::string& rawValue(InsertOutcome outcome) {
    static const auto names = [] {
        std::map<InsertOutcome, std::string> result;
        for (const auto& [value, name] : outcomeNames)
            result.emplace(value, name);
        return result;
    }();
    return names.at(outcome);
}

std::optional<InsertOutcome> insertOutcomeFromRaw(std::string_view raw) {
    for (const auto& [value, name] : outcomeNames)
        if (raw == name)
            return value;
    return std::nullopt;
}

namespace {

fs::path defaultDirectory() {
    const char* data = std::getenv("XDG_DATA_HOME");
    const fs::path home = data && *data == '/' ? fs::path(data) : files::homeFolder() / ".local/share";
    return home / "QELOrrelin";
}

struct LogState {
    std::mutex mutex; // guards every field
    std::map<std::string, platform::Clock::WallTime, std::less<>> started;
    std::optional<fs::path> directory;
    platform::Clock* clock = nullptr;
    bool enabled = true;
};

LogState& logState() {
    static LogState state;
    return state;
}

// The serial worker of the log's file work, started with the first record.
class Writer {
public:
    ~Writer() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        if (thread_.joinable())
            thread_.join();
    }

    void enqueue(fs::path file, std::string line) {
        {
            std::lock_guard lock(mutex_);
            queue_.emplace_back(std::move(file), std::move(line));
            if (!thread_.joinable())
                thread_ = std::thread([this] { run(); });
        }
        changed_.notify_all();
    }

    void flush() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return queue_.empty() && !writing_; });
    }

private:
    void run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            changed_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (queue_.empty())
                return;
            auto [file, line] = std::move(queue_.front());
            queue_.pop_front();
            writing_ = true;
            lock.unlock();
            InsertLog::appendToFile(file, line);
            lock.lock();
            writing_ = false;
            changed_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::pair<fs::path, std::string>> queue_;
    bool writing_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

Writer& writer() {
    static Writer instance;
    return instance;
}

struct TraceState {
    std::mutex mutex;
    bool enabled = false;
    std::optional<platform::Clock::MonotonicTime> start;
};

TraceState& traceState() {
    static TraceState state;
    return state;
}

Date dateOf(platform::Clock::WallTime time) {
    const auto seconds = std::chrono::floor<std::chrono::seconds>(time.time_since_epoch()).count();
    return Date::fromSecondsSince1970(static_cast<double>(seconds));
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Opens the log for appending (and the trim's read) without following a link or blocking on a FIFO; only a
// regular file of ours with one name is taken, and it is made 0600 whatever mode it had. -1 when refused.
int openOwnLog(const fs::path& file) {
    const int fd =
        ::open(file.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd < 0)
        return -1;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid() ||
        info.st_nlink != 1 || ((info.st_mode & 07777) != 0600 && ::fchmod(fd, 0600) != 0)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The whole lines within the last kept bytes of the open log, read with one bounded pread: the
// byte before the tail tells whether the tail begins a line. Empty when no line feed is in it.
std::string keptTail(int fd, std::uintmax_t size) {
    const std::size_t count = InsertLog::keptBytes + 1;
    std::string tail(count, '\0');
    const auto offset = static_cast<off_t>(size - count);
    std::size_t have = 0;
    while (have < count) {
        const ssize_t n = ::pread(fd, tail.data() + have, count - have, offset + static_cast<off_t>(have));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        have += static_cast<std::size_t>(n);
    }
    tail.resize(have);
    const auto feed = tail.find('\n');
    if (feed == std::string::npos)
        return {};
    return tail.substr(feed + 1);
}

// Replaces the log by its kept tail through a 0600 temporary file in the same folder, and returns
// the temporary's descriptor, which then names the log; -1 (the old file left) when that fails.
int trimmed(const fs::path& file, int fd, std::uintmax_t size) {
    const std::string tail = keptTail(fd, size);
    std::string pattern = (file.parent_path() / ("." + file.filename().string() + ".XXXXXX")).string();
    const int fresh = ::mkostemp(pattern.data(), O_CLOEXEC | O_APPEND);
    if (fresh < 0)
        return -1;
    if (!writeAll(fresh, tail) || ::fchmod(fresh, 0600) != 0 ||
        ::rename(pattern.c_str(), file.c_str()) != 0) {
        ::close(fresh);
        ::unlink(pattern.c_str());
        return -1;
    }
    return fresh;
}

} // namespace

namespace InsertLog {

void appendToFile(const fs::path& file, std::string_view bytes) {
    int fd = openOwnLog(file);
    if (fd < 0)
        return;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && static_cast<std::uintmax_t>(info.st_size) > trimThreshold) {
        const int fresh = trimmed(file, fd, static_cast<std::uintmax_t>(info.st_size));
        if (fresh >= 0) {
            ::close(fd);
            fd = fresh;
        }
    }
    writeAll(fd, bytes);
    ::close(fd);
}

fs::path directory() {
    LogState& state = logState();
    std::lock_guard lock(state.mutex);
    if (!state.directory)
        state.directory = defaultDirectory();
    return *state.directory;
}

void setDirectory(fs::path folder) {
    LogState& state = logState();
    std::lock_guard lock(state.mutex);
    state.directory = std::move(folder);
}

void setClock(platform::Clock& clock) {
    LogState& state = logState();
    std::lock_guard lock(state.mutex);
    state.clock = &clock;
}

bool isEnabled() {
    LogState& state = logState();
    std::lock_guard lock(state.mutex);
    return state.enabled;
}

void setEnabled(bool enabled) {
    LogState& state = logState();
    std::lock_guard lock(state.mutex);
    state.enabled = enabled;
}

void switchOffForTests() {
    setEnabled(false);
}

void flush() {
    writer().flush();
}

void forgetPendingStarts() {
    LogState& state = logState();
    std::lock_guard lock(state.mutex);
    state.started.clear();
}

std::optional<std::string> encode(const Entry& entry) {
    nlohmann::ordered_json object;
    object["date"] = entry.date.iso8601();
    object["source"] = entry.source;
    object["outcome"] = rawValue(entry.outcome);
    object["plugin"] = entry.plugin;
    object["target"] = entry.target;
    object["message"] = entry.message;
    if (entry.milliseconds)
        object["milliseconds"] = *entry.milliseconds;
    try {
        return object.dump();
    } catch (const nlohmann::json::exception&) {
        return std::nullopt; // a text that is no UTF-8
    }
}

std::optional<Entry> decodeLine(std::string_view line) {
    const nlohmann::json object = nlohmann::json::parse(line, nullptr, false);
    if (!object.is_object())
        return std::nullopt;
    auto text = [&](const char* key) -> std::optional<std::string> {
        const auto it = object.find(key);
        if (it == object.end() || !it->is_string())
            return std::nullopt;
        return it->get<std::string>();
    };
    const auto date = text("date");
    const auto source = text("source");
    const auto outcome = text("outcome");
    const auto plugin = text("plugin");
    const auto target = text("target");
    const auto message = text("message");
    if (!date || !source || !outcome || !plugin || !target || !message)
        return std::nullopt;
    Entry entry;
    const auto parsedDate = Date::fromISO8601(*date);
    const auto parsedOutcome = insertOutcomeFromRaw(*outcome);
    if (!parsedDate || !parsedOutcome)
        return std::nullopt;
    entry.date = *parsedDate;
    entry.source = *source;
    entry.outcome = *parsedOutcome;
    entry.plugin = *plugin;
    entry.target = *target;
    entry.message = *message;
    if (const auto it = object.find("milliseconds"); it != object.end()) {
        if (!it->is_number_integer())
            return std::nullopt;
        entry.milliseconds = it->get<std::int64_t>();
    }
    return entry;
}

std::vector<Entry> decode(std::string_view text) {
    std::vector<Entry> entries;
    while (!text.empty()) {
        const auto feed = text.find('\n');
        const std::string_view line = text.substr(0, feed);
        text.remove_prefix(feed == std::string_view::npos ? text.size() : feed + 1);
        if (line.empty())
            continue;
        if (auto entry = decodeLine(line))
            entries.push_back(std::move(*entry));
    }
    return entries;
}

void openPendingStart(std::string_view source) {
    LogState& state = logState();
    std::lock_guard lock(state.mutex);
    if (state.clock)
        state.started.insert_or_assign(std::string(source), state.clock->wallNow());
}

void record(InsertOutcome outcome, std::string_view source, std::optional<std::string_view> plugin,
            std::optional<DAWTarget> target, std::string_view message) {
    LogState& state = logState();
    Entry entry;
    fs::path folder;
    {
        std::lock_guard lock(state.mutex);
        if (!state.enabled || !state.clock)
            return;
        const auto now = state.clock->wallNow();
        entry.date = dateOf(now);
        if (outcome == InsertOutcome::started) {
            state.started.insert_or_assign(std::string(source), now);
        } else if (const auto it = state.started.find(source); it != state.started.end()) {
            entry.milliseconds =
                std::chrono::duration_cast<std::chrono::milliseconds>(now - it->second).count();
            state.started.erase(it);
        }
        if (!state.directory)
            state.directory = defaultDirectory();
        folder = *state.directory;
    }
    if (outcome == InsertOutcome::started)
        InsertTrace::reset(std::string(source) + " " + std::string(plugin.value_or("")));
    else
        InsertTrace::mark("outcome " + rawValue(outcome));
    entry.source = std::string(source);
    entry.outcome = outcome;
    entry.plugin = std::string(plugin.value_or(""));
    entry.target = target ? daw::title(*target) : std::string();
    entry.message = std::string(message);
    auto line = encode(entry);
    if (!line)
        return;
    line->push_back('\n');
    writer().enqueue(folder / fileName, std::move(*line));
}

} // namespace InsertLog

namespace InsertTrace {

namespace {

void write(std::string_view line) {
    std::string bytes(line);
    bytes.push_back('\n');
    InsertLog::appendToFile(InsertLog::directory() / fileName, bytes);
}

platform::Clock* clockOfLog() {
    LogState& state = logState();
    std::lock_guard lock(state.mutex);
    return state.clock;
}

} // namespace

bool isEnabled() {
    TraceState& state = traceState();
    std::lock_guard lock(state.mutex);
    return state.enabled;
}

void setEnabled(bool enabled) {
    TraceState& state = traceState();
    std::lock_guard lock(state.mutex);
    state.enabled = enabled;
}

void reset(std::string_view text) {
    platform::Clock* clock = clockOfLog();
    TraceState& state = traceState();
    {
        std::lock_guard lock(state.mutex);
        if (!state.enabled || !clock)
            return;
        state.start = clock->now();
    }
    write("---- " + std::string(text));
}

void mark(std::string_view text) {
    platform::Clock* clock = clockOfLog();
    TraceState& state = traceState();
    long long elapsed = 0;
    {
        std::lock_guard lock(state.mutex);
        if (!state.enabled || !clock)
            return;
        const auto now = clock->now();
        if (!state.start)
            state.start = now;
        elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(now - *state.start).count();
    }
    char prefix[32];
    std::snprintf(prefix, sizeof prefix, "%5lld ms  ", elapsed);
    write(std::string(prefix) + std::string(text));
}

} // namespace InsertTrace

} // namespace qel
