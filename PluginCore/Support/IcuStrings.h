#pragma once
// UTF-8 <-> ICU string conversion for the few sources that talk to ICU directly.

#include <string>
#include <string_view>

#include <unicode/unistr.h>

namespace qel::icu_strings {

inline icu::UnicodeString fromUTF8(std::string_view s) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<int32_t>(s.size())));
}

inline std::string toUTF8(const icu::UnicodeString& u) {
    std::string out;
    u.toUTF8String(out);
    return out;
}

}  // namespace qel::icu_strings
