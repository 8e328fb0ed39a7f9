#pragma once
// The machine-readable trail of every insert request: one JSON object per line in
// "insert-log.jsonl" in the library folder, written one record after another on a serial worker so
// the caller never waits for the disk. The file is created 0600 and, once it grows beyond 512 KiB,
// trimmed to the whole lines within its last 256 KiB before the next line is appended.
//
// The log is switched off in the test programs (their start calls `switchOffForTests`) unless a
// test switches it on again; it also writes nothing until the application has given it a clock.

#include "Platform/Clock.h"
#include "PluginCore/Insert/InsertOutcome.h"
#include "PluginCore/Model/DAWTarget.h"
#include "PluginCore/Support/Date.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qel::InsertLog {

inline constexpr const char* fileName = "insert-log.jsonl";
// A file larger than this is trimmed before the next append; one of exactly this size is not.
inline constexpr std::size_t trimThreshold = 524'288;
// The trim keeps the whole lines within this many last bytes.
inline constexpr std::size_t keptBytes = 262'144;

struct Entry {
    Date date;
    std::string source;
    InsertOutcome outcome = InsertOutcome::started;
    std::string plugin;
    std::string target;
    std::string message;
    std::optional<std::int64_t> milliseconds;

    bool operator==(const Entry&) const = default;
};

// Appends one record; never fails visibly. Callable from any thread.
void record(InsertOutcome outcome, std::string_view source, std::optional<std::string_view> plugin,
            std::optional<DAWTarget> target, std::string_view message);
// Opens a pending start of the source without a line and without resetting the trace: the next
// record of the source that is no start carries the time since now.
void openPendingStart(std::string_view source);

// The library folder the log and the trace live in.
std::filesystem::path directory();
void setDirectory(std::filesystem::path folder);
// The clock that dates the records; the application hands in the platform's.
void setClock(platform::Clock& clock);
bool isEnabled();
void setEnabled(bool enabled);
void switchOffForTests();
// Waits until every record asked for so far is written (or dropped).
void flush();
// Forgets every pending start (a test's fresh beginning).
void forgetPendingStarts();

// The record as one compact JSON line without its line feed; none when it cannot be encoded.
std::optional<std::string> encode(const Entry& entry);
// None for a line that is no entry (all keys but "milliseconds" are required).
std::optional<Entry> decodeLine(std::string_view line);
// The entries of a whole file; empty parts and lines that fail to decode are skipped.
std::vector<Entry> decode(std::string_view text);

// The file rule shared by the log and the trace: trim when too large, create 0600, append. Errors
// are ignored.
void appendToFile(const std::filesystem::path& file, std::string_view bytes);

} // namespace qel::InsertLog

namespace qel::InsertTrace {

inline constexpr const char* fileName = "insert-trace.log";

// The user default "insertTrace", read once at the start.
bool isEnabled();
void setEnabled(bool enabled);
// Appends one step with the time since the last reset: "%5d ms  " and the text.
void mark(std::string_view text);
// Restarts the time base and appends the header "---- " and the text.
void reset(std::string_view text);

} // namespace qel::InsertTrace
