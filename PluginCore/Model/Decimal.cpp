/*
 * Does exact decimal arithmetic on strings of digits with a power of ten beside them. Parsing and
 * addition collect raw digits and pass them to make, which sets up the form the rest relies on: no
 * leading zeros, at most 38 digits, an exponent in range and no negative zero. Writing uses the
 * digits as kept, while equality and hashing first reduce them through canonical. Unusable text
 * gives an absent value, whereas a sum out of range throws.
 */
#include "PluginCore/Model/Decimal.h"

#include "PluginCore/Support/Hash.h"

#include <algorithm>
#include <stdexcept>

namespace qel {

namespace {

// A plain range test, so the locale has no say and negative char values do no harm.
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The value without trailing zeros in the digits, so that equal values look alike.
struct Canonical {
    // Points into the string given to canonical, which must outlive it.
    std::string_view digits;
    long long exponent;
};

// 12.50 is held as "1250" with exponent -2 and becomes "125" with -1, the same as 12.5.
Canonical canonical(const std::string& digits, int exponent) {
    // Zero has no other digit to stop at; the fixed exponent 0 makes 0 and 0.00 equal.
    if (digits == "0")
        return {digits, 0};
    std::size_t end = digits.find_last_not_of('0') + 1;
    return {std::string_view(digits).substr(0, end), exponent + static_cast<long long>(digits.size() - end)};
}

// Sum of two non-negative digit strings of any length.
std::string addDigits(const std::string& a, const std::string& b) {
    std::string out;
    out.reserve(std::max(a.size(), b.size()) + 1);
    int carry = 0;
    // The leftover carry keeps the loop going past both strings: "99" + "1" pushes 0, 0, 1,
    // reversed to "100".
    for (std::size_t i = 0; i < a.size() || i < b.size() || carry; ++i) {
        int d = carry;
        if (i < a.size())
            d += a[a.size() - 1 - i] - '0';
        if (i < b.size())
            d += b[b.size() - 1 - i] - '0';
        out.push_back(static_cast<char>('0' + d % 10));
        carry = d / 10;
    }
    std::reverse(out.begin(), out.end());
    return out;
}

// a - b for digit strings of equal length with a >= b.
std::string subtractDigits(const std::string& a, const std::string& b) {
    std::string out(a.size(), '0');
    int borrow = 0;
    for (std::size_t i = a.size(); i-- > 0;) {
        // d lies between -10 and 9, and a negative d borrows ten from the next place. "500" -
        // "123" gives 7, 7, 3 from the right, so "377". Leading zeros may remain; operator+
        // removes them.
        int d = (a[i] - '0') - (b[i] - '0') - borrow;
        borrow = d < 0 ? 1 : 0;
        out[i] = static_cast<char>('0' + d + borrow * 10);
    }
    return out;
}

} // namespace

Decimal::Decimal(std::int64_t value) {
    negative_ = value < 0;
    // Via the unsigned magnitude, which also holds the smallest int64.
    std::uint64_t magnitude =
        negative_ ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    // At most 19 digits without leading zeros, so make is not needed.
    digits_ = std::to_string(magnitude);
}

std::optional<Decimal> Decimal::make(std::string digits, long long exponent, bool negative) {
    // Also npos for an empty string, which thus counts as zero.
    std::size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos) {
        // Zero keeps its decimal places ("0.00") but no sign and no positive exponent.
        Decimal zero;
        // Zero is never refused: "0e5" gets exponent 0 and "0e-500" gets -128.
        zero.exponent_ = static_cast<int>(std::clamp<long long>(exponent, minExponent, 0));
        return zero;
    }
    digits.erase(0, first);
    // Trailing zeros beyond the precision carry no value; move them into the exponent.
    while (digits.size() > maxDigits && digits.back() == '0') {
        digits.pop_back();
        ++exponent;
    }
    // Checked only after the shift above, which raises the exponent: a 1 with 40 zeros becomes 38
    // digits with exponent 3 and passes.
    if (digits.size() > maxDigits || exponent < minExponent || exponent > maxExponent)
        return std::nullopt;
    Decimal d;
    d.digits_ = std::move(digits);
    d.exponent_ = static_cast<int>(exponent);
    d.negative_ = negative;
    return d;
}

