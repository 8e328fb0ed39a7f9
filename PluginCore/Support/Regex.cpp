/*
 * Runs ICU's regular expressions over UTF-8 text. Each search converts its text to UTF-16, builds
 * a matcher of its own from the compiled pattern and turns ICU's UTF-16 indexes back into byte
 * offsets. A pattern given to the constructor must compile or the process aborts, while compile()
 * reports failure as an absent value. On an ICU error the yes-or-no tests answer false and the
 * replace functions return their text as it came. Only scan() and scanFirst() set a time limit.
 */
#include "PluginCore/Support/Regex.h"

#include "PluginCore/Support/IcuStrings.h"

#include <cstdio>
#include <cstdlib>
#include <limits>
#include <unicode/regex.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

namespace qel {

// Keeps the ICU types out of the header, which only declares Impl.
struct Regex::Impl {
    std::unique_ptr<icu::RegexPattern> pattern;
};

namespace {

using icu_strings::fromUTF8;
using icu_strings::toUTF8;

uint32_t icuFlags(std::uint32_t flags) {
    uint32_t out = 0;
    if (flags & Regex::caseInsensitive)
        out |= UREGEX_CASE_INSENSITIVE;
    if (flags & Regex::comments)
        out |= UREGEX_COMMENTS;
    if (flags & Regex::dotAll)
        out |= UREGEX_DOTALL;
    if (flags & Regex::multiline)
        out |= UREGEX_MULTILINE;
    return out;
}

// The result can be null and status can carry an error, so callers check both before they use the
// pattern.
std::unique_ptr<icu::RegexPattern> compilePattern(std::string_view pattern, std::uint32_t flags,
                                                  UErrorCode& status) {
    UParseError parseError;
    return std::unique_ptr<icu::RegexPattern>(
        icu::RegexPattern::compile(fromUTF8(pattern), icuFlags(flags), parseError, status));
}

// ICU counts its time limit in units of about ten thousand steps of the match engine.
constexpr int32_t scanTimeLimit = 1000;

// Byte offsets in the UTF-8 text of UTF-16 indexes of the same text, found by walking on from the
// last one asked for, so a scan over a long text stays linear.
class Offsets {
public:
    explicit Offsets(const icu::UnicodeString& u) : u_(u) {}
    std::size_t at(int32_t index) {
        // Going back means counting again from the start, so callers that ask in rising order pay
        // for each character once.
        if (index < index_) {
            index_ = 0;
            bytes_ = 0;
        }
        while (index_ < index) {
            // For "aéb" index 2 gives 1 + 2 = 3 bytes. A character above U+FFFF moves the index by
            // two and the byte count by four.
            UChar32 c = u_.char32At(index_);
            bytes_ += U8_LENGTH(c);
            index_ += U16_LENGTH(c);
        }
        return bytes_;
    }

private:
    // Held by reference, so the string must outlive this object and stay unchanged while the
    // running totals are in use.
    const icu::UnicodeString& u_;
    int32_t index_ = 0;
    std::size_t bytes_ = 0;
};

std::size_t utf8Offset(const icu::UnicodeString& u, int32_t index) {
    return Offsets(u).at(index);
}

Regex::Match currentMatch(icu::RegexMatcher& m, const icu::UnicodeString& u, Offsets* offsets = nullptr) {
    UErrorCode status = U_ZERO_ERROR;
    Regex::Match match;
    int32_t start = m.start(status);
    int32_t end = m.end(status);
    match.begin = offsets ? offsets->at(start) : utf8Offset(u, start);
    // The end comes from the match's length in UTF-8, so the shared walk stays at the match's
    // start and the next match never makes it go back.
    match.end = match.begin + toUTF8(u.tempSubStringBetween(start, end)).size();
    int32_t count = m.groupCount();
    // Runs up to and including count, since groupCount() leaves out group 0, the whole match.
    // Match::text() relies on that first entry.
    for (int32_t g = 0; g <= count; ++g) {
        status = U_ZERO_ERROR;
        int32_t gs = m.start(g, status);
        // A group that took no part in the match has the start -1. It is stored as absent, which
        // keeps the group numbers in step and tells it apart from a group that matched an empty
        // string.
        if (U_FAILURE(status) || gs < 0) {
            match.groups.emplace_back(std::nullopt);
            continue;
        }
        match.groups.emplace_back(toUTF8(m.group(g, status)));
    }
    return match;
}

} // namespace

Regex::Regex(std::string_view pattern, std::uint32_t flags)
    : pattern_(pattern), impl_(std::make_unique<Impl>()) {
    UErrorCode status = U_ZERO_ERROR;
    impl_->pattern = compilePattern(pattern, flags, status);
    if (U_FAILURE(status) || !impl_->pattern) {
        std::fprintf(stderr, "constant regular expression does not compile (%s): %s\n", u_errorName(status),
                     pattern_.c_str());
        std::abort();
    }
}

Regex::Regex(std::string pattern, std::unique_ptr<Impl> impl)
    : pattern_(std::move(pattern)), impl_(std::move(impl)) {}

std::optional<Regex> Regex::compile(std::string_view pattern, std::uint32_t flags) {
    UErrorCode status = U_ZERO_ERROR;
    auto p = compilePattern(pattern, flags, status);
    if (U_FAILURE(status) || !p)
        return std::nullopt;
    auto impl = std::make_unique<Impl>();
    impl->pattern = std::move(p);
    return Regex(std::string(pattern), std::move(impl));
}

// The pattern has a single owner, so a copy needs a clone of its own. A moved-from Regex has no
// Impl left and must not be copied or searched.
Regex::Regex(const Regex& other) : pattern_(other.pattern_), impl_(std::make_unique<Impl>()) {
    impl_->pattern.reset(other.impl_->pattern->clone());
}
Regex::Regex(Regex&&) noexcept = default;
// Defined here because destroying the unique_ptr needs the complete Impl.
Regex::~Regex() = default;

bool Regex::matches(std::string_view text) const {
    UErrorCode status = U_ZERO_ERROR;
    // The matcher refers to this string without copying it, so the string is declared first and
    // destroyed last.
    icu::UnicodeString u = fromUTF8(text);
    std::unique_ptr<icu::RegexMatcher> m(impl_->pattern->matcher(u, status));
    if (U_FAILURE(status))
        return false;
    bool result = m->matches(status);
    return U_SUCCESS(status) && result;
}

bool Regex::contains(std::string_view text) const {
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString u = fromUTF8(text);
    std::unique_ptr<icu::RegexMatcher> m(impl_->pattern->matcher(u, status));
    if (U_FAILURE(status))
        return false;
    return m->find();
}

std::optional<Regex::Match> Regex::firstMatch(std::string_view text) const {
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString u = fromUTF8(text);
    std::unique_ptr<icu::RegexMatcher> m(impl_->pattern->matcher(u, status));
    if (U_FAILURE(status) || !m->find())
        return std::nullopt;
    return currentMatch(*m, u);
}

std::vector<Regex::Match> Regex::allMatches(std::string_view text) const {
    // The largest size_t stands for no limit on the count.
    return matchesUpTo(text, std::numeric_limits<std::size_t>::max(), 0);
}

std::vector<Regex::Match> Regex::scan(std::string_view text, std::size_t limit) const {
    return matchesUpTo(text, limit, scanTimeLimit);
}

std::vector<Regex::Match> Regex::matchesUpTo(std::string_view text, std::size_t limit,
                                             std::int32_t timeLimit) const {
    std::vector<Match> out;
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString u = fromUTF8(text);
    std::unique_ptr<icu::RegexMatcher> m(impl_->pattern->matcher(u, status));
    if (U_FAILURE(status))
        return out;
    if (timeLimit > 0)
        m->setTimeLimit(timeLimit, status);
    Offsets offsets(u);
    while (out.size() < limit) {
        status = U_ZERO_ERROR;
        // Running out of time shows up as an error in status and ends the loop just as the last
        // match does, so the matches found before it are kept.
        if (!m->find(status) || U_FAILURE(status))
            break;
        out.push_back(currentMatch(*m, u, &offsets));
    }
    return out;
}

std::optional<Regex::Match> Regex::scanFirst(std::string_view text) const {
    auto matches = scan(text, 1);
    if (matches.empty())
        return std::nullopt;
    return std::move(matches.front());
}

std::string Regex::replaceAll(std::string_view text, std::string_view replacementTemplate) const {
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString u = fromUTF8(text);
    std::unique_ptr<icu::RegexMatcher> m(impl_->pattern->matcher(u, status));
    if (U_FAILURE(status))
        return std::string(text);
    icu::UnicodeString result = m->replaceAll(fromUTF8(replacementTemplate), status);
    // A template that names a group the pattern lacks ends up here.
    if (U_FAILURE(status))
        return std::string(text);
    return toUTF8(result);
}

std::string Regex::replaceFirst(std::string_view text, std::string_view replacementTemplate) const {
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString u = fromUTF8(text);
    std::unique_ptr<icu::RegexMatcher> m(impl_->pattern->matcher(u, status));
    if (U_FAILURE(status))
        return std::string(text);
    icu::UnicodeString result = m->replaceFirst(fromUTF8(replacementTemplate), status);
    if (U_FAILURE(status))
        return std::string(text);
    return toUTF8(result);
}

std::string Regex::escaped(std::string_view text) {
    std::string out;
    for (char c : text) {
        // The space and # are in the list because the comments flag would otherwise drop them from
        // the pattern. "a.b" becomes "a\.b".
        if (std::string_view("\\^$.|?*+()[]{}/-#&~ ").find(c) != std::string_view::npos)
            out.push_back('\\');
        out.push_back(c);
    }
    return out;
}

} // namespace qel
