#pragma once
// UTF-8 <-> ICU string conversion for the few sources that talk to ICU directly.

#include <string>
#include <string_view>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

namespace qel::icu_strings {

inline icu::UnicodeString fromUTF8(std::string_view s) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<int32_t>(s.size())));
}

inline std::string toUTF8(const icu::UnicodeString& u) {
    std::string out;
    u.toUTF8String(out);
    return out;
}

// The last code point of a UTF-8 text, and the one at a byte offset; -1 where there is none.
inline UChar32 lastCodePoint(std::string_view s) {
    if (s.empty())
        return -1;
    int32_t i = static_cast<int32_t>(s.size());
    UChar32 c;
    U8_PREV(s.data(), 0, i, c);
    return c;
}

inline UChar32 codePointAt(std::string_view s, std::size_t offset) {
    if (offset >= s.size())
        return -1;
    int32_t i = static_cast<int32_t>(offset);
    UChar32 c;
    U8_NEXT(s.data(), i, static_cast<int32_t>(s.size()), c);
    return c;
}

} // namespace qel::icu_strings