// Integer and fraction digits go into one string, and the exponent records the point: "-12.50e1"
// collects "1250" with -2 + 1 = -1 and is written as -125.0.
std::optional<Decimal> Decimal::parse(std::string_view text) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && text[i] == '-') {
        negative = true;
        ++i;
    }
    std::string digits;
    std::size_t start = i;
    while (i < text.size() && isDigit(text[i]))
        digits.push_back(text[i++]);
    // Refuses an empty text, "-", ".5" and a leading "+".
    if (i == start)
        return std::nullopt;
    long long exponent = 0;
    if (i < text.size() && text[i] == '.') {
        ++i;
        std::size_t fractionStart = i;
        while (i < text.size() && isDigit(text[i]))
            digits.push_back(text[i++]);
        if (i == fractionStart)
            return std::nullopt;
        exponent = -static_cast<long long>(i - fractionStart);
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            negativeExponent = text[i++] == '-';
        std::size_t exponentStart = i;
        long long e = 0;
        while (i < text.size() && isDigit(text[i])) {
            // Saturate: anything this large is out of range either way.
            e = std::min<long long>(e * 10 + (text[i++] - '0'), 1'000'000'000);
        }
        if (i == exponentStart)
            return std::nullopt;
        exponent += negativeExponent ? -e : e;
    }
    // Anything left over, even a space, makes the text invalid.
    if (i != text.size())
        return std::nullopt;
    return make(std::move(digits), exponent, negative);
}

std::string Decimal::text() const {
    std::string out = negative_ ? "-" : "";
    if (exponent_ >= 0) {
        out += digits_;
        if (!isZero())
            out.append(static_cast<std::size_t>(exponent_), '0');
        return out;
    }
    auto places = static_cast<std::size_t>(-exponent_);
    // "19990" with exponent -3 is cut after two digits to "19.990"; "5" with -2 takes the other
    // branch and is padded to "0.05".
    if (digits_.size() > places) {
        out += digits_.substr(0, digits_.size() - places);
        out += '.';
        out += digits_.substr(digits_.size() - places);
    } else {
        out += "0.";
        out.append(places - digits_.size(), '0');
        out += digits_;
    }
    return out;
}

Decimal Decimal::operator+(const Decimal& other) const {
    // Both numbers are brought to the smaller exponent by appending zeros: 1.5 + 0.25 adds "150"
    // and "25" at exponent -2.
    int exponent = std::min(exponent_, other.exponent_);
    std::string a = digits_ + std::string(static_cast<std::size_t>(exponent_ - exponent), '0');
    std::string b = other.digits_ + std::string(static_cast<std::size_t>(other.exponent_ - exponent), '0');

    std::string sum;
    bool negative = false;
    if (negative_ == other.negative_) {
        sum = addDigits(a, b);
        negative = negative_;
    } else {
        // Equal width makes the string comparison below a numeric one and meets the precondition
        // of subtractDigits: 12 and -5 compare as "12" and "05".
        std::size_t width = std::max(a.size(), b.size());
        a.insert(0, width - a.size(), '0');
        b.insert(0, width - b.size(), '0');
        if (a >= b) {
            sum = subtractDigits(a, b);
            negative = negative_;
        } else {
            sum = subtractDigits(b, a);
            negative = other.negative_;
        }
    }

    long long e = exponent;
    std::size_t first = sum.find_first_not_of('0');
    if (first != std::string::npos) {
        sum.erase(0, first);
        while (sum.size() > maxDigits && sum.back() == '0') {
            sum.pop_back();
            ++e;
        }
        if (sum.size() > maxDigits) {
            // Round half to even to the precision.
            std::size_t dropped = sum.size() - maxDigits;
            std::string_view rest = std::string_view(sum).substr(maxDigits);
            // Up when the rest is above one half, or exactly one half after an odd digit: a kept 3
            // followed by 5 becomes 4, a kept 2 stays.
            bool up = rest[0] > '5' ||
                      (rest[0] == '5' && (rest.find_first_not_of('0', 1) != std::string_view::npos ||
                                          (sum[maxDigits - 1] - '0') % 2 == 1));
            sum.resize(maxDigits);
            if (up)
                sum = addDigits(sum, "1");
            e += static_cast<long long>(dropped);
            if (sum.size() > maxDigits) { // 999…9 rounded up to 1000…0
                sum.pop_back();
                ++e;
            }
        }
    }
    // The digits fit by now and the exponent is no lower than that of the operands, so only one
    // above 127 fails. It also drops the sign of a zero sum.
    auto result = make(std::move(sum), e, negative);
    if (!result)
        throw std::overflow_error("decimal sum out of range");
    return *result;
}

Decimal Decimal::operator-() const {
    Decimal d = *this;
    // Zero must stay unsigned, since equality compares the signs first.
    if (!d.isZero())
        d.negative_ = !d.negative_;
    return d;
}

bool Decimal::operator==(const Decimal& other) const {
    if (negative_ != other.negative_)
        return false;
    auto a = canonical(digits_, exponent_);
    auto b = canonical(other.digits_, other.exponent_);
    return a.digits == b.digits && a.exponent == b.exponent;
}

// Built from the same reduced form as equality, so 12.5 and 12.50 hash alike; a change to one must
// be made in the other.
std::size_t Decimal::hash() const {
    auto c = canonical(digits_, exponent_);
    std::size_t seed = 0;
    hashField(seed, c.digits);
    hashField(seed, c.exponent);
    hashField(seed, negative_);
    return seed;
}

} // namespace qel
