// Matching a library plug-in to REAPER's catalogue, the start of a chain and the proof of an insert.
#include "PluginCore/Bridges/Reaper/ReaperProtocol.h"
#include "PluginCore/Insert/DAWInsertError.h"
#include "PluginCore/Insert/HostPluginName.h"
#include "PluginCore/Research/ManufacturerSources.h"
#include "PluginCore/Scanning/ReaperBundledFX.h"
#include "PluginCore/Support/Regex.h"

#include <set>

namespace qel {

namespace {

using Kind = DAWInsertError::Kind;
using Effect = ReaperProtocol::Effect;
using Message = ReaperProtocol::Message;

[[noreturn]] void fail(Kind kind) {
    throw DAWInsertError(kind);
}

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}
bool endsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

struct FormatRow {
    PluginFormat format;
    std::string_view effect;
    std::string_view instrument;
};
constexpr FormatRow formatRows[] = {
    {PluginFormat::vst3, "VST3: ", "VST3i: "},
    {PluginFormat::au, "AU: ", "AUi: "},
    {PluginFormat::vst, "VST: ", "VSTi: "},
};

const Effect& single(const std::vector<const Effect*>& accepted) {
    if (accepted.size() > 1)
        fail(Kind::ambiguous);
    return *accepted.front();
}

} // namespace

Effect ReaperProtocol::match(const Plugin& plugin, const std::vector<Effect>& effects, bool instrument) {
    // REAPER's own effects, by module and product name.
    std::vector<const Installation*> reaperEffects;
    for (const auto& installation : plugin.installations)
        if (isReaperEffect(installation))
            reaperEffects.push_back(&installation);
    if (!reaperEffects.empty()) {
        std::string_view prefix = instrument ? "VSTi: " : "VST: ";
        std::vector<const Effect*> accepted;
        for (const auto& effect : effects) {
            if (!startsWith(effect.name, prefix))
                continue;
            auto product = ReaperBundledFX::productName(std::string_view(effect.name).substr(prefix.size()));
            if (!product)
                continue;
            for (const auto* installation : reaperEffects)
                if (installation->componentName == *product &&
                    sameBundlePath(installation->path, effect.ident)) {
                    accepted.push_back(&effect);
                    break;
                }
        }
        if (!accepted.empty())
            return single(accepted);
    }

    std::string makerKey = ManufacturerSources::canonicalKey(plugin.manufacturer);
    std::set<PluginFormat> formats;
    for (const auto& installation : plugin.installations)
        if (installation.isBundleReference != true)
            formats.insert(installation.format());

    static const Regex channelSuffix(" \\((?:[0-9]+(?:->[0-9]+)?ch|[0-9]+ (?:in|out))\\)$");
    for (const auto& row : formatRows) {
        if (!formats.contains(row.format))
            continue;
        std::string_view prefix = instrument ? row.instrument : row.effect;
        std::vector<std::string> names{plugin.name};
        for (const auto& installation : plugin.installations)
            if (installation.format() == row.format && installation.componentName)
                names.push_back(*installation.componentName);
        auto matchesAny = [&](std::string_view product, std::string_view maker) {
            for (const auto& name : names)
                if (HostPluginName::matches(product, name, maker))
                    return true;
            return false;
        };

        std::vector<const Effect*> accepted;
        for (const auto& effect : effects) {
            if (!startsWith(effect.name, prefix) || !endsWith(effect.name, ")"))
                continue;
            if (row.format == PluginFormat::vst && ReaperBundledFX::isModulePath(effect.ident))
                continue;
            std::string rest = effect.name.substr(prefix.size());
            if (rest.find(") (") != std::string::npos)
                if (auto suffix = channelSuffix.firstMatch(rest);
                    suffix && endsWith(rest.substr(0, suffix->begin), ")"))
                    rest.resize(suffix->begin);
            std::size_t open = rest.rfind(" (");
            if (open == std::string::npos || open == 0)
                continue;
            std::string product = rest.substr(0, open);
            std::string maker = rest.substr(open + 2, rest.size() - open - 3);
            if (ManufacturerSources::canonicalKey(maker) != makerKey)
                continue;
            if (matchesAny(product, maker)) {
                accepted.push_back(&effect);
                continue;
            }
            if (row.format != PluginFormat::vst || !instrument || !endsWith(product, " (multi)") ||
                !startsWith(effect.ident, "/"))
                continue;
            bool ownBundle = false;
            for (const auto& installation : plugin.installations)
                if (installation.format() == PluginFormat::vst &&
                    sameBundlePath(installation.path, effect.ident))
                    ownBundle = true;
            if (!ownBundle)
                continue;
            int sameBundle = 0;
            for (const auto& other : effects)
                if (sameBundlePath(other.ident.substr(0, other.ident.find('<')), effect.ident))
                    ++sameBundle;
            if (sameBundle == 1 && matchesAny(product.substr(0, product.size() - 8), maker))
                accepted.push_back(&effect);
        }
        if (!accepted.empty())
            return single(accepted);
    }
    fail(Kind::pluginNotFound);
}

