/// \file
/// Exact signed integers of any width for HDL constants.
///
/// The value is two's complement over 32-bit limbs, limb 0 least significant;
/// the sign is the top bit of the most significant limb. The declared bit width
/// is metadata beside the value (-1 means unsized): it never masks the value but
/// drives the width rules of the operations, get_bit_range, cast_to_int and the
/// select and concatenation operations.
///
/// Values of up to two limbs live in the object itself and never touch the heap.
/// Operations write their result into the object they are called on; operands
/// may be that object.
///
/// What happens when an operation cannot do what it is asked:
/// - Bad operands never throw: division or modulus by zero and selections out
///   of range return false and leave the destination as it was.
/// - A negative shift count, the logarithm of a value that is not positive and
///   a null output string are internal errors (the report never returns).
/// - A result that needs more limbs than an int can count, or more memory than
///   the system gives, throws std::bad_alloc: a power whose exponent or size
///   could never be held, a shift that large of a non-zero value, a text with
///   that many digits or that large a width. Arithmetic, shifts and copies
///   leave the destination's value as it was; reading text may leave it 0.
/// - Unknown digits read as 0: in hex and octal text every character that is
///   not a digit of the radix, in binary every character but '1' (so x, z and
///   ? too). Decimal text stops at the first character that is not a digit:
///   the digits before it are kept without the sign, and convert_from_decimal
///   returns false.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

struct HOLVA_BIG_INT_TEST_ACCESS;

/// An exact signed integer of any width, with an optional declared bit width.
///
/// Every operation writes its result into the object it is called on; the
/// operands may be that object. See holva_big_int.h for what an operation
/// does when it cannot do what it is asked.
class HOLVA_BIG_INT
{
public:
    /// The radix of a text form.
    enum RADIX
    {
        HEX = 0,     ///< Base 16, digits 0-9 and A-F (either case when read).
        DECIMAL = 1, ///< Base 10, with a sign.
        OCTAL = 2,   ///< Base 8.
        BINARY = 3,  ///< Base 2.
    };

    /// \name Construction and assignment
    /// @{

    /// Zero, unsized.
    HOLVA_BIG_INT();
    /// The other's value and width.
    HOLVA_BIG_INT(const HOLVA_BIG_INT& other);
    /// The value, unsized.
    HOLVA_BIG_INT(int value);
    /// The value (never negative), unsized.
    HOLVA_BIG_INT(unsigned int value);
    /// The value of the text, read as convert_from_string() reads it.
    explicit HOLVA_BIG_INT(const std::string& text, RADIX radix = DECIMAL, int width = 0);
    /// Frees the limbs held on the heap.
    ~HOLVA_BIG_INT();

    /// Takes the other's value and width.
    const HOLVA_BIG_INT& operator=(const HOLVA_BIG_INT& other);
    /// Takes the value; the result is unsized.
    const HOLVA_BIG_INT& operator=(int value);
    /// Takes the value (never negative); the result is unsized.
    const HOLVA_BIG_INT& operator=(unsigned int value);
    /// Takes the other's value and width.
    void assign(const HOLVA_BIG_INT& other);
    /// Takes the value; the result is unsized.
    void assign(int value);
    /// Takes the value (never negative); the result is unsized.
    void assign(unsigned int value);
    /// @}

    /// \name Width
    /// @{

    /// The declared bit width; -1 when unsized.
    int get_bit_width() const { return m_bit_width; }
    /// Declares the bit width (-1: unsized); the value is not masked.
    void set_bit_width(int width) { m_bit_width = width; }
    /// The width the value is taken to have.
    ///
    /// The declared width; when unsized, the bits the value needs, at least
    /// 32 (a negative value: 32 per limb held).
    int get_bit_range() const;
    /// The low 32 bits as an int, through out; false when they may not be the value.
    ///
    /// out is written in any case; false when the value is declared wider
    /// than 32 bits, or is unsized and held in more than one limb.
    bool cast_to_int(int* out) const;
    /// @}

