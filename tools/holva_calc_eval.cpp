/*
 * Evaluates an HDL constant expression by recursive descent, with one parse method per precedence
 * level from parse_or (loosest) down to parse_primary. Each level first calls the next tighter
 * level, then loops over its own operators. PARSER reads the caller's text by reference through
 * the cursor m_pos, and m_depth bounds the recursion. Every error throws CALC_ERROR carrying the
 * 1-based column of m_pos, and holva_calc_evaluate turns it into a false result. Sizes are bounded
 * against HOLVA_CALC_MAX_BITS before costly arithmetic where possible, and each result is checked
 * after it is computed.
 */
#include "holva_calc_eval.h"

#include <cctype>
#include <stdexcept>
#include <vector>

namespace {

// Thrown inside the evaluator only; holva_calc_evaluate turns it into its
// false result.
struct CALC_ERROR : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// Only parse_power and parse_unary count depth, and one parenthesised level passes through both,
// so about 128 nested parentheses fit.
constexpr int MAX_NESTING = 256;

// Significant bits of the magnitude: enough to bound any operation's cost.
int magnitude_bits(const HOLVA_BIG_INT& value)
{
    // A width of -1 means unsized, which holva_calc_format reports as "unsized".
    HOLVA_BIG_INT magnitude;
    magnitude.abs(value);
    magnitude.set_bit_width(-1);
    if (magnitude.is_zero())
        return 0;
    // Floor of log2 plus one. For example, 5 gives log2 2 and so 3 bits, while 1 gives 0 + 1 = 1
    // bit.
    HOLVA_BIG_INT bits;
    bits.log2(magnitude);
    int count = 0;
    bits.cast_to_int(&count);
    return count + 1;
}

void check_size(const HOLVA_BIG_INT& value)
{
    // Both checks are needed, because a small value can still carry a declared width beyond the
    // cap.
    if (magnitude_bits(value) > HOLVA_CALC_MAX_BITS || value.get_bit_width() > HOLVA_CALC_MAX_BITS)
        throw CALC_ERROR("value exceeds " + std::to_string(HOLVA_CALC_MAX_BITS) + " bits");
}

// A small non-negative integer taken from a value (an index, a count).
int small_int(const HOLVA_BIG_INT& value, const char* what)
{
    if (value.is_negative())
        throw CALC_ERROR(std::string("negative ") + what);
    // 31 significant bits always fit in a positive int. For example, 2^31 has 32 bits and is
    // rejected.
    if (magnitude_bits(value) > 31)
        throw CALC_ERROR(std::string(what) + " too large");
    HOLVA_BIG_INT plain(value);
    plain.set_bit_width(-1);
    int result = 0;
    plain.cast_to_int(&result);
    return result;
}

class PARSER
{
public:
    explicit PARSER(const std::string& text) : m_text(text) {}

    HOLVA_BIG_INT parse()
    {
        HOLVA_BIG_INT value = parse_or();
        skip_space();
        // A complete expression followed by more text is an error. For example, "1 2" fails with
        // unexpected '2' at column 3.
        if (m_pos != m_text.size())
            fail("unexpected '" + std::string(1, m_text[m_pos]) + "'");
        return value;
    }

private:
    [[noreturn]] void fail(const std::string& what) const
    {
        // Several callers first reset m_pos to the start of a literal or name, so the column
        // points there rather than at the place where reading stopped.
        throw CALC_ERROR(what + " at column " + std::to_string(m_pos + 1));
    }

