/*
 * Compares, folds, splits, trims, counts and re-encodes UTF-8 text, in large part by converting to
 * ICU's UTF-16 strings and back. Several functions take a shortcut for pure ASCII input, which has
 * to give the same result as the ICU path. The normalizers and the collator prototype are built
 * once per process, while working collators and break iterators exist once per thread. Sort keys
 * also pass through a process-wide memo behind a mutex. Failing to obtain an ICU service ends the
 * process; folding and comparison fall back to a simpler result when a single text fails.
 */
#include "PluginCore/Support/Text.h"

#include "PluginCore/Support/IcuStrings.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <unicode/brkiter.h>
#include <unicode/coll.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>
#include <unordered_map>

namespace qel::text {

namespace {

using icu_strings::fromUTF8;
using icu_strings::toUTF8;

[[noreturn]] void fatal(const char* what, UErrorCode status) {
    std::fprintf(stderr, "ICU failure (%s): %s\n", what, u_errorName(status));
    std::abort();
}

const icu::Normalizer2& nfd() {
    // ICU owns this shared instance, so it is never deleted. A function-local static is set up
    // once even when several threads arrive together.
    static const icu::Normalizer2* instance = [] {
        UErrorCode status = U_ZERO_ERROR;
        auto n = icu::Normalizer2::getNFDInstance(status);
        if (U_FAILURE(status))
            fatal("NFD", status);
        return n;
    }();
    return *instance;
}

const icu::Normalizer2& nfc() {
    static const icu::Normalizer2* instance = [] {
        UErrorCode status = U_ZERO_ERROR;
        auto n = icu::Normalizer2::getNFCInstance(status);
        if (U_FAILURE(status))
            fatal("NFC", status);
        return n;
    }();
    return *instance;
}

icu::UnicodeString fold(const icu::UnicodeString& input) {
    // Decompose, drop the non-spacing marks (accents), fold case, recompose.
    UErrorCode status = U_ZERO_ERROR;
    // Decomposing splits é into e and a combining accent, so that the accent can be dropped as a
    // character of its own.
    icu::UnicodeString decomposed = nfd().normalize(input, status);
    if (U_FAILURE(status))
        return input;
    icu::UnicodeString stripped;
    for (int32_t i = 0; i < decomposed.length();) {
        UChar32 c = decomposed.char32At(i);
        if (u_charType(c) != U_NON_SPACING_MARK)
            stripped.append(c);
        i += U16_LENGTH(c);
    }
    // Folding can lengthen the text: ß becomes "ss".
    stripped.foldCase(U_FOLD_CASE_DEFAULT);
    // Puts back together what the first step split and the filter kept, such as Hangul syllables.
    icu::UnicodeString composed = nfc().normalize(stripped, status);
    if (U_FAILURE(status))
        return stripped;
    return composed;
}

// The Finder collator: numeric, case ignored (secondary strength keeps accents apart).
const icu::Collator& prototypeCollator() {
    // Kept for the whole process and used only as the source of the clones in threadCollator().
    static const icu::Collator* instance = [] {
        UErrorCode status = U_ZERO_ERROR;
        icu::Collator* c = icu::Collator::createInstance(icu::Locale::getRoot(), status);
        if (U_FAILURE(status) || !c)
            fatal("collator", status);
        c->setStrength(icu::Collator::SECONDARY);
        // With this "Track 2" sorts before "Track 10".
        c->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);
        if (U_FAILURE(status))
            fatal("collator numeric", status);
        return c;
    }();
    return *instance;
}

icu::Collator& threadCollator() {
    // A clone per thread lets comparisons run without a lock.
    thread_local std::unique_ptr<icu::Collator> collator(prototypeCollator().clone());
    return *collator;
}

bool isASCII(std::string_view s) {
    // The unsigned type matters: as a signed char, a byte above 0x7F would be negative and pass
    // for ASCII.
    for (unsigned char c : s)
        if (c >= 0x80)
            return false;
    return true;
}

} // namespace

std::string foldCaseAndDiacritics(std::string_view text) {
    return toUTF8(fold(fromUTF8(text)));
}

std::string foldedAlphanumerics(std::string_view text) {
    // Folding comes before the filter, so "Été-3" becomes "ete3".
    icu::UnicodeString folded = fold(fromUTF8(text));
    icu::UnicodeString kept;
    for (int32_t i = 0; i < folded.length();) {
        UChar32 c = folded.char32At(i);
        auto mask = U_GET_GC_MASK(c);
        // Marks count as well as letters, since spacing marks survive fold() and are parts of
        // words in scripts such as Devanagari.
        if (mask & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK))
            kept.append(c);
        i += U16_LENGTH(c);
    }
    return toUTF8(kept);
}

