/*
 * Turns JSON5 text into strict JSON text and leaves building the value to json::parse. A Converter
 * makes one forward pass by recursive descent: each grammar method starts with the position on the
 * first byte of its construct, appends the JSON form to the shared output and leaves the position
 * just past what it read. Whitespace and comments are dropped, and names, strings and numbers are
 * rewritten into forms JSON accepts. Bad input ends the pass with a json::JsonError, so a partly
 * written output is never returned. Duplicate keys and surrogate pairs pass through unjudged;
 * json::parse deals with them.
 */
#include "PluginCore/Support/Json5.h"

#include <cstdint>
#include <unicode/uchar.h>
#include <unicode/utf8.h>
#include <vector>

namespace qel::json5 {

namespace {

// Bounds the recursion through value, object and array, and equals json::TreeBuilder::maxDepth.
// The outermost container has depth 1, so 512 nested containers pass and the 513th fails.
constexpr int maxDepth = 512;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isHexDigit(char c) {
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
// Requires a character that isHexDigit accepts. Setting bit 0x20 folds upper case to lower, so 'F'
// becomes 'f' and gives 5 + 10 = 15.
int hexValue(char c) {
    return isDigit(c) ? c - '0' : (c | 0x20) - 'a' + 10;
}

// Appends nothing when the code point has no UTF-8 form, such as a surrogate.
void appendUTF8(std::string& out, UChar32 c) {
    char buffer[4];
    int32_t length = 0;
    UBool error = false;
    U8_APPEND(buffer, length, 4, c, error);
    if (!error)
        out.append(buffer, static_cast<size_t>(length));
}

bool isIdentifierStart(UChar32 c) {
    if (c < 0x80)
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '$' || c == '_';
    switch (u_charType(c)) {
    case U_UPPERCASE_LETTER:
    case U_LOWERCASE_LETTER:
    case U_TITLECASE_LETTER:
    case U_MODIFIER_LETTER:
    case U_OTHER_LETTER:
    case U_LETTER_NUMBER:
        return true;
    default:
        return false;
    }
}

// Takes the characters allowed after the first one of a name, so "a1" is a name while "1a" is not.
bool isIdentifierPart(UChar32 c) {
    if (isIdentifierStart(c))
        return true;
    if (c < 0x80)
        return c >= '0' && c <= '9';
    // The zero-width non-joiner and joiner are format characters, a category the switch below does
    // not list, so they need this test of their own.
    if (c == 0x200C || c == 0x200D)
        return true;
    switch (u_charType(c)) {
    case U_NON_SPACING_MARK:
    case U_COMBINING_SPACING_MARK:
    case U_DECIMAL_DIGIT_NUMBER:
    case U_CONNECTOR_PUNCTUATION:
        return true;
    default:
        return false;
    }
}

// Holds the state of one conversion. It keeps only a view of the input, so the text must outlive
// it, and run may be called once because it moves the output away.
class Converter {
public:
    explicit Converter(std::string_view text) : text_(text) { out_.reserve(text.size()); }

    std::string run() {
        skipSpace();
        value(0);
        skipSpace();
        // Only one value is allowed; without this test "1 2" would be converted as "1".
        if (pos_ != text_.size())
            fail("unexpected text after the value");
        return std::move(out_);
    }

private:
    std::string_view text_;
    // Byte offset of the next unread byte, also reported in error messages. Code that looks ahead
    // must reset it before failing if the error is to name the start of a token.
    std::size_t pos_ = 0;
    std::string out_;

    [[noreturn]] void fail(const std::string& what) const {
        throw json::JsonError("JSON5 error at byte " + std::to_string(pos_) + ": " + what);
    }

    bool atEnd() const { return pos_ >= text_.size(); }
    // Gives '\0' past the end, so callers can look ahead without a bounds check. A NUL byte in the
    // text looks the same, which is why loops test atEnd to detect the end.
    char peek(std::size_t ahead = 0) const {
        return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : '\0';
    }

    // The code point at the position and its length in bytes; a malformed sequence fails.
    UChar32 codePoint(std::size_t at, std::size_t& length) const {
        int32_t i = static_cast<int32_t>(at);
        UChar32 c;
        U8_NEXT(text_.data(), i, static_cast<int32_t>(text_.size()), c);
        // U8_NEXT reports an ill-formed sequence as a negative code point. The error names the
        // offset passed in, not the current position.
        if (c < 0)
            throw json::JsonError("JSON5 error at byte " + std::to_string(at) + ": malformed UTF-8");
        length = static_cast<std::size_t>(i) - at;
        return c;
    }

    static bool isLineTerminator(UChar32 c) { return c == '\n' || c == '\r' || c == 0x2028 || c == 0x2029; }

    static bool isSpace(UChar32 c) {
        if (c < 0x80)
            return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
        // U+FEFF is not in the space separator category and is listed by itself, so a byte order
        // mark at the start of a text is skipped like a blank. The same holds for the line and
        // paragraph separators.
        return c == 0xA0 || c == 0xFEFF || c == 0x2028 || c == 0x2029 || u_charType(c) == U_SPACE_SEPARATOR;
    }

    void skipSpace() {
        while (!atEnd()) {
            char c = peek();
            if (c == '/' && peek(1) == '/') {
                pos_ += 2;
                while (!atEnd()) {
                    std::size_t length = 1;
                    UChar32 cp = static_cast<unsigned char>(peek()) < 0x80 ? peek() : codePoint(pos_, length);
                    // The terminator is left unread; the outer loop then skips it as ordinary
                    // whitespace.
                    if (isLineTerminator(cp))
                        break;
                    pos_ += length;
                }
            } else if (c == '/' && peek(1) == '*') {
                std::size_t close = text_.find("*/", pos_ + 2);
                if (close == std::string_view::npos)
                    fail("unterminated comment");
                pos_ = close + 2;
            } else if (static_cast<unsigned char>(c) < 0x80) {
                if (!isSpace(c))
                    return;
                ++pos_;
            } else {
                std::size_t length = 0;
                if (!isSpace(codePoint(pos_, length)))
                    return;
                pos_ += length;
            }
        }
    }

    // Chooses the method by the first byte alone. The depth passed in counts the containers
    // already open around this value.
    void value(int depth) {
        if (atEnd())
            fail("a value is missing");
        char c = peek();
        if (c == '{')
            return object(depth + 1);
        if (c == '[')
            return array(depth + 1);
        if (c == '"' || c == '\'')
            return string();
        if (isDigit(c) || c == '-' || c == '+' || c == '.')
            return number();
        // What remains must be a word. It is read as a name first and compared afterwards, so
        // "nullable" is not mistaken for null followed by extra text.
        std::size_t start = pos_;
        std::string word = identifier();
        if (word == "true" || word == "false" || word == "null") {
            out_ += word;
            return;
        }
        // Goes back so that the error names the first byte of the word and not the byte after it.
        pos_ = start;
        if (word == "Infinity" || word == "NaN")
            fail("Infinity and NaN have no JSON form");
        fail("unexpected character");
    }

    void object(int depth) {
        if (depth > maxDepth)
            fail("nesting too deep");
        ++pos_;
        out_.push_back('{');
        skipSpace();
        bool first = true;
        // At the end of the text peek gives '\0', which enters the loop and reaches the atEnd test
        // instead of being taken for a closing brace.
        while (peek() != '}') {
            // The comma is written before each later member and not when one is read, so the
            // trailing comma in {a:1,} leaves no trace: the output is {"a":1}.
            if (!first)
                out_.push_back(',');
            first = false;
            if (atEnd())
                fail("unterminated object");
            if (peek() == '"' || peek() == '\'')
                string();
            else
                writeString(identifier());
            skipSpace();
            if (peek() != ':')
                fail("\":\" expected");
            ++pos_;
            out_.push_back(':');
            skipSpace();
            value(depth);
            skipSpace();
            // After a comma the loop condition looks for the closing brace again, which is what
            // permits a trailing comma. A lone comma as in {,} still fails, because a name is
            // expected there.
            if (peek() == ',') {
                ++pos_;
                skipSpace();
            } else if (peek() != '}') {
                fail("\",\" or \"}\" expected");
            }
        }
        ++pos_;
        out_.push_back('}');
    }

    void array(int depth) {
        if (depth > maxDepth)
            fail("nesting too deep");
        ++pos_;
        out_.push_back('[');
        skipSpace();
        bool first = true;
        // Commas work as in object: [1,] gives [1], while [1,,2] fails because value finds no
        // value at the second comma.
        while (peek() != ']') {
            if (atEnd())
                fail("unterminated array");
            if (!first)
                out_.push_back(',');
            first = false;
            value(depth);
            skipSpace();
            if (peek() == ',') {
                ++pos_;
                skipSpace();
            } else if (peek() != ']') {
                fail("\",\" or \"]\" expected");
            }
        }
        ++pos_;
        out_.push_back(']');
    }

    // Writes one byte of string content so that it cannot end or break the JSON string. Bytes from
    // 0x80 up pass unchanged, so a multi-byte UTF-8 character can be fed through one byte at a
    // time.
    void writeEscapedByte(unsigned char c) {
        static const char* hex = "0123456789abcdef";
        switch (c) {
        case '"':
            out_ += "\\\"";
            break;
        case '\\':
            out_ += "\\\\";
            break;
        case '\b':
            out_ += "\\b";
            break;
        case '\f':
            out_ += "\\f";
            break;
        case '\n':
            out_ += "\\n";
            break;
        case '\r':
            out_ += "\\r";
            break;
        case '\t':
            out_ += "\\t";
            break;
        default:
            if (c < 0x20 || c == 0x7F) {
                out_ += "\\u00";
                out_.push_back(hex[c >> 4]);
                out_.push_back(hex[c & 0xF]);
            } else {
                out_.push_back(static_cast<char>(c));
            }
        }
    }

    void writeString(std::string_view s) {
        out_.push_back('"');
        for (unsigned char c : s)
            writeEscapedByte(c);
        out_.push_back('"');
    }

    // Output is always in double quotes, whichever quote opened the string. Only the same quote
    // closes it, so the other kind is plain content: 'a"b' becomes "a\"b".
    void string() {
        char quote = peek();
        ++pos_;
        out_.push_back('"');
        for (;;) {
            if (atEnd())
                fail("unterminated string");
            auto c = static_cast<unsigned char>(peek());
            if (c == static_cast<unsigned char>(quote)) {
                ++pos_;
                break;
            }
            // Only unescaped breaks arrive here; a backslash before a line break is consumed whole
            // by escape.
            if (c == '\n' || c == '\r')
                fail("line break in a string");
            if (c == '\\') {
                escape();
                continue;
            }
            if (c < 0x80) {
                // JSON forbids raw control characters in strings, so a literal tab, for instance,
                // must be written as \t.
                writeEscapedByte(c);
                ++pos_;
            } else {
                std::size_t length = 0;
                // Called for its check and the length; the original bytes are then copied as they
                // are.
                codePoint(pos_, length);
                out_.append(text_.substr(pos_, length));
                pos_ += length;
            }
        }
        out_.push_back('"');
    }

    // Entered with the position on the backslash. Each branch that returns must move past the
    // whole escape, or string would read its remainder as content.
    void escape() {
        ++pos_;
        if (atEnd())
            fail("unterminated string");
        char c = peek();
        switch (c) {
        case '"':
            out_ += "\\\"";
            ++pos_;
            return;
        case '\'':
            out_.push_back('\'');
            ++pos_;
            return;
        case '\\':
            out_ += "\\\\";
            ++pos_;
            return;
        case '/':
            out_.push_back('/');
            ++pos_;
            return;
        case 'b':
            out_ += "\\b";
            ++pos_;
            return;
        case 'f':
            out_ += "\\f";
            ++pos_;
            return;
        case 'n':
            out_ += "\\n";
            ++pos_;
            return;
        case 'r':
            out_ += "\\r";
            ++pos_;
            return;
        case 't':
            out_ += "\\t";
            ++pos_;
            return;
        case 'v':
            // JSON has no \v escape, so the vertical tab is written by its code; \0 below is
            // treated likewise.
            out_ += "\\u000b";
            ++pos_;
            return;
        case '0':
            // "\0" stands for NUL only when no digit follows, so "\01" is refused.
            if (isDigit(peek(1)))
                fail("octal escapes are not allowed");
            out_ += "\\u0000";
            ++pos_;
            return;
        case 'x': {
            if (!isHexDigit(peek(1)) || !isHexDigit(peek(2)))
                fail("malformed \\x escape");
            int v = hexValue(peek(1)) * 16 + hexValue(peek(2));
            // ASCII results may need escaping in turn: \x22 is a double quote and must come out as
            // \". Higher ones become UTF-8, so \xe9 yields the two bytes C3 A9.
            if (v < 0x80)
                writeEscapedByte(static_cast<unsigned char>(v));
            else
                appendUTF8(out_, v);
            pos_ += 3;
            return;
        }
        case 'u':
            for (int i = 1; i <= 4; ++i)
                if (!isHexDigit(peek(static_cast<std::size_t>(i))))
                    fail("malformed \\u escape");
            // Passed on as written; json::parse checks the surrogate pairs.
            out_ += "\\u";
            // The position is on the 'u', so the four digits start one byte on and the escape ends
            // five bytes on.
            out_.append(text_.substr(pos_ + 1, 4));
            pos_ += 5;
            return;
        case '\n':
            ++pos_;
            return; // a line continuation
        case '\r':
            ++pos_;
            // CR LF counts as one line break. An LF left behind would make string fail with a line
            // break error.
            if (peek() == '\n')
                ++pos_;
            return;
        default:
            break;
        }
        if (isDigit(c))
            fail("digits cannot be escaped");
        // Any other character stands for itself.
        if (static_cast<unsigned char>(c) < 0x80) {
            writeEscapedByte(static_cast<unsigned char>(c));
            ++pos_;
            return;
        }
        std::size_t length = 0;
        UChar32 cp = codePoint(pos_, length);
        // An escaped line or paragraph separator is a line continuation too and adds nothing to
        // the string.
        if (cp != 0x2028 && cp != 0x2029)
            out_.append(text_.substr(pos_, length));
        pos_ += length;
    }

    // An unquoted name; returns it as UTF-8 with \u escapes resolved.
    std::string identifier() {
        std::string name;
        bool first = true;
        while (!atEnd()) {
            std::size_t start = pos_;
            UChar32 c;
            std::size_t length = 1;
            if (peek() == '\\') {
                if (peek(1) != 'u')
                    fail("malformed escape in a name");
                c = 0;
                for (std::size_t i = 2; i < 6; ++i) {
                    if (!isHexDigit(peek(i)))
                        fail("malformed \\u escape");
                    c = c * 16 + hexValue(peek(i));
                }
                length = 6;
                // An escaped character that does not fit is an error, whereas an unescaped one
                // below merely ends the name and is left for the caller.
                if (!(first ? isIdentifierStart(c) : isIdentifierPart(c)))
                    fail("character not allowed in a name");
            } else {
                c = static_cast<unsigned char>(peek()) < 0x80 ? peek() : codePoint(pos_, length);
                if (!(first ? isIdentifierStart(c) : isIdentifierPart(c)))
                    break;
            }
            appendUTF8(name, c);
            pos_ = start + length;
            first = false;
        }
        // No character was accepted, so the position has not moved and the error points at the
        // offending byte.
        if (name.empty())
            fail(atEnd() ? "a name is missing" : "unexpected character");
        return name;
    }

    // Looks at the next character without consuming it. A backslash counts, since it could begin
    // an escaped name character.
    bool identifierFollows() const {
        if (atEnd())
            return false;
        if (peek() == '\\')
            return true;
        std::size_t length = 1;
        UChar32 c = static_cast<unsigned char>(peek()) < 0x80 ? peek() : codePoint(pos_, length);
        return isIdentifierPart(c);
    }

    // Copies decimal digits as text and never goes through a double, so 1.50 stays 1.50. A leading
    // plus is dropped because JSON has none.
    void number() {
        bool negative = false;
        if (peek() == '+' || peek() == '-') {
            negative = peek() == '-';
            ++pos_;
        }
        if (peek() == 'I' || peek() == 'N')
            fail("Infinity and NaN have no JSON form");
        if (negative)
            out_.push_back('-');

        if (peek() == '0' && (peek(1) == 'x' || peek(1) == 'X')) {
            pos_ += 2;
            std::size_t start = pos_;
            // JSON has no hexadecimal, so the digits are converted to decimal by long
            // multiplication, which cannot overflow however long the number is.
            std::vector<int> decimal{0}; // least significant digit first
            while (isHexDigit(peek())) {
                int carry = hexValue(peek());
                // Multiplies the decimal number by 16 and adds the new digit. For 0xFF, the first
                // F turns {0} into {5,1}; the second gives 5*16+15=95, so 5 carry 9, then
                // 1*16+9=25, so 5 carry 2, and {5,5,2} is written as 255.
                for (int& d : decimal) {
                    int v = d * 16 + carry;
                    d = v % 10;
                    carry = v / 10;
                }
                // The carry can reach 15, since 9*16+15=159, so more than one new digit may be
                // needed. Nothing is added for a zero carry, which keeps leading zeros out: 0x00
                // gives 0.
                for (; carry > 0; carry /= 10)
                    decimal.push_back(carry % 10);
                ++pos_;
            }
            if (pos_ == start)
                fail("hexadecimal digits expected");
            for (auto it = decimal.rbegin(); it != decimal.rend(); ++it)
                out_.push_back(static_cast<char>('0' + *it));
        } else {
            std::size_t start = pos_;
            // A leading zero stands alone. In "012" the 1 is left unread and the final test
            // rejects the number.
            if (peek() == '0') {
                ++pos_;
            } else {
                while (isDigit(peek()))
                    ++pos_;
            }
            // JSON requires digits on both sides of the point. So .5 is written as 0.5 and 5. as
            // 5, while a lone point fails.
            bool hasInteger = pos_ > start;
            if (hasInteger)
                out_.append(text_.substr(start, pos_ - start));
            else
                out_.push_back('0');
            if (peek() == '.') {
                ++pos_;
                std::size_t fraction = pos_;
                while (isDigit(peek()))
                    ++pos_;
                if (pos_ > fraction) {
                    out_.push_back('.');
                    out_.append(text_.substr(fraction, pos_ - fraction));
                } else if (!hasInteger) {
                    fail("digits expected");
                }
            } else if (!hasInteger) {
                fail("digits expected");
            }
            if (peek() == 'e' || peek() == 'E') {
                out_.push_back('e');
                ++pos_;
                if (peek() == '+' || peek() == '-') {
                    out_.push_back(peek());
                    ++pos_;
                }
                std::size_t exponent = pos_;
                while (isDigit(peek()))
                    ++pos_;
                // An exponent sign with no digit after it, as in 1e+, is refused here.
                if (pos_ == exponent)
                    fail("exponent digits expected");
                out_.append(text_.substr(exponent, pos_ - exponent));
            }
        }
        // A number must not run straight into a name or another digit, so 12abc and 0x1g fail here
        // with a clear message.
        if (!atEnd() && (isDigit(peek()) || identifierFollows()))
            fail("malformed number");
    }
};

} // namespace

// The result has passed only the converter's checks; a lone surrogate escape, for example, is
// still in it.
std::string toJson(std::string_view text) {
    return Converter(text).run();
}

// Files of other programs: a repeated key keeps its last value, as the platform parser does.
json::Value parse(std::string_view text) {
    return json::parse(toJson(text), json::DuplicateKeys::keepLast);
}

} // namespace qel::json5