    void skip_space()
    {
        while (m_pos < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[m_pos])))
            ++m_pos;
    }

    // Consumes token when it is next (and, for single-character operators,
    // not the first character of a longer one).
    bool accept(const char* token, const char* not_followed_by = "")
    {
        skip_space();
        size_t length = std::char_traits<char>::length(token);
        if (m_text.compare(m_pos, length, token) != 0)
            return false;
        // Declines the match when the next character is one of not_followed_by. For example,
        // accept("*", "*") refuses the first '*' of "**".
        if (m_pos + length < m_text.size() && *not_followed_by != '\0' &&
            std::char_traits<char>::find(not_followed_by, std::char_traits<char>::length(not_followed_by),
                                         m_text[m_pos + length]) != nullptr)
            return false;
        m_pos += length;
        return true;
    }

    void expect(const char* token)
    {
        if (!accept(token))
            fail(std::string("expected '") + token + "'");
    }

    struct DEPTH_GUARD
    {
        // The destructor undoes the increment both on return and when fail throws, so the count
        // matches the current recursion.
        explicit DEPTH_GUARD(PARSER* parser) : m_parser(parser)
        {
            if (++m_parser->m_depth > MAX_NESTING)
                m_parser->fail("expression nested too deeply");
        }
        ~DEPTH_GUARD() { --m_parser->m_depth; }
        PARSER* m_parser;
    };

    // Bitwise operators write into a copy of the left operand, so the result
    // keeps that operand's declared width, as in an HDL "a &= b".
    template <typename OPERATION>
    HOLVA_BIG_INT bitwise(const HOLVA_BIG_INT& a, const HOLVA_BIG_INT& b, OPERATION operation)
    {
        HOLVA_BIG_INT result(a);
        (result.*operation)(a, b);
        return result;
    }

    // Because each level loops, its operators are left-associative: "a | b | c" is (a | b) | c.
    HOLVA_BIG_INT parse_or()
    {
        HOLVA_BIG_INT value = parse_xor();
        while (accept("|"))
            value = bitwise(value, parse_xor(), &HOLVA_BIG_INT::or_);
        return value;
    }

    HOLVA_BIG_INT parse_xor()
    {
        HOLVA_BIG_INT value = parse_and();
        while (accept("^"))
            value = bitwise(value, parse_and(), &HOLVA_BIG_INT::xor_);
        return value;
    }

    HOLVA_BIG_INT parse_and()
    {
        HOLVA_BIG_INT value = parse_shift();
        while (accept("&"))
            value = bitwise(value, parse_shift(), &HOLVA_BIG_INT::and_);
        return value;
    }

    HOLVA_BIG_INT parse_shift()
    {
        HOLVA_BIG_INT value = parse_additive();
        for (;;) {
            bool left = accept("<<");
            if (!left && !accept(">>"))
                return value;
            // The count is parsed at the additive level, so "1 << 2 + 3" shifts by 5.
            HOLVA_BIG_INT count = parse_additive();
            if (count.is_negative())
                fail("negative shift count");
            int n = small_int(count, "shift count");
            // Counted in 64 bits: a count near INT_MAX must not wrap the sum.
            if (left && static_cast<long long>(magnitude_bits(value)) + n > HOLVA_CALC_MAX_BITS)
                fail("value exceeds " + std::to_string(HOLVA_CALC_MAX_BITS) + " bits");
            HOLVA_BIG_INT shifted;
            if (left)
                shifted.shift_left(value, static_cast<unsigned int>(n));
            else
                shifted.shift_right(value, static_cast<unsigned int>(n));
            value = shifted;
        }
    }

    HOLVA_BIG_INT parse_additive()
    {
        HOLVA_BIG_INT value = parse_multiplicative();
        for (;;) {
            bool plus = accept("+");
            if (!plus && !accept("-"))
                return value;
            HOLVA_BIG_INT right = parse_multiplicative();
            HOLVA_BIG_INT sum;
            if (plus)
                sum.add(value, right);
            else
                sum.subtract(value, right);
            // Each operand is already within the cap, so a sum has at most one extra bit before
            // this check.
            check_size(sum);
            value = sum;
        }
    }

    HOLVA_BIG_INT parse_multiplicative()
    {
        HOLVA_BIG_INT value = parse_power();
        for (;;) {
            char op = 0;
            // The product of two capped values can reach twice the cap in bits before check_size
            // rejects it.
            if (accept("*", "*"))
                op = '*';
            else if (accept("/"))
                op = '/';
            else if (accept("%"))
                op = '%';
            else
                return value;
            HOLVA_BIG_INT right = parse_power();
            HOLVA_BIG_INT result;
            if (op == '*') {
                result.multiply(value, right);
            } else if (op == '/' ? !result.divide(value, right) : !result.modulus(value, right)) {
                fail("division by zero");
            }
            check_size(result);
            value = result;
        }
    }

    HOLVA_BIG_INT parse_power()
    {
        DEPTH_GUARD guard(this);
        HOLVA_BIG_INT base = parse_unary();
        if (!accept("**"))
            return base;
        // Recursing here makes "**" right-associative: 2**3**2 is 2**9 = 512.
        HOLVA_BIG_INT exponent = parse_power(); // right-associative
        HOLVA_BIG_INT result;
        int base_bits = magnitude_bits(base);
        // 0, 1 and -1 stay small whatever the exponent; anything else grows
        // by its own size at each step.
        if (base_bits > 1 && exponent.is_positive() && !exponent.is_zero()) {
            // Any |base| of b bits is at least 2^(b-1), so the result has at least (b-1)*e bits.
            // For example, 4 ** 40000 needs (3-1)*40000 = 80000 bits, which exceeds 65536, and it
            // fails without being computed.
            if (magnitude_bits(exponent) > 31 ||
                static_cast<long long>(base_bits - 1) * small_int(exponent, "exponent") > HOLVA_CALC_MAX_BITS)
                fail("value exceeds " + std::to_string(HOLVA_CALC_MAX_BITS) + " bits");
        }
        // Here the base is 0, 1 or -1. A huge exponent is replaced by 2 if positive and even, 1 if
        // positive and odd, and 0 otherwise. For example, (-1)**(2**40) is evaluated as (-1)**2 =
        // 1.
        if (base_bits <= 1 && magnitude_bits(exponent) > 31) {
            // |base| <= 1: only the parity of the exponent matters.
            HOLVA_BIG_INT parity;
            parity.modulus(exponent, HOLVA_BIG_INT(2));
            if (exponent.is_negative() || exponent.is_zero())
                exponent = HOLVA_BIG_INT(0);
            else
                exponent = parity.is_zero() ? HOLVA_BIG_INT(2) : HOLVA_BIG_INT(1);
        }
        result.exponentiate(base, exponent);
        check_size(result);
        return result;
    }

    HOLVA_BIG_INT parse_unary()
    {
        DEPTH_GUARD guard(this);
        // A leading '-' recurses, so "--x" negates twice.
        if (accept("-")) {
            HOLVA_BIG_INT operand = parse_unary();
            HOLVA_BIG_INT result;
            result.negate(operand);
            return result;
        }
        if (accept("~")) {
            HOLVA_BIG_INT operand = parse_unary();
            // Starting from a copy keeps the operand's declared width for ~, as bitwise does for
            // the binary operators.
            HOLVA_BIG_INT result(operand);
            result.not_(operand);
            return result;
        }
        if (accept("+"))
            return parse_unary();
        return parse_postfix();
    }

    HOLVA_BIG_INT parse_postfix()
    {
        HOLVA_BIG_INT value = parse_primary();
        while (accept("[")) {
            // The index can be a full expression. The loop allows chained selects such as
            // x[7:4][1].
            int first = small_int(parse_or(), "bit index");
            HOLVA_BIG_INT selected(value);
            if (accept(":")) {
                int second = small_int(parse_or(), "bit index");
                expect("]");
                // Bounding the indices before the select keeps bits_select away from positions
                // beyond the cap.
                if (first > HOLVA_CALC_MAX_BITS || second > HOLVA_CALC_MAX_BITS)
                    fail("bit index too large");
                // A copy of the operand is the destination, so its declared
                // width bounds the select.
                int highest = first > second ? first : second;
                // Fails when bits_select reports failure or the highest index reaches a sized
                // value's width. For example, 8'hFF[8:0] fails because 8 >= 8. For unsized values,
                // only bits_select decides.
                if (!selected.bits_select(value, first, second) ||
                    (value.get_bit_width() >= 0 && highest >= value.get_bit_width()))
                    fail("part select [" + std::to_string(first) + ":" + std::to_string(second) +
                         "] outside the value's width");
            } else {
                expect("]");
                if (!selected.bit_select(value, first) || (value.get_bit_width() >= 0 && first >= value.get_bit_width()))
                    fail("bit select [" + std::to_string(first) + "] outside the value's width");
            }
            value = selected;
        }
        return value;
    }

    HOLVA_BIG_INT parse_primary()
    {
        skip_space();
        if (accept("(")) {
            HOLVA_BIG_INT value = parse_or();
            expect(")");
            return value;
        }
        if (accept("{"))
            return parse_concatenation();
        // A letter starts a function name. Literals start with a digit or an apostrophe.
        if (m_pos < m_text.size() && std::isalpha(static_cast<unsigned char>(m_text[m_pos])))
            return parse_function();
        return parse_literal();
    }

    HOLVA_BIG_INT parse_concatenation()
    {
        std::vector<HOLVA_BIG_INT> parts;
        do {
            parts.push_back(parse_or());
            // Every part needs a positive declared width. For example, {8'hFF, 3} fails because 3
            // is unsized.
            if (parts.back().get_bit_width() < 0)
                fail("concatenation of an unsized value");
            if (parts.back().get_bit_width() == 0)
                fail("concatenation of a zero-width value");
        } while (accept(","));
        expect("}");
        long long total = 0;
        for (const HOLVA_BIG_INT& part : parts)
            total += part.get_bit_width();
        if (total > HOLVA_CALC_MAX_BITS)
            fail("value exceeds " + std::to_string(HOLVA_CALC_MAX_BITS) + " bits");
        // Each part contributes exactly its declared bits: cut it to its width
        // first, so a negative or oversized part cannot spill into its
        // neighbour.
        HOLVA_BIG_INT result = exact_bits(parts.back());
        // Parts are joined from the last one upward, so the last part forms the lowest bits. For
        // example, {8'hFF, 4'b1010} gives 12 bits, 0xFFA. The i-- > 0 form handles a single part
        // without looping.
        for (size_t i = parts.size() - 1; i-- > 0;) {
            HOLVA_BIG_INT joined;
            joined.concat(exact_bits(parts[i]), result);
            result = joined;
        }
        return result;
    }

    static HOLVA_BIG_INT exact_bits(const HOLVA_BIG_INT& value)
    {
        HOLVA_BIG_INT cut(value);
        // Selects bits [width-1:0]. The checks at the top of parse_concatenation guarantee that
        // the width is at least 1.
        cut.bits_select(value, value.get_bit_width() - 1, 0);
        return cut;
    }

    HOLVA_BIG_INT parse_function()
    {
        size_t start = m_pos;
        while (m_pos < m_text.size() &&
               (std::isalnum(static_cast<unsigned char>(m_text[m_pos])) || m_text[m_pos] == '_'))
            ++m_pos;
        std::string name = m_text.substr(start, m_pos - start);
        if (name != "log2" && name != "abs") {
            // Moves back so that the error column points at the start of the unknown name.
            m_pos = start;
            fail("unknown function '" + name + "'");
        }
        expect("(");
        HOLVA_BIG_INT argument = parse_or();
        expect(")");
        HOLVA_BIG_INT result;
        if (name == "abs") {
            result.abs(argument);
        } else {
            // A result only exists for positive arguments, so zero and negatives are rejected
            // before log2 runs.
            if (argument.is_negative() || argument.is_zero())
                fail("log2 of a value that is not positive");
            result.log2(argument);
        }
        return result;
    }

    static int digit_value(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        // 99 is at least every radix, so any other character fails the digit check in read_digits.
        return 99;
    }

    // Digits of the given radix with single underscores between them.
    std::string read_digits(int radix)
    {
        size_t start = m_pos;
        std::string digits;
        // Every letter, digit and underscore is consumed, so a stray letter is reported rather
        // than ending the literal. For example, "8'hFG" fails on 'G'.
        while (m_pos < m_text.size() &&
               (std::isalnum(static_cast<unsigned char>(m_text[m_pos])) || m_text[m_pos] == '_')) {
            char c = m_text[m_pos];
            if (c != '_') {
                if (digit_value(c) >= radix) {
                    fail("malformed literal: '" + std::string(1, c) + "' is not a base-" + std::to_string(radix) +
                         " digit");
                }
                digits += c;
            }
            ++m_pos;
        }
        // Handles cases such as "8'h" with nothing after the radix letter.
        if (digits.empty()) {
            m_pos = start;
            fail("malformed literal: digits expected");
        }
        return digits;
    }

    HOLVA_BIG_INT parse_literal()
    {
        skip_space();
        size_t start = m_pos;
        // A leading digit is either a size ("8'h..") or an unsized decimal ("300"). The apostrophe
        // decides which.
        bool has_size = m_pos < m_text.size() && std::isdigit(static_cast<unsigned char>(m_text[m_pos]));
        std::string size_digits;
        if (has_size)
            size_digits = read_digits(10);
        if (m_pos >= m_text.size() || m_text[m_pos] != '\'') {
            if (!has_size)
                fail(m_pos < m_text.size() ? "unexpected '" + std::string(1, m_text[m_pos]) + "'"
                                           : std::string("unexpected end of expression"));
            // With no apostrophe, the digits are an unsized decimal, marked with width -1.
            return decimal_value(size_digits, -1, start);
        }
        ++m_pos; // the apostrophe
        int size = -1;
        if (has_size) {
            // The six-digit limit keeps std::stoi within int range. Otherwise stoi would throw
            // out_of_range, which is not a CALC_ERROR.
            if (size_digits.size() > 6 || std::stoi(size_digits) > HOLVA_CALC_MAX_BITS) {
                m_pos = start;
                fail("literal size exceeds " + std::to_string(HOLVA_CALC_MAX_BITS) + " bits");
            }
            size = std::stoi(size_digits);
            if (size == 0) {
                m_pos = start;
                fail("malformed literal: size 0");
            }
        }
        if (m_pos >= m_text.size())
            fail("malformed literal: radix letter expected");
        // The radix letter may be in either case, so 'H' works like 'h'.
        char base = static_cast<char>(std::tolower(static_cast<unsigned char>(m_text[m_pos])));
        ++m_pos;
        switch (base) {
        case 'd':
            return decimal_value(read_digits(10), size, start);
        case 'h':
            return power_of_two_value(read_digits(16), HOLVA_BIG_INT::HEX, 4, size, start);
        case 'o':
            return power_of_two_value(read_digits(8), HOLVA_BIG_INT::OCTAL, 3, size, start);
        case 'b':
            return power_of_two_value(read_digits(2), HOLVA_BIG_INT::BINARY, 1, size, start);
        default:
            // Moves back so that the error column points at the bad radix letter.
            --m_pos;
            fail("malformed literal: radix must be one of d, h, o, b");
        }
    }

    HOLVA_BIG_INT decimal_value(const std::string& digits, int size, size_t start)
    {
        // 10 < 2^3.33: bound the size before any arithmetic runs.
        if (digits.size() * 10 / 3 > static_cast<size_t>(HOLVA_CALC_MAX_BITS)) {
            m_pos = start;
            fail("value exceeds " + std::to_string(HOLVA_CALC_MAX_BITS) + " bits");
        }
        HOLVA_BIG_INT value;
        value.convert_from_decimal(digits);
        check_fits(value, size, start);
        value.set_bit_width(size);
        return value;
    }

    HOLVA_BIG_INT power_of_two_value(const std::string& digits, HOLVA_BIG_INT::RADIX radix, int bits_per_digit,
                                     int size, size_t start)
    {
        // Allows up to twice the cap because leading zeros add digits without adding value.
        // check_fits then judges the true magnitude.
        if (digits.size() * static_cast<size_t>(bits_per_digit) > static_cast<size_t>(HOLVA_CALC_MAX_BITS) * 2) {
            m_pos = start;
            fail("value exceeds " + std::to_string(HOLVA_CALC_MAX_BITS) + " bits");
        }
        // Read unsized first: the digits decide the storage, so a size
        // smaller than the digits can never overrun it.
        HOLVA_BIG_INT value(digits, radix, 0);
        check_fits(value, size, start);
        if (size > 0) {
            // Leading zeros carry no value but would still be placed into the
            // sized storage; drop them.
            size_t first = digits.find_first_not_of('0');
            // Rebuilds the value at its declared size. Stripping the zeros leaves "0" when every
            // digit is zero.
            value.convert_from_string(first == std::string::npos ? "0" : digits.substr(first), radix, size);
        }
        return value;
    }

    void check_fits(const HOLVA_BIG_INT& value, int size, size_t start)
    {
        // For example, 4'hFF has 8 significant bits, which is more than 4, so it fails.
        if (size > 0 && magnitude_bits(value) > size) {
            m_pos = start;
            fail("literal value does not fit in its " + std::to_string(size) + " bits");
        }
        if (magnitude_bits(value) > HOLVA_CALC_MAX_BITS) {
            m_pos = start;
            fail("value exceeds " + std::to_string(HOLVA_CALC_MAX_BITS) + " bits");
        }
    }

    const std::string& m_text;
    size_t m_pos = 0;
    int m_depth = 0;
};

} // namespace

bool holva_calc_evaluate(const std::string& text, HOLVA_BIG_INT* result, std::string* error)
{
    try {
        PARSER parser(text);
        *result = parser.parse();
        return true;
    } catch (const CALC_ERROR& failure) {
        *error = failure.what();
        return false;
    }
}

std::string holva_calc_format(const HOLVA_BIG_INT& value)
{
    std::string decimal, hex, octal, binary;
    value.convert_to_decimal(&decimal);
    value.convert_to_string(&hex, HOLVA_BIG_INT::HEX);
    value.convert_to_string(&octal, HOLVA_BIG_INT::OCTAL);
    value.convert_to_string(&binary, HOLVA_BIG_INT::BINARY);
    // A width below zero marks an unsized value.
    std::string width = value.get_bit_width() < 0 ? "unsized" : std::to_string(value.get_bit_width());
    return "decimal: " + decimal + "\nhex:     " + hex + "\noctal:   " + octal + "\nbinary:  " + binary +
           "\nwidth:   " + width + "\n";
}
