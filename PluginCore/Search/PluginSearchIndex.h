#pragma once
// The search index over one library value: per plug-in its categories, sub-types and search words
// in comparison form, and the free-text query over them. Also the relevance score by which the quick
// search orders single plug-ins.

#include "PluginCore/Model/Library.h"
#include "PluginCore/Model/PluginCategory.h"
#include "PluginCore/Model/PluginSubtype.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace qel {

class LibraryLookup;

class PluginSearchIndex {
public:
    struct Entry {
        std::vector<std::string> categories; // category raw values
        std::vector<PluginSubtype> subtypes;
        std::string text;                      // every search word, normalised, joined
        std::vector<std::string> literalTerms; // every single word, normalised; each once, shortest first
        std::string makerKey;                  // normalised display name of the maker
        std::string textWithoutMaker;          // like text, without the maker's names

        bool operator==(const Entry&) const = default;
    };

    // What other parts of the system know about a plug-in. Unset, the categories are the product
    // hints', the suite terms those of the built-in AAX suites and the Pro Tools names those of
    // its menu identity. A large library is indexed on several threads, so these may be called
    // concurrently.
    struct Sources {
        // The plug-in's category raw values.
        std::function<std::vector<std::string>(const Plugin&, const PluginDetails&)> categories;
        // The search terms of the AAX suite under a lower-case bundle identifier.
        std::function<std::vector<std::string>(const std::string&)> aaxSuiteTerms;
        // Other names of the plug-in in Pro Tools' insert menus.
        std::function<std::vector<std::string>(const Plugin&)> proToolsAliases;
    };

    PluginSearchIndex() = default;
    // Indexes the active plug-ins only; the first plug-in of an id wins. Entries of large libraries
    // are made on several threads; the result does not depend on it.
    explicit PluginSearchIndex(const Library& library, const Sources& sources = {});

    // By plug-in id; a plug-in without an entry is not in the index.
    const std::unordered_map<std::string, Entry>& entries() const { return entries_; }
    const Entry* entry(const std::string& id) const;

    // The ids whose entries match every query word and carry every required category.
    std::unordered_set<std::string> matching(std::string_view query,
                                             const std::set<std::string>& requiredCategories = {}) const;

    // The same hits as positions in `library.plugins`, ascending, for callers that walk the list
    // anyway; `library` must be the one the index was built from. Absent when the list no longer
    // fits the index or holds an id twice (callers then match by id). A lookup that fits `library`
    // gives its ids for the check that the list is the index's.
    std::optional<std::vector<std::size_t>> matchingPositions(const Library& library, std::string_view query,
                                                              const std::set<std::string>& requiredCategories,
                                                              const LibraryLookup* lookup = nullptr) const;

    // 0 for an empty query, otherwise 100 to 1000; highest first. Without `manufacturerName` the
    // plug-in's own maker is used; an empty one switches the maker rules off.
    static int relevance(const Plugin& plugin, std::string_view query,
                         std::optional<std::string_view> manufacturerName = std::nullopt);

    // What the relevance reads of a plug-in, made once for callers that score it again and again.
    struct RelevanceSubject {
        std::string name;    // the product name without its channel suffix, in comparison form
        long nameLength = 0; // in characters
        std::vector<std::string> nameWords;
        std::string maker; // in comparison form; empty switches the maker rules off
        // Which classes of byte (`byteClass`) begin a name word, and which the name holds: a query
        // needing one the subject lacks is settled without reading its text. All bits: unknown.
        std::uint32_t initials = ~0u, letters = ~0u;

        static RelevanceSubject of(const Plugin& plugin,
                                   std::optional<std::string_view> manufacturerName = std::nullopt);
    };
    // The same subject read in place, from text that a caller keeps laid out in one piece: scoring
    // many of them then reads memory in order instead of chasing each subject's own strings.
    struct RelevanceView {
        std::string_view name;
        long nameLength = 0;
        std::span<const std::string_view> nameWords;
        std::string_view maker;
        std::uint32_t initials = ~0u, letters = ~0u;
    };
    // One of 32 bits for a byte: a letter or a digit of its own, all others sharing one.
    static std::uint32_t byteClass(unsigned char c) {
        if (c >= 'a' && c <= 'z')
            return 1u << (c - 'a');
        if (c >= '0' && c <= '9')
            return 1u << (26 + (c - '0') % 5);
        return 1u << 31;
    }
    // One query made ready to score many subjects; it remembers what it worked out per maker.
    class RelevanceQuery {
    public:
        explicit RelevanceQuery(std::string_view query);
        RelevanceQuery(RelevanceQuery&&) noexcept;
        RelevanceQuery& operator=(RelevanceQuery&&) noexcept;
        ~RelevanceQuery();

        // The same value as `relevance` for the plug-in the subject was made of.
        int score(const RelevanceSubject& subject) const;
        int score(const RelevanceView& subject) const;

    private:
        template <typename Subject> int scored(const Subject& subject, bool makerRules) const;
        // The query left after the subject's maker typed in front, or null when the maker is not.
        // Asked only for a maker of two or more characters that the first query word begins.
        const RelevanceQuery* afterMaker(std::string_view maker, bool& whole) const;

        struct TextHash {
            using is_transparent = void;
            std::size_t operator()(std::string_view text) const {
                return std::hash<std::string_view>{}(text);
            }
        };
        std::string normalized_;
        long length_ = 0;
        std::uint32_t letters_ = 0; // the byte classes of `normalized_`
        std::vector<std::string> words_;
        struct Remainder;
        mutable std::unordered_map<std::string, std::unique_ptr<Remainder>, TextHash, std::equal_to<>>
            remainders_;
    };
    // The query words left after a maker name typed in front; absent when they do not start with it.
    static std::optional<std::vector<std::string>> remainder(std::string_view manufacturer,
                                                             const std::vector<std::string>& terms);

    // Besides white space and line breaks, these split a query; hyphens, dots and slashes do not.
    static constexpr std::string_view separatorMarks = "+&,";
    // Normalised word -> category, for the category words beside the names.
    static const std::map<std::string, PluginCategory>& synonyms();
    // Normalised raw values, titles, abbreviations and synonyms -> category raw value.
    static const std::map<std::string, std::string, std::less<>>& categoryTerms();

    // The normalised words of a query as `matching` reads it.
    static std::vector<std::string> queryWords(std::string_view query);

    bool operator==(const PluginSearchIndex& other) const { return entries_ == other.entries_; }

private:
    // The entries laid out for scanning; built once with the index and never changed, so copies
    // of the index share it.
    struct Table;
    template <typename Hit>
    void forEachHit(std::string_view query, const std::set<std::string>& requiredCategories, Hit&& hit) const;

    std::unordered_map<std::string, Entry> entries_;
    std::shared_ptr<const Table> table_;
};

} // namespace qel
