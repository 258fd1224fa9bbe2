/*
 * Turns parameter settings between text forms: a setting's text becomes a HOLVA_ELAB_VALUE (a
 * string, a real, or bits written as '0', '1', 'x' and 'z' with the most significant bit first),
 * and such a value becomes typed text for an ACF variable parameter. Large numbers go through
 * HOLVA_BIG_INT: decimals are converted, signed_width or unsigned_width picks a width, and bits_of
 * writes negatives in two's complement. holva_elab_parse_setting tries a quoted string, then a
 * plain decimal, then a based literal, then a real, and otherwise keeps the raw text as a string.
 * Widths are held to HOLVA_ELAB_MAX_CONSTANT_BITS, and digit counts are checked before any
 * conversion.
 */
#include "holva_elab_values.h"

#include "holva_big_int.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// The decimal digits of the largest constant, 2^65536 - 1.
constexpr size_t MAX_CONSTANT_DIGITS = 19729;
// If the bit limit changes, the build fails here until the digit count is changed to match.
static_assert(HOLVA_ELAB_MAX_CONSTANT_BITS == 65536, "MAX_CONSTANT_DIGITS follows the constant limit");

bool is_known_bits(const std::string& bits)
{
    // Any x or z makes the bits unknown, so they have no decimal value.
    return !bits.empty() && bits.find_first_not_of("01") == std::string::npos;
}

// 2 to the power n.
HOLVA_BIG_INT power_of_two(size_t n)
{
    HOLVA_BIG_INT result(1);
    result.shift_left(static_cast<unsigned>(n));
    return result;
}

// value as exactly width bits of two's complement.
std::string bits_of(const HOLVA_BIG_INT& value, size_t width)
{
    HOLVA_BIG_INT wrapped(value);
    // A negative value gets 2^width added, so -1 at width 4 becomes 15, written 1111.
    if (wrapped.is_negative())
        wrapped.add(wrapped, power_of_two(width));
    std::string bits;
    wrapped.convert_to_string(&bits, HOLVA_BIG_INT::BINARY, static_cast<int>(width));
    return bits;
}

// The fewest bits that hold a non-negative value, at least 32: the width
// Verilog gives an unsized unsigned literal.
size_t unsigned_width(HOLVA_BIG_INT magnitude)
{
    magnitude.set_bit_width(-1);
    return static_cast<size_t>(magnitude.get_bit_range());
}

// The fewest bits that hold value as a signed number, at least 32: the
// width Verilog gives an unsized integer.
size_t signed_width(const HOLVA_BIG_INT& value)
{
    HOLVA_BIG_INT magnitude(value);
    if (magnitude.is_negative()) {
        magnitude.negate();
        // For example, -2^40 becomes 2^40 - 1, which needs 40 bits; with the sign bit that makes
        // 41.
        magnitude.decrement();  // -2^(n-1) needs n bits, as 2^(n-1) - 1 does
    }
    // A sign bit beside the value's bits; at least 32 in all.
    const size_t width = unsigned_width(magnitude);
    if (width > 32)
        return width + 1;
    // Below 2^32, bit 31 decides: 2147483647 fits in 32 signed bits, but 2147483648 needs 33.
    magnitude.shift_right(31u);
    return magnitude.is_zero() ? 32 : 33;
}

std::string resize_bits(const std::string& bits, bool is_signed, size_t width)
{
    // Truncation keeps the low bits, so "1010" at width 2 is "10".
    if (bits.size() >= width)
        return bits.substr(bits.size() - width);
    // A leading x or z is repeated, and so is the top bit of a signed value; anything else is
    // padded with 0. For example, "z1" at width 4 becomes "zzz1".
    char fill = '0';
    if (!bits.empty() && (bits[0] == 'x' || bits[0] == 'z' || is_signed))
        fill = bits[0];
    return std::string(width - bits.size(), fill) + bits;
}

std::string without_underscores(const std::string& text)
{
    std::string out;
    for (char c : text)
        if (c != '_')
            out += c;
    return out;
}

bool all_of(const std::string& text, const char* allowed)
{
    return !text.empty() && text.find_first_not_of(allowed) == std::string::npos;
}

// The bits a digit of a power-of-two base stands for.
std::string digit_bits(char digit, int bits_per_digit)
{
    char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(digit)));
    if (lower == 'x' || lower == 'z' || lower == '?')
        return std::string(static_cast<size_t>(bits_per_digit), lower == '?' ? 'z' : lower);
    // The caller has already checked the digit against its base, so a letter here is a to f and
    // stands for 10 to 15.
    int value = std::isdigit(static_cast<unsigned char>(lower)) ? lower - '0' : lower - 'a' + 10;
    std::string out;
    for (int bit = bits_per_digit - 1; bit >= 0; --bit)
        out += (value >> bit) & 1 ? '1' : '0';
    return out;
}