int ReaperProtocol::stackStart(const Message& status, int members) {
    const std::string* placement = value(status, "stack_placement");
    if (!placement || *placement != "1")
        throw DAWInsertError::unavailable(
            "Speichere dein Projekt, starte REAPER neu und klicke in Vellumo unter Einstellungen → DAW & "
            "iLok auf "
            "«REAPER verbinden». Damit wird das Skript für Plugin-Ketten geladen.");
    const std::string* anchor = value(status, "stack_anchor");
    if (!anchor)
        fail(Kind::changed);
    bool hasGUID = value(status, "anchor_guid") != nullptr;
    bool accepted = (*anchor == "root" && hasGUID) || (*anchor == "none" && !hasGUID);
    if (!accepted) {
        static const std::map<std::string, std::string, std::less<>> sentences{
            {"other_track", "Der gewählte Effekt gehört zu einer anderen Spur."},
            {"input", "Die Eingangs-FX-Kette ist ausgewählt."},
            {"take", "Ein Take-Effekt ist ausgewählt."},
            {"nested", "Ein Effekt innerhalb eines Containers ist ausgewählt."},
        };
        auto it = sentences.find(*anchor);
        if (it == sentences.end())
            fail(Kind::changed);
        throw DAWInsertError::unavailable(it->second +
                                          " Wähle einen Effekt direkt in der normalen Spur-FX-Kette. Für das "
                                          "Kettenende schliesse den Effekteditor und die FX-Auswahl.");
    }
    auto count = integer(value(status, "count"));
    if (members < 2 || members > 10 || !count || *count < 0 || *count + members > 128)
        fail(Kind::noFreeSlot);
    return insertionIndex(status);
}

void ReaperProtocol::validateInsertion(const Message& reply, const Message& status, const Effect& effect,
                                       int slotIndex, double now, bool instrument,
                                       const std::optional<std::string>& preset,
                                       const std::optional<std::string>& expectedCID,
                                       std::optional<std::int64_t> expectedVSTID,
                                       std::optional<int> stackOffset) {
    auto check = [](bool holds) {
        if (!holds)
            fail(Kind::unconfirmed);
    };
    auto is = [](const std::string* text, std::string_view wanted) { return text && *text == wanted; };
    const Message before = withPrefix(reply, "before.");
    const Message after = withPrefix(reply, "after.");

    if (instrument)
        check(is(value(status, "kind"), "track") && is(value(status, "count"), "0") &&
              is(value(after, "kind"), "instrument"));
    else
        check(agree(before, after, "kind"));
    if (preset)
        check(is(value(reply, "preset"), *preset));
    check(is(value(reply, "bridge_revision"), "2"));
    check(agree(reply, status, "instance"));
    check(is(value(reply, "result"), "ok"));
    check(is(value(reply, "name"), effect.name) && is(value(reply, "catalog_ident"), effect.ident));
    const std::string* native = value(reply, "ident");
    check(matchesNativeIdentity(native ? *native : std::string(), effect, expectedCID, expectedVSTID));
    check(is(value(reply, "index"), std::to_string(slotIndex)));

    auto heartbeat = decimal(value(before, "heartbeat"));
    check(heartbeat.has_value());
    snapshot(before, *heartbeat);
    snapshot(after, now);

    for (const char* key : {"instance", "project", "track", "channels", "kind", "chain", "tree", "count"})
        check(agree(before, status, key));
    for (const char* key : {"instance", "project", "track", "channels"})
        check(agree(before, after, key));

    int expected = insertionIndex(status);
    if (stackOffset) {
        check(*stackOffset >= 0 && *stackOffset <= 9);
        check(is(value(before, "stack_placement"), "1"));
        check(agree(before, status, "stack_anchor"));
        check(is(value(status, "stack_anchor"), "root") || is(value(status, "stack_anchor"), "none"));
        if (value(status, "anchor_guid"))
            expected += *stackOffset;
    }
    check(agree(before, status, "anchor_guid") && agree(before, status, "anchor_placement"));
    check(slotIndex == expected);

    auto c = integer(value(before, "count"));
    auto cAfter = integer(value(after, "count"));
    check(c && cAfter && *cAfter == *c + 1);

    std::string stem = "slot." + std::to_string(slotIndex) + ".";
    const std::string* newGUID = value(after, stem + "guid");
    check(newGUID && !newGUID->empty() && is(value(after, stem + "name"), effect.name));

    for (long long i = 0; i < *c; ++i) {
        long long j = i < slotIndex ? i : i + 1;
        for (const char* key : {"name", "guid", "tree"}) {
            std::string oldKey = "slot." + std::to_string(i) + "." + key;
            std::string newKey = "slot." + std::to_string(j) + "." + key;
            const std::string* old = value(before, oldKey);
            check(old && is(value(status, oldKey), *old) && is(value(after, newKey), *old));
        }
        check(*value(before, "slot." + std::to_string(i) + ".guid") != *newGUID);
    }
}

} // namespace qel
