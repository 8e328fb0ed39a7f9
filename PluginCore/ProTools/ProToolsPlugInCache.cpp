#include "PluginCore/ProTools/ProToolsPlugInCache.h"

#include "PluginCore/Classification/ChannelVariants.h"
#include "PluginCore/Model/StemFormats.h"
#include "PluginCore/Research/ManufacturerSources.h"
#include "PluginCore/Support/Files.h"
#include "PluginCore/Support/Text.h"

#include <algorithm>
#include <limits>
#include <mutex>
#include <sys/stat.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace qel {

namespace fs = std::filesystem;

namespace {

// Files of 8,000,000 bytes or more are not read.
constexpr std::uintmax_t maxCacheFileBytes = 8'000'000 - 1;
constexpr std::int64_t distantPast = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t categoryMarker = 2147483647;

constexpr std::string_view cacheFileSuffix = ".plugincache.txt";
constexpr std::string_view bundleMarker = ".aaxplugin_";
constexpr std::string_view bundleExtension = ".aaxplugin";

// A decimal integer with an optional sign and nothing else; none on overflow.
std::optional<std::int64_t> decimalInteger(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return std::nullopt;
    // Accumulated as a negative number so that the smallest value fits too.
    std::int64_t value = 0;
    constexpr std::int64_t lowest = std::numeric_limits<std::int64_t>::min();
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        int digit = c - '0';
        if (value < (lowest + digit) / 10)
            return std::nullopt;
        value = value * 10 - digit;
    }
    if (!negative) {
        if (value == lowest)
            return std::nullopt;
        value = -value;
    }
    return value;
}