// [size]'[s]<base><digits>, underscores allowed; false when text is none.
bool parse_based(const std::string& text, HOLVA_ELAB_VALUE* out)
{
    size_t quote = text.find('\'');
    // At least one character must follow the quote, for the base.
    if (quote == std::string::npos || quote + 2 > text.size())
        return false;
    std::string size_text = without_underscores(text.substr(0, quote));
    if (!size_text.empty() && !all_of(size_text, "0123456789"))
        return false;
    size_t at = quote + 1;
    bool is_signed = false;
    if (text[at] == 's' || text[at] == 'S') {
        is_signed = true;
        ++at;
    }
    if (at >= text.size())
        return false;
    char base = static_cast<char>(std::tolower(static_cast<unsigned char>(text[at++])));
    std::string digits = without_underscores(text.substr(at));
    std::string bits;
    if (base == 'b' || base == 'o' || base == 'h') {
        const int per_digit = base == 'b' ? 1 : base == 'o' ? 3 : 4;
        const char* allowed = base == 'b' ? "01xXzZ?" : base == 'o' ? "01234567xXzZ?" : "0123456789abcdefABCDEFxXzZ?";
        if (!all_of(digits, allowed))
            return false;
        for (char digit : digits)
            bits += digit_bits(digit, per_digit);
    } else if (base == 'd') {
        // A decimal literal may be one x, z or ?; it is a single bit that resize_bits widens, so
        // 'dx unsized becomes 32 x's.
        if (digits.size() == 1 && std::string("xXzZ?").find(digits[0]) != std::string::npos) {
            bits = digit_bits(digits[0], 1);
        } else {
            // More digits than the largest constant can have are refused
            // before any conversion, which costs the square of the digits.
            if (!all_of(digits, "0123456789") || digits.size() > MAX_CONSTANT_DIGITS)
                return false;
            HOLVA_BIG_INT value;
            value.convert_from_decimal(digits);
            // 'd is unsigned: as many bits as the value needs; 'sd keeps a
            // sign bit, so its value stays the one written (as Yosys reads it).
            bits = bits_of(value, is_signed ? signed_width(value) : unsigned_width(value));
        }
    } else {
        return false;
    }
    // A size of up to the constant limit; an unsized literal is 32 bits, or
    // as many as its digits need.
    size_t width = std::max<size_t>(bits.size(), 32);
    if (!size_text.empty()) {
        // More than six digits are refused before atoi can overflow, and a size of 0 is refused.
        if (size_text.size() > 6 || std::atoi(size_text.c_str()) < 1 ||
            std::atoi(size_text.c_str()) > HOLVA_ELAB_MAX_CONSTANT_BITS)
            return false;
        width = static_cast<size_t>(std::atoi(size_text.c_str()));
    }
    if (width > static_cast<size_t>(HOLVA_ELAB_MAX_CONSTANT_BITS))
        return false;
    out->kind = HOLVA_ELAB_VALUE_BITS;
    out->is_signed = is_signed;
    // Padding here ignores signedness, so 8'sb1 gives 00000001; a size smaller than the digits
    // keeps only the low bits.
    out->text = resize_bits(bits, false, width);
    return true;
}

// [+-]digits[.digits][(e|E)[+-]digits] with a point or an exponent.
bool parse_real(const std::string& text, double* value)
{
    std::string plain = without_underscores(text);
    size_t at = 0;
    if (at < plain.size() && (plain[at] == '+' || plain[at] == '-'))
        ++at;
    size_t digits_start = at;
    while (at < plain.size() && std::isdigit(static_cast<unsigned char>(plain[at])))
        ++at;
    // At least one digit must come before any point, so ".5" is refused.
    if (at == digits_start)
        return false;
    bool real = false;
    if (at < plain.size() && plain[at] == '.') {
        size_t fraction = ++at;
        while (at < plain.size() && std::isdigit(static_cast<unsigned char>(plain[at])))
            ++at;
        // A point needs digits after it, so "1." is refused.
        if (at == fraction)
            return false;
        real = true;
    }
    if (at < plain.size() && (plain[at] == 'e' || plain[at] == 'E')) {
        ++at;
        if (at < plain.size() && (plain[at] == '+' || plain[at] == '-'))
            ++at;
        size_t exponent = at;
        while (at < plain.size() && std::isdigit(static_cast<unsigned char>(plain[at])))
            ++at;
        if (at == exponent)
            return false;
        real = true;
    }
    // Without a point or an exponent the text is an integer, not a real, so "12" is refused and
    // "1e3" is accepted; any trailing text is refused too.
    if (!real || at != plain.size())
        return false;
    *value = std::strtod(plain.c_str(), nullptr);
    return true;
}

std::string unquoted(const std::string& text)
{
    std::string out;
    // The first and last characters, the quotes, are dropped. After a backslash, n and t become a
    // line end and a tab, and any other character stands for itself, so \" gives ". A backslash
    // just before the closing quote is kept as it is.
    for (size_t i = 1; i + 1 < text.size(); ++i) {
        char c = text[i];
        if (c == '\\' && i + 2 < text.size()) {
            c = text[++i];
            c = c == 'n' ? '\n' : c == 't' ? '\t' : c;
        }
        out += c;
    }
    return out;
}

}  // namespace

