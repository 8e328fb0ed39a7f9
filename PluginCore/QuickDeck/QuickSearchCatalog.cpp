/*
 * Digests a library into one compact entry per plug-in, so that a search need not work out names,
 * families and formats again. The constructor does all the work in a single pass and a closing
 * step that builds the word views; afterwards the lookups only read. Entries refer to the shared
 * text and word list by offset and length, which is why they mean something only together with
 * their own catalogue.
 */
#include "PluginCore/QuickDeck/QuickSearchCatalog.h"

#include "PluginCore/Classification/ChannelVariants.h"
#include "PluginCore/QuickDeck/QuickSearch.h"
#include "PluginCore/Search/LibraryLookup.h"

#include <algorithm>
#include <atomic>
#include <limits>

namespace qel {

namespace {

// Starts at 1, so 0 remains the serial of a default-constructed catalogue. The counter is atomic,
// so catalogues built on several threads at once still get different numbers.
std::uint64_t nextSerial() {
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

} // namespace

// Plug-ins are taken in library order, so entry i describes plug-in i and the positions under one
// id ascend. An empty `makerName` is allowed; the subject is then made from the plug-in alone.
QuickSearchCatalog::QuickSearchCatalog(const Library& library,
                                       const std::function<std::string(const Plugin&)>& makerName)
    : first_(library.plugins.empty() ? nullptr : library.plugins.data()), serial_(nextSerial()) {
    // Places in the text are 32 bits: a library whose names would not fit is cut to what does, which
    // only shortens what the relevance reads of the plug-ins beyond.
    const auto append = [this](std::string_view text, std::uint32_t& at, std::uint32_t& size) {
        // The text never grows past the 32-bit maximum, so this subtraction cannot wrap. With 10
        // bytes of room a 25-byte name keeps its first 10.
        const std::size_t room = std::numeric_limits<std::uint32_t>::max() - text_.size();
        text = text.substr(0, std::min(text.size(), room));
        at = static_cast<std::uint32_t>(text_.size());
        size = static_cast<std::uint32_t>(text.size());
        text_.insert(text_.end(), text.begin(), text.end());
    };
    // The words are read through views once the text no longer grows.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> wordPlaces;
    entries_.reserve(library.plugins.size());
    std::unordered_map<std::string, std::uint32_t> families;
    for (std::size_t position = 0; position < library.plugins.size(); ++position) {
        const Plugin& plugin = library.plugins[position];
        Entry entry;
        const auto subject = makerName ? PluginSearchIndex::RelevanceSubject::of(plugin, makerName(plugin))
                                       : PluginSearchIndex::RelevanceSubject::of(plugin);
        append(subject.name, entry.nameAt, entry.nameSize);
        append(subject.maker, entry.makerAt, entry.makerSize);
        entry.nameLength = subject.nameLength;
        entry.initials = subject.initials;
        entry.letters = subject.letters;
        // A plug-in's words are stored consecutively, so a start and a count suffice: after
        // plug-ins with 2 and 3 words the next one starts at 5.
        entry.wordsAt = static_cast<std::uint32_t>(wordPlaces.size());
        entry.wordCount = static_cast<std::uint32_t>(subject.nameWords.size());
        for (const auto& word : subject.nameWords) {
            auto& place = wordPlaces.emplace_back();
            append(word, place.first, place.second);
        }
        // The map's size before the insertion is the next free number: the first key gets 0, the
        // next new one 1, and a known key keeps its own. Numbers thus stay below `familyCount_`,
        // and the search can index plain arrays with them.
        const auto family = families.try_emplace(ChannelVariants::artworkKey(plugin),
                                                 static_cast<std::uint32_t>(families.size()));
        entry.family = family.first->second;
        entry.variant = ChannelVariants::parse(plugin).has_value();
        entry.listable = quick_search::listable(library, plugin);
        const auto details = library.details.find(plugin.id);
        entry.favourite = details != library.details.end() && details->second.favorite;
        for (const auto format : plugin.formats())
            entry.formats |= LibraryLookup::formatBit(format);
        entries_.push_back(entry);
        byID_[plugin.id].push_back(position);
    }
    familyCount_ = families.size();
    // The order of `wordPlaces` is kept, so each entry's `wordsAt` is valid for `words_` too.
    words_.reserve(wordPlaces.size());
    for (const auto& [at, size] : wordPlaces)
        words_.emplace_back(text_.data() + at, size);
}

// Compares only address and length, which is cheap enough to ask on every search. An empty library
// is recorded as null, because `data()` of an empty vector has no dependable value.
bool QuickSearchCatalog::fits(const Library& library) const {
    return entries_.size() == library.plugins.size() &&
           first_ == (library.plugins.empty() ? nullptr : library.plugins.data());
}

// An id the library does not hold gets a shared empty list, so callers can loop over the result
// without a check.
const std::vector<std::size_t>& QuickSearchCatalog::positions(const std::string& id) const {
    static const std::vector<std::size_t> none;
    const auto found = byID_.find(id);
    return found == byID_.end() ? none : found->second;
}

} // namespace qel
