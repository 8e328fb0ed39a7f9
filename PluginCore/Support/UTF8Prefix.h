#pragma once
// How far a text from outside is well-formed UTF-8, for readers that check a text a piece at a
// time: a sequence cut off by the end of one piece may be completed by the next.

#include <cstddef>
#include <string_view>

namespace qel::text {

struct UTF8Prefix {
    std::size_t length = 0; // where the first ill-formed sequence begins; the size when there is none
    bool cutOff = false;    // that sequence only lacks bytes after the end
};

// By the rules of isValidUTF8: no overlong forms, no surrogates, nothing above U+10FFFF.
UTF8Prefix wellFormedUTF8Prefix(std::string_view bytes);

} // namespace qel::text
