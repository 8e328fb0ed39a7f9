// Reading a backup file's bytes: the library document, checked against the limits a hand-edited
// or foreign file could break before it may be merged.

#include "PluginCore/Backup/BackupError.h"
#include "PluginCore/Backup/LibraryBackup.h"
#include "PluginCore/Support/Text.h"
#include "PluginCore/Web/ProductPage.h"

#include <unordered_set>

namespace qel {

BackupError::BackupError(Kind kind) : std::runtime_error(invalidDescription), kind_(kind) {}

namespace {

[[noreturn]] void refuse() {
    throw BackupError(BackupError::Kind::invalid);
}

void require(bool condition) {
    if (!condition)
        refuse();
}

std::size_t characters(const std::string& text) {
    return text::graphemeCount(text);
}

bool blank(const std::string& text) {
    return text::trimmed(text).empty();
}

// Ids compare as Unicode text: canonically equivalent spellings are the same id.
template <typename Records, typename Key> void requireDistinct(const Records& records, Key key) {
    std::unordered_set<std::string> seen;
    for (const auto& record : records)
        require(seen.insert(text::composed(key(record))).second);
}

bool validMoney(const Money& money) {
    // A Decimal has no not-a-number value; negative zero is zero.
    if (money.amount.isNegative() && !money.amount.isZero())
        return false;
    const auto& codes = Money::commonCurrencyCodes();
    return codes.contains(text::composed(money.currency));
}

template <typename T> const std::vector<T>& orEmpty(const std::optional<std::vector<T>>& list) {
    static const std::vector<T> none;
    return list ? *list : none;
}

void checkCollections(const Library& library) {
    require(library.details.size() <= LibraryBackup::maxDetails);
    require(library.plugins.size() <= LibraryBackup::maxPlugins);
    require(library.purchases.size() <= LibraryBackup::maxPurchases);

    if (library.manufacturerAliases) {
        require(library.manufacturerAliases->size() <= 2000);
        for (const auto& [key, value] : *library.manufacturerAliases) {
            require(!key.empty() && characters(key) <= 200);
            require(!blank(value) && characters(value) <= 120);
        }
    }

    const auto& favorites = orEmpty(library.favoriteManufacturers);
    require(favorites.size() <= 2000);
    for (const std::string& name : favorites)
        require(!name.empty() && characters(name) <= 200);

    const auto& searches = orEmpty(library.savedSearches);
    require(searches.size() <= 1000);
    requireDistinct(searches, [](const SavedPluginSearch& s) { return s.id; });
    for (const SavedPluginSearch& search : searches) {
        require(!search.id.empty() && !blank(search.name) && characters(search.name) <= 80);
        require(search.criteria.isValid());
    }

    const auto& folders = orEmpty(library.folders);
    require(folders.size() <= 1000);
    requireDistinct(folders, [](const PluginFolder& f) { return f.id; });
    for (const PluginFolder& folder : folders) {
        require(!folder.name.empty() && characters(folder.name) <= 80);
        require(folder.pluginIDs.size() <= 5000);
        requireDistinct(folder.pluginIDs, [](const std::string& id) { return id; });
    }

    const auto& groups = orEmpty(library.pluginGroups);
    require(groups.size() <= 10000);
    requireDistinct(groups, [](const PluginGroup& g) { return g.id; });
    for (const PluginGroup& group : groups) {
        require(!blank(group.name) && characters(group.name) <= 120);
        require(group.pluginIDs.size() <= 20000);
    }

    std::unordered_set<Uuid, UuidHash> purchaseIDs;
    for (const Purchase& purchase : library.purchases)
        require(purchaseIDs.insert(purchase.id).second);
    for (const Purchase& purchase : library.purchases)
        require(validMoney(purchase.money) && !purchase.title.empty());

    for (const auto& [id, details] : library.details)
        require(!details.rating || (*details.rating >= 1 && *details.rating <= 5));
    for (const auto& [id, details] : library.details) {
        const auto& formats = orEmpty(details.trackFormats);
        require(formats.size() <= 24);
        for (const std::string& format : formats)
            require(!format.empty() && characters(format) <= 24);
    }
    for (const auto& [id, details] : library.details)
        require(!details.freeOffer || ProductPage::publicURL(details.freeOffer->source));
    for (const auto& [id, details] : library.details)
        require(!details.quote || validMoney(details.quote->money));
}

} // namespace

Library LibraryBackup::decode(std::string_view bytes) {
    if (bytes.size() > maxFileBytes)
        refuse();
    Library library;
    try {
        library = Library::decode(bytes);
    } catch (const UnsupportedSchemaVersion&) {
        // A well-formed document of another version is not ours to read: the same refusal.
        refuse();
    }
    require(library.schemaVersion == Library::currentSchemaVersion);
    checkCollections(library);
    return library;
}

} // namespace qel