std::vector<std::string> alphanumericRuns(std::string_view text) {
    std::vector<std::string> runs;
    // In ASCII the three categories come down to these letters and digits, so the bytes can be
    // tested without a conversion.
    if (isASCII(text)) {
        std::string current;
        for (char c : text) {
            bool keep = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
            if (keep) {
                current.push_back(c);
            } else if (!current.empty()) {
                runs.push_back(std::move(current));
                // Gives the moved-from string a known state before it is filled again.
                current.clear();
            }
        }
        // A text may end inside a run that no separator has closed.
        if (!current.empty())
            runs.push_back(std::move(current));
        return runs;
    }
    icu::UnicodeString u = fromUTF8(text);
    icu::UnicodeString current;
    for (int32_t i = 0; i < u.length();) {
        UChar32 c = u.char32At(i);
        if (U_GET_GC_MASK(c) & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) {
            current.append(c);
        } else if (!current.isEmpty()) {
            runs.push_back(toUTF8(current));
            current.remove();
        }
        i += U16_LENGTH(c);
    }
    if (!current.isEmpty())
        runs.push_back(toUTF8(current));
    return runs;
}

int finderCompare(std::string_view a, std::string_view b) {
    UErrorCode status = U_ZERO_ERROR;
    auto result =
        threadCollator().compareUTF8(icu::StringPiece(a.data(), static_cast<int32_t>(a.size())),
                                     icu::StringPiece(b.data(), static_cast<int32_t>(b.size())), status);
    // If ICU fails, the order is that of the bytes, still reported as -1, 0 or 1.
    if (U_FAILURE(status))
        return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
    return result == UCOL_LESS ? -1 : (result == UCOL_EQUAL ? 0 : 1);
}

namespace {

std::string computedSortKey(std::string_view text) {
    icu::UnicodeString u = fromUTF8(text);
    auto& collator = threadCollator();
    // The first call has no buffer and only asks for the length, which includes a closing zero
    // byte.
    int32_t length = collator.getSortKey(u, nullptr, 0);
    std::string key(static_cast<size_t>(length), '\0');
    collator.getSortKey(u, reinterpret_cast<uint8_t*>(key.data()), length);
    // ICU's sort keys hold no zero byte but the closing one, so without it plain string comparison
    // still gives the collator's order.
    if (!key.empty() && key.back() == '\0')
        key.pop_back();
    return key;
}

// Keys by text: a start sorts the same names several times (the library, its ranks, the cards),
// and the collator's key is by far the dearest step. Emptied whole at its limit.
class SortKeyMemo {
public:
    std::string of(std::string_view text) {
        {
            std::lock_guard lock(mutex_);
            // The copy is made while the lock is held, since another thread may empty the map
            // right afterwards.
            if (auto it = keys_.find(text); it != keys_.end())
                return it->second;
        }
        // Computed without the lock, so that threads don't wait for each other's collation. Two
        // threads may compute the same key; try_emplace then keeps the first, which is equal to
        // the second.
        std::string key = computedSortKey(text);
        std::lock_guard lock(mutex_);
        // Once 40000 entries are stored, the next computed key empties the map and starts it again
        // with one entry. This bounds the size without tracking which keys are in use.
        if (keys_.size() >= limit)
            keys_.clear();
        keys_.try_emplace(std::string(text), key);
        return key;
    }

private:
    struct Hash {
        using is_transparent = void;
        // Takes a view, so together with std::equal_to<> a lookup needs no temporary std::string.
        // Stored keys convert to a view and get the same hash.
        std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
    };
    static constexpr std::size_t limit = 40000;
    std::mutex mutex_;
    std::unordered_map<std::string, std::string, Hash, std::equal_to<>> keys_;
};

} // namespace

std::string finderSortKey(std::string_view text) {
    static auto* memo = new SortKeyMemo(); // lives for the whole process: workers may still sort at exit
    return memo->of(text);
}