    /// \name Predicates
    /// @{

    /// True when the value is 0.
    bool is_zero() const;
    /// True when the value is below 0.
    bool is_negative() const;
    /// True when the value is not negative (0 included).
    bool is_positive() const;
    /// True when the value is even.
    bool is_even() const;
    /// True when the value is odd.
    bool is_odd() const;
    /// @}

    /// \name Equality and ordering
    /// Values only; widths play no part.
    /// @{

    /// True when the values are equal.
    bool operator==(const HOLVA_BIG_INT& other) const;
    /// True when the values are equal.
    bool operator==(int other) const;
    /// True when the values are equal.
    bool operator==(unsigned int other) const;
    /// True when the values differ.
    bool operator!=(const HOLVA_BIG_INT& other) const;
    /// True when the values differ.
    bool operator!=(int other) const;
    /// True when the values differ.
    bool operator!=(unsigned int other) const;
    /// True when this value is less than the other.
    bool operator<(const HOLVA_BIG_INT& other) const;
    /// True when this value is less than the other.
    bool operator<(int other) const;
    /// True when this value is less than the other.
    bool operator<(unsigned int other) const;
    /// True when this value is less than or equal to the other.
    bool operator<=(const HOLVA_BIG_INT& other) const;
    /// True when this value is less than or equal to the other.
    bool operator<=(int other) const;
    /// True when this value is less than or equal to the other.
    bool operator<=(unsigned int other) const;
    /// True when this value is greater than the other.
    bool operator>(const HOLVA_BIG_INT& other) const;
    /// True when this value is greater than the other.
    bool operator>(int other) const;
    /// True when this value is greater than the other.
    bool operator>(unsigned int other) const;
    /// True when this value is greater than or equal to the other.
    bool operator>=(const HOLVA_BIG_INT& other) const;
    /// True when this value is greater than or equal to the other.
    bool operator>=(int other) const;
    /// True when this value is greater than or equal to the other.
    bool operator>=(unsigned int other) const;
    /// @}

    /// \name Arithmetic
    /// @{

    /// a + b; sized as the wider operand plus one bit, unsized when either is.
    void add(const HOLVA_BIG_INT& a, const HOLVA_BIG_INT& b);
    /// a - b; unsized.
    void subtract(const HOLVA_BIG_INT& a, const HOLVA_BIG_INT& b);
    /// a * b; sized as the sum of the widths, unsized when either is.
    void multiply(const HOLVA_BIG_INT& a, const HOLVA_BIG_INT& b);
    /// a / b, rounded toward zero, with a's width; false, nothing changed, when b is 0.
    bool divide(const HOLVA_BIG_INT& a, const HOLVA_BIG_INT& b);
    /// The remainder of a / b, with a's sign and b's width; false, nothing changed, when b is 0.
    bool modulus(const HOLVA_BIG_INT& a, const HOLVA_BIG_INT& b);
    /// a to the power b (1 for b <= 0); unsized.
    void exponentiate(const HOLVA_BIG_INT& a, const HOLVA_BIG_INT& b);
    /// The floor of the base-2 logarithm of a, which must be positive; unsized.
    void log2(const HOLVA_BIG_INT& a);
    /// -a; unsized.
    void negate(const HOLVA_BIG_INT& a);
    /// Negates the value in place; the width stays.
    void negate();
    /// The absolute value of a; a's width when a is not negative, unsized otherwise.
    void abs(const HOLVA_BIG_INT& a);
    /// Adds one; the width stays.
    void increment();
    /// Subtracts one; the width stays.
    void decrement();
    /// @}

    /// \name Shifts
    /// Arithmetic; nothing falls off the top. A count given as a big integer
    /// must not be negative. The width stays, or is a's.
    /// @{

