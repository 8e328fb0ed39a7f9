#include "Orrelin/Bridges/Live/AbletonConnection.h"

#include "Orrelin/Bridges/Live/AbletonMessages.h"
#include "Orrelin/Store/StoreLocations.h"
#include "Orrelin/Support/ResourceBundle.h"
#include "Platform/Cancelled.h"
#include "PluginCore/Bridges/Live/AbletonProtocol.h"
#include "PluginCore/Bridges/Live/AbletonVST2Registry.h"
#include "PluginCore/Insert/DAWInsertError.h"
#include "PluginCore/Insert/DAWInsertion.h"
#include "PluginCore/Model/DAWTarget.h"
#include "PluginCore/ProTools/DAWInsertPlanning.h"
#include "PluginCore/Research/ManufacturerSources.h"
#include "PluginCore/Support/Files.h"
#include "PluginCore/Support/JsonInteger.h"
#include "PluginCore/Support/PropertyList.h"
#include "PluginCore/Support/Text.h"
#include "PluginCore/Support/Uuid.h"

#include <cerrno>
#include <cmath>
#include <pugixml.hpp>
#include <sys/stat.h>
#include <unistd.h>

namespace qel {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr std::uintmax_t maxReplyBytes = 1'000'000;
constexpr std::uintmax_t maxPreferencesBytes = 8'000'000;
constexpr std::size_t maxEntries = 4096;
constexpr int preparedPolls = 80;
constexpr int receiptPolls = 300;
constexpr int statusPauses = 6;

[[noreturn]] void unavailable(const std::string& text) {
    throw DAWInsertError::unavailable(text);
}
[[noreturn]] void fail(DAWInsertError::Kind kind) {
    throw DAWInsertError(kind);
}

fs::path standardized(const fs::path& path) {
    fs::path normal = path.lexically_normal();
    std::string text = normal.string();
    while (text.size() > 1 && text.ends_with('/'))
        text.pop_back();
    return text;
}

double seconds(platform::Clock::WallTime time) {
    return std::chrono::duration<double>(time.time_since_epoch()).count();
}

bool isText(const json::Value* value) {
    return value && value->isString();
}

bool textEquals(const json::Value* value, const std::string& expected) {
    return isText(value) && value->asString() == expected;
}

std::optional<std::string> shortVersion(const fs::path& bundle) {
    try {
        const auto bytes = files::readBounded(bundle / "Contents/Info.plist",
                                              {.maxBytes = 1'000'000, .refuseSymbolicLinks = false});
        const auto list = plist::parse(bytes);
        if (const auto* top = list.dictionary())
            if (const auto* version = plist::findString(*top, "CFBundleShortVersionString"))
                return *version;
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

// The staged request goes away on every way out of `send`.
struct Staged {
    fs::path path;
    ~Staged() {
        std::error_code ignored;
        fs::remove(path, ignored);
    }
};

} // namespace

AbletonConnection::Locations AbletonConnection::Locations::standard() {
    Locations locations;
    locations.home = files::homeFolder();
    locations.exchange = StoreLocations::dataHome() / "QELOrrelin/AbletonBridge/v1";
    const fs::path scripts = fs::path(ResourceBundle::module().toStdString()) / "Ableton/QEL_Orrelin";
    if (fs::is_regular_file(scripts / "bridge.py"))
        locations.scripts = scripts;
    locations.database = AbletonVST2Registry::databaseURL(locations.home);
    locations.moduleRoots = AbletonVST2Registry::moduleRoots(locations.home);
    return locations;
}

AbletonConnection::AbletonConnection(platform::Clock& clock, platform::Workspace& workspace,
                                     platform::ApplicationLocator& applications, Locations locations)
    : clock_(clock), workspace_(workspace), applications_(applications), locations_(std::move(locations)) {}

void AbletonConnection::install(std::optional<std::string> liveVersion) {
    const std::string bundleID = daw::bundleID(DAWTarget::ableton);
    std::optional<fs::path> live;
    const auto running = workspace_.running(bundleID);
    if (!running.empty() && running.front().bundlePath)
        live = *running.front().bundlePath;
    if (!live) {
        const auto installed = applications_.applications(bundleID);
        if (!installed.empty())
            live = installed.front();
    }
    if (!liveVersion && live)
        liveVersion = shortVersion(*live);
    if (!locations_.scripts || !fs::is_regular_file(*locations_.scripts / "bridge.py"))
        unavailable(ableton::connectMessage);
    installScripts(*locations_.scripts, locations_.home, liveVersion);
    if (!files::acceptPrivateFolder(locations_.exchange))
        unavailable(ableton::connectMessage);
}

void AbletonConnection::installScripts(const fs::path& from, const fs::path& home,
                                       const std::optional<std::string>& liveVersion) {
    const fs::path standard = standardized(home / "Music/Ableton/User Library");
    fs::path library = standard;
    if (liveVersion && !liveVersion->empty() && liveVersion->find('/') == std::string::npos) {
        const fs::path preferences =
            home / "Library/Preferences/Ableton" / ("Live " + *liveVersion) / "Library.cfg";
        if (fs::exists(fs::symlink_status(preferences))) {
            const std::uintmax_t size = fs::file_size(preferences);
            if (size == static_cast<std::uintmax_t>(-1) || size > maxPreferencesBytes)
                unavailable(ableton::unreadableLibraryMessage);
            std::string bytes;
            try {
                bytes = files::readBounded(preferences,
                                           {.maxBytes = maxPreferencesBytes, .refuseSymbolicLinks = false});
            } catch (const files::FileError&) {
                unavailable(ableton::unreadableLibraryMessage);
            }
            // No DOCTYPE processing: pugixml never loads external entities.
            pugi::xml_document document;
            if (!document.load_buffer(bytes.data(), bytes.size(), pugi::parse_default & ~pugi::parse_doctype))
                unavailable(ableton::unreadableLibraryMessage);
            pugi::xpath_node_set nodes;
            try {
                nodes = document.select_nodes("/Ableton/ContentLibrary/UserLibrary/LibraryProject");
            } catch (const pugi::xpath_exception&) {
                unavailable(ableton::unreadableLibraryMessage);
            }
            if (nodes.size() != 1 || !nodes.first().node() ||
                nodes.first().node().type() != pugi::node_element)
                unavailable(ableton::unreadableLibraryMessage);
            const pugi::xml_node project = nodes.first().node();
            const pugi::xml_attribute pathValue = project.child("ProjectPath").attribute("Value");
            const pugi::xml_attribute nameValue = project.child("ProjectName").attribute("Value");
            if (!pathValue || !nameValue)
                unavailable(ableton::unreadableLibraryMessage);
            const std::string projectPath = pathValue.value();
            const std::string projectName = nameValue.value();
            if (!text::startsWith(projectPath, "/") || projectName.empty() || projectName == "." ||
                projectName == ".." || projectName.find('/') != std::string::npos)
                unavailable(ableton::unreadableLibraryMessage);
            const fs::path candidate = standardized(fs::path(projectPath) / projectName);
            if (candidate != standard && !fs::is_directory(candidate))
                unavailable(ableton::unreachableLibraryMessage(candidate.filename().string()));
            library = candidate;
        }
    }
    const fs::path folder = library / "Remote Scripts/QEL_Orrelin";
    fs::create_directories(folder);
    for (const char* name : {"__init__.py", "bridge.py"}) {
        const std::string source = files::readWhole(from / name);
        const fs::path target = folder / name;
        if (fs::is_regular_file(target)) {
            std::string installed;
            try {
                installed = files::readWhole(target);
            } catch (const files::FileError&) {
            }
            if (installed == source)
                continue;
        }
        files::writeAtomically(target, source);
    }
}

json::Value AbletonConnection::read(const std::string& name) const {
    const fs::path path = locations_.exchange / (name + ".json");
    json::Value reply;
    try {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
            static_cast<std::uintmax_t>(info.st_size) > maxReplyBytes)
            unavailable(ableton::connectMessage);
        reply =
            json::parse(files::readBounded(path, {.maxBytes = maxReplyBytes}), json::DuplicateKeys::keepLast);
    } catch (const files::FileError&) {
        unavailable(ableton::connectMessage);
    } catch (const json::JsonError&) {
        unavailable(ableton::connectMessage);
    }
    if (!reply.isObject() || json::optionalInteger(reply.find("version")) != 1 ||
        !textEquals(reply.find("host"), "ableton-live") || !isText(reply.find("instance")) ||
        !Uuid::parse(reply.find("instance")->asString()))
        unavailable(ableton::connectMessage);
    return reply;
}

std::optional<json::Value> AbletonConnection::tryRead(const std::string& name) const {
    try {
        return read(name);
    } catch (const DAWInsertError&) {
        return std::nullopt;
    }
}

json::Value AbletonConnection::status() const {
    json::Value reply = read("status");
    const json::Value* time = reply.find("time");
    if (!time || !time->isNumber())
        unavailable(ableton::connectMessage);
    const double written = time->asDouble();
    if (!std::isfinite(written) || std::fabs(seconds(clock_.wallNow()) - written) >= 3.0)
        unavailable(ableton::notAnsweringMessage);
    return reply;
}

bool AbletonConnection::isConnected() {
    try {
        return json::optionalInteger(status().find("rebind_on_load")) == 1;
    } catch (const DAWInsertError&) {
        return false;
    }
}

void AbletonConnection::pause(std::stop_token stop) {
    if (!clock_.sleep(100ms, stop))
        throw platform::Cancelled();
}

json::Value AbletonConnection::initialStatus(std::stop_token stop) {
    for (int pauses = 0;; ++pauses) {
        try {
            return status();
        } catch (const DAWInsertError&) {
            if (pauses == statusPauses)
                throw;
        }
        if (!clock_.sleep(150ms, stop))
            throw platform::Cancelled();
    }
}

AbletonSnapshot AbletonConnection::snapshot(const json::Value* value) {
    if (!value || !value->isObject())
        unavailable(ableton::badTrackMessage);
    AbletonSnapshot snapshot;
    try {
        snapshot = AbletonSnapshot::fromJson(*value);
    } catch (const json::JsonError&) {
        unavailable(ableton::badTrackMessage);
    }
    snapshot.validate();
    return snapshot;
}

std::string AbletonConnection::send(const std::string& action, const std::string& instance,
                                    json::Value fields) {
    const std::string id = Uuid::random().string();
    if (!fields.isObject())
        fields = json::Value::object();
    fields.set("id", id);
    fields.set("instance", instance);
    fields.set("action", action);
    fields.set("expires", seconds(clock_.wallNow()) + 4.0);
    Staged staged{locations_.exchange / ("staged-" + id + ".json")};
    const std::string bytes = json::write(fields, json::Style::compact);
    // Only into an existing exchange folder: a missing one means the installation is gone.
    if (!fs::is_directory(locations_.exchange))
        throw fs::filesystem_error("exchange folder missing", locations_.exchange,
                                   std::make_error_code(std::errc::no_such_file_or_directory));
    if (!files::acceptPrivateFolder(locations_.exchange, false))
        unavailable(ableton::connectMessage);
    files::writeAtomically(staged.path, bytes);
    fs::permissions(staged.path, fs::perms::owner_read | fs::perms::owner_write);
    if (::link(staged.path.c_str(), (locations_.exchange / "request.json").c_str()) != 0)
        unavailable(ableton::pendingRequestMessage);
    return id;
}

std::vector<AbletonCatalogEntry> AbletonConnection::catalogue(const json::Value& catalog,
                                                              const std::string& instance,
                                                              const std::string& token) {
    const json::Value* entriesValue = catalog.isObject() ? catalog.find("entries") : nullptr;
    if (!textEquals(catalog.find("instance"), instance) || !textEquals(catalog.find("token"), token) ||
        !entriesValue || !entriesValue->isArray() || entriesValue->asArray().size() > maxEntries)
        unavailable(ableton::connectMessage);
    std::vector<AbletonCatalogEntry> entries;
    try {
        for (const auto& item : entriesValue->asArray())
            entries.push_back(AbletonCatalogEntry::fromJson(item));
    } catch (const json::JsonError&) {
        unavailable(ableton::connectMessage);
    }
    return entries;
}

void AbletonConnection::check(const json::Value& receipt) {
    const json::Value* state = receipt.isObject() ? receipt.find("state") : nullptr;
    if (textEquals(state, "done"))
        return;
    if (textEquals(state, "unconfirmed"))
        fail(DAWInsertError::Kind::unconfirmed);
    const json::Value* error = receipt.isObject() ? receipt.find("error") : nullptr;
    const std::string reason = isText(error) ? error->asString() : "Keine Bestätigung";
    if (text::contains(reason, "target changed") || text::contains(reason, "context changed"))
        fail(DAWInsertError::Kind::changed);
    if (text::contains(reason, "no free"))
        fail(DAWInsertError::Kind::noFreeSlot);
    unavailable(ableton::abortedMessage(reason));
}

DAWInsertPlan AbletonConnection::insert(const Plugin& plugin, const std::vector<std::string>& categories,
                                        int pid, std::stop_token stop) {
    if (busy_.exchange(true))
        unavailable(ableton::busyMessage);
    struct Clear {
        std::atomic<bool>& busy;
        ~Clear() { busy = false; }
    } clear{busy_};
    return runInsert(plugin, categories, pid, stop);
}

DAWInsertPlan AbletonConnection::runInsert(const Plugin& plugin, const std::vector<std::string>& categories,
                                           int pid, std::stop_token stop) {
    // Start: exactly one Live 12.4, the one the caller means.
    const auto lives = workspace_.running(daw::bundleID(DAWTarget::ableton));
    if (lives.size() != 1 || lives.front().pid != pid || !lives.front().bundlePath)
        unavailable(ableton::wrongLiveMessage);
    const auto version = shortVersion(*lives.front().bundlePath);
    if (!version || !text::startsWith(*version, "12.4."))
        unavailable(ableton::wrongLiveMessage);
    install(version);
    const json::Value start = initialStatus(stop);
    const std::string instance = start.at("instance").asString();
    if (json::optionalInteger(start.find("rebind_on_load")) != 1)
        unavailable(ableton::oldScriptMessage);
    const AbletonSnapshot starting = snapshot(start.find("snapshot"));

    // Prepare.
    const auto labels = AbletonProtocol::formats(plugin);
    const bool hasVST2 = std::find(labels.begin(), labels.end(), "VST2") != labels.end();
    std::vector<AbletonVST2Registry::Record> records;
    if (hasVST2)
        records = AbletonVST2Registry::records(plugin, locations_.database, locations_.moduleRoots);
    json::Value fields = json::Value::object();
    fields.set("placement", "after-selected");
    fields.set("vendor_keys",
               json::stringArrayValue(ManufacturerSources::equivalentKeys(plugin.manufacturer)));
    fields.set("formats", json::stringArrayValue(labels));
    if (hasVST2) {
        json::Value registry = json::Value::array();
        for (const auto& record : records)
            registry.push(record.fieldsJson());
        fields.set("vst2_registry", std::move(registry));
    }
    const std::string prepareID = send("prepare", instance, std::move(fields));

    std::optional<json::Value> prepared;
    for (int poll = 1; !prepared; ++poll) {
        pause(stop);
        if (auto receipt = tryRead("receipt"))
            if (textEquals(receipt->find("instance"), instance) && textEquals(receipt->find("id"), prepareID))
                check(*receipt);
        auto reply = tryRead("prepared");
        if (reply && textEquals(reply->find("instance"), instance) &&
            textEquals(reply->find("id"), prepareID)) {
            prepared = std::move(reply);
            break;
        }
        if (poll == preparedPolls)
            unavailable(ableton::connectMessage);
    }
    if (!textEquals(prepared->find("token"), prepareID))
        unavailable(ableton::connectMessage);

    const AbletonSnapshot preparedSnapshot = snapshot(prepared->find("snapshot"));
    if (!(preparedSnapshot == starting))
        fail(DAWInsertError::Kind::changed);
    DAWInsertPlan plan = DAWInsertPlanning::plan(
        plugin, DAWTarget::ableton, preparedSnapshot.trackSnapshot(instance), categories, std::nullopt);
    const auto index = json::optionalInteger(prepared->find("index"));
    if (!index)
        unavailable(ableton::noIndexMessage);
    std::optional<std::int64_t> expected;
    if (const json::Value* anchor = prepared->find("anchor"); isText(anchor)) {
        for (std::size_t i = 0; i < preparedSnapshot.devices.size() && !expected; ++i)
            if (preparedSnapshot.devices[i].id == anchor->asString())
                expected = static_cast<std::int64_t>(i) + 1;
    } else {
        expected = static_cast<std::int64_t>(preparedSnapshot.devices.size());
    }
    if (!expected || *expected != *index)
        fail(DAWInsertError::Kind::changed);
    plan.slotIndex = static_cast<int>(*index);

    // Catalogue and choice.
    const std::vector<AbletonCatalogEntry> entries = catalogue(read("catalog"), instance, prepareID);
    AbletonCatalogEntry entry;
    try {
        entry = AbletonProtocol::match(plugin, entries, records);
    } catch (const DAWInsertError& error) {
        const bool otherLabels =
            std::any_of(labels.begin(), labels.end(), [](const std::string& l) { return l != "VST3"; });
        if (error.kind() == DAWInsertError::Kind::pluginNotFound && otherLabels) {
            if (json::optionalInteger(prepared->find("format_selection")) == 1)
                unavailable(ableton::notAssignedMessage(plugin.name));
            unavailable(ableton::formatsMissingMessage);
        }
        throw;
    }
    if (entry.format == "VST3")
        for (const auto& installation : plugin.installations) {
            if (installation.format() != PluginFormat::vst3 || installation.isBundleReference == true)
                continue;
            const std::string bundleVersion = shortVersion(installation.path).value_or(installation.version);
            if (AbletonProtocol::knownInitializationFailure(plugin.name, plugin.manufacturer, bundleVersion))
                unavailable(ableton::refusedVersionMessage);
        }

    // Last look before inserting.
    const json::Value last = status();
    if (!textEquals(last.find("instance"), instance))
        fail(DAWInsertError::Kind::changed);
    if (!(snapshot(last.find("snapshot")) == starting))
        fail(DAWInsertError::Kind::changed);

    json::Value insertFields = json::Value::object();
    insertFields.set("token", prepareID);
    insertFields.set("uri", entry.uri);
    insertFields.set("name", entry.name);
    insertFields.set("vendor", entry.vendor);
    insertFields.set("format", entry.format);
    if (entry.format == "VST2") {
        if (!entry.module_path || !entry.device_id)
            fail(DAWInsertError::Kind::pluginNotFound);
        const auto record = std::find_if(records.begin(), records.end(), [&](const auto& r) {
            return r.identifies(entry.name, entry.vendor, entry.device_id, entry.module_path,
                                entry.module_fingerprint);
        });
        if (record == records.end())
            fail(DAWInsertError::Kind::changed);
        const auto current =
            AbletonVST2Registry::revalidated(*record, plugin, locations_.database, locations_.moduleRoots);
        if (!current)
            fail(DAWInsertError::Kind::changed);
        insertFields.set("vst2_registration", current->fieldsJson());
        insertFields.set("module_path", *entry.module_path);
        insertFields.set("device_id", *entry.device_id);
    }
    const std::string insertID = send("insert", instance, std::move(insertFields));

    for (int poll = 1;; ++poll) {
        pause(stop);
        auto receipt = tryRead("receipt");
        const bool ours = receipt && textEquals(receipt->find("instance"), instance) &&
                          textEquals(receipt->find("id"), insertID);
        if (!ours || textEquals(receipt->find("state"), "sent")) {
            if (poll == receiptPolls)
                fail(DAWInsertError::Kind::unconfirmed);
            continue;
        }
        const bool atEnd = textEquals(receipt->find("state"), "placed_at_end");
        if (!atEnd)
            check(*receipt);
        if (!textEquals(receipt->find("uri"), entry.uri))
            fail(DAWInsertError::Kind::unconfirmed);
        if (!(snapshot(receipt->find("before")) == preparedSnapshot))
            fail(DAWInsertError::Kind::unconfirmed);
        const AbletonSnapshot after = snapshot(receipt->find("after"));
        AbletonProtocol::validateInsertion(preparedSnapshot, after, entry.name,
                                           atEnd ? std::nullopt : std::optional<std::int64_t>(*index));
        if (atEnd)
            unavailable(ableton::placedAtEndMessage(entry.name, preparedSnapshot.name));
        plan.shiftedEffectCount =
            static_cast<int>(static_cast<std::int64_t>(preparedSnapshot.devices.size()) - *index);
        return plan;
    }
}

} // namespace qel