std::vector<std::string> splitAtWhiteSpace(std::string_view text, std::string_view alsoAt) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    // Stores the bytes from start up to end, then moves start to next, behind the separator. Two
    // separators in a row give end == start and so no piece.
    auto cut = [&](std::size_t end, std::size_t next) {
        if (end > start)
            pieces.emplace_back(text.substr(start, end - start));
        start = next;
    };
    const auto length = static_cast<int32_t>(text.size());
    for (int32_t i = 0; i < length;) {
        const int32_t at = i;
        UChar32 c;
        // Moves i past the character, so that at and i enclose its bytes. Ill-formed bytes give a
        // negative c and stay inside the piece.
        U8_NEXT(text.data(), i, length, c);
        bool separates =
            c >= 0 &&
            (u_isUWhiteSpace(c) || (c < 0x80 && alsoAt.find(static_cast<char>(c)) != std::string_view::npos));
        // With "|" in alsoAt, "a |b" is cut at offsets 1 and 2: the first cut stores "a", the
        // second nothing, and the cut after the loop stores "b".
        if (separates)
            cut(static_cast<std::size_t>(at), static_cast<std::size_t>(i));
    }
    cut(text.size(), text.size());
    return pieces;
}

namespace {

// One iterator per thread, because setText() and next() change it. Between calls it still refers
// to the string of an earlier call, so each use must begin with setText().
icu::BreakIterator& graphemeIterator() {
    thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> it(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status))
            fatal("grapheme iterator", status);
        return it;
    }();
    return *iterator;
}

// Byte length of the first `count` graphemes of an ASCII text ("\r\n" is one grapheme).
std::size_t asciiGraphemeBytes(std::string_view text, std::size_t count) {
    std::size_t i = 0;
    for (std::size_t seen = 0; i < text.size() && seen < count; ++seen) {
        // For "a\r\nb" and a count of 2, i goes from 0 to 1 and then over both bytes of the line
        // break to 3.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        ++i;
    }
    return i;
}

} // namespace

std::size_t graphemeCount(std::string_view text) {
    if (isASCII(text)) {
        std::size_t count = 0;
        // While text is left the step is at least 1, so the loop ends.
        for (std::size_t i = 0; i < text.size(); i += asciiGraphemeBytes(text.substr(i), 1))
            ++count;
        return count;
    }
    icu::BreakIterator& iterator = graphemeIterator();
    icu::UnicodeString u = fromUTF8(text);
    iterator.setText(u);
    std::size_t count = 0;
    // After setText() the iterator stands at 0, so each boundary that next() finds closes one
    // grapheme.
    for (int32_t p = iterator.next(); p != icu::BreakIterator::DONE; p = iterator.next())
        ++count;
    return count;
}

std::string graphemePrefix(std::string_view text, std::size_t count) {
    if (isASCII(text))
        return std::string(text.substr(0, asciiGraphemeBytes(text, count)));
    icu::BreakIterator& iterator = graphemeIterator();
    icu::UnicodeString u = fromUTF8(text);
    iterator.setText(u);
    // Keeps the last boundary reached, so a text with too few graphemes comes back whole and a
    // count of 0 gives an empty string.
    int32_t end = 0;
    for (std::size_t seen = 0; seen < count; ++seen) {
        int32_t p = iterator.next();
        if (p == icu::BreakIterator::DONE)
            break;
        end = p;
    }
    return toUTF8(u.tempSubString(0, end));
}

std::string lowercased(std::string_view text) {
    if (isASCII(text))
        return asciiLowercased(text);
    icu::UnicodeString u = fromUTF8(text);
    u.toLower(icu::Locale::getRoot());
    return toUTF8(u);
}

std::string uppercased(std::string_view text) {
    if (isASCII(text)) {
        std::string out(text);
        for (auto& c : out)
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
        return out;
    }
    icu::UnicodeString u = fromUTF8(text);
    // The text can grow here, as ß becomes "SS".
    u.toUpper(icu::Locale::getRoot());
    return toUTF8(u);
}

