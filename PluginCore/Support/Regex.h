#pragma once
// ICU regular expressions over UTF-8 text. A constant pattern is compiled once, typically as a
// function-local static; one that fails to compile is a programming error and ends the process.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qel {

class Regex {
public:
    enum Flag : std::uint32_t {
        none = 0,
        caseInsensitive = 1u << 0,
        comments = 1u << 1, // white space and #-comments in the pattern are ignored
        dotAll = 1u << 2,
        multiline = 1u << 3,
    };

    struct Match {
        std::size_t begin = 0; // byte offsets of the whole match in the UTF-8 text
        std::size_t end = 0;
        std::vector<std::optional<std::string>> groups; // groups[0] is the whole match
        const std::string& text() const { return *groups[0]; }
        std::optional<std::string> group(std::size_t i) const {
            return i < groups.size() ? groups[i] : std::nullopt;
        }
    };

    // Aborts the process when the pattern does not compile.
    explicit Regex(std::string_view pattern, std::uint32_t flags = none);
    // For patterns built at run time: absent when the pattern does not compile.
    static std::optional<Regex> compile(std::string_view pattern, std::uint32_t flags = none);

    Regex(const Regex&);
    Regex(Regex&&) noexcept;
    Regex& operator=(const Regex&) = delete;
    ~Regex();

    // The whole text matches.
    bool matches(std::string_view text) const;
    // Some part of the text matches.
    bool contains(std::string_view text) const;
    std::optional<Match> firstMatch(std::string_view text) const;
    std::vector<Match> allMatches(std::string_view text) const;
    // For text from outside (web pages): at most `limit` matches, and a search that runs past the
    // engine's time limit (a few hundred milliseconds of work) ends the scan with what it found.
    std::vector<Match> scan(std::string_view text, std::size_t limit) const;
    std::optional<Match> scanFirst(std::string_view text) const;
    // Replaces every match; "$1" in the template names a group, "\$" is a plain dollar sign.
    std::string replaceAll(std::string_view text, std::string_view replacementTemplate) const;
    std::string replaceFirst(std::string_view text, std::string_view replacementTemplate) const;

    const std::string& pattern() const { return pattern_; }

    // Escapes a plain text for use inside a pattern.
    static std::string escaped(std::string_view text);

private:
    struct Impl;
    Regex(std::string pattern, std::unique_ptr<Impl> impl);
    // A time limit of 0 lets every search run to its end.
    std::vector<Match> matchesUpTo(std::string_view text, std::size_t limit, std::int32_t timeLimit) const;
    std::string pattern_;
    std::unique_ptr<Impl> impl_;
};

} // namespace qel