bool holva_elab_bits_to_decimal(const std::string& bits, bool is_signed, std::string* decimal)
{
    if (!is_known_bits(bits))
        return false;
    // A width one more than the bits keeps the top bit a magnitude bit.
    HOLVA_BIG_INT value(bits, HOLVA_BIG_INT::BINARY, static_cast<int>(bits.size()) + 1);
    // A signed value with its top bit set loses 2^n, so 15 - 16 gives -1.
    if (is_signed && bits[0] == '1')
        value.subtract(value, power_of_two(bits.size()));
    value.convert_to_decimal(decimal);
    return true;
}

std::string holva_elab_real_text(double value)
{
    if (std::isnan(value))
        return "nan";
    if (std::isinf(value))
        return value < 0 ? "-inf" : "inf";
    char text[64];
    // The first precision whose text reads back to the same double is used, so 0.1 gives "0.1". At
    // 17 digits every double reads back exactly, so the loop always ends with an exact text.
    for (int precision = 1; precision <= 17; ++precision) {
        std::snprintf(text, sizeof text, "%.*g", precision, value);
        if (std::strtod(text, nullptr) == value)
            break;
    }
    std::string out = text;
    // The exponent marker is upper-cased, so 1e+20 is written "1E+20".
    std::transform(out.begin(), out.end(), out.begin(), [](char c) { return c == 'e' ? 'E' : c; });
    return out;
}

HOLVA_ELAB_TYPED_TEXT holva_elab_typed_text(const HOLVA_ELAB_VALUE& value)
{
    switch (value.kind) {
    case HOLVA_ELAB_VALUE_STRING:
        return {value.text, ACF_VARIABLE_PARAMETER_STRING};
    case HOLVA_ELAB_VALUE_REAL:
        return {value.text, ACF_VARIABLE_PARAMETER_SIGNED_FLOAT};
    case HOLVA_ELAB_VALUE_UNKNOWN:
        return {"", ACF_VARIABLE_PARAMETER_UNTYPED};
    case HOLVA_ELAB_VALUE_BITS:
        break;
    }
    std::string decimal;
    // Only fully known bits get a decimal. Any x or z falls back to binary text with X and Z in
    // upper case.
    if (holva_elab_bits_to_decimal(value.text, value.is_signed, &decimal))
        return {decimal, value.is_signed ? ACF_VARIABLE_PARAMETER_SIGNED_DECIMAL
                                         : ACF_VARIABLE_PARAMETER_UNSIGNED_DECIMAL};
    std::string bits = value.text;
    std::transform(bits.begin(), bits.end(), bits.begin(), [](char c) { return c == 'x' ? 'X' : c == 'z' ? 'Z' : c; });
    return {bits, value.is_signed ? ACF_VARIABLE_PARAMETER_SIGNED_BINARY : ACF_VARIABLE_PARAMETER_UNSIGNED_BINARY};
}

HOLVA_ELAB_VALUE holva_elab_parse_setting(const std::string& text)
{
    HOLVA_ELAB_VALUE value;
    value.kind = HOLVA_ELAB_VALUE_STRING;
    value.text = text;
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
        value.text = unquoted(text);
        return value;
    }
    bool negative = !text.empty() && text[0] == '-';
    std::string body = !text.empty() && (text[0] == '-' || text[0] == '+') ? text.substr(1) : text;
    std::string digits = without_underscores(body);
    // The body must not start with '_', so "_12" is not a number. A plain decimal becomes signed
    // bits of signed_width, so "-5" gives 32 bits and "3000000000" gives 33.
    if (all_of(digits, "0123456789") && body[0] != '_' && digits.size() <= MAX_CONSTANT_DIGITS) {
        HOLVA_BIG_INT number;
        number.convert_from_decimal(digits);
        if (negative)
            number.negate();
        const size_t width = signed_width(number);
        // At the digit limit the sign bit can push the width past the limit. Such a value is not
        // bits, and because it has no quote it falls through to the real and string checks.
        if (width <= static_cast<size_t>(HOLVA_ELAB_MAX_CONSTANT_BITS)) {
            value.kind = HOLVA_ELAB_VALUE_BITS;
            value.is_signed = true;
            value.text = bits_of(number, width);
            return value;
        }
    }
    HOLVA_ELAB_VALUE based;
    if (body.find('\'') != std::string::npos && parse_based(body, &based)) {
        // A minus negates a based value within its own width, so -4'd1, read as "0001", becomes
        // "1111".
        if (negative && is_known_bits(based.text)) {
            HOLVA_BIG_INT number(based.text, HOLVA_BIG_INT::BINARY, static_cast<int>(based.text.size()) + 1);
            number.negate();
            based.text = bits_of(number, based.text.size());
        } else if (negative) {
            // Bits with x or z cannot be negated, so a minus makes every bit x.
            based.text = std::string(based.text.size(), 'x');
        }
        return based;
    }
    double real = 0;
    // The real is parsed from the full text, sign included.
    if (parse_real(text, &real)) {
        value.kind = HOLVA_ELAB_VALUE_REAL;
        value.text = holva_elab_real_text(real);
    }
    // Text that matches none of these forms stays a string, unchanged.
    return value;
}