    /// Shifts the value left by one bit (doubles it).
    void shift_left();
    /// Shifts the value right by one bit, the sign filling in.
    void shift_right();
    /// Shifts the value left by n bits.
    void shift_left(unsigned int n);
    /// Shifts the value right by n bits, the sign filling in.
    void shift_right(unsigned int n);
    /// Shifts the value left by n bits.
    void shift_left(const HOLVA_BIG_INT& n);
    /// Shifts the value right by n bits, the sign filling in.
    void shift_right(const HOLVA_BIG_INT& n);
    /// a shifted left by n bits.
    void shift_left(const HOLVA_BIG_INT& a, const HOLVA_BIG_INT& n);
    /// a shifted right by n bits, the sign filling in.
    void shift_right(const HOLVA_BIG_INT& a, const HOLVA_BIG_INT& n);
    /// a shifted left by n bits.
    void shift_left(const HOLVA_BIG_INT& a, unsigned int n);
    /// a shifted right by n bits, the sign filling in.
    void shift_right(const HOLVA_BIG_INT& a, unsigned int n);
    /// @}

    /// \name Bitwise
    /// On the limbs as they stand; the shorter operand is zero-extended. The
    /// destination keeps its width.
    /// @{

    /// a AND b.
    void and_(const HOLVA_BIG_INT& a, const HOLVA_BIG_INT& b);
    /// a OR b.
    void or_(const HOLVA_BIG_INT& a, const HOLVA_BIG_INT& b);
    /// a XOR b.
    void xor_(const HOLVA_BIG_INT& a, const HOLVA_BIG_INT& b);
    /// NOT a: every bit of a's limbs inverted.
    void not_(const HOLVA_BIG_INT& a);
    /// NOT (a AND b).
    void nand(const HOLVA_BIG_INT& a, const HOLVA_BIG_INT& b);
    /// NOT (a OR b).
    void nor(const HOLVA_BIG_INT& a, const HOLVA_BIG_INT& b);
    /// NOT (a XOR b).
    void xnor(const HOLVA_BIG_INT& a, const HOLVA_BIG_INT& b);
    /// @}

    /// \name Selection and concatenation
    /// @{

    /// Bit index of a, 1 bit wide.
    ///
    /// False, nothing changed, for a negative index or one beyond this
    /// object's declared width.
    bool bit_select(const HOLVA_BIG_INT& a, int index);
    /// Bits i down to j of a (either order), as wide as the span.
    ///
    /// False, nothing changed, for a negative position, a span wider than an
    /// int counts, or a lower position beyond this object's declared width.
    bool bits_select(const HOLVA_BIG_INT& a, int i, int j);
    /// hi's bits above lo's, as wide as both together and not negative.
    ///
    /// False, nothing changed, when either is unsized or the width would not
    /// fit an int.
    bool concat(const HOLVA_BIG_INT& hi, const HOLVA_BIG_INT& lo);
    /// @}

    /// \name Text forms
    /// @{

    /// Reads the text's digits in the radix, with the width (0: unsized).
    ///
    /// Decimal text is read by convert_from_decimal(), unsized. A positive
    /// width sizes the storage the hex, octal or binary digits are read
    /// into; without one, the digits do.
    void convert_from_string(const std::string& text, RADIX radix, int width);
    /// Reads optionally signed decimal text, unsized; false at a non-digit.
    ///
    /// At a character that is not a digit the digits before it are kept,
    /// without the sign.
    bool convert_from_decimal(const std::string& text);
    /// The text of the value in the radix, over get_bit_range() bits.
    void convert_to_string(std::string* out, RADIX radix) const;
    /// The text of the low bits bits in the radix, leading zeros kept.
    ///
    /// Hex digits are upper case; the text is empty for bits <= 0. Decimal
    /// text is that of the whole value, whatever bits says.
    void convert_to_string(std::string* out, RADIX radix, int bits) const;
    /// The signed decimal text of the value.
    void convert_to_decimal(std::string* out) const;
    /// @}

private:
    friend struct HOLVA_BIG_INT_TEST_ACCESS;

