#pragma once
// What the quick search reads of every plug-in, worked out once per library value: whether it may be
// listed, its favourite mark and formats, its relevance subject and the family its channel variants
// fold into. A key press then scores only the matches and copies only the plug-ins it shows; the
// subjects lie in one piece of text, in library order, so scoring many reads memory in order.

#include "PluginCore/Model/Library.h"
#include "PluginCore/Search/PluginSearchIndex.h"

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace qel {

class QuickSearchCatalog {
public:
    // Small, so that a key press reads the entries of a large library from the cache: the subject's
    // text lies in the catalogue's one piece of text (`subject`).
    struct Entry {
        // Channel variants of one product share it.
        std::uint32_t family = 0;
        // One bit per format (LibraryLookup::formatBit).
        std::uint32_t formats = 0;
        // The name carries a channel suffix.
        bool variant = false;
        bool listable = false;
        bool favourite = false;

    private:
        friend class QuickSearchCatalog;
        std::uint32_t nameAt = 0, nameSize = 0, makerAt = 0, makerSize = 0, wordsAt = 0, wordCount = 0;
        std::uint32_t initials = ~0u, letters = ~0u;
        long nameLength = 0;
    };

    QuickSearchCatalog() = default;
    // `makerName` gives the catalogue's display name of a plug-in's maker.
    QuickSearchCatalog(const Library& library, const std::function<std::string(const Plugin&)>& makerName);
    // The entries read the catalogue's own text: a copy would read the original's.
    QuickSearchCatalog(const QuickSearchCatalog&) = delete;
    QuickSearchCatalog& operator=(const QuickSearchCatalog&) = delete;
    QuickSearchCatalog(QuickSearchCatalog&&) noexcept = default;
    QuickSearchCatalog& operator=(QuickSearchCatalog&&) noexcept = default;

    // Built over this very list (same place, same length).
    bool fits(const Library& library) const;
    const std::vector<Entry>& entries() const { return entries_; }
    // The entry's relevance subject, read in place.
    PluginSearchIndex::RelevanceView subject(const Entry& entry) const {
        const char* text = text_.data();
        return {std::string_view(text + entry.nameAt, entry.nameSize),
                entry.nameLength,
                std::span<const std::string_view>(words_.data() + entry.wordsAt, entry.wordCount),
                std::string_view(text + entry.makerAt, entry.makerSize),
                entry.initials,
                entry.letters};
    }
    // Different for every catalogue made, so a memo can tell a rebuilt one from the one it read.
    std::uint64_t serial() const { return serial_; }
    std::size_t familyCount() const { return familyCount_; }
    // The positions of the plug-ins with this id, ascending.
    const std::vector<std::size_t>& positions(const std::string& id) const;

private:
    const Plugin* first_ = nullptr;
    std::uint64_t serial_ = 0;
    std::vector<Entry> entries_;
    // Every subject's name, maker and words back to back, and the words' views into it. Both keep
    // their buffers when the catalogue moves.
    std::vector<char> text_;
    std::vector<std::string_view> words_;
    std::size_t familyCount_ = 0;
    std::unordered_map<std::string, std::vector<std::size_t>> byID_;
};

} // namespace qel
