#include "PluginCore/Bridges/Live/AbletonVST2Registry.h"

#include "PluginCore/Insert/HostPluginName.h"
#include "PluginCore/Research/ManufacturerSources.h"
#include "PluginCore/Support/Files.h"
#include "PluginCore/Support/PropertyList.h"
#include "PluginCore/Support/Text.h"

#include <charconv>
#include <cstdio>
#include <set>
#include <sqlite3.h>
#include <sys/stat.h>

namespace qel {

namespace fs = std::filesystem;

namespace {

constexpr const char* query =
    "SELECT p.name, p.vendor, p.dev_identifier, m.path, m.fingerprint, d.id, d.relpath, p.rowid\n"
    "FROM plugins p JOIN plugin_modules m USING (module_id) JOIN plugin_domains d USING (module_id)\n"
    "WHERE p.dev_identifier LIKE 'device:vst:%' AND p.enabled = 1 AND p.scanstate = 1\n"
    "    AND m.scanstate = 1 AND d.enabled = 1\n"
    "LIMIT 4097";

constexpr int maxRows = 4096;
constexpr std::size_t maxRecords = 32;
constexpr std::size_t maxEncodedBytes = 49152;
constexpr std::uintmax_t maxInfoPlistBytes = 524288;
constexpr std::string_view audioEffectPrefix = "device:vst:audiofx:";

// A text column within its cap: type text, 1 to `limit` bytes, no NUL, valid UTF-8.
std::optional<std::string> column(sqlite3_stmt* statement, int column, std::size_t limit) {
    if (sqlite3_column_type(statement, column) != SQLITE_TEXT)
        return std::nullopt;
    const unsigned char* bytes = sqlite3_column_text(statement, column);
    const int length = sqlite3_column_bytes(statement, column);
    if (!bytes || length < 1 || static_cast<std::size_t>(length) > limit)
        return std::nullopt;
    std::string value(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length));
    if (value.find('\0') != std::string::npos || !text::isValidUTF8(value))
        return std::nullopt;
    return value;
}

std::optional<std::string> resolved(const fs::path& path) {
    auto result = files::resolvedPath(path);
    if (!result)
        return std::nullopt;
    return result->string();
}

bool isVSTModule(const Installation& installation) {
    return installation.format() == PluginFormat::vst && installation.isBundleReference != true &&
           !(installation.warning && text::startsWith(*installation.warning, "Shell-Bundle:")) &&
           text::startsWith(installation.path, "/");
}

std::string hex(std::uint64_t value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%llx", static_cast<unsigned long long>(value));
    return buffer;
}

struct Connection {
    sqlite3* db = nullptr;
    sqlite3_stmt* statement = nullptr;
    ~Connection() {
        if (statement)
            sqlite3_finalize(statement);
        if (db)
            sqlite3_close(db);
    }
};

struct Candidate {
    AbletonVST2Registry::Record record;
    std::string module;
    bool nameMatched = false;
};

} // namespace

std::map<std::string, std::string> AbletonVST2Registry::Record::fields() const {
    return {{"name", name},
            {"vendor", vendor},
            {"device_id", device_id},
            {"module_path", module_path},
            {"module_fingerprint", module_fingerprint}};
}

json::Value AbletonVST2Registry::Record::fieldsJson() const {
    json::Value v = json::Value::object();
    for (const auto& [key, value] : fields())
        v.set(key, value);
    return v;
}

bool AbletonVST2Registry::Record::identifies(std::string_view name_, std::string_view vendor_,
                                             const std::optional<std::string>& deviceID,
                                             const std::optional<std::string>& modulePath,
                                             const std::optional<std::string>& fingerprint) const {
    return name_ == name && vendor_ == vendor && deviceID && *deviceID == device_id && modulePath &&
           *modulePath == module_path && fingerprint && *fingerprint == module_fingerprint;
}

fs::path AbletonVST2Registry::databaseURL(const std::optional<fs::path>& home) {
    return home.value_or(files::homeFolder()) /
           "Library/Application Support/Ableton/Live Database/Live-plugins-1.db";
}

