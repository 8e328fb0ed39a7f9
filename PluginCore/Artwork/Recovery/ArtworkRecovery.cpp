/*
 * Pools the known pictures of each product, sorts out the unusable ones and puts the rest back
 * into the library. run() does the slow file work on a snapshot: it loads both maps, adds the
 * pictures of the previous library and the capture report, reviews and checks them per plug-in,
 * then writes the maps back. apply() touches no file and carries the result over to the live
 * library, which may have moved on since the snapshot. productKey() ties the two halves of the
 * pool together, as entries are stored and looked up under it.
 */
#include "PluginCore/Artwork/Recovery/ArtworkRecovery.h"

#include "PluginCore/Capture/AUCaptureBatchReport.h"
#include "PluginCore/Classification/ChannelVariants.h"
#include "PluginCore/Classification/ProductHints.h"
#include "PluginCore/Model/LibraryFile.h"
#include "PluginCore/Research/ManufacturerSources.h"
#include "PluginCore/Support/Files.h"
#include "PluginCore/Support/Json.h"
#include "PluginCore/Support/Text.h"

#include <set>
#include <unordered_map>

namespace qel {

namespace fs = std::filesystem;

namespace {

using RecoveryMap = std::map<std::string, std::vector<PluginImage>, std::less<>>;
using ReviewMap = std::map<std::string, std::string, std::less<>>;

// Generous for the library documents; the two maps have their own, smaller write limits.
constexpr std::uintmax_t readLimit = 128ull * 1024 * 1024;

// A missing, oversized or malformed file all end as nullopt, so callers treat each of them as
// "nothing known" and carry on.
std::optional<json::Value> readJson(const fs::path& file) {
    try {
        files::ReadLimits limits;
        limits.maxBytes = readLimit;
        return json::parse(files::readBounded(file, limits));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// All or nothing: one entry that does not decode drops the whole map, and run() then rebuilds it
// from the library, its previous generation and the report.
RecoveryMap readRecovery(const fs::path& file) {
    RecoveryMap map;
    auto value = readJson(file);
    if (!value || !value->isObject())
        return {};
    try {
        for (const auto& [key, list] : value->asObject()) {
            auto& images = map[key];
            for (const auto& entry : list.asArray())
                images.push_back(PluginImage::fromJson(entry));
        }
    } catch (const std::exception&) {
        return {};
    }
    return map;
}

// An empty text is a valid entry and means reviewed without a warning; a file without an entry has
// not been reviewed.
ReviewMap readReview(const fs::path& file) {
    ReviewMap map;
    auto value = readJson(file);
    if (!value || !value->isObject())
        return {};
    try {
        for (const auto& [key, text] : value->asObject())
            map[key] = text.asString();
    } catch (const std::exception&) {
        return {};
    }
    return map;
}

// Only the last path component is used, so a stored "a/b/c.png" is read from "Images/c.png" in the
// library folder.
fs::path imageFile(const fs::path& directory, const PluginImage& image) {
    return directory / "Images" / fs::path(image.file).filename();
}

// The reference points into `library` or to a shared empty object, so it must not outlive the
// library passed in.
const PluginDetails& detailsOf(const Library& library, const std::string& id) {
    static const PluginDetails empty;
    auto found = library.details.find(id);
    return found == library.details.end() ? empty : found->second;
}

// Data above the limit is not written at all, which leaves the earlier file in place instead of a
// cut-off one.
void writeCapped(const fs::path& file, const json::Value& value, std::size_t limit) {
    try {
        const std::string data = json::write(value, json::Style::compact);
        if (data.size() <= limit)
            files::writeAtomically(file, data); // created 0600
    } catch (const std::exception&) {
        // A map that cannot be written is read as it was next time.
    }
}

} // namespace

// These keys are stored in the recovery file. If their format changes, the old entries match no
// live key and run() drops them.
std::string ArtworkRecovery::productKey(const Plugin& plugin) {
    // Without a known maker, equal names prove nothing, so such a plug-in shares its pictures with
    // no other.
    if (text::trimmedBlanks(plugin.manufacturer).empty() || plugin.manufacturer == "Unbekannter Hersteller")
        return plugin.id;
    if (auto family = ProductHints::familyName(plugin))
        return ManufacturerSources::canonicalKey(plugin.manufacturer) +
               ":family:" + Plugin::normalized(*family);
    return ChannelVariants::artworkKey(plugin);
}

ArtworkRecovery::Result ArtworkRecovery::run(const Library& snapshot, const fs::path& directory,
                                             const Checks& checks) {
    ReviewMap review = readReview(directory / reviewFileName);
    RecoveryMap recovery = readRecovery(directory / recoveryFileName);

    if (auto previous = readJson(directory / LibraryFile::previousFileName)) {
        try {
            const Library library = Library::fromJson(*previous);
            for (const auto& plugin : library.plugins) {
                auto& list = recovery[productKey(plugin)];
                for (const auto& image : detailsOf(library, plugin.id).gallery())
                    list.push_back(image);
            }
        } catch (const std::exception&) {
        }
    }

    // The report can name pictures that no library entry lists any more; they join the pool of
    // their product here.
    if (auto reportValue = readJson(directory / captureReportFileName)) {
        try {
            const AUCaptureBatchReport report = AUCaptureBatchReport::fromJson(*reportValue);
            for (const auto& entry : report.entries) {
                if ((entry.state != AUBatchState::pending && entry.state != AUBatchState::saved) ||
                    !entry.imageFile)
                    continue;
                // The snapshot's own record is preferred because it keeps the picture's details;
                // only a file unknown there gets a new record with the restored source.
                std::optional<PluginImage> image;
                for (const auto& known : detailsOf(snapshot, entry.id).gallery())
                    if (known.file == *entry.imageFile)
                        image = known;
                if (!image)
                    image = PluginImage(*entry.imageFile, std::string(restoredSource));
                Plugin owner;
                owner.id = entry.id;
                owner.name = entry.name;
                owner.manufacturer = entry.manufacturer;
                recovery[productKey(owner)].push_back(*image);
            }
        } catch (const std::exception&) {
        }
    }

    Result result;
    std::unordered_map<std::string, bool> usability;
    std::set<std::string, std::less<>> liveKeys;
    for (const auto& plugin : snapshot.plugins) {
        const std::string key = productKey(plugin);
        liveKeys.insert(key);
        // The plug-in's own pictures come before the pooled ones, and the first record of a file
        // wins. This order decides which picture apply() may take as the new cover.
        std::vector<PluginImage> candidates;
        std::set<std::string, std::less<>> seen;
        for (const auto& image : detailsOf(snapshot, plugin.id).gallery())
            if (seen.insert(image.file).second)
                candidates.push_back(image);
        if (auto pooled = recovery.find(key); pooled != recovery.end())
            for (const auto& image : pooled->second)
                if (seen.insert(image.file).second)
                    candidates.push_back(image);

        // Only captured pictures are reviewed, recognised by their source text; others keep
        // whatever warning they already carry.
        for (auto& candidate : candidates) {
            if (!candidate.source || !text::contains(*candidate.source, "Interface-Aufnahme"))
                continue;
            if (!review.contains(candidate.file) && checks.review) {
                try {
                    files::ReadLimits limits;
                    limits.maxBytes = reviewedBytesLimit;
                    const std::string bytes = files::readBounded(imageFile(directory, candidate), limits);
                    // No warning is stored as "", which marks the file as done. Leaving it out
                    // would have the picture read and reviewed again on each run.
                    review[candidate.file] = checks.review(bytes).value_or("");
                } catch (const std::exception&) {
                    // Unreadable, too large, failed or out of time: reviewed again next time.
                }
            }
            if (auto found = review.find(candidate.file); found != review.end() && !found->second.empty()) {
                candidate.reviewWarning = found->second;
                result.warnings[candidate.file] = found->second;
            }
        }

        std::vector<PluginImage> usable;
        for (const auto& candidate : candidates) {
            // Variants of a product share files, so each file is checked once per run and the
            // answer reused. A picture with a warning is unusable without asking the check.
            auto [cached, fresh] = usability.try_emplace(candidate.file, false);
            if (fresh)
                cached->second = !candidate.reviewWarning && checks.usable && checks.usable(candidate);
            if (cached->second)
                usable.push_back(candidate);
        }
        // With nothing usable the pooled list stays as it was, so a failing check does not wipe
        // it. Otherwise the map keeps the first 20 while the result gets all: of 25 usable
        // pictures, 20 are stored and 25 restored.
        if (!usable.empty()) {
            recovery[key] = std::vector<PluginImage>(
                usable.begin(),
                usable.begin() + static_cast<std::ptrdiff_t>(std::min(usable.size(), listLimit)));
            result.restored[plugin.id] = std::move(usable);
        }
    }

    // Products that left the library go, or the map would grow until it passes its size limit
    // and then never be written again.
    for (auto it = recovery.begin(); it != recovery.end();)
        it = liveKeys.contains(it->first) ? std::next(it) : recovery.erase(it);

    json::Value recoveryValue = json::Value::object();
    for (const auto& [key, list] : recovery) {
        json::Value images = json::Value::array();
        for (const auto& image : list)
            images.push(image.toJson());
        recoveryValue.set(key, std::move(images));
    }
    writeCapped(directory / recoveryFileName, recoveryValue, recoveryFileLimit);
    json::Value reviewValue = json::Value::object();
    for (const auto& [file, text] : review)
        reviewValue.set(file, text);
    writeCapped(directory / reviewFileName, reviewValue, reviewFileLimit);
    return result;
}

std::optional<Library> ArtworkRecovery::apply(const Library& live, const Library& snapshot,
                                              const Result& result) {
    Library changed = live;
    bool any = false;
    for (const auto& plugin : live.plugins) {
        // A working copy; `live` stays untouched and details are replaced only if something
        // differs at the end.
        PluginDetails current = detailsOf(live, plugin.id);
        const PluginDetails& earlier = detailsOf(snapshot, plugin.id);
        if (current.imageFile != earlier.imageFile || current.imageSource != earlier.imageSource ||
            current.imagePageSource != earlier.imagePageSource)
            continue; // the cover changed while the restore ran
        const PluginDetails before = current;
        std::vector<PluginImage> gallery = current.gallery();
        bool warned = false;
        // Warnings are set even on plug-ins with nothing to restore. The gallery is written back
        // only if one was found, so the others keep their image list as it was.
        for (auto& image : gallery)
            if (auto found = result.warnings.find(image.file); found != result.warnings.end()) {
                image.reviewWarning = found->second;
                warned = true;
            }
        if (warned)
            current.images = gallery;
        if (auto restored = result.restored.find(plugin.id);
            restored != result.restored.end() && !restored->second.empty()) {
            for (const auto& image : restored->second)
                current.addImage(image);
            // A cover among the usable pictures stays. With cover a.png and restored b.png and
            // c.png, b.png becomes the cover; a plug-in without a cover gets one the same way.
            bool coverListed = false;
            for (const auto& image : restored->second)
                coverListed = coverListed || (current.imageFile && *current.imageFile == image.file);
            if (!coverListed)
                current.setCover(restored->second.front());
        }
        // Pictures that were already there may leave the details equal; then the plug-in does not
        // count as changed and the caller is spared a needless save.
        if (!(current == before)) {
            changed.details[plugin.id] = current;
            any = true;
        }
    }
    if (!any)
        return std::nullopt;
    return changed;
}

} // namespace qel