    void resize(int n);
    void resize_and_zero(int n);
    void push_back(uint32_t limb);
    void auto_resize();
    uint32_t back() const { return m_number_array_end[-1]; }
    int get_array_size() const { return static_cast<int>(m_number_array_end - m_number_array_begin); }
    int find_significant_bits() const;
    uint32_t divide_small_int(const HOLVA_BIG_INT& a, unsigned int d);

    // Storage for n limbs whose old contents need not survive; the caller
    // fills every limb.
    uint32_t* prepare(int n);
    // Copies limbs in as they stand, or in their trimmed form. The source
    // must not be this object's own storage.
    void set_limbs(const uint32_t* limbs, int n);
    void set_trimmed(const uint32_t* limbs, int n);
    void set_int64(int64_t value);
    // The signed value held by the two 64-bit words (hi:lo), trimmed.
    void set_two_words(uint64_t lo, uint64_t hi);
    // A magnitude given as 64-bit words with a sign, trimmed.
    void set_magnitude(const uint64_t* words, size_t count, bool negative);
    bool is_small() const { return m_number_array_end - m_number_array_begin <= 2; }
    // The value of a number of at most two limbs.
    int64_t small_value() const
    {
        const uint32_t low = m_number_array_begin[0];
        const uint32_t sign = static_cast<uint32_t>(-static_cast<int32_t>(low >> 31));
        const uint32_t high = m_number_array_end - m_number_array_begin == 2 ? m_number_array_begin[1] : sign;
        return static_cast<int64_t>((static_cast<uint64_t>(high) << 32) | low);
    }
    // A number of up to three limbs (a full-width value of up to 64 bits
    // carries a third, sign limb) as high:low, high being the third limb
    // sign-extended or the sign of low: at most 32 bits wide, so two such
    // values add and subtract without overflow.
    struct SHORT_WORDS
    {
        uint64_t low;
        int64_t high;
    };
    bool is_short() const { return m_number_array_end - m_number_array_begin <= 3; }
    SHORT_WORDS short_words() const
    {
        const uint32_t* p = m_number_array_begin;
        const long n = m_number_array_end - m_number_array_begin;
        // The second limb can always be read: the inline array has two, and
        // a heap block at least three.
        uint64_t low = (static_cast<uint64_t>(p[1]) << 32) | p[0];
        if (n == 1)
            low = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(p[0])));
        const int64_t high = n == 3 ? static_cast<int32_t>(p[2]) : static_cast<int64_t>(low) >> 63;
        return {low, high};
    }
    // The shifted value of the given limbs, trimmed; the limbs may be this
    // object's own.
    void shift_left_from(const uint32_t* limbs, int n, uint64_t count);
    void shift_right_from(const uint32_t* limbs, int n, uint64_t count);
    void add_or_subtract(const HOLVA_BIG_INT& a, const HOLVA_BIG_INT& b, bool subtract);
    // The sum, difference or product of operands of up to five limbs (the
    // product when their magnitudes fit 128 bits), stored with the width
    // when the storage at hand fits it without allocating or freeing; false
    // otherwise, nothing changed. Called by the inline paths below before
    // the general ones.
    bool add_in_place(const HOLVA_BIG_INT& a, const HOLVA_BIG_INT& b, int width);
    bool subtract_in_place(const HOLVA_BIG_INT& a, const HOLVA_BIG_INT& b);
    bool multiply_in_place(const HOLVA_BIG_INT& a, const HOLVA_BIG_INT& b, int width);
    template <bool SUBTRACT>
    bool sum_in_place(const HOLVA_BIG_INT& a, const HOLVA_BIG_INT& b, int width);
    // The out-of-line bodies behind the inline small-value paths below.
    void add_general(const HOLVA_BIG_INT& a, const HOLVA_BIG_INT& b);
    void subtract_general(const HOLVA_BIG_INT& a, const HOLVA_BIG_INT& b);
    void multiply_general(const HOLVA_BIG_INT& a, const HOLVA_BIG_INT& b);
    static int sum_width(int wa, int wb);
    static int product_width(int wa, int wb);
    // Where a result of n limbs goes without allocating or freeing: the
    // inline pair for up to two limbs while no heap block is held, the heap
    // block when it is large enough; null otherwise. With a block in hand a
    // result of up to two limbs is left to the general path, so what becomes
    // of the block stays as it was.
    uint32_t* in_place_limbs(int n);
    // Stores the signed 128-bit value (hi:lo) in trimmed form when the
    // storage at hand fits it without allocating or freeing; false otherwise.
    bool store_small(uint64_t lo, uint64_t hi);