std::vector<fs::path> AbletonVST2Registry::moduleRoots(const std::optional<fs::path>& home) {
    return {"/Library/Audio/Plug-Ins/VST", home.value_or(files::homeFolder()) / "Library/Audio/Plug-Ins/VST"};
}

bool AbletonVST2Registry::validAudioEffectID(std::string_view text) {
    if (!text::startsWith(text, audioEffectPrefix))
        return false;
    std::string_view number = text.substr(audioEffectPrefix.size());
    number = number.substr(0, number.find('?'));
    std::string_view digits = number;
    if (!digits.empty() && digits.front() == '-')
        digits.remove_prefix(1);
    if (digits.empty() || digits.size() > 12)
        return false;
    for (char c : digits)
        if (c < '0' || c > '9')
            return false;
    long long value = 0;
    auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error != std::errc() || end != number.data() + number.size())
        return false;
    return value != 0 && value >= -2147483648LL && value <= 4294967295LL;
}

std::optional<std::string> AbletonVST2Registry::currentFingerprint(const fs::path& bundle) {
    try {
        const std::string bytes = files::readBounded(
            bundle / "Contents/Info.plist",
            {.maxBytes = maxInfoPlistBytes, .refuseSymbolicLinks = false, .regularFilesOnly = true});
        const plist::Value list = plist::parse(bytes);
        const plist::Dictionary* top = list.dictionary();
        if (!top)
            return std::nullopt;
        const std::string* executable = plist::findString(*top, "CFBundleExecutable");
        if (!executable || executable->empty() || *executable == "." || *executable == ".." ||
            executable->find('/') != std::string::npos || executable->find('\0') != std::string::npos)
            return std::nullopt;
        struct stat info {};
        const fs::path binary = bundle / "Contents/MacOS" / *executable;
        if (::stat(binary.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
            return std::nullopt;
        return hex(static_cast<std::uint64_t>(info.st_size)) + ":" +
               hex(static_cast<std::uint64_t>(info.st_mtim.tv_sec));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::vector<AbletonVST2Registry::Record> AbletonVST2Registry::records(const Plugin& plugin,
                                                                      const fs::path& database,
                                                                      const std::vector<fs::path>& roots) {
    std::vector<const Installation*> modules;
    for (const auto& installation : plugin.installations)
        if (isVSTModule(installation))
            modules.push_back(&installation);
    const std::string makerKey = ManufacturerSources::canonicalKey(plugin.manufacturer);
    if (modules.empty() || makerKey.empty() || database.empty() || !database.has_filename())
        return {};

    // Which library installations each module file stands for.
    std::map<std::string, std::vector<const Installation*>> moduleFiles;
    for (const auto* installation : modules)
        if (auto path = resolved(installation->path))
            moduleFiles[*path].push_back(installation);

    std::vector<std::string> candidates{plugin.name};
    for (const auto* installation : modules)
        if (installation->componentName)
            candidates.push_back(*installation->componentName);
    std::set<std::string> rootPaths;
    for (const auto& root : roots)
        if (auto path = resolved(root))
            rootPaths.insert(*path);

    Connection connection;
    if (sqlite3_open_v2(database.c_str(), &connection.db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK ||
        !connection.db)
        return {};
    if (sqlite3_db_readonly(connection.db, "main") != 1)
        return {};
    if (sqlite3_exec(connection.db, "PRAGMA query_only=ON", nullptr, nullptr, nullptr) != SQLITE_OK)
        return {};
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(connection.db, query, -1, &connection.statement, &tail) != SQLITE_OK ||
        !connection.statement || (tail && *tail))
        return {};

    std::set<std::string> seenNames;
    std::set<std::string> duplicates;
    std::map<std::string, std::set<std::int64_t>> rowsPerModule;
    std::map<std::string, std::optional<std::string>> memo;
    std::vector<Candidate> found;

    int handled = 0;
    for (;;) {
        const int step = sqlite3_step(connection.statement);
        if (step == SQLITE_DONE)
            break;
        if (step != SQLITE_ROW)
            return {};
        if (handled == maxRows)
            return {};
        ++handled;
        sqlite3_stmt* row = connection.statement;

        const auto name = column(row, 0, 512);
        if (!name)
            return {};
        const auto domain = column(row, 5, 256);
        const bool local = domain && *domain == "local" && sqlite3_column_type(row, 6) == SQLITE_TEXT &&
                           sqlite3_column_bytes(row, 6) == 0;
        const std::string lowered = text::lowercased(*name);
        if (local && !seenNames.insert(lowered).second)
            duplicates.insert(lowered);

        const auto modulePath = column(row, 3, 2048);
        if (!modulePath || !text::startsWith(*modulePath, "/") ||
            !text::endsWith(text::asciiLowercased(*modulePath), ".vst"))
            continue;
        auto memoized = memo.find(*modulePath);
        if (memoized == memo.end())
            memoized = memo.emplace(*modulePath, resolved(*modulePath)).first;
        if (!memoized->second)
            continue;
        const auto moduleFile = moduleFiles.find(*memoized->second);
        if (moduleFile == moduleFiles.end())
            continue;
        rowsPerModule[moduleFile->first].insert(sqlite3_column_int64(row, 7));

        const std::string baseName = fs::path(*modulePath).stem().string();
        bool nameMatches = false;
        for (const auto& candidate : candidates)
            nameMatches = nameMatches || HostPluginName::matches(*name, candidate, plugin.manufacturer);
        bool moduleAgrees = plugin.name == baseName;
        for (const auto* installation : moduleFile->second)
            moduleAgrees =
                moduleAgrees && (!installation->componentName || *installation->componentName == baseName);

        if (!local)
            continue;
        if (!moduleAgrees && !nameMatches)
            continue;
        const auto vendor = column(row, 1, 256);
        if (!vendor || ManufacturerSources::canonicalKey(*vendor) != makerKey)
            continue;
        const auto deviceID = column(row, 2, 2048);
        if (!deviceID || !validAudioEffectID(*deviceID))
            continue;
        const auto fingerprint = column(row, 4, 128);
        if (!fingerprint)
            continue;
        bool piecesOK = true;
        std::size_t start = 1;
        for (;;) {
            const std::size_t slash = modulePath->find('/', start);
            const std::string_view piece =
                std::string_view(*modulePath)
                    .substr(start, slash == std::string::npos ? std::string::npos : slash - start);
            if (piece.empty() || piece == "." || piece == "..")
                piecesOK = false;
            if (slash == std::string::npos)
                break;
            start = slash + 1;
        }
        if (!piecesOK)
            continue;
        const auto parent = resolved(fs::path(*modulePath).parent_path());
        if (!parent || !rootPaths.contains(*parent))
            continue;
        const auto current = currentFingerprint(*modulePath);
        if (!current || *current != *fingerprint)
            continue;
        found.push_back(
            {{*name, *vendor, *deviceID, *modulePath, *fingerprint}, moduleFile->first, nameMatches});
    }

    std::vector<Record> kept;
    for (const auto& candidate : found)
        if (!duplicates.contains(text::lowercased(candidate.record.name)) &&
            (candidate.nameMatched || rowsPerModule[candidate.module].size() == 1))
            kept.push_back(candidate.record);
    if (kept.size() > maxRecords)
        return {};
    json::Value encoded = json::Value::array();
    for (const auto& record : kept)
        encoded.push(record.fieldsJson());
    if (json::write(encoded, json::Style::compact).size() > maxEncodedBytes)
        return {};
    return kept;
}

std::optional<AbletonVST2Registry::Record>
AbletonVST2Registry::revalidated(const Record& record, const Plugin& plugin, const fs::path& database,
                                 const std::vector<fs::path>& roots) {
    for (const auto& current : records(plugin, database, roots))
        if (current == record)
            return current;
    return std::nullopt;
}

} // namespace qel