std::int64_t nanoseconds(const struct timespec& time) {
    return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

// The folder's content modification date, or the distant past.
std::int64_t folderStamp(const fs::path& directory) {
    struct stat info {};
    if (::stat(directory.c_str(), &info) != 0)
        return distantPast;
    return nanoseconds(info.st_mtim);
}

std::string lastPathComponent(std::string_view path) {
    while (path.size() > 1 && path.ends_with('/'))
        path.remove_suffix(1);
    if (path == "/")
        return std::string(path);
    auto slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

bool isNumberCharacter(UChar32 c) {
    return c >= 0 && (U_GET_GC_MASK(c) & U_GC_N_MASK) != 0;
}

std::string normalizedBase(std::string_view name) {
    return Plugin::normalized(ProToolsPlugInCache::baseName(name));
}

// The keys the reader takes from a record; anything else in the files is Pro Tools' own.
constexpr std::array<std::string_view, 9> recordKeys{"name",
                                                     "MfgName",
                                                     "manufacturerID",
                                                     "productID",
                                                     "EffectID",
                                                     "PlugInType",
                                                     "StemFormats.Input",
                                                     "TIDspPlugInSpecTriad.productID",
                                                     "TIPlugInSpecTriad.manufacturerID"};

struct RecordParser {
    std::vector<ProToolsPlugInCache::Entry> entries;
    std::string fileName;
    std::map<std::string, std::string, std::less<>> record;
    std::map<std::int64_t, std::int64_t> gestalts;
    bool legacyTriad = false;
    bool gestaltsOpen = false;

    std::optional<std::string> value(std::string_view key) const {
        auto found = record.find(key);
        if (found == record.end())
            return std::nullopt;
        return found->second;
    }

    void complete() {
        auto name = value("name");
        if (name && !name->empty()) {
            ProToolsPlugInCache::Entry entry;
            entry.fileName = fileName;
            entry.name = *name;
            entry.manufacturer = value("MfgName").value_or("");
            entry.manufacturerID = value("manufacturerID").value_or("");
            entry.productID = value("productID").value_or("");
            entry.effectID = value("EffectID").value_or("");
            entry.categoryMask = ProToolsPlugInCache::categoryGestalt(gestalts, legacyTriad);
            entry.plugInType = decimalInteger(value("PlugInType").value_or("")).value_or(0);
            entry.inputStem = decimalInteger(value("StemFormats.Input").value_or("")).value_or(-1);
            entry.linksDSP = ProToolsPlugInCache::linked(value("TIDspPlugInSpecTriad.productID")) ||
                             ProToolsPlugInCache::linked(value("TIPlugInSpecTriad.manufacturerID"));
            entries.push_back(std::move(entry));
        }
        record.clear();
        gestalts.clear();
        legacyTriad = false;
    }

    void levelOne(std::string_view content) {
        if (content.starts_with("fileName: ")) {
            fileName = std::string(content.substr(10));
        } else if (content.starts_with("plugin: ")) {
            complete();
            gestaltsOpen = false;
        }
    }

    void levelTwo(std::string_view content) {
        gestaltsOpen = content.starts_with("numGestalts:");
        if (content.starts_with("DspPlugInSpecTriad."))
            legacyTriad = true;
        auto colon = content.find(':');
        if (colon == std::string_view::npos)
            return;
        std::string_view key = content.substr(0, colon);
        if (std::find(recordKeys.begin(), recordKeys.end(), key) == recordKeys.end())
            return;
        if (record.contains(key))
            return;
        std::string value(text::trimmedBlanksView(content.substr(colon + 1)));
        if (key.ends_with("ID") && key != "EffectID")
            value = text::graphemePrefix(value, 4);
        record.emplace(std::string(key), std::move(value));
    }

    void levelThree(std::string_view content) {
        if (!gestaltsOpen)
            return;
        auto colon = content.find(':');
        if (colon == std::string_view::npos)
            return;
        auto number = decimalInteger(content.substr(0, colon));
        auto value = decimalInteger(text::trimmedBlanksView(content.substr(colon + 1)));
        if (number && value)
            gestalts[*number] = *value;
    }
};

struct MemoSlot {
    fs::path directory;
    std::int64_t stamp;
    ProToolsPlugInCache::Map cache;
};

// Held only to compare and to store, never while the folder is read.
std::mutex memoLock;
std::optional<MemoSlot> memo;
std::optional<MemoSlot> layoutMemo;

ProToolsPlugInCache::Map memoised(std::optional<MemoSlot>& slot, const fs::path& directory, bool allTypes) {
    std::int64_t stamp = folderStamp(directory);
    {
        std::lock_guard lock(memoLock);
        if (slot && slot->directory == directory && slot->stamp == stamp)
            return slot->cache;
    }
    auto cache = ProToolsPlugInCache::load(directory, std::nullopt, allTypes);
    std::lock_guard lock(memoLock);
    slot = MemoSlot{directory, stamp, cache};
    return cache;
}

} // namespace

// MARK: - Tables

const fs::path& ProToolsPlugInCache::defaultDirectory() {
    static const fs::path directory("/Users/Shared/Pro Tools/AAXPlugInCache");
    return directory;
}

const std::array<std::int64_t, 4>& ProToolsPlugInCache::hostTypes() {
    static const std::array<std::int64_t, 4> types{0, 1, 3, 9};
    return types;
}

const std::array<std::string, 34>& ProToolsPlugInCache::stemNames() {
    return StemFormats::names();
}

std::optional<int> ProToolsPlugInCache::stemNumber(std::string_view layoutName) {
    return StemFormats::number(layoutName);
}

std::optional<std::string> ProToolsPlugInCache::stemName(std::int64_t number) {
    const auto& names = stemNames();
    if (number < 0 || number >= static_cast<std::int64_t>(names.size()))
        return std::nullopt;
    return names[static_cast<size_t>(number)];
}

const std::array<ProToolsPlugInCache::MenuHeading, 12>& ProToolsPlugInCache::menuHeadings() {
    // "Effect" has no library category on purpose: the generic library category says nothing here.
    static const std::array<MenuHeading, 12> rows{{
        {1, "EQ", PluginCategory::eq},
        {2, "Dynamics", PluginCategory::dynamics},
        {4, "Pitch Shift", PluginCategory::modulation},
        {8, "Reverb", PluginCategory::reverb},
        {16, "Delay", PluginCategory::delay},
        {32, "Modulation", PluginCategory::modulation},
        {64, "Harmonic", PluginCategory::harmonics},
        {128, "Noise Reduction", PluginCategory::restoration},
        {256, "Dither", std::nullopt},
        {512, "Sound Field", std::nullopt},
        {2048, "Instrument", PluginCategory::instrument},
        {8192, "Effect", std::nullopt},
    }};
    return rows;
}

// MARK: - Entries

bool ProToolsPlugInCache::Entry::isDSP() const {
    const auto& types = hostTypes();
    return linksDSP || std::find(types.begin(), types.end(), plugInType) == types.end();
}

std::optional<std::string> ProToolsPlugInCache::Entry::layout() const {
    return stemName(inputStem);
}

// MARK: - Reading

ProToolsPlugInCache::Map ProToolsPlugInCache::load(const fs::path& directory,
                                                   const std::optional<std::set<std::string>>& bundles,
                                                   bool allTypes) {
    struct Item {
        std::string name;
        std::string bundle;
        std::int64_t date;
    };
    std::vector<Item> items;
    std::error_code ec;
    fs::directory_iterator it(directory, ec);
    if (ec)
        return {};
    for (fs::directory_iterator end; it != end; it.increment(ec)) {
        if (ec)
            return {};
        std::string name = it->path().filename().string();
        if (!name.ends_with(cacheFileSuffix))
            continue;
        auto marker = name.find(bundleMarker);
        if (marker == std::string::npos)
            continue;
        std::string bundle = name.substr(0, marker) + std::string(bundleExtension);
        if (bundles && !bundles->contains(bundle))
            continue;
        // The folder is shared between users: links and anything but plain files are not cache files.
        struct stat info {};
        if (::lstat(it->path().c_str(), &info) != 0 || !S_ISREG(info.st_mode))
            continue;
        items.push_back({std::move(name), std::move(bundle), nanoseconds(info.st_mtim)});
    }
    if (ec)
        return {};
    // A fixed listing order, so that equal dates always keep the same file.
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.name < b.name; });

    std::map<std::string, const Item*> kept;
    for (const Item& item : items) {
        auto [slot, inserted] = kept.try_emplace(item.bundle, &item);
        if (!inserted && item.date > slot->second->date)
            slot->second = &item;
    }

    Map cache;
    for (const auto& [bundle, item] : kept) {
        std::string bytes;
        try {
            bytes = files::readBounded(
                directory / item->name,
                {.maxBytes = maxCacheFileBytes, .refuseSymbolicLinks = true, .regularFilesOnly = true});
        } catch (const files::FileError&) {
            continue;
        }
        std::vector<Entry> entries = parse(text::replacingInvalidUTF8(bytes));
        if (!allTypes)
            std::erase_if(entries, [](const Entry& entry) { return entry.plugInType != 1; });
        if (!entries.empty())
            cache.emplace(bundle, std::move(entries));
    }
    return cache;
}