#if defined(__SIZEOF_INT128__)
    // The same for a product given as magnitude and sign.
    __extension__ bool store_product(unsigned __int128 magnitude, bool negative);
#endif
    static void divide_magnitudes(const HOLVA_BIG_INT& a, const HOLVA_BIG_INT& b, HOLVA_BIG_INT* quotient,
                                  HOLVA_BIG_INT* remainder);
    int compare(const HOLVA_BIG_INT& other) const;
    // Operands of the same limb count are compared inline, others of more
    // than two limbs out of line.
    static int compare_same_size(const uint32_t* a, const uint32_t* b, int n);
    // Limbs p[0] and p[1] as one word, p[0] in the low half.
    static uint64_t limb_pair(const uint32_t* p);
    int compare_limbs(const uint32_t* limbs, int n) const;

    int m_bit_width;
    uint32_t m_local_array[2];
    uint32_t* m_number_array_begin;
    uint32_t* m_number_array_end;
    uint32_t* m_number_array;
    // Limbs in the heap block (0 while the value lives in m_local_array); a
    // block is reused while it is large enough.
    int m_capacity;
};

// Inline paths for operands of at most two limbs, the common case for HDL
// constants, and for add, subtract and multiply of three (a full-width value
// of up to 64 bits carries a sign limb above its bits): no call into the
// library and no allocation. Up to five limbs the library's word paths come
// next, then the general ones; all give the same results.

inline int HOLVA_BIG_INT::sum_width(int wa, int wb)
{
    if (wa == -1 || wb == -1)
        return -1;
    const int larger = wa > wb ? wa : wb;
    return larger == INT_MAX ? INT_MAX : larger + 1;
}

inline uint32_t* HOLVA_BIG_INT::in_place_limbs(int n)
{
    if (n <= 2)
        return m_number_array ? nullptr : m_local_array;
    return m_number_array && m_capacity >= n ? m_number_array : nullptr;
}

inline bool HOLVA_BIG_INT::store_small(uint64_t lo, uint64_t hi)
{
    const int64_t low = static_cast<int64_t>(lo);
    const int64_t high = static_cast<int64_t>(hi);
    int n;
    if (high == (low < 0 ? -1 : 0))
        n = low == static_cast<int32_t>(low) ? 1 : 2;
    else
        n = high == static_cast<int32_t>(high) ? 3 : 4;
    uint32_t* const p = in_place_limbs(n);
    if (!p)
        return false;
    p[0] = static_cast<uint32_t>(lo);
    p[1] = static_cast<uint32_t>(lo >> 32);
    if (n > 2)
        p[2] = static_cast<uint32_t>(hi);
    if (n > 3)
        p[3] = static_cast<uint32_t>(hi >> 32);
    m_number_array_begin = p;
    m_number_array_end = p + n;
    return true;
}

#if defined(__SIZEOF_INT128__)

