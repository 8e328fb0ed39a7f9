// Two inventories side by side: partners by key first, then by maker and name where that cannot
// join two distinct products.

#include "PluginCore/Health/MacInventory.h"
#include "PluginCore/Support/Text.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace qel {

namespace {

using Entry = MacInventory::Entry;
using Row = MacInventory::Difference::Row;

// The first non-empty piece of the identifier before a "|": au, cid, reaper, bundle.
std::string_view kind(std::string_view identifier) {
    while (!identifier.empty()) {
        const auto bar = identifier.find('|');
        const auto piece = identifier.substr(0, bar);
        if (!piece.empty() || bar == std::string_view::npos)
            return piece;
        identifier.remove_prefix(bar + 1);
    }
    return {};
}

bool sameKind(const Entry& x, const Entry& y) {
    return x.identifier && y.identifier && kind(*x.identifier) == kind(*y.identifier);
}

MacInventory::Status status(const Entry& x, const Entry& y) {
    const bool versionsKnown = !x.versions.empty() && !y.versions.empty();
    const bool architecturesKnown = !x.architectures.empty() && !y.architectures.empty();
    if ((versionsKnown && x.versions != y.versions) ||
        (architecturesKnown && x.architectures != y.architectures))
        return MacInventory::Status::different;
    if (versionsKnown && architecturesKnown)
        return MacInventory::Status::common;
    return MacInventory::Status::unverified;
}

} // namespace

MacInventory::Difference MacInventory::compare(const Snapshot& a, const Snapshot& b) {
    std::unordered_set<std::string> keysA;
    std::unordered_map<std::string, std::size_t> namesA;
    for (const auto& x : a.entries) {
        keysA.insert(x.key());
        ++namesA[x.nameKey()];
    }
    std::unordered_map<std::string, const Entry*> open;
    std::unordered_map<std::string, std::vector<const Entry*>> namesB;
    for (const auto& y : b.entries) {
        open.emplace(y.key(), &y);
        namesB[y.nameKey()].push_back(&y);
    }

    Difference difference;
    difference.rows.reserve(a.entries.size() + b.entries.size());
    for (const auto& x : a.entries) {
        const std::string key = x.key();
        const Entry* partner = nullptr;
        if (const auto found = open.find(key); found != open.end()) {
            partner = found->second;
            open.erase(found);
        } else {
            const std::string nameKey = x.nameKey();
            const auto group = namesB.find(nameKey);
            if (namesA[nameKey] == 1 && group != namesB.end() && group->second.size() == 1) {
                const Entry& y = *group->second.front();
                const std::string keyB = y.key();
                if (!sameKind(x, y) && !keysA.contains(keyB))
                    if (const auto taken = open.find(keyB); taken != open.end()) {
                        partner = taken->second;
                        open.erase(taken);
                    }
            }
        }
        Row row;
        row.id = "a|" + key;
        row.a = x;
        if (partner) {
            row.b = *partner;
            row.nameMatch = !(x.identifier && partner->identifier && *x.identifier == *partner->identifier);
            row.status = status(x, *partner);
        } else {
            row.status = Status::onlyA;
        }
        difference.rows.push_back(std::move(row));
    }

    struct Left {
        std::string name;
        std::string key;
        const Entry* entry;
    };
    std::vector<Left> left;
    left.reserve(open.size());
    for (const auto& [key, entry] : open)
        left.push_back({text::finderSortKey(entry->name), key, entry});
    std::sort(left.begin(), left.end(), [](const Left& x, const Left& y) {
        return x.name != y.name ? x.name < y.name : x.key < y.key;
    });
    for (const auto& l : left) {
        Row row;
        row.id = "b|" + l.key;
        row.b = *l.entry;
        row.status = Status::onlyB;
        difference.rows.push_back(std::move(row));
    }
    return difference;
}

} // namespace qel