ProToolsPlugInCache::Map ProToolsPlugInCache::current(const fs::path& directory) {
    return memoised(memo, directory, false);
}

ProToolsPlugInCache::Map ProToolsPlugInCache::currentAllTypes(const fs::path& directory) {
    return memoised(layoutMemo, directory, true);
}

std::vector<ProToolsPlugInCache::Entry> ProToolsPlugInCache::parse(std::string_view text) {
    RecordParser parser;
    std::size_t start = 0;
    while (start <= text.size()) {
        auto end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;

        std::size_t level = 0;
        while (level < line.size() && line[level] == '\t')
            ++level;
        std::string_view content = text::trimmedBlanksView(line);
        switch (level) {
        case 1:
            parser.levelOne(content);
            break;
        case 2:
            parser.levelTwo(content);
            break;
        case 3:
            parser.levelThree(content);
            break;
        default:
            break;
        }
    }
    parser.complete();
    return std::move(parser.entries);
}

// MARK: - Questions about a plug-in

std::vector<ProToolsPlugInCache::Entry> ProToolsPlugInCache::entries(const Plugin& plugin, const Map& cache) {
    std::vector<std::string> bundles;
    for (const Installation& installation : plugin.installations)
        if (installation.format() == PluginFormat::aax)
            bundles.push_back(lastPathComponent(installation.path));
    if (bundles.empty())
        return {};

    auto variant = ChannelVariants::parse(plugin);
    const std::string wanted = normalizedBase(variant ? variant->product : plugin.name);
    const std::string makerKey = ManufacturerSources::canonicalKey(plugin.manufacturer);

    std::vector<Entry> result;
    for (const std::string& bundle : bundles) {
        auto found = cache.find(bundle);
        if (found == cache.end()) {
            auto newest = newestVersion(bundle, cache);
            if (!newest)
                continue;
            found = cache.find(*newest);
            if (found == cache.end())
                continue;
        }
        const std::vector<Entry>& candidates = found->second;

        std::set<std::string> names;
        for (const Entry& entry : candidates)
            names.insert(normalizedBase(entry.name));
        if (names.size() <= 1) {
            result.insert(result.end(), candidates.begin(), candidates.end());
            continue;
        }
        // A bundle of several plug-ins: only those under the plug-in's own name, with or without the maker
        // word.
        for (const Entry& entry : candidates) {
            std::string base = baseName(entry.name);
            bool belongs = Plugin::normalized(base) == wanted;
            if (!belongs) {
                auto stripped = strippingMaker(base, makerKey);
                belongs = stripped && Plugin::normalized(*stripped) == wanted;
            }
            if (belongs)
                result.push_back(entry);
        }
    }
    return result;
}

