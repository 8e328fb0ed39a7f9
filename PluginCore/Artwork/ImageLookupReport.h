#pragma once
// The report of the last maker image lookup, "last-image-lookup.json" in the library folder. The
// store reads and keeps it; the lookup run writes it and gives its entries their meaning.

#include "PluginCore/Model/Plugin.h"
#include "PluginCore/Support/Date.h"
#include "PluginCore/Support/Json.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qel {

// The result of one plug-in, in the order the report view lists them.
enum class ImageLookupState { saved, review, noSource, noMatch, failed, skipped };

inline constexpr ImageLookupState allImageLookupStates[] = {
    ImageLookupState::saved,   ImageLookupState::review, ImageLookupState::noSource,
    ImageLookupState::noMatch, ImageLookupState::failed, ImageLookupState::skipped};

// "saved", "review", "noSource", "noMatch", "failed", "skipped".
std::string_view rawValue(ImageLookupState state);
std::optional<ImageLookupState> imageLookupState(std::string_view raw);

struct ImageLookupEntry {
    std::string id; // the plug-in's library id
    std::string name;
    std::string manufacturer;
    ImageLookupState state = ImageLookupState::skipped;
    std::string message;               // one German line for the user
    std::optional<std::string> source; // the address the result rests on

    ImageLookupEntry() = default;
    // Id, name and maker as the plug-in has them now.
    ImageLookupEntry(const Plugin& plugin, ImageLookupState result, std::string text,
                     std::optional<std::string> address = std::nullopt);

    json::Value toJson() const;
    // Throws json::JsonError for a missing or null required key, a wrong type or an unknown state.
    static ImageLookupEntry fromJson(const json::Value& value);

    bool operator==(const ImageLookupEntry&) const = default;
};

struct ImageLookupReport {
    Date startedAt;
    std::optional<Date> completedAt;           // absent while the run has not ended
    std::optional<Date> parentBatchStartedAt;  // the capture batch that started the lookup
    std::optional<std::int64_t> reportVersion; // absent in reports of the older format
    std::int64_t total = 0;                    // plug-ins the run works on
    bool automatic = false;                    // stores fitting pictures by itself
    std::optional<bool> cancelled;             // set when the run ends
    std::vector<ImageLookupEntry> entries;     // as recorded, never re-sorted

    static constexpr std::int64_t currentVersion = 1;

    // A report of this version for a new run.
    static ImageLookupReport started(Date now, std::int64_t total, bool automatic);

    std::int64_t count(ImageLookupState state) const;
    // "3 Bilder gespeichert · 1 zur Prüfung · 0 ohne Herstellerquelle · 2 ohne Treffer · 0 Fehler";
    // skipped entries count nowhere.
    std::string summary() const;

    json::Value toJson() const;
    // The whole file or nothing: throws json::JsonError as ImageLookupEntry::fromJson does.
    static ImageLookupReport fromJson(const json::Value& value);

    bool operator==(const ImageLookupReport&) const = default;
};

} // namespace qel
