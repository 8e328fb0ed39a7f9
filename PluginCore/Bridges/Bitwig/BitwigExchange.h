#pragma once
// The files Bitwig Studio's controller extension and the application exchange: the heartbeat
// ("status.json"), the receipt ("receipt.json") and the seven-line request, with the rules for
// judging them. Pure functions; the connection does the file work.

#include "PluginCore/Insert/DAWTrackSnapshot.h"
#include "PluginCore/Model/Plugin.h"
#include "PluginCore/Support/Uuid.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace qel::bitwig {

// The exchange folder below the user's data folder, and the files in it.
inline constexpr const char* exchangeFolder = "QELOrrelin/BitwigBridge/v1";
inline constexpr const char* statusName = "status";
inline constexpr const char* receiptName = "receipt";
inline constexpr const char* requestName = "request";
inline constexpr const char* stagedPrefix = "staged-";
inline constexpr std::uintmax_t maxExchangeFileBytes = 250'000;

inline constexpr const char* prepareVerb = "prepare-relative";
inline constexpr const char* insertVerb = "insert-relative";

// A file that is valid JSON but not the record asked for.
class DecodeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Device {
    std::int64_t position = 0;
    std::string name;
    std::string type;
    std::string preset;
    bool enabled = false;
    bool plugin = false;
    bool operator==(const Device&) const = default;
};

struct Snapshot {
    std::string project;
    std::string channel;
    std::string name;
    std::string kind;
    std::vector<Device> devices;

    // The track as the shared planning sees it: one occupied slot per device, then one empty slot.
    DAWTrackSnapshot trackSnapshot(const Uuid& instance) const;
    // Called on the chain before the insert: `after` is this chain with exactly one new audio
    // effect plug-in named like `plugin` at `index`, every other device unchanged.
    bool confirmsInsert(const Snapshot& after, std::int64_t index, const Plugin& plugin) const;

    bool operator==(const Snapshot&) const = default;
};

struct Status {
    std::int64_t version = 0;
    Uuid instance;
    std::int32_t pid = 0;
    std::int64_t time = 0;
    std::optional<bool> supportsRelativeInsert;
};

struct Receipt {
    std::int64_t version = 0;
    Uuid instance;
    std::int32_t pid = 0;
    Uuid id;
    std::string state;
    std::string cid;
    std::optional<Snapshot> before;
    std::optional<Snapshot> after;
    std::optional<std::int64_t> index;
};

// Decode a whole file; the literal `null` gives no value. Throw json::JsonError for text that is
// not JSON and DecodeError for a missing, mistyped or out-of-range field.
std::optional<Status> decodeStatus(std::string_view text);
std::optional<Receipt> decodeReceipt(std::string_view text);

// The heartbeat is version 1, of process `pid`, and less than 3 seconds away from `nowSeconds`.
bool isFresh(const Status& status, std::int32_t pid, double nowSeconds);

// The seven request lines joined by line feeds, without a final one.
std::string requestText(const Uuid& instance, const Uuid& command, std::int64_t expiryMilliseconds,
                        std::string_view verb, const std::optional<Uuid>& token, std::string_view cid);
// Now plus 4 seconds in whole milliseconds.
std::int64_t expiry(double nowSeconds);

// A receipt that answers the request (same version, instance, process, command id and cid).
bool answers(const Receipt& receipt, const Status& session, const Uuid& command, std::string_view cid);
// Success for "prepared" while preparing and "confirmed" while inserting; otherwise throws the
// DAWInsertError its state word stands for.
void judge(const Receipt& receipt, bool submitted);

// The German texts of this exchange.
std::string setupMessage();
std::string requestBusyMessage();
std::string selectionMessage();
std::string deviceSelectionMessage();
std::string insertBusyMessage();
std::string outdatedMessage();

} // namespace qel::bitwig