std::int64_t ProToolsPlugInCache::categoryMask(const Plugin& plugin, const Map& cache) {
    std::int64_t mask = 0;
    for (const Entry& entry : entries(plugin, cache))
        mask |= entry.categoryMask;
    return mask;
}

bool ProToolsPlugInCache::supportsDSP(const Plugin& plugin, const Map& cache) {
    auto found = entries(plugin, cache);
    return std::any_of(found.begin(), found.end(), [](const Entry& entry) { return entry.isDSP(); });
}

bool ProToolsPlugInCache::knowsDSP(const Map& cache) {
    for (const auto& [bundle, list] : cache)
        for (const Entry& entry : list)
            if (entry.isDSP())
                return true;
    return false;
}

std::vector<std::string> ProToolsPlugInCache::trackLayouts(const Plugin& plugin, const Map& cache) {
    std::set<std::int64_t> stems;
    for (const Entry& entry : entries(plugin, cache))
        if (entry.inputStem >= 0)
            stems.insert(entry.inputStem);
    std::vector<std::string> layouts;
    for (std::int64_t stem : stems)
        if (auto name = stemName(stem))
            layouts.push_back(*name);
    return layouts;
}

std::vector<std::string> ProToolsPlugInCache::hostNames(const Plugin& plugin, const Map& cache) {
    std::vector<std::string> names;
    std::set<std::string> seen;
    auto add = [&](std::string name) {
        if (seen.insert(Plugin::normalized(name)).second)
            names.push_back(std::move(name));
    };
    for (const Entry& entry : entries(plugin, cache)) {
        add(entry.name);
        add(baseName(entry.name));
    }
    return names;
}

int ProToolsPlugInCache::productOwnerCount(std::string_view name, const Map& cache) {
    const std::string wanted = normalizedBase(name);
    std::set<std::string> products;
    for (const auto& [bundle, list] : cache)
        for (const Entry& entry : list)
            if (normalizedBase(entry.name) == wanted)
                products.insert(entry.manufacturerID + "/" + entry.productID);
    return static_cast<int>(products.size());
}

bool ProToolsPlugInCache::isUniqueProductName(std::string_view name, const Map& cache) {
    return productOwnerCount(name, cache) == 1;
}

std::optional<std::string> ProToolsPlugInCache::newestVersion(std::string_view bundle, const Map& cache) {
    auto versionless = versionlessBundle(bundle);
    if (!versionless)
        return std::nullopt;
    const std::string* best = nullptr;
    for (const auto& [key, list] : cache) {
        if (key == bundle || versionlessBundle(key) != versionless)
            continue;
        if (!best || text::finderCompare(key, *best) > 0)
            best = &key;
    }
    if (!best)
        return std::nullopt;
    return *best;
}

