#pragma once
// Text services over UTF-8 strings, backed by ICU: folding, Finder order, graphemes, case.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qel::text {

// Case- and diacritic-insensitive folding (locale "en_US_POSIX"), keeping every character.
std::string foldCaseAndDiacritics(std::string_view text);
// The folded text with only letters, marks and numbers (general categories L, M, N) left.
std::string foldedAlphanumerics(std::string_view text);

// The Finder's order: letter case ignored, digit runs compared by their value.
// Negative, zero or positive like strcmp.
int finderCompare(std::string_view a, std::string_view b);
inline bool finderLess(std::string_view a, std::string_view b) {
    return finderCompare(a, b) < 0;
}
// A byte string whose plain order is the Finder order; for sorting long lists.
std::string finderSortKey(std::string_view text);

// The maximal runs of letters, marks and numbers (categories L, M, N), in order; every other
// character separates. "Fx|EQ 3-Band" gives "Fx", "EQ", "3", "Band".
std::vector<std::string> alphanumericRuns(std::string_view text);
// The pieces between white space and line breaks (Unicode White_Space) and the ASCII characters
// of `alsoAt`; empty pieces dropped. Hyphens, dots and the like stay inside the pieces.
std::vector<std::string> splitAtWhiteSpace(std::string_view text, std::string_view alsoAt = {});

// User-perceived characters.
std::size_t graphemeCount(std::string_view text);
// The first `count` user-perceived characters (the whole text when it has fewer).
std::string graphemePrefix(std::string_view text, std::size_t count);

// Locale-independent full case mapping.
std::string lowercased(std::string_view text);
std::string uppercased(std::string_view text);
// ASCII-only lower case (bytes above 0x7F stay).
std::string asciiLowercased(std::string_view text);

// White space and line breaks (Unicode White_Space) removed at both ends.
std::string trimmed(std::string_view text);
// Tabs and space separators (Unicode Zs, the no-break space included) removed at both ends; line
// breaks stay.
std::string trimmedSpaces(std::string_view text);
// Only blanks and tabs removed at both ends.
std::string trimmedBlanks(std::string_view text);
// The same as a view into the text, for parsers that trim every line.
std::string_view trimmedBlanksView(std::string_view text);

bool startsWith(std::string_view text, std::string_view prefix);
bool endsWith(std::string_view text, std::string_view suffix);
bool contains(std::string_view text, std::string_view part);

// Canonical composition (NFC), so canonically equivalent spellings compare equal; ill-formed
// UTF-8 is repaired first.
std::string composed(std::string_view text);

// True when the bytes are well-formed UTF-8.
bool isValidUTF8(std::string_view text);
// The text with every ill-formed UTF-8 sequence replaced by U+FFFD (one per maximal subpart).
std::string replacingInvalidUTF8(std::string_view text);

// "%XX" escapes decoded; absent when an escape is malformed or the bytes are not valid UTF-8.
std::optional<std::string> percentDecoded(std::string_view text);
// Every byte but the unreserved characters of RFC 3986 (letters, digits, "-._~") as "%XX", so the
// result is safe as any one component of an address, a query value included.
std::string percentEncoded(std::string_view text);

} // namespace qel::text