inline void HOLVA_BIG_INT::add(const HOLVA_BIG_INT& a, const HOLVA_BIG_INT& b)
{
    const int width = sum_width(a.m_bit_width, b.m_bit_width);
    if (a.is_short() && b.is_short()) {
        const SHORT_WORDS x = a.short_words();
        const SHORT_WORDS y = b.short_words();
        const uint64_t low = x.low + y.low;
        const int64_t high = x.high + y.high + (low < x.low ? 1 : 0);
        if (store_small(low, static_cast<uint64_t>(high))) {
            m_bit_width = width;
            return;
        }
    }
    if (!add_in_place(a, b, width))
        add_general(a, b);
}

inline void HOLVA_BIG_INT::subtract(const HOLVA_BIG_INT& a, const HOLVA_BIG_INT& b)
{
    if (a.is_short() && b.is_short()) {
        const SHORT_WORDS x = a.short_words();
        const SHORT_WORDS y = b.short_words();
        const uint64_t low = x.low - y.low;
        const int64_t high = x.high - y.high - (x.low < y.low ? 1 : 0);
        if (store_small(low, static_cast<uint64_t>(high))) {
            m_bit_width = -1;
            return;
        }
    }
    if (!subtract_in_place(a, b))
        subtract_general(a, b);
}

__extension__ inline bool HOLVA_BIG_INT::store_product(unsigned __int128 magnitude, bool negative)
{
    // Up to 2^127 (and down to -2^127) the signed product fits two words;
    // beyond, a fifth limb holds its sign.
    __extension__ const unsigned __int128 value = negative ? 0 - magnitude : magnitude;
    const uint64_t lo = static_cast<uint64_t>(value);
    const uint64_t hi = static_cast<uint64_t>(value >> 64);
    if (magnitude == 0 || (static_cast<int64_t>(hi) < 0) == negative)
        return store_small(lo, hi);
    if (!m_number_array || m_capacity < 5)
        return false;
    uint32_t* p = m_number_array;
    p[0] = static_cast<uint32_t>(lo);
    p[1] = static_cast<uint32_t>(lo >> 32);
    p[2] = static_cast<uint32_t>(hi);
    p[3] = static_cast<uint32_t>(hi >> 32);
    p[4] = negative ? 0xFFFFFFFFu : 0u;
    m_number_array_begin = p;
    m_number_array_end = p + 5;
    return true;
}

inline int HOLVA_BIG_INT::product_width(int wa, int wb)
{
    const int64_t sum = static_cast<int64_t>(wa) + wb;
    return (wa == -1 || wb == -1) ? -1 : sum > INT_MAX ? INT_MAX : sum < INT_MIN ? INT_MIN : static_cast<int>(sum);
}

inline void HOLVA_BIG_INT::multiply(const HOLVA_BIG_INT& a, const HOLVA_BIG_INT& b)
{
    if (a.is_small() && b.is_small()) {
        __extension__ const __int128 product = static_cast<__int128>(a.small_value()) * b.small_value();
        if (store_small(static_cast<uint64_t>(product), static_cast<uint64_t>(product >> 64))) {
            m_bit_width = product_width(a.m_bit_width, b.m_bit_width);
            return;
        }
    } else if (a.is_short() && b.is_short()) {
        // Magnitudes of at most 64 bits (full-width values of up to 64 bits
        // and their negatives): one 64-by-64-bit product.
        const SHORT_WORDS x = a.short_words();
        const SHORT_WORDS y = b.short_words();
        if ((x.high == 0 || (x.high == -1 && x.low != 0)) && (y.high == 0 || (y.high == -1 && y.low != 0))) {
            __extension__ typedef unsigned __int128 u128;
            const u128 product = static_cast<u128>(x.high < 0 ? 0 - x.low : x.low) * (y.high < 0 ? 0 - y.low : y.low);
            if (store_product(product, (x.high < 0) != (y.high < 0))) {
                m_bit_width = product_width(a.m_bit_width, b.m_bit_width);
                return;
            }
        }
    }
    if (!multiply_in_place(a, b, product_width(a.m_bit_width, b.m_bit_width)))
        multiply_general(a, b);
}

#else