// MARK: - Category bits

std::vector<std::string> ProToolsPlugInCache::headings(std::int64_t mask) {
    std::vector<std::string> result;
    for (const MenuHeading& row : menuHeadings())
        if (mask & row.bit)
            result.push_back(row.heading);
    return result;
}

std::vector<std::string> ProToolsPlugInCache::categories(std::int64_t mask) {
    std::set<PluginCategory> found;
    for (const MenuHeading& row : menuHeadings())
        if ((mask & row.bit) && row.category)
            found.insert(*row.category);
    std::vector<std::string> result;
    for (PluginCategory category : category::allCases)
        if (found.contains(category))
            result.push_back(rawValue(category));
    return result;
}

// MARK: - Building blocks

std::string ProToolsPlugInCache::baseName(std::string_view name) {
    static constexpr std::array<std::string_view, 6> suffixes{" Mono",   " Stereo", " mono",
                                                              " stereo", " (m)",    " (s)"};
    std::string base = text::trimmedBlanks(name);
    for (std::string_view suffix : suffixes) {
        if (base.ends_with(suffix)) {
            base.resize(base.size() - suffix.size());
            break;
        }
    }
    return base;
}

std::optional<std::string> ProToolsPlugInCache::versionlessBundle(std::string_view bundle) {
    if (!bundle.ends_with(bundleExtension))
        return std::nullopt;
    std::string_view stem = bundle.substr(0, bundle.size() - bundleExtension.size());
    auto space = stem.rfind(' ');
    if (space == std::string_view::npos)
        return std::nullopt;
    std::string_view version = stem.substr(space + 1);
    if (version.empty())
        return std::nullopt;

    int32_t i = 0;
    const int32_t length =
        static_cast<int32_t>(std::min<std::size_t>(version.size(), std::numeric_limits<int32_t>::max()));
    bool first = true;
    while (i < length) {
        UChar32 c;
        U8_NEXT(version.data(), i, length, c);
        bool number = isNumberCharacter(c);
        if (first && !number)
            return std::nullopt;
        if (!number && c != '.')
            return std::nullopt;
        first = false;
    }
    return std::string(stem.substr(0, space));
}

std::optional<std::string> ProToolsPlugInCache::strippingMaker(std::string_view name,
                                                               std::string_view makerKey) {
    if (makerKey.empty())
        return std::nullopt;
    // The first word after any leading blanks, and everything after the blank that ends it.
    auto begin = name.find_first_not_of(' ');
    if (begin == std::string_view::npos)
        return std::nullopt;
    auto space = name.find(' ', begin);
    if (space == std::string_view::npos || space + 1 >= name.size())
        return std::nullopt;
    std::string_view word = name.substr(begin, space - begin);
    if (ManufacturerSources::canonicalKey(word) != makerKey)
        return std::nullopt;
    return std::string(name.substr(space + 1));
}

std::int64_t ProToolsPlugInCache::categoryGestalt(const std::map<std::int64_t, std::int64_t>& gestalts,
                                                  bool legacyTriad) {
    auto valueOf = [&](std::int64_t number) -> std::int64_t {
        auto found = gestalts.find(number);
        return found == gestalts.end() || found->second < 0 ? 0 : found->second;
    };
    // The marker, in ascending number order, points 51 numbers back at the category bits.
    auto marker = std::find_if(gestalts.begin(), gestalts.end(),
                               [](const auto& gestalt) { return gestalt.second == categoryMarker; });
    if (marker != gestalts.end() && marker->first >= 52 && gestalts.contains(marker->first - 51))
        return valueOf(marker->first - 51);
    return valueOf(legacyTriad ? 20 : 21);
}

bool ProToolsPlugInCache::linked(const std::optional<std::string>& value) {
    if (!value)
        return false;
    std::string_view plain = text::trimmedBlanksView(*value);
    return !plain.empty() && plain != "(0)" && plain != "0";
}

} // namespace qel
