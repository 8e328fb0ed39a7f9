#pragma once
// An exact base-10 number of up to 38 significant digits. It keeps the digits it was given
// (19.990 stays 19.990 when written), while equality is by value (12.5 == 12.50).
// Money amounts never pass through binary floating point.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace qel {

class Decimal {
public:
    static constexpr std::size_t maxDigits = 38;
    static constexpr int minExponent = -128;
    static constexpr int maxExponent = 127;

    Decimal() = default; // zero
    explicit Decimal(std::int64_t value);

    // Reads "-?digits(.digits)?([eE][+-]?digits)?" (the JSON number form, leading zeros allowed)
    // with "." as the decimal point, whatever the locale. Absent for any other text and for values
    // that need more than 38 significant digits or an exponent outside -128...127.
    static std::optional<Decimal> parse(std::string_view text);

    // The digits as kept, in plain notation without exponent: "19.990", "1200", "-0.05".
    // Always a valid JSON number.
    std::string text() const;

    bool isZero() const { return digits_ == "0"; }
    bool isNegative() const { return negative_; }

    // Exact while the result fits in 38 significant digits; beyond that it is rounded half to
    // even, as a 38-digit decimal must. Throws std::overflow_error when the exponent overflows.
    Decimal operator+(const Decimal& other) const;
    Decimal& operator+=(const Decimal& other) { return *this = *this + other; }
    Decimal operator-() const;

    bool operator==(const Decimal& other) const;
    std::size_t hash() const;

private:
    // value = (negative ? -1 : 1) * digits * 10^exponent; digits has no leading zeros.
    std::string digits_ = "0";
    int exponent_ = 0;
    bool negative_ = false;

    static std::optional<Decimal> make(std::string digits, long long exponent, bool negative);
};

} // namespace qel

template <> struct std::hash<qel::Decimal> {
    std::size_t operator()(const qel::Decimal& d) const noexcept { return d.hash(); }
};