std::string asciiLowercased(std::string_view text) {
    std::string out(text);
    // Bytes of multi-byte characters lie outside A to Z, so the UTF-8 stays intact.
    for (auto& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

namespace {

template <typename Trims> std::string trimmedWhere(std::string_view text, Trims trims) {
    icu::UnicodeString u = fromUTF8(text);
    int32_t start = 0, end = u.length();
    while (start < end) {
        UChar32 c = u.char32At(start);
        if (!trims(c))
            break;
        start += U16_LENGTH(c);
    }
    // If the first loop has trimmed everything, start equals end, this loop does not run and the
    // result is empty.
    while (end > start) {
        // Asked for the second half of a surrogate pair, char32At() returns the whole character,
        // so end - 1 also works for characters of two units.
        UChar32 c = u.char32At(end - 1);
        if (!trims(c))
            break;
        end -= U16_LENGTH(c);
    }
    // With nothing to trim, the original bytes are returned without a conversion back.
    if (start == 0 && end == u.length())
        return std::string(text);
    return toUTF8(u.tempSubStringBetween(start, end));
}

} // namespace

std::string trimmed(std::string_view text) {
    return trimmedWhere(text, [](UChar32 c) { return u_isUWhiteSpace(c) != 0; });
}

std::string trimmedSpaces(std::string_view text) {
    return trimmedWhere(text, [](UChar32 c) { return c == '\t' || u_charType(c) == U_SPACE_SEPARATOR; });
}

std::string trimmedBlanks(std::string_view text) {
    return std::string(trimmedBlanksView(text));
}

// The view is good only as long as the caller's text. A text of blanks alone gives a default view,
// whose data() is null.
std::string_view trimmedBlanksView(std::string_view text) {
    auto begin = text.find_first_not_of(" \t");
    if (begin == std::string_view::npos)
        return {};
    auto end = text.find_last_not_of(" \t");
    // For "  ab " begin is 2 and end is 3, the last byte kept, so the length is 3 - 2 + 1 = 2.
    return text.substr(begin, end - begin + 1);
}

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.starts_with(prefix);
}
bool endsWith(std::string_view text, std::string_view suffix) {
    return text.ends_with(suffix);
}
bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

std::optional<std::string> percentDecoded(std::string_view text) {
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            // A plus sign stays a plus sign and is not read as a space.
            out.push_back(text[i]);
            continue;
        }
        // Both digits must exist: in "a%4" the sign is at 1, and 1 + 2 reaches the size 3, so the
        // escape is refused.
        if (i + 2 >= text.size())
            return std::nullopt;
        int hi = hex(text[i + 1]), lo = hex(text[i + 2]);
        if (hi < 0 || lo < 0)
            return std::nullopt;
        // "%C3" gives 12 * 16 + 3 = 195, which may be only part of a character. That is why
        // validity is checked on the finished output.
        out.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
    }
    if (!isValidUTF8(out))
        return std::nullopt;
    return out;
}

std::string percentEncoded(std::string_view text) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    // An unsigned byte keeps c >> 4 between 0 and 15 as an index. é is the bytes C3 A9 and becomes
    // "%C3%A9".
    for (unsigned char c : text) {
        bool unreserved = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                          c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(digits[c >> 4]);
            out.push_back(digits[c & 0x0F]);
        }
    }
    return out;
}

bool isValidUTF8(std::string_view text) {
    // ICU counts in 32-bit offsets, so very long texts are checked in windows that never cut a
    // character: a window stops at least four bytes before its end unless it reaches the text's end.
    constexpr std::size_t window = std::size_t{1} << 30;
    const char* data = text.data();
    std::size_t remaining = text.size();
    while (remaining > 0) {
        bool last = remaining <= window;
        int32_t length = static_cast<int32_t>(last ? remaining : window);
        int32_t stop = last ? length : length - 4;
        int32_t i = 0;
        while (i < stop) {
            UChar32 c;
            // Reads against length and not stop, so a four-byte character that starts at length -
            // 5, the last place before stop, is still seen whole.
            U8_NEXT(data, i, length, c);
            if (c < 0)
                return false;
        }
        // The next window begins exactly where the last character read here ended.
        data += i;
        remaining -= static_cast<std::size_t>(i);
    }
    return true;
}

std::string replacingInvalidUTF8(std::string_view text) {
    if (isValidUTF8(text))
        return std::string(text);
    std::string out;
    out.reserve(text.size() + 16);
    std::size_t position = 0;
    while (position < text.size()) {
        // One character at a time, so ICU's 32-bit offsets never matter.
        const char* data = text.data() + position;
        // No UTF-8 character is longer than four bytes.
        int32_t length = static_cast<int32_t>(std::min<std::size_t>(4, text.size() - position));
        int32_t i = 0;
        UChar32 c;
        U8_NEXT(data, i, length, c);
        // Even on ill-formed input U8_NEXT moves i by at least one byte, so the loop goes on; the
        // bytes it passed become one U+FFFD.
        if (c < 0)
            out += "\xEF\xBF\xBD";
        else
            out.append(data, static_cast<std::size_t>(i));
        position += static_cast<std::size_t>(i);
    }
    return out;
}

std::string composed(std::string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString out = nfc().normalize(fromUTF8(replacingInvalidUTF8(text)), status);
    // Unlike fold(), a failure here ends the process: text returned uncomposed would break the
    // rule that equivalent spellings compare equal.
    if (U_FAILURE(status))
        fatal("NFC", status);
    return toUTF8(out);
}

} // namespace qel::text