inline void HOLVA_BIG_INT::add(const HOLVA_BIG_INT& a, const HOLVA_BIG_INT& b) { add_general(a, b); }
inline void HOLVA_BIG_INT::subtract(const HOLVA_BIG_INT& a, const HOLVA_BIG_INT& b) { subtract_general(a, b); }
inline void HOLVA_BIG_INT::multiply(const HOLVA_BIG_INT& a, const HOLVA_BIG_INT& b) { multiply_general(a, b); }

#endif

inline uint64_t HOLVA_BIG_INT::limb_pair(const uint32_t* p)
{
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    // One 64-bit load (the compiler does not merge the two halves itself).
    uint64_t pair;
    std::memcpy(&pair, p, sizeof(pair));
    return pair;
#else
    return (static_cast<uint64_t>(p[1]) << 32) | p[0];
#endif
}

inline int HOLVA_BIG_INT::compare_same_size(const uint32_t* a, const uint32_t* b, int n)
{
    // The top limb (or pair of limbs) orders as a signed number, the pairs
    // below it as unsigned ones, from the top down.
    int i = n % 2 ? n - 1 : n - 2;
    const int64_t x = n % 2 ? static_cast<int32_t>(a[i]) : static_cast<int64_t>(limb_pair(a + i));
    const int64_t y = n % 2 ? static_cast<int32_t>(b[i]) : static_cast<int64_t>(limb_pair(b + i));
#if defined(__SIZEOF_INT128__)
    // Three to six limbs (full-width values of up to 160 bits): the limbs
    // below the top part as one unsigned 128-bit number (or the top part
    // and one pair as one signed one), with no loop.
    __extension__ typedef __int128 i128;
    __extension__ typedef unsigned __int128 u128;
    if (i == 2) {
        const i128 wide_x = static_cast<i128>((static_cast<u128>(x) << 64) | limb_pair(a));
        const i128 wide_y = static_cast<i128>((static_cast<u128>(y) << 64) | limb_pair(b));
        return (wide_x > wide_y) - (wide_x < wide_y);
    }
    if (i == 4) {
        if (x != y)
            return x < y ? -1 : 1;
        const u128 low_x = (static_cast<u128>(limb_pair(a + 2)) << 64) | limb_pair(a);
        const u128 low_y = (static_cast<u128>(limb_pair(b + 2)) << 64) | limb_pair(b);
        return (low_x > low_y) - (low_x < low_y);
    }
#endif
    if (x != y)
        return x < y ? -1 : 1;
    while (i >= 2) {
        i -= 2;
        const uint64_t low_x = limb_pair(a + i);
        const uint64_t low_y = limb_pair(b + i);
        if (low_x != low_y)
            return low_x < low_y ? -1 : 1;
    }
    return 0;
}

/// Defines the comparison operator op on two big integers; undefined after its six uses.
///
/// Operands of the same limb count (the usual case) compare limb by limb from
/// the top, two limbs at a time; others of at most two limbs as machine words.
#define HOLVA_BIG_INT_COMPARE(op)                                                                 \
    inline bool HOLVA_BIG_INT::operator op(const HOLVA_BIG_INT& other) const                      \
    {                                                                                             \
        const int n = get_array_size();                                                           \
        if (n == other.get_array_size())                                                          \
            return compare_same_size(m_number_array_begin, other.m_number_array_begin, n) op 0;   \
        if (is_small() && other.is_small())                                                       \
            return small_value() op other.small_value();                                          \
        return compare(other) op 0;                                                               \
    }
HOLVA_BIG_INT_COMPARE(==)
HOLVA_BIG_INT_COMPARE(!=)
HOLVA_BIG_INT_COMPARE(<)
HOLVA_BIG_INT_COMPARE(<=)
HOLVA_BIG_INT_COMPARE(>)
HOLVA_BIG_INT_COMPARE(>=)
#undef HOLVA_BIG_INT_COMPARE
