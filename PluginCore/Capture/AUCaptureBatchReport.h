#pragma once
// The report of the last capture batch, "last-au-capture.json" in the library folder: when it
// ran, why it stopped, and one entry per handled plug-in with its outcome. The store reads and
// keeps it; the capture batch writes it and decides each entry's state.

#include "PluginCore/Model/Plugin.h"
#include "PluginCore/Scanning/ScanMode.h"
#include "PluginCore/Support/Date.h"
#include "PluginCore/Support/Json.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qel {

enum class AUBatchState { pending, saved, failed, skipped, cancelled, kept, deferred, noMatch };

inline constexpr std::array<AUBatchState, 8> allAUBatchStates{
    AUBatchState::pending,   AUBatchState::saved, AUBatchState::failed,   AUBatchState::skipped,
    AUBatchState::cancelled, AUBatchState::kept,  AUBatchState::deferred, AUBatchState::noMatch};

const std::string& rawValue(AUBatchState state);
std::optional<AUBatchState> auBatchStateFromRaw(std::string_view raw);
// What the user reads ("Gespeichert", "Noch ohne Bild", ...).
const std::string& title(AUBatchState state);

struct AUBatchEntry {
    std::string id;
    std::string name;
    std::string manufacturer;
    AUBatchState state = AUBatchState::pending;
    std::string message;
    std::optional<std::string> imageFile;
    std::optional<std::string> workerWarning;

    AUBatchEntry() = default;
    AUBatchEntry(const Plugin& plugin, AUBatchState state, std::string message,
                 std::optional<std::string> imageFile, std::optional<std::string> workerWarning);

    json::Value toJson() const;
    static AUBatchEntry fromJson(const json::Value& value);
    bool operator==(const AUBatchEntry&) const = default;
};

struct AUCaptureBatchReport {
    Date startedAt;
    std::optional<Date> completedAt; // absent while the batch runs
    bool cancelled = false;
    std::optional<std::string> stopReason;
    std::optional<ScanMode> mode;
    std::optional<std::int64_t> hostAttempts;
    std::int64_t total = 0; // plug-ins planned
    std::vector<AUBatchEntry> entries;

    AUCaptureBatchReport() = default;
    // A new report started at `now`.
    AUCaptureBatchReport(std::int64_t total, Date now);

    std::size_t count(AUBatchState state) const;
    // "3 gespeichert · 2 ohne neues Bild · 0 übersprungen", then the deferred and kept counts
    // when there are any.
    std::string summary() const;

    // Optional fields without a value are left out; reading is strict: a missing required key,
    // a wrong type or an unknown state or mode makes the whole file unreadable (json::JsonError).
    json::Value toJson() const;
    static AUCaptureBatchReport fromJson(const json::Value& value);

    bool operator==(const AUCaptureBatchReport&) const = default;
};

} // namespace qel
