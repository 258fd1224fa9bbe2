#define HOLVA_SOURCE_STEM "holva_big_int"
#include "holva_big_int.h"

#include "holva_internal_error.h"
#include "holva_saturate.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <new>
#if defined(__x86_64__)
#include <immintrin.h>
#endif

// Values are two's complement over 32-bit limbs. The heavy operations
// (multiply, divide, decimal text) work on the magnitudes packed into 64-bit
// words, which halves the number of partial products and divisions; the limb
// helpers below are free functions on raw word arrays so that each can be
// reasoned about alone.

namespace {

using u32 = uint32_t;
using u64 = uint64_t;
using u128 = unsigned __int128;
using i128 = __int128;

constexpr u32 SIGN_BIT = 0x80000000u;
constexpr u32 ALL_ONES = 0xFFFFFFFFu;
constexpr u64 TEN_POW_19 = 10000000000000000000ull;
// Multiplications at or above this many words per operand split the work
// (Karatsuba); below it the schoolbook product is faster.
constexpr size_t KARATSUBA_THRESHOLD = 40;
// Up to this many words in the shorter operand the column-wise product wins.
constexpr size_t COMBA_LIMIT = 40;

// Scratch words: on the stack while small, on the heap when not, so no width
// is ever capped.
template <typename T, size_t INLINE_COUNT>
class HOLVA_SCRATCH
{
public:
    explicit HOLVA_SCRATCH(size_t count)
    {
        if (count <= INLINE_COUNT) {
            m_data = m_inline;
        } else {
            m_heap.reset(new T[count]);
            m_data = m_heap.get();
        }
    }
    HOLVA_SCRATCH(const HOLVA_SCRATCH&) = delete;
    HOLVA_SCRATCH& operator=(const HOLVA_SCRATCH&) = delete;
    T* data() { return m_data; }
    T& operator[](size_t i) { return m_data[i]; }

private:
    T m_inline[INLINE_COUNT];
    std::unique_ptr<T[]> m_heap;
    T* m_data;
};

using LIMB_SCRATCH = HOLVA_SCRATCH<u32, 160>;
using WORD_SCRATCH = HOLVA_SCRATCH<u64, 80>;

// A limb count that cannot be held in an int cannot be allocated either.
int checked_limbs(u64 n)
{
    if (n > static_cast<u64>(INT_MAX))
        throw std::bad_alloc();
    return static_cast<int>(n);
}

// Two adjacent limbs as one 64-bit word, limb i in the low half.
inline u64 load_pair(const u32* p)
{
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    u64 word;
    std::memcpy(&word, p, sizeof(word));
    return word;
#else
    return (static_cast<u64>(p[1]) << 32) | p[0];
#endif
}

inline void store_pair(u32* p, u64 word)
{
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    std::memcpy(p, &word, sizeof(word));
#else
    p[0] = static_cast<u32>(word);
    p[1] = static_cast<u32>(word >> 32);
#endif
}

// x + y + carry (carry 0 or 1); the carry out replaces it.
inline u64 add_with_carry(u64 x, u64 y, unsigned char* carry)
{
#if defined(__x86_64__)
    unsigned long long sum;
    *carry = _addcarry_u64(*carry, x, y, &sum);
    return sum;
#else
    const u64 partial = x + *carry;
    const u64 sum = partial + y;
    *carry = static_cast<unsigned char>((partial < x) | (sum < y));
    return sum;
#endif
}

// x - y - borrow (borrow 0 or 1); the borrow out replaces it.
inline u64 subtract_with_borrow(u64 x, u64 y, unsigned char* borrow)
{
#if defined(__x86_64__)
    unsigned long long difference;
    *borrow = _subborrow_u64(*borrow, x, y, &difference);
    return difference;
#else
    const u64 partial = x - y;
    const u64 difference = partial - *borrow;
    *borrow = static_cast<unsigned char>((x < y) | (partial < *borrow));
    return difference;
#endif
}

// Copies bytes; short copies stay inline instead of calling the library's
// general memcpy, which dominates the cost of operations on a few limbs.
inline void copy_bytes(void* destination, const void* source, size_t bytes)
{
    if (bytes <= 32) {
        unsigned char* d = static_cast<unsigned char*>(destination);
        const unsigned char* s = static_cast<const unsigned char*>(source);
        size_t i = 0;
        for (; i + 8 <= bytes; i += 8)
            std::memcpy(d + i, s + i, 8);
        for (; i < bytes; i += 4)
            std::memcpy(d + i, s + i, 4);
    } else {
        std::memcpy(destination, source, bytes);
    }
}

inline u32 fill_of(const u32* p, int n) { return (p[n - 1] & SIGN_BIT) ? ALL_ONES : 0u; }

// Limb i of a value, sign-extended beyond its limbs.
inline u32 limb_at(const u32* p, int n, int64_t i) { return i < n ? p[i] : fill_of(p, n); }

// The 32 bits starting at bit position pos (pos >= 0), sign-extended.
u32 bits_at(const u32* p, int n, int64_t pos)
{
    const int64_t index = pos / 32;
    const int shift = static_cast<int>(pos % 32);
    const u32 low = limb_at(p, n, index);
    if (shift == 0)
        return low;
    return (low >> shift) | (limb_at(p, n, index + 1) << (32 - shift));
}

// The limb count of the trimmed form: redundant sign limbs dropped.
int trimmed_count(const u32* p, int n)
{
    while (n >= 2) {
        const u32 top = p[n - 1];
        const u32 below = p[n - 2];
        if ((top == 0 && !(below & SIGN_BIT)) || (top == ALL_ONES && (below & SIGN_BIT)))
            --n;
        else
            break;
    }
    return n;
}

// -1, 0 or 1 as the signed value a compares with b. With equal signs the
// limbs order as unsigned numbers, the shorter one sign-extended.
int compare_signed(const u32* a, int na, const u32* b, int nb)
{
    const bool neg_a = (a[na - 1] & SIGN_BIT) != 0;
    const bool neg_b = (b[nb - 1] & SIGN_BIT) != 0;
    if (neg_a != neg_b)
        return neg_a ? -1 : 1;
    const u32 fill = neg_a ? ALL_ONES : 0u;
    for (int i = na - 1; i >= nb; --i)
        if (a[i] != fill)
            return a[i] < fill ? -1 : 1;
    for (int i = nb - 1; i >= na; --i)
        if (b[i] != fill)
            return fill < b[i] ? -1 : 1;
    // Two limbs per step from the top.
    int i = std::min(na, nb) - 1;
    for (; i >= 1; i -= 2) {
        const u64 x = load_pair(a + i - 1);
        const u64 y = load_pair(b + i - 1);
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (i == 0 && a[0] != b[0])
        return a[0] < b[0] ? -1 : 1;
    return 0;
}

// out[0..n] = a + b (or a - b) over n + 1 limbs, n = max(na, nb): exact.
void add_limbs(u32* out, const u32* a, int na, const u32* b, int nb, bool subtract)
{
    const u32 flip = subtract ? ALL_ONES : 0u;
    const u32 fill_a = fill_of(a, na);
    const u32 fill_b = fill_of(b, nb) ^ flip;
    const int m = std::min(na, nb);
    const int n = std::max(na, nb);
    u64 carry = subtract ? 1 : 0;
    int i = 0;
    // Two limbs per step over the common part: one 64-bit addition each.
    const u64 flip2 = subtract ? ~static_cast<u64>(0) : 0u;
    unsigned char carry_bit = static_cast<unsigned char>(carry);
    for (; i + 1 < m; i += 2)
        store_pair(out + i, add_with_carry(load_pair(a + i), load_pair(b + i) ^ flip2, &carry_bit));
    carry = carry_bit;
    for (; i < m; ++i) {
        const u64 sum = static_cast<u64>(a[i]) + (b[i] ^ flip) + carry;
        out[i] = static_cast<u32>(sum);
        carry = sum >> 32;
    }
    for (; i < na; ++i) {
        const u64 sum = static_cast<u64>(a[i]) + fill_b + carry;
        out[i] = static_cast<u32>(sum);
        carry = sum >> 32;
    }
    for (; i < nb; ++i) {
        const u64 sum = static_cast<u64>(fill_a) + (b[i] ^ flip) + carry;
        out[i] = static_cast<u32>(sum);
        carry = sum >> 32;
    }
    out[n] = static_cast<u32>(fill_a + fill_b + carry);
}

// Two's complement negation in place over n limbs (no growth).
void negate_limbs(u32* p, int n)
{
    u64 carry = 1;
    for (int i = 0; i < n; ++i) {
        const u64 sum = static_cast<u64>(static_cast<u32>(~p[i])) + carry;
        p[i] = static_cast<u32>(sum);
        carry = sum >> 32;
    }
}

// |value| packed into 64-bit words; returns the count without zero top words
// (0 for zero). out must hold (n + 1) / 2 words.
size_t pack_magnitude(const u32* p, int n, u64* out, bool* negative)
{
    const bool neg = (p[n - 1] & SIGN_BIT) != 0;
    *negative = neg;
    if (!neg) {
        // Zero top limbs are dropped from the source, so the words just
        // written are never read back (a read right behind the copy would
        // stall on store forwarding).
        while (n > 0 && p[n - 1] == 0)
            --n;
        const size_t count = (static_cast<size_t>(n) + 1) / 2;
        if (count == 0)
            return 0;
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
        // The limbs already lie in memory as 64-bit words.
        out[count - 1] = 0;
        copy_bytes(out, p, static_cast<size_t>(n) * sizeof(u32));
#else
        for (size_t w = 0; w < count; ++w) {
            const size_t i = 2 * w;
            const u64 lo = p[i];
            const u64 hi = i + 1 < static_cast<size_t>(n) ? p[i + 1] : 0u;
            out[w] = lo | (hi << 32);
        }
#endif
        return count;
    }
    // The negation: the complement a whole word at a time (an odd top limb
    // enters sign-extended, so the magnitude's top half is zero), then one
    // added, its carry running only through the zero words at the bottom.
    const size_t whole = static_cast<size_t>(n) / 2;
    for (size_t w = 0; w < whole; ++w)
        out[w] = ~load_pair(p + 2 * w);
    size_t count = whole;
    if (n % 2)
        out[count++] = ~static_cast<u64>(static_cast<int64_t>(static_cast<int32_t>(p[n - 1])));
    for (size_t w = 0; w < count && ++out[w] == 0; ++w) {
    }
    while (count > 0 && out[count - 1] == 0)
        --count;
    return count;
}

// r[0..n) = a[0..n) * m + add; returns the carry word.
u64 mul_1(u64* r, const u64* a, size_t n, u64 m, u64 add)
{
    u64 carry = add;
    for (size_t i = 0; i < n; ++i) {
        const u128 t = static_cast<u128>(a[i]) * m + carry;
        r[i] = static_cast<u64>(t);
        carry = static_cast<u64>(t >> 64);
    }
    return carry;
}

// r[0..n) += a[0..n) * m; returns the carry word.
u64 addmul_1(u64* r, const u64* a, size_t n, u64 m)
{
    u64 carry = 0;
    for (size_t i = 0; i < n; ++i) {
        const u128 t = static_cast<u128>(a[i]) * m + r[i] + carry;
        r[i] = static_cast<u64>(t);
        carry = static_cast<u64>(t >> 64);
    }
    return carry;
}

// r[0..n) -= a[0..n) * m; returns the word still to subtract above r.
// The borrow folds into the product's carry, which cannot overflow.
u64 submul_1(u64* r, const u64* a, size_t n, u64 m)
{
    u64 carry = 0;
    for (size_t i = 0; i < n; ++i) {
        const u128 p = static_cast<u128>(a[i]) * m + carry;
        const u64 low = static_cast<u64>(p);
        const u64 x = r[i];
        r[i] = x - low;
        carry = static_cast<u64>(p >> 64) + (x < low);
    }
    return carry;
}

// r[0..n) = a + b over n words; returns the carry.
u64 add_n(u64* r, const u64* a, const u64* b, size_t n)
{
    u64 carry = 0;
    for (size_t i = 0; i < n; ++i) {
        const u128 t = static_cast<u128>(a[i]) + b[i] + carry;
        r[i] = static_cast<u64>(t);
        carry = static_cast<u64>(t >> 64);
    }
    return carry;
}

// r[0..n) = a - b over n words; returns the borrow.
u64 sub_n(u64* r, const u64* a, const u64* b, size_t n)
{
    u64 borrow = 0;
    for (size_t i = 0; i < n; ++i) {
        const u64 x = a[i];
        const u64 d = x - b[i];
        const u64 b1 = x < b[i];
        r[i] = d - borrow;
        borrow = b1 | (d < borrow);
    }
    return borrow;
}

// r[0..n) += a[0..m), m <= n, carry rippling to the top; returns the carry.
u64 add_into(u64* r, size_t n, const u64* a, size_t m)
{
    u64 carry = add_n(r, r, a, m);
    for (size_t i = m; carry && i < n; ++i) {
        r[i] += 1;
        carry = r[i] == 0;
    }
    return carry;
}

// r[0..n) -= a[0..m), m <= n; returns the borrow.
u64 sub_from(u64* r, size_t n, const u64* a, size_t m)
{
    u64 borrow = sub_n(r, r, a, m);
    for (size_t i = m; borrow && i < n; ++i) {
        borrow = r[i] == 0;
        r[i] -= 1;
    }
    return borrow;
}

// c2:c1:c0 += x * y.
inline void multiply_accumulate(u64 x, u64 y, u64& c0, u64& c1, u64& c2)
{
#if defined(__x86_64__)
    // One multiplication and a three-word carry chain; the compiler's own
    // version of these lines shuffles the halves through extra registers.
    u64 low, high;
    __asm__("mulq %[y]\n\t"
            "addq %%rax, %[c0]\n\t"
            "adcq %%rdx, %[c1]\n\t"
            "adcq $0, %[c2]"
            : [c0] "+r"(c0), [c1] "+r"(c1), [c2] "+r"(c2), "=a"(low), "=d"(high)
            : "a"(x), [y] "rm"(y)
            : "cc");
#else
    const u128 p = static_cast<u128>(x) * y;
    const u128 t = ((static_cast<u128>(c1) << 64) | c0) + p;
    c2 += t < p;
    c0 = static_cast<u64>(t);
    c1 = static_cast<u64>(t >> 64);
#endif
}

// Column by column with a three-word accumulator: no partial row is stored
// and reloaded, which wins for short operands. The products of a column run
// two per step, y walking down b as x walks up a. r does not overlap a or b
// (so the accumulator stays in registers).
void mul_comba(u64* __restrict r, const u64* __restrict a, size_t na, const u64* __restrict b, size_t nb)
{
    u64 c0 = 0, c1 = 0, c2 = 0;
    const size_t columns = na + nb - 1;
    for (size_t k = 0; k < columns; ++k) {
        const size_t first = k >= nb ? k - nb + 1 : 0;
        const size_t last = std::min(k, na - 1);
        const u64* x = a + first;
        const u64* y = b + (k - first);
        size_t count = last - first + 1;
        for (; count >= 2; count -= 2, x += 2, y -= 2) {
            multiply_accumulate(x[0], y[0], c0, c1, c2);
            multiply_accumulate(x[1], y[-1], c0, c1, c2);
        }
        if (count)
            multiply_accumulate(x[0], y[0], c0, c1, c2);
        r[k] = c0;
        c0 = c1;
        c1 = c2;
        c2 = 0;
    }
    r[columns] = c0;
}

void mul_schoolbook(u64* r, const u64* a, size_t na, const u64* b, size_t nb)
{
    // The longer operand runs in the inner loop.
    if (na < nb) {
        std::swap(a, b);
        std::swap(na, nb);
    }
    r[na] = mul_1(r, a, na, b[0], 0);
    for (size_t j = 1; j < nb; ++j)
        r[na + j] = addmul_1(r + j, a, na, b[j]);
}

// r[0..na+nb) = a * b. Karatsuba on the balanced part, scratch on the heap
// for its middle products; r must not overlap a or b.
void mul_words(u64* r, const u64* a, size_t na, const u64* b, size_t nb)
{
    if (na < nb) {
        std::swap(a, b);
        std::swap(na, nb);
    }
    if (nb == 1) {
        r[na] = mul_1(r, a, na, b[0], 0);
        return;
    }
    if (nb < KARATSUBA_THRESHOLD) {
        if (nb <= COMBA_LIMIT)
            mul_comba(r, a, na, b, nb);
        else
            mul_schoolbook(r, a, na, b, nb);
        return;
    }
    if (na >= 2 * nb) {
        // Unbalanced: multiply nb-word slices of a by b and add them up.
        WORD_SCRATCH part(2 * nb);
        std::memset(r, 0, (na + nb) * sizeof(u64));
        for (size_t i = 0; i < na; i += nb) {
            const size_t len = std::min(nb, na - i);
            mul_words(part.data(), a + i, len, b, nb);
            add_into(r + i, na + nb - i, part.data(), len + nb);
        }
        return;
    }
    // a = a1 * W^h + a0, b = b1 * W^h + b0 with h = ceil(na / 2) words.
    const size_t h = (na + 1) / 2;
    const size_t a1n = na - h;
    const size_t b1n = nb > h ? nb - h : 0;
    if (b1n == 0) {
        mul_schoolbook(r, a, na, b, nb);
        return;
    }
    // z0 = a0 * b0 into r[0..2h), z2 = a1 * b1 into r[2h..).
    mul_words(r, a, h, b, h);
    mul_words(r + 2 * h, a + h, a1n, b + h, b1n);
    // (a0 + a1) and (b0 + b1), each h + 1 words.
    WORD_SCRATCH sums(2 * (h + 1));
    u64* sa = sums.data();
    u64* sb = sa + h + 1;
    std::memcpy(sa, a, h * sizeof(u64));
    sa[h] = add_into(sa, h, a + h, a1n);
    std::memcpy(sb, b, h * sizeof(u64));
    sb[h] = add_into(sb, h, b + h, b1n);
    // z1 = (a0 + a1)(b0 + b1) - z0 - z2.
    WORD_SCRATCH middle(2 * (h + 1));
    u64* z1 = middle.data();
    mul_words(z1, sa, h + 1, sb, h + 1);
    size_t z1n = 2 * (h + 1);
    sub_from(z1, z1n, r, 2 * h);
    sub_from(z1, z1n, r + 2 * h, a1n + b1n);
    while (z1n > 0 && z1[z1n - 1] == 0)
        --z1n;
    add_into(r + h, na + nb - h, z1, z1n);
}

int leading_zeros(u64 x) { return __builtin_clzll(x); }

// floor((2^128 - 1) / d) - 2^64 for a normalised d (top bit set).
u64 reciprocal(u64 d)
{
#if defined(__x86_64__)
    // One hardware 128-by-64 division; ~d < d, so the quotient fits.
    u64 quotient, remainder;
    __asm__("divq %4" : "=a"(quotient), "=d"(remainder) : "a"(~static_cast<u64>(0)), "d"(~d), "rm"(d));
    return quotient;
#else
    const u128 numerator = (static_cast<u128>(~d) << 64) | ~static_cast<u64>(0);
    return static_cast<u64>(numerator / d);
#endif
}

// Divides (nh:nl) by a normalised d with nh < d, using its reciprocal v:
// two multiplications instead of a hardware division.
struct QUOTIENT_REMAINDER
{
    u64 q;
    u64 r;
};

// The remainder comes back by value so that it stays in a register across
// the loop that chains it into the next step.
inline QUOTIENT_REMAINDER div_2by1(u64 nh, u64 nl, u64 d, u64 v)
{
    u128 q = static_cast<u128>(v) * nh;
    q += (static_cast<u128>(nh) << 64) | nl;
    u64 q1 = static_cast<u64>(q >> 64) + 1;
    const u64 q0 = static_cast<u64>(q);
    u64 r = nl - q1 * d;
    if (r > q0) {
        --q1;
        r += d;
    }
    if (r >= d) {
        ++q1;
        r -= d;
    }
    return {q1, r};
}

// q[0..n) = u[0..n) / d, returns the remainder; d != 0, q may be u.
u64 divrem_1(u64* q, const u64* u, size_t n, u64 d)
{
    const int s = leading_zeros(d);
    const u64 dn = d << s;
    const u64 v = reciprocal(dn);
    if (s == 0) {
        u64 r = 0;
        for (size_t i = n; i-- > 0;) {
            const QUOTIENT_REMAINDER step = div_2by1(r, u[i], dn, v);
            q[i] = step.q;
            r = step.r;
        }
        return r;
    }
    // Dividing u << s by d << s gives the same quotient and the remainder
    // << s; the shifted words are formed on the fly.
    u64 r = u[n - 1] >> (64 - s);
    for (size_t i = n; i-- > 0;) {
        const u64 nl = (u[i] << s) | (i > 0 ? u[i - 1] >> (64 - s) : 0);
        const QUOTIENT_REMAINDER step = div_2by1(r, nl, dn, v);
        q[i] = step.q;
        r = step.r;
    }
    return r >> s;
}

// Knuth's long division (algorithm D) on 64-bit words: q[0..m-n] = u / v and
// r[0..n) = u mod v, for m >= n >= 2 and v[n-1] != 0.
void divrem_knuth(u64* q, u64* r, const u64* u, size_t m, const u64* v, size_t n)
{
    // D1: normalise so that the divisor's top word has its top bit set; the
    // quotient is unchanged and the remainder comes out shifted.
    const int s = leading_zeros(v[n - 1]);
    WORD_SCRATCH buffer(m + 1 + n);
    u64* un = buffer.data();
    u64* vn = un + m + 1;
    if (s == 0) {
        std::memcpy(vn, v, n * sizeof(u64));
        std::memcpy(un, u, m * sizeof(u64));
        un[m] = 0;
    } else {
        for (size_t i = n - 1; i > 0; --i)
            vn[i] = (v[i] << s) | (v[i - 1] >> (64 - s));
        vn[0] = v[0] << s;
        un[m] = u[m - 1] >> (64 - s);
        for (size_t i = m - 1; i > 0; --i)
            un[i] = (u[i] << s) | (u[i - 1] >> (64 - s));
        un[0] = u[0] << s;
    }
    const u64 vtop = vn[n - 1];
    const u64 vnext = vn[n - 2];
    const u64 inverse = reciprocal(vtop);
    // D2..D7: one quotient word per step, from the top.
    for (size_t j = m - n + 1; j-- > 0;) {
        // D3: estimate q̂ from the top two words of the running remainder and
        // correct it with the divisor's second word; it is then at most one
        // too large.
        u64 qhat;
        u128 rhat;
        if (un[j + n] >= vtop) {
            qhat = ~static_cast<u64>(0);
            rhat = (static_cast<u128>(un[j + n]) << 64 | un[j + n - 1]) - static_cast<u128>(qhat) * vtop;
        } else {
            const QUOTIENT_REMAINDER step = div_2by1(un[j + n], un[j + n - 1], vtop, inverse);
            qhat = step.q;
            rhat = step.r;
        }
        while ((rhat >> 64) == 0
               && static_cast<u128>(qhat) * vnext > ((rhat << 64) | un[j + n - 2])) {
            --qhat;
            rhat += vtop;
        }
        // D4: subtract q̂ times the divisor from the running remainder.
        const u64 owed = submul_1(un + j, vn, n, qhat);
        const bool went_negative = un[j + n] < owed;
        un[j + n] -= owed;
        // D5, D6: a q̂ one too large left the remainder negative; add the
        // divisor back once.
        if (went_negative) {
            --qhat;
            un[j + n] += add_n(un + j, un + j, vn, n);
        }
        q[j] = qhat;
    }
    // D8: undo the normalisation of the remainder.
    if (s == 0) {
        std::memcpy(r, un, n * sizeof(u64));
    } else {
        for (size_t i = 0; i < n; ++i)
            r[i] = (un[i] >> s) | (un[i + 1] << (64 - s));
    }
}

// Quotient and remainder of magnitudes: q gets ka - kb + 1 words (ka >= kb),
// r gets kb words.
void divrem_words(u64* q, u64* r, const u64* a, size_t ka, const u64* b, size_t kb)
{
    if (kb == 1)
        r[0] = divrem_1(q, a, ka, b[0]);
    else
        divrem_knuth(q, r, a, ka, b, kb);
}

int digit_value(char c, int radix_bits)
{
    int value;
    if (c >= '0' && c <= '9')
        value = c - '0';
    else if (c >= 'a' && c <= 'f')
        value = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
        value = c - 'A' + 10;
    else
        return 0;
    // A character outside the radix's digit set contributes nothing.
    return value < (1 << radix_bits) ? value : 0;
}

} // namespace

// --- storage -----------------------------------------------------------------

uint32_t* HOLVA_BIG_INT::prepare(int n)
{
    if (n <= 2) {
        if (m_number_array) {
            delete[] m_number_array;
            m_number_array = nullptr;
            m_capacity = 0;
        }
        m_number_array_begin = m_local_array;
    } else if (!m_number_array || m_capacity < n) {
        uint32_t* block = new uint32_t[n];
        delete[] m_number_array;
        m_number_array = block;
        m_capacity = n;
        m_number_array_begin = block;
    }
    m_number_array_end = m_number_array_begin + n;
    return m_number_array_begin;
}

void HOLVA_BIG_INT::resize(int n)
{
    const int k = get_array_size();
    if (n <= k) {
        // Shrinking only moves the end; the storage stays in use.
        m_number_array_end = m_number_array_begin + n;
        return;
    }
    const u32 fill = fill_of(m_number_array_begin, k);
    if (n <= 2) {
        // Growing within the inline limbs (the value is already there).
        m_number_array_end = m_number_array_begin + n;
    } else if (m_number_array && m_capacity >= n) {
        m_number_array_end = m_number_array_begin + n;
    } else {
        uint32_t* block = new uint32_t[n];
        std::memcpy(block, m_number_array_begin, k * sizeof(u32));
        delete[] m_number_array;
        m_number_array = block;
        m_capacity = n;
        m_number_array_begin = block;
        m_number_array_end = block + n;
    }
    for (int i = k; i < n; ++i)
        m_number_array_begin[i] = fill;
}

void HOLVA_BIG_INT::resize_and_zero(int n)
{
    std::memset(prepare(n), 0, static_cast<size_t>(n) * sizeof(u32));
}

void HOLVA_BIG_INT::push_back(uint32_t limb)
{
    const int array_size = get_array_size();
    HOLVA_ASSERT(array_size > 0);
    resize(checked_limbs(static_cast<u64>(array_size) + 1));
    m_number_array_end[-1] = limb;
}

void HOLVA_BIG_INT::auto_resize()
{
    m_number_array_end = m_number_array_begin + trimmed_count(m_number_array_begin, get_array_size());
}

void HOLVA_BIG_INT::set_limbs(const uint32_t* limbs, int n)
{
    copy_bytes(prepare(n), limbs, static_cast<size_t>(n) * sizeof(u32));
}

void HOLVA_BIG_INT::set_trimmed(const uint32_t* limbs, int n)
{
    set_limbs(limbs, trimmed_count(limbs, n));
}

void HOLVA_BIG_INT::set_int64(int64_t value)
{
    if (value >= INT32_MIN && value <= INT32_MAX) {
        prepare(1)[0] = static_cast<u32>(value);
    } else {
        u32* p = prepare(2);
        p[0] = static_cast<u32>(static_cast<u64>(value));
        p[1] = static_cast<u32>(static_cast<u64>(value) >> 32);
    }
}

void HOLVA_BIG_INT::set_two_words(uint64_t lo, uint64_t hi)
{
    const u32 limbs[4] = {static_cast<u32>(lo), static_cast<u32>(lo >> 32), static_cast<u32>(hi),
                          static_cast<u32>(hi >> 32)};
    const int n = trimmed_count(limbs, 4);
    u32* p = prepare(n);
    for (int i = 0; i < n; ++i)
        p[i] = limbs[i];
}

void HOLVA_BIG_INT::set_magnitude(const uint64_t* words, size_t count, bool negative)
{
    while (count > 0 && words[count - 1] == 0)
        --count;
    if (count == 0) {
        prepare(1)[0] = 0;
        return;
    }
    const u64 top_word = words[count - 1];
    const size_t m = 2 * count - ((top_word >> 32) == 0 ? 1 : 0);
    const u32 top = static_cast<u32>(m % 2 ? top_word : top_word >> 32);
    // The magnitude's top bit needs a sign limb above it, except for the
    // most negative value of m limbs.
    bool extra;
    if (!negative) {
        extra = (top & SIGN_BIT) != 0;
    } else {
        extra = top > SIGN_BIT;
        if (top == SIGN_BIT) {
            const bool low_half_zero = (m % 2) ? true : static_cast<u32>(top_word) == 0;
            bool rest_zero = low_half_zero;
            for (size_t i = 0; rest_zero && i + 1 < count; ++i)
                rest_zero = words[i] == 0;
            extra = !rest_zero;
        }
    }
    const int n = checked_limbs(m + (extra ? 1 : 0));
    u32* p = prepare(n);
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    copy_bytes(p, words, m * sizeof(u32));
#else
    for (size_t i = 0; i < m; ++i)
        p[i] = static_cast<u32>(words[i / 2] >> (32 * (i % 2)));
#endif
    if (extra)
        p[m] = 0;
    // Sized exactly above, so the result is already in trimmed form.
    if (negative)
        negate_limbs(p, n);
}

int HOLVA_BIG_INT::find_significant_bits() const
{
    HOLVA_ASSERT(is_positive() && !is_zero());
    int index = get_array_size() - 1;
    while (index > 0 && m_number_array_begin[index] == 0)
        --index;
    const int64_t msb_index =
        32 * static_cast<int64_t>(index) + (32 - __builtin_clz(m_number_array_begin[index]));
    HOLVA_ASSERT(msb_index > 0);
    return saturate(msb_index);
}

// --- construction and assignment -------------------------------------------

HOLVA_BIG_INT::HOLVA_BIG_INT()
    : m_bit_width(-1), m_local_array{0, 0}, m_number_array_begin(m_local_array),
      m_number_array_end(m_local_array + 1), m_number_array(nullptr), m_capacity(0)
{
}

HOLVA_BIG_INT::HOLVA_BIG_INT(const HOLVA_BIG_INT& other) : HOLVA_BIG_INT()
{
    assign(other);
}

HOLVA_BIG_INT::HOLVA_BIG_INT(int value) : HOLVA_BIG_INT()
{
    m_local_array[0] = static_cast<u32>(value);
}

HOLVA_BIG_INT::HOLVA_BIG_INT(unsigned int value) : HOLVA_BIG_INT()
{
    assign(value);
}

HOLVA_BIG_INT::HOLVA_BIG_INT(const std::string& text, RADIX radix, int width) : HOLVA_BIG_INT()
{
    convert_from_string(text, radix, width);
}

HOLVA_BIG_INT::~HOLVA_BIG_INT()
{
    delete[] m_number_array;
}

const HOLVA_BIG_INT& HOLVA_BIG_INT::operator=(const HOLVA_BIG_INT& other)
{
    assign(other);
    return *this;
}

const HOLVA_BIG_INT& HOLVA_BIG_INT::operator=(int value)
{
    assign(value);
    return *this;
}

const HOLVA_BIG_INT& HOLVA_BIG_INT::operator=(unsigned int value)
{
    assign(value);
    return *this;
}

void HOLVA_BIG_INT::assign(const HOLVA_BIG_INT& other)
{
    if (&other == this)
        return;
    // The limb count is copied as it stands, trimmed or not.
    set_limbs(other.m_number_array_begin, other.get_array_size());
    m_bit_width = other.m_bit_width;
}

void HOLVA_BIG_INT::assign(int value)
{
    prepare(1)[0] = static_cast<u32>(value);
    m_bit_width = -1;
}

void HOLVA_BIG_INT::assign(unsigned int value)
{
    if (value & SIGN_BIT) {
        u32* p = prepare(2);
        p[0] = value;
        p[1] = 0;
    } else {
        prepare(1)[0] = value;
    }
    m_bit_width = -1;
}

// --- width -------------------------------------------------------------------

int HOLVA_BIG_INT::get_bit_range() const
{
    if (m_bit_width != -1)
        return m_bit_width;
    if (is_negative())
        return saturate(32 * static_cast<int64_t>(get_array_size()));
    if (is_zero())
        return 32;
    return std::max(32, find_significant_bits());
}

bool HOLVA_BIG_INT::cast_to_int(int* out) const
{
    *out = static_cast<int>(m_number_array_begin[0]);
    if (m_bit_width > 32)
        return false;
    if (m_bit_width == -1 && get_array_size() > 1)
        return false;
    return true;
}

// --- predicates ----------------------------------------------------------------

bool HOLVA_BIG_INT::is_zero() const
{
    for (const u32* p = m_number_array_begin; p != m_number_array_end; ++p)
        if (*p != 0)
            return false;
    return true;
}

bool HOLVA_BIG_INT::is_negative() const { return (back() & SIGN_BIT) != 0; }
bool HOLVA_BIG_INT::is_positive() const { return (back() & SIGN_BIT) == 0; }
bool HOLVA_BIG_INT::is_even() const { return (m_number_array_begin[0] & 1u) == 0; }
bool HOLVA_BIG_INT::is_odd() const { return (m_number_array_begin[0] & 1u) != 0; }

// --- equality and ordering -----------------------------------------------------

int HOLVA_BIG_INT::compare(const HOLVA_BIG_INT& other) const
{
    if (is_small() && other.is_small()) {
        const int64_t x = small_value();
        const int64_t y = other.small_value();
        return (x > y) - (x < y);
    }
    return compare_signed(m_number_array_begin, get_array_size(), other.m_number_array_begin,
                          other.get_array_size());
}

int HOLVA_BIG_INT::compare_limbs(const uint32_t* limbs, int n) const
{
    return compare_signed(m_number_array_begin, get_array_size(), limbs, n);
}

namespace {
// An unsigned operand as the limbs it would be constructed with.
struct UNSIGNED_LIMBS
{
    explicit UNSIGNED_LIMBS(unsigned int value) : m_limbs{value, 0u} {}
    u32 m_limbs[2];
};
} // namespace


#define HOLVA_INT_COMPARE(op)                                                            \
    bool HOLVA_BIG_INT::operator op(int other) const                                     \
    {                                                                                    \
        const u32 limb = static_cast<u32>(other);                                        \
        return compare_limbs(&limb, 1) op 0;                                             \
    }                                                                                    \
    bool HOLVA_BIG_INT::operator op(unsigned int other) const                            \
    {                                                                                    \
        const UNSIGNED_LIMBS limbs(other);                                               \
        return compare_limbs(limbs.m_limbs, 2) op 0;                                     \
    }
HOLVA_INT_COMPARE(==)
HOLVA_INT_COMPARE(!=)
HOLVA_INT_COMPARE(<)
HOLVA_INT_COMPARE(<=)
HOLVA_INT_COMPARE(>)
HOLVA_INT_COMPARE(>=)
#undef HOLVA_INT_COMPARE

// --- arithmetic ------------------------------------------------------------------

void HOLVA_BIG_INT::add_or_subtract(const HOLVA_BIG_INT& a, const HOLVA_BIG_INT& b, bool subtract)
{
    const int na = a.get_array_size();
    const int nb = b.get_array_size();
    const int n = checked_limbs(static_cast<u64>(std::max(na, nb)) + 1);
    if (this != &a && this != &b && m_number_array && m_capacity >= n) {
        // The heap block already fits the untrimmed sum: write it in place.
        add_limbs(m_number_array, a.m_number_array_begin, na, b.m_number_array_begin, nb, subtract);
        m_number_array_end = m_number_array_begin + n;
        auto_resize();
        return;
    }
    LIMB_SCRATCH out(n);
    add_limbs(out.data(), a.m_number_array_begin, na, b.m_number_array_begin, nb, subtract);
    set_trimmed(out.data(), n);
}

namespace {
// Operands of up to this many limbs (full-width values of up to 128 bits and
// their negatives) are added, subtracted and multiplied on whole words, the
// result written straight into the destination's storage when it fits.
constexpr int IN_PLACE_LIMBS = 5;

// Up to five limbs a value is three words, low to high, the top one the
// fifth limb sign-extended or the sign: at most 32 bits wide, so two such
// values add and subtract in three words without overflow.
struct THREE_WORDS
{
    u64 low;
    u64 middle;
    int64_t high;
};

inline int64_t sign_of(u64 word) { return static_cast<int64_t>(word) >> 63; }

inline THREE_WORDS read_three_words(const u32* p, int n)
{
    if (n >= 4) {
        const u64 middle = load_pair(p + 2);
        return {load_pair(p), middle, n == 5 ? static_cast<int32_t>(p[4]) : sign_of(middle)};
    }
    const u64 low = n == 1 ? static_cast<u64>(static_cast<int64_t>(static_cast<int32_t>(p[0]))) : load_pair(p);
    const int64_t middle = n == 3 ? static_cast<int32_t>(p[2]) : sign_of(low);
    return {low, static_cast<u64>(middle), middle >> 63};
}

// The limb count of the trimmed form of three words, 1 to 6.
inline int three_word_limbs(const THREE_WORDS& v)
{
    if (v.high != sign_of(v.middle))
        return v.high == static_cast<int32_t>(v.high) ? 5 : 6;
    if (static_cast<int64_t>(v.middle) != sign_of(v.low))
        return static_cast<int64_t>(v.middle) == static_cast<int32_t>(v.middle) ? 3 : 4;
    return static_cast<int64_t>(v.low) == static_cast<int32_t>(v.low) ? 1 : 2;
}

// p[0..n) = the low n limbs of v, 3 <= n <= 6.
inline void store_three_words(u32* p, const THREE_WORDS& v, int n)
{
    store_pair(p, v.low);
    if (n == 3) {
        p[2] = static_cast<u32>(v.middle);
        return;
    }
    store_pair(p + 2, v.middle);
    if (n == 5)
        p[4] = static_cast<u32>(v.high);
    else if (n == 6)
        store_pair(p + 4, static_cast<u64>(v.high));
}
} // namespace

template <bool SUBTRACT>
inline bool HOLVA_BIG_INT::sum_in_place(const HOLVA_BIG_INT& a, const HOLVA_BIG_INT& b, int width)
{
    const int na = a.get_array_size();
    const int nb = b.get_array_size();
    if (na > IN_PLACE_LIMBS || nb > IN_PLACE_LIMBS)
        return false;
    const THREE_WORDS x = read_three_words(a.m_number_array_begin, na);
    const THREE_WORDS y = read_three_words(b.m_number_array_begin, nb);
    THREE_WORDS sum;
    unsigned char carry = 0;
    if (SUBTRACT) {
        sum.low = subtract_with_borrow(x.low, y.low, &carry);
        sum.middle = subtract_with_borrow(x.middle, y.middle, &carry);
        sum.high = x.high - y.high - carry;
    } else {
        sum.low = add_with_carry(x.low, y.low, &carry);
        sum.middle = add_with_carry(x.middle, y.middle, &carry);
        sum.high = x.high + y.high + carry;
    }
    const int n = three_word_limbs(sum);
    uint32_t* const p = in_place_limbs(n);
    if (!p)
        return false;
    // The operands were read in full above, so the destination may be one.
    if (n <= 2)
        store_pair(p, sum.low);
    else
        store_three_words(p, sum, n);
    m_number_array_begin = p;
    m_number_array_end = p + n;
    m_bit_width = width;
    return true;
}

bool HOLVA_BIG_INT::add_in_place(const HOLVA_BIG_INT& a, const HOLVA_BIG_INT& b, int width)
{
    return sum_in_place<false>(a, b, width);
}

bool HOLVA_BIG_INT::subtract_in_place(const HOLVA_BIG_INT& a, const HOLVA_BIG_INT& b)
{
    // The difference adds the negation of b, which is unsized.
    return sum_in_place<true>(a, b, -1);
}

void HOLVA_BIG_INT::add_general(const HOLVA_BIG_INT& a, const HOLVA_BIG_INT& b)
{
    const int width = sum_width(a.m_bit_width, b.m_bit_width);
    add_or_subtract(a, b, false);
    m_bit_width = width;
}

void HOLVA_BIG_INT::subtract_general(const HOLVA_BIG_INT& a, const HOLVA_BIG_INT& b)
{
    add_or_subtract(a, b, true);
    // The difference adds the negation of b, which is unsized.
    m_bit_width = -1;
}

namespace {
// The magnitude of p[0..n), n <= 5, as high:low when it fits 128 bits:
// every value of up to four limbs, and five-limb ones whose top limb is only
// a sign (full-width values of up to 128 bits and their negatives).
inline bool magnitude_128(const u32* p, int n, u64* low, u64* high, bool* negative)
{
    u64 x0, x1;
    bool fits = true;
    if (n >= 4) {
        x0 = load_pair(p);
        x1 = load_pair(p + 2);
        *negative = n == 5 ? p[4] != 0 : (x1 >> 63) != 0;
        if (n == 5)
            fits = p[4] == 0 || (p[4] == ALL_ONES && (x0 | x1) != 0);
    } else {
        x0 = n == 1 ? static_cast<u64>(static_cast<int64_t>(static_cast<int32_t>(p[0]))) : load_pair(p);
        x1 = static_cast<u64>(n == 3 ? static_cast<int32_t>(p[2]) : sign_of(x0));
        *negative = (x1 >> 63) != 0;
    }
    if (*negative) {
        unsigned char borrow = 0;
        x0 = subtract_with_borrow(0, x0, &borrow);
        x1 = subtract_with_borrow(0, x1, &borrow);
    }
    *low = x0;
    *high = x1;
    return fits;
}

// p[0..n) = the low n limbs of the words w, 1 <= n <= 9, whole words first.
// The first two limbs are always written: the inline array has two, and a
// heap block at least three.
inline void store_product_limbs(u32* p, const u64 (&w)[5], int n)
{
    store_pair(p, w[0]);
    for (int i = 1; i < 5 && 2 * i < n; ++i) {
        if (2 * i + 1 == n)
            p[2 * i] = static_cast<u32>(w[i]);
        else
            store_pair(p + 2 * i, w[i]);
    }
}
} // namespace

bool HOLVA_BIG_INT::multiply_in_place(const HOLVA_BIG_INT& a, const HOLVA_BIG_INT& b, int width)
{
    const int na = a.get_array_size();
    const int nb = b.get_array_size();
    u64 x0, x1, y0, y1;
    bool negative_x, negative_y;
    if (na > IN_PLACE_LIMBS || nb > IN_PLACE_LIMBS ||
        !magnitude_128(a.m_number_array_begin, na, &x0, &x1, &negative_x) ||
        !magnitude_128(b.m_number_array_begin, nb, &y0, &y1, &negative_y))
        return false;
    // The product of the magnitudes in four words w: one product when both
    // fit a word (full-width values of up to 64 bits), else four.
    u64 w[5];
    u128 t = static_cast<u128>(x0) * y0;
    w[0] = static_cast<u64>(t);
    w[1] = static_cast<u64>(t >> 64);
    w[2] = 0;
    w[3] = 0;
    if ((x1 | y1) != 0) {
        const u128 p01 = static_cast<u128>(x0) * y1;
        const u128 p10 = static_cast<u128>(x1) * y0;
        const u128 p11 = static_cast<u128>(x1) * y1;
        unsigned char carry = 0;
        w[1] = add_with_carry(w[1], static_cast<u64>(p01), &carry);
        w[2] = add_with_carry(static_cast<u64>(p01 >> 64), static_cast<u64>(p11), &carry);
        w[3] = add_with_carry(static_cast<u64>(p11 >> 64), 0, &carry);
        carry = 0;
        w[1] = add_with_carry(w[1], static_cast<u64>(p10), &carry);
        w[2] = add_with_carry(w[2], static_cast<u64>(p10 >> 64), &carry);
        w[3] = add_with_carry(w[3], 0, &carry);
    }
    // A negative product becomes the complement of itself less one. The
    // trimmed form keeps the bits that differ from the sign, plus the sign;
    // a product of 2^255 or more stays positive over a ninth limb, w[4].
    const bool negative = negative_x != negative_y && (w[0] | w[1] | w[2] | w[3]) != 0;
    if (negative) {
        unsigned char borrow = 1;
        for (int i = 0; i < 4; ++i)
            w[i] = ~subtract_with_borrow(w[i], 0, &borrow);
    }
    const u64 fill = negative ? ~static_cast<u64>(0) : 0;
    w[4] = fill;
    const int top = (w[3] ^ fill) ? 3 : (w[2] ^ fill) ? 2 : (w[1] ^ fill) ? 1 : 0;
    const u64 differing = w[top] ^ fill;
    const int n = (differing ? 64 * top + 64 - leading_zeros(differing) : 0) / 32 + 1;
    u32* const p = in_place_limbs(n);
    if (!p)
        return false;
    // The operands were read in full above, so the destination may be one.
    store_product_limbs(p, w, n);
    m_number_array_begin = p;
    m_number_array_end = p + n;
    m_bit_width = width;
    return true;
}

void HOLVA_BIG_INT::multiply_general(const HOLVA_BIG_INT& a, const HOLVA_BIG_INT& b)
{
    const int width = product_width(a.m_bit_width, b.m_bit_width);
    const int na = a.get_array_size();
    const int nb = b.get_array_size();
    WORD_SCRATCH wa((static_cast<size_t>(na) + 1) / 2);
    WORD_SCRATCH wb((static_cast<size_t>(nb) + 1) / 2);
    bool neg_a, neg_b;
    const size_t ka = pack_magnitude(a.m_number_array_begin, na, wa.data(), &neg_a);
    const size_t kb = pack_magnitude(b.m_number_array_begin, nb, wb.data(), &neg_b);
    if (ka == 0 || kb == 0) {
        prepare(1)[0] = 0;
    } else {
        WORD_SCRATCH product(ka + kb);
        mul_words(product.data(), wa.data(), ka, wb.data(), kb);
        set_magnitude(product.data(), ka + kb, neg_a != neg_b);
    }
    m_bit_width = width;
}

uint32_t HOLVA_BIG_INT::divide_small_int(const HOLVA_BIG_INT& a, unsigned int d)
{
    // The quotient of a's magnitude; one pass from the top word down.
    const int na = a.get_array_size();
    WORD_SCRATCH words((static_cast<size_t>(na) + 1) / 2);
    bool negative;
    const size_t k = pack_magnitude(a.m_number_array_begin, na, words.data(), &negative);
    if (k == 0) {
        prepare(1)[0] = 0;
        return 0;
    }
    const u64 remainder = divrem_1(words.data(), words.data(), k, d);
    set_magnitude(words.data(), k, false);
    return static_cast<uint32_t>(remainder);
}

void HOLVA_BIG_INT::divide_magnitudes(const HOLVA_BIG_INT& a, const HOLVA_BIG_INT& b, HOLVA_BIG_INT* quotient,
                                      HOLVA_BIG_INT* remainder)
{
    const int na = a.get_array_size();
    const int nb = b.get_array_size();
    WORD_SCRATCH wa((static_cast<size_t>(na) + 1) / 2);
    WORD_SCRATCH wb((static_cast<size_t>(nb) + 1) / 2);
    bool neg_a, neg_b;
    const size_t ka = pack_magnitude(a.m_number_array_begin, na, wa.data(), &neg_a);
    const size_t kb = pack_magnitude(b.m_number_array_begin, nb, wb.data(), &neg_b);
    if (ka < kb) {
        // |a| < |b|: quotient 0, remainder a.
        if (remainder)
            remainder->set_magnitude(wa.data(), ka, neg_a);
        if (quotient)
            quotient->prepare(1)[0] = 0;
        return;
    }
    WORD_SCRATCH q(ka - kb + 1);
    WORD_SCRATCH r(kb);
    divrem_words(q.data(), r.data(), wa.data(), ka, wb.data(), kb);
    if (quotient)
        quotient->set_magnitude(q.data(), ka - kb + 1, neg_a != neg_b);
    if (remainder)
        remainder->set_magnitude(r.data(), kb, neg_a);
}

bool HOLVA_BIG_INT::divide(const HOLVA_BIG_INT& a, const HOLVA_BIG_INT& b)
{
    if (b.is_zero())
        return false;
    const int width = a.m_bit_width;
    if (a.is_small() && b.is_small()) {
        // In 128 bits the most negative 64-bit value divided by -1 is exact.
        const i128 q = static_cast<i128>(a.small_value()) / b.small_value();
        set_two_words(static_cast<u64>(q), static_cast<u64>(q >> 64));
    } else if (b.get_array_size() == 1 || (b.get_array_size() == 2 && b.m_number_array_begin[1] == 0)) {
        // A divisor of at most 32 significant bits: the one-pass limb division.
        const bool negative = a.is_negative() != b.is_negative();
        const int64_t divisor = b.get_array_size() == 1 ? static_cast<int32_t>(b.m_number_array_begin[0])
                                                        : static_cast<int64_t>(b.m_number_array_begin[0]);
        divide_small_int(a, static_cast<unsigned int>(divisor < 0 ? -divisor : divisor));
        if (negative)
            negate();
    } else {
        divide_magnitudes(a, b, this, nullptr);
    }
    m_bit_width = width;
    return true;
}

bool HOLVA_BIG_INT::modulus(const HOLVA_BIG_INT& a, const HOLVA_BIG_INT& b)
{
    if (b.is_zero())
        return false;
    const int width = b.m_bit_width;
    if (a.is_small() && b.is_small()) {
        const i128 r = static_cast<i128>(a.small_value()) % b.small_value();
        set_int64(static_cast<int64_t>(r));
    } else if (b.get_array_size() == 1 || (b.get_array_size() == 2 && b.m_number_array_begin[1] == 0)) {
        // A divisor of at most 32 significant bits: one pass, and only the
        // remainder is kept.
        const int64_t divisor = b.get_array_size() == 1 ? static_cast<int32_t>(b.m_number_array_begin[0])
                                                        : static_cast<int64_t>(b.m_number_array_begin[0]);
        const int na = a.get_array_size();
        WORD_SCRATCH words((static_cast<size_t>(na) + 1) / 2);
        bool negative;
        const size_t k = pack_magnitude(a.m_number_array_begin, na, words.data(), &negative);
        const int64_t r =
            k == 0 ? 0 : static_cast<int64_t>(divrem_1(words.data(), words.data(), k, divisor < 0 ? -divisor : divisor));
        set_int64(negative ? -r : r);
    } else {
        divide_magnitudes(a, b, nullptr, this);
    }
    m_bit_width = width;
    return true;
}

void HOLVA_BIG_INT::exponentiate(const HOLVA_BIG_INT& a, const HOLVA_BIG_INT& b)
{
    if (b.is_negative() || b.is_zero()) {
        assign(1);
        return;
    }
    if (a.is_zero() || a == 1) {
        const bool zero = a.is_zero();
        assign(zero ? 0 : 1);
        return;
    }
    if (a == -1) {
        assign(b.is_odd() ? -1 : 1);
        return;
    }
    // |a| >= 2: the power has at least b bits, so an exponent beyond 64 bits
    // could never be held.
    const int nb = trimmed_count(b.m_number_array_begin, b.get_array_size());
    if (nb > 3 || (nb == 3 && b.m_number_array_begin[2] != 0))
        throw std::bad_alloc();
    const u64 e = static_cast<u64>(b.m_number_array_begin[0])
                  | (nb > 1 ? static_cast<u64>(b.m_number_array_begin[1]) << 32 : 0);
    // |a|^e has more than (bits(|a|) - 1) * e bits: refuse at once what no
    // limb count could hold.
    HOLVA_BIG_INT magnitude;
    magnitude.abs(a);
    const u64 floor_bits = static_cast<u64>(magnitude.find_significant_bits() - 1);
    if (floor_bits != 0 && e > 32 * static_cast<u64>(INT_MAX) / floor_bits)
        throw std::bad_alloc();
    const HOLVA_BIG_INT base(a);
    HOLVA_BIG_INT power(1);
    // Left to right over the exponent's bits: square, and multiply by the
    // base where the bit is set.
    for (int bit = 63 - leading_zeros(e); bit >= 0; --bit) {
        power.multiply(power, power);
        if ((e >> bit) & 1u)
            power.multiply(power, base);
    }
    assign(power);
    m_bit_width = -1;
}

void HOLVA_BIG_INT::log2(const HOLVA_BIG_INT& operand)
{
    HOLVA_ASSERT(!operand.is_zero() && operand.is_positive());
    int index = operand.get_array_size() - 1;
    while (index >= 0 && operand.m_number_array_begin[index] == 0)
        --index;
    HOLVA_ASSERT(index >= 0);
    set_int64(32 * static_cast<int64_t>(index) + (31 - __builtin_clz(operand.m_number_array_begin[index])));
    m_bit_width = -1;
}

void HOLVA_BIG_INT::negate(const HOLVA_BIG_INT& a)
{
    if (&a == this) {
        negate();
    } else {
        // One sign limb more than a holds is always enough for -a.
        const int n = a.get_array_size();
        const int total = checked_limbs(static_cast<u64>(n) + 1);
        LIMB_SCRATCH out(total);
        copy_bytes(out.data(), a.m_number_array_begin, n * sizeof(u32));
        out[n] = fill_of(a.m_number_array_begin, n);
        negate_limbs(out.data(), total);
        set_trimmed(out.data(), total);
    }
    m_bit_width = -1;
}

void HOLVA_BIG_INT::negate()
{
    if (is_small()) {
        const int64_t value = small_value();
        if (value == INT64_MIN)
            set_two_words(static_cast<u64>(value), 0);
        else
            set_int64(-value);
        return;
    }
    // Only the most negative value of n limbs has a magnitude that needs one
    // more limb; the limb comes first, so a failed allocation changes nothing.
    if (back() == SIGN_BIT)
        push_back(ALL_ONES);
    negate_limbs(m_number_array_begin, get_array_size());
    auto_resize();
}

void HOLVA_BIG_INT::abs(const HOLVA_BIG_INT& a)
{
    if (a.is_negative())
        negate(a);
    else
        assign(a);
}

void HOLVA_BIG_INT::increment()
{
    if (is_small()) {
        const int64_t value = small_value();
        if (value == INT64_MAX)
            set_two_words(static_cast<u64>(value) + 1, 0);
        else
            set_int64(value + 1);
        return;
    }
    // A top limb that could carry into the sign gets its sign limb first, so
    // a failed allocation leaves the value as it was.
    if (back() == 0x7FFFFFFFu)
        push_back(0);
    for (u32* p = m_number_array_begin; p != m_number_array_end; ++p)
        if (++*p != 0)
            break;
    auto_resize();
}

void HOLVA_BIG_INT::decrement()
{
    if (is_small()) {
        const int64_t value = small_value();
        if (value == INT64_MIN)
            set_two_words(static_cast<u64>(value) - 1, ~static_cast<u64>(0));
        else
            set_int64(value - 1);
        return;
    }
    if (back() == SIGN_BIT)
        push_back(ALL_ONES);
    for (u32* p = m_number_array_begin; p != m_number_array_end; ++p)
        if ((*p)-- != 0)
            break;
    auto_resize();
}

// --- shifts ----------------------------------------------------------------------

void HOLVA_BIG_INT::shift_left_from(const uint32_t* p, int size, uint64_t n)
{
    // Shifting n times by one bit doubles the value n times and trims after
    // every step: the result is the exact product in trimmed form.
    const int total = checked_limbs(static_cast<u64>(size) + n / 32 + 1);
    const size_t limb_shift = static_cast<size_t>(n / 32);
    const int bit_shift = static_cast<int>(n % 32);
    const u32 fill = fill_of(p, size);
    // Straight into a heap block that already fits, unless the source is
    // this object's own storage; otherwise through scratch.
    const bool direct = p != m_number_array_begin && m_number_array && m_capacity >= total;
    LIMB_SCRATCH out(direct ? 0 : total);
    u32* r = direct ? m_number_array : out.data();
    std::memset(r, 0, limb_shift * sizeof(u32));
    if (bit_shift == 0) {
        std::memcpy(r + limb_shift, p, size * sizeof(u32));
        r[total - 1] = fill;
    } else {
        // Each output limb from two neighbouring input limbs, with no value
        // carried from one step to the next (so the loop vectorises).
        u32* q = r + limb_shift;
        q[0] = p[0] << bit_shift;
        for (int i = 1; i < size; ++i)
            q[i] = (p[i] << bit_shift) | (p[i - 1] >> (32 - bit_shift));
        r[total - 1] = (p[size - 1] >> (32 - bit_shift)) | (fill << bit_shift);
    }
    if (direct) {
        m_number_array_end = m_number_array_begin + total;
        auto_resize();
    } else {
        set_trimmed(r, total);
    }
}

void HOLVA_BIG_INT::shift_right_from(const uint32_t* p, int size, uint64_t n)
{
    // Repeated halving rounds toward minus infinity: an arithmetic shift.
    const u32 fill = fill_of(p, size);
    const u64 limb_shift = n / 32;
    if (limb_shift >= static_cast<u64>(size)) {
        prepare(1)[0] = fill;
        return;
    }
    const int bit_shift = static_cast<int>(n % 32);
    const int total = size - static_cast<int>(limb_shift);
    const u32* source = p + limb_shift;
    const bool direct = p != m_number_array_begin && m_number_array && m_capacity >= total;
    LIMB_SCRATCH out(direct ? 0 : total);
    u32* r = direct ? m_number_array : out.data();
    if (bit_shift == 0) {
        std::memcpy(r, source, total * sizeof(u32));
    } else {
        for (int i = 0; i + 1 < total; ++i)
            r[i] = (source[i] >> bit_shift) | (source[i + 1] << (32 - bit_shift));
        r[total - 1] = (source[total - 1] >> bit_shift) | (fill << (32 - bit_shift));
    }
    if (direct) {
        m_number_array_end = m_number_array_begin + total;
        auto_resize();
    } else {
        set_trimmed(r, total);
    }
}

void HOLVA_BIG_INT::shift_left() { shift_left_from(m_number_array_begin, get_array_size(), 1); }
void HOLVA_BIG_INT::shift_right() { shift_right_from(m_number_array_begin, get_array_size(), 1); }

void HOLVA_BIG_INT::shift_left(unsigned int n)
{
    if (n != 0)
        shift_left_from(m_number_array_begin, get_array_size(), n);
}

void HOLVA_BIG_INT::shift_right(unsigned int n)
{
    if (n != 0)
        shift_right_from(m_number_array_begin, get_array_size(), n);
}

namespace {
// A non-negative count as 64 bits; false when it needs more.
bool count_to_u64(const uint32_t* p, int n, u64* out)
{
    n = trimmed_count(p, n);
    if (n > 3 || (n == 3 && p[2] != 0))
        return false;
    *out = static_cast<u64>(p[0]) | (n > 1 ? static_cast<u64>(p[1]) << 32 : 0);
    return true;
}
} // namespace

void HOLVA_BIG_INT::shift_left(const HOLVA_BIG_INT& n)
{
    HOLVA_ASSERT(n.is_positive());
    u64 count;
    if (!count_to_u64(n.m_number_array_begin, n.get_array_size(), &count)) {
        // Only zero survives a shift this large in any memory.
        if (!is_zero())
            throw std::bad_alloc();
        prepare(1)[0] = 0;
        return;
    }
    if (count != 0)
        shift_left_from(m_number_array_begin, get_array_size(), count);
}

void HOLVA_BIG_INT::shift_right(const HOLVA_BIG_INT& n)
{
    HOLVA_ASSERT(n.is_positive());
    u64 count;
    if (!count_to_u64(n.m_number_array_begin, n.get_array_size(), &count))
        count = ~static_cast<u64>(0); // shifts every limb out: the sign fill is left
    if (count != 0)
        shift_right_from(m_number_array_begin, get_array_size(), count);
}

void HOLVA_BIG_INT::shift_left(const HOLVA_BIG_INT& a, const HOLVA_BIG_INT& n)
{
    // The count is read before a is copied in: the count may be this object.
    HOLVA_ASSERT(n.is_positive());
    const HOLVA_BIG_INT count(n);
    assign(a);
    shift_left(count);
}

void HOLVA_BIG_INT::shift_right(const HOLVA_BIG_INT& a, const HOLVA_BIG_INT& n)
{
    HOLVA_ASSERT(n.is_positive());
    const HOLVA_BIG_INT count(n);
    assign(a);
    shift_right(count);
}

void HOLVA_BIG_INT::shift_left(const HOLVA_BIG_INT& a, unsigned int n)
{
    // Straight from a's limbs: the same result as copying a and shifting it.
    if (n == 0) {
        assign(a);
        return;
    }
    const int width = a.m_bit_width;
    shift_left_from(a.m_number_array_begin, a.get_array_size(), n);
    m_bit_width = width;
}

void HOLVA_BIG_INT::shift_right(const HOLVA_BIG_INT& a, unsigned int n)
{
    if (n == 0) {
        assign(a);
        return;
    }
    const int width = a.m_bit_width;
    shift_right_from(a.m_number_array_begin, a.get_array_size(), n);
    m_bit_width = width;
}

// --- bitwise -------------------------------------------------------------------------

namespace {
enum BITWISE_ENUM { BITWISE_AND, BITWISE_OR, BITWISE_XOR };

// Over the shorter operand the limbs combine pairwise; beyond it the shorter
// one counts as zero-extended, whatever its sign.
void bitwise_limbs(u32* out, const u32* a, int na, const u32* b, int nb, BITWISE_ENUM op)
{
    if (na < nb) {
        std::swap(a, b);
        std::swap(na, nb);
    }
    for (int i = 0; i < nb; ++i) {
        switch (op) {
        case BITWISE_AND: out[i] = a[i] & b[i]; break;
        case BITWISE_OR: out[i] = a[i] | b[i]; break;
        case BITWISE_XOR: out[i] = a[i] ^ b[i]; break;
        }
    }
    for (int i = nb; i < na; ++i)
        out[i] = op == BITWISE_AND ? 0u : a[i];
}
} // namespace

#define HOLVA_BITWISE(name, op)                                                                      \
    void HOLVA_BIG_INT::name(const HOLVA_BIG_INT& a, const HOLVA_BIG_INT& b)                         \
    {                                                                                                \
        const int na = a.get_array_size();                                                           \
        const int nb = b.get_array_size();                                                           \
        const int n = std::max(na, nb);                                                              \
        LIMB_SCRATCH out(n);                                                                         \
        bitwise_limbs(out.data(), a.m_number_array_begin, na, b.m_number_array_begin, nb, op);       \
        set_limbs(out.data(), n);                                                                    \
    }
HOLVA_BITWISE(and_, BITWISE_AND)
HOLVA_BITWISE(or_, BITWISE_OR)
HOLVA_BITWISE(xor_, BITWISE_XOR)
#undef HOLVA_BITWISE

void HOLVA_BIG_INT::not_(const HOLVA_BIG_INT& a)
{
    if (&a != this)
        set_limbs(a.m_number_array_begin, a.get_array_size());
    for (u32* p = m_number_array_begin; p != m_number_array_end; ++p)
        *p = ~*p;
}

void HOLVA_BIG_INT::nand(const HOLVA_BIG_INT& a, const HOLVA_BIG_INT& b)
{
    and_(a, b);
    not_(*this);
}

void HOLVA_BIG_INT::nor(const HOLVA_BIG_INT& a, const HOLVA_BIG_INT& b)
{
    or_(a, b);
    not_(*this);
}

void HOLVA_BIG_INT::xnor(const HOLVA_BIG_INT& a, const HOLVA_BIG_INT& b)
{
    xor_(a, b);
    not_(*this);
}

// --- selection and concatenation -------------------------------------------------------

bool HOLVA_BIG_INT::bit_select(const HOLVA_BIG_INT& a, int index)
{
    // A negative index names no bit.
    if (index < 0)
        return false;
    if (m_bit_width != -1 && index > m_bit_width)
        return false;
    const u32 bit = (limb_at(a.m_number_array_begin, a.get_array_size(), index / 32) >> (index % 32)) & 1u;
    prepare(1)[0] = bit;
    m_bit_width = 1;
    return true;
}

bool HOLVA_BIG_INT::bits_select(const HOLVA_BIG_INT& a, int i, int j)
{
    const int lo = std::min(i, j);
    const int hi = std::max(i, j);
    // Negative positions name no bits, and a span of 2^31 bits has no width
    // an int can hold.
    if (lo < 0 || static_cast<int64_t>(hi) - lo + 1 > INT_MAX)
        return false;
    if (m_bit_width != -1 && m_bit_width < lo)
        return false;
    const int n = hi / 32 - lo / 32 + 1;
    const int top = hi - lo;
    LIMB_SCRATCH out(n);
    const u32* p = a.m_number_array_begin;
    const int na = a.get_array_size();
    for (int k = 0; k < n; ++k)
        out[k] = bits_at(p, na, static_cast<int64_t>(lo) + 32 * static_cast<int64_t>(k));
    // Nothing above bit hi - lo.
    const int top_limb = top / 32;
    const int top_bit = top % 32;
    if (top_bit != 31)
        out[top_limb] &= (1u << (top_bit + 1)) - 1;
    for (int k = top_limb + 1; k < n; ++k)
        out[k] = 0;
    set_limbs(out.data(), n);
    m_bit_width = top + 1;
    return true;
}

bool HOLVA_BIG_INT::concat(const HOLVA_BIG_INT& hi, const HOLVA_BIG_INT& lo)
{
    const int wh = hi.m_bit_width;
    const int wl = lo.m_bit_width;
    // Unsized operands have no place to join; other negative widths and a
    // sum beyond an int are refused the same way.
    if (wh < 0 || wl < 0 || static_cast<int64_t>(wh) + wl > INT_MAX)
        return false;
    // lo contributes its bits below its width; hi all of its limbs' bits
    // (and its sign fill up to its width, where that is wider), placed above
    // lo. The joined bit string reads as non-negative.
    const int nh = hi.get_array_size();
    const int nl = lo.get_array_size();
    const int64_t hi_bits = std::max<int64_t>(wh, 32 * static_cast<int64_t>(nh));
    const int64_t total_bits = wl + hi_bits;
    const int n = checked_limbs(static_cast<u64>(total_bits / 32 + 1));
    LIMB_SCRATCH out(n);
    u32* r = out.data();
    std::memset(r, 0, n * sizeof(u32));
    const int lo_limbs = (wl + 31) / 32;
    for (int k = 0; k < lo_limbs; ++k)
        r[k] = limb_at(lo.m_number_array_begin, nl, k);
    if (wl % 32)
        r[lo_limbs - 1] &= (1u << (wl % 32)) - 1;
    const int64_t hi_limbs = (hi_bits + 31) / 32;
    const int64_t base = wl / 32;
    const int shift = wl % 32;
    for (int64_t k = 0; k < hi_limbs; ++k) {
        u32 h = limb_at(hi.m_number_array_begin, nh, k);
        if (k == hi_limbs - 1 && hi_bits % 32)
            h &= (1u << (hi_bits % 32)) - 1;
        r[base + k] |= h << shift;
        // The spill of the top limb is zero when it would pass the end.
        if (shift && base + k + 1 < n)
            r[base + k + 1] |= h >> (32 - shift);
    }
    set_trimmed(r, n);
    m_bit_width = wh + wl;
    return true;
}

// --- text forms -------------------------------------------------------------------------

void HOLVA_BIG_INT::convert_from_string(const std::string& text, RADIX radix, int width)
{
    m_bit_width = -1;
    prepare(1)[0] = 0;
    m_bit_width = width != 0 ? width : -1;
    const size_t length = text.size();
    int bits_per_digit;
    switch (radix) {
    case HEX: bits_per_digit = 4; break;
    case OCTAL: bits_per_digit = 3; break;
    case BINARY: bits_per_digit = 1; break;
    case DECIMAL:
        // Read unsized: the width argument does not apply to decimal text.
        convert_from_decimal(text);
        return;
    default: return;
    }
    // A positive width sizes the storage; otherwise the digits do. The extra
    // limb keeps digits that fit non-negative.
    const u64 bits = width > 0 ? static_cast<u64>(width) : static_cast<u64>(length) * bits_per_digit;
    const int n = checked_limbs(bits / 32 + 1);
    resize_and_zero(n);
    u32* p = m_number_array_begin;
    const u64 capacity_bits = 32 * static_cast<u64>(n);
    // Binary reads at most `bits` characters; hex and octal read every digit
    // that fits in the storage and drop the rest.
    const u64 limit = radix == BINARY ? std::min<u64>(bits, length) : length;
    u64 position = 0;
    for (u64 k = 0; k < limit && position < capacity_bits; ++k, position += bits_per_digit) {
        const char c = text[length - 1 - k];
        u32 value;
        if (radix == BINARY)
            value = c == '1' ? 1u : 0u;
        else
            value = static_cast<u32>(digit_value(c, bits_per_digit));
        if (value == 0)
            continue;
        const u64 index = position / 32;
        const int shift = static_cast<int>(position % 32);
        p[index] |= value << shift;
        // An octal digit straddling a limb boundary carries its high bits up.
        if (shift + bits_per_digit > 32 && index + 1 < static_cast<u64>(n))
            p[index + 1] |= value >> (32 - shift);
    }
}

bool HOLVA_BIG_INT::convert_from_decimal(const std::string& text)
{
    m_bit_width = -1;
    size_t start = 0;
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        start = 1;
    }
    size_t end = start;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9')
        ++end;
    const bool complete = end == text.size();
    // Skip leading zeros, then read nineteen digits per word step.
    while (start < end && text[start] == '0')
        ++start;
    const size_t digits = end - start;
    // 19 digits need at most 64 bits: a word per chunk of 19 digits is enough.
    const size_t words = digits / 19 + 2;
    WORD_SCRATCH buffer(words);
    u64* w = buffer.data();
    size_t count = 0;
    size_t pos = start;
    size_t chunk = digits % 19 ? digits % 19 : 19;
    while (pos < end) {
        u64 value = 0;
        u64 scale = 1;
        for (size_t k = 0; k < chunk; ++k) {
            value = value * 10 + static_cast<u64>(text[pos + k] - '0');
            scale *= 10;
        }
        pos += chunk;
        chunk = 19;
        const u64 carry = mul_1(w, w, count, scale, value);
        if (carry)
            w[count++] = carry;
    }
    // A bad character leaves the digits read so far, with no sign applied.
    set_magnitude(w, count, negative && complete);
    return complete;
}

void HOLVA_BIG_INT::convert_to_string(std::string* out, RADIX radix) const
{
    convert_to_string(out, radix, get_bit_range());
}

void HOLVA_BIG_INT::convert_to_string(std::string* output, RADIX radix, int bits) const
{
    HOLVA_ASSERT(output != NULL);
    output->clear();
    if (radix == DECIMAL) {
        convert_to_decimal(output);
        return;
    }
    const u32* p = m_number_array_begin;
    const int n = get_array_size();
    const u64 limb_bits = 32 * static_cast<u64>(n);
    // The limbs read as zero-extended: '0' once they run out.
    auto bit_group = [&](u64 position, int width, bool top) -> u32 {
        if (position >= limb_bits)
            return 0;
        const u64 index = position / 32;
        const int shift = static_cast<int>(position % 32);
        u32 value = p[index] >> shift;
        // Octal groups straddling limbs join across them, except the most
        // significant one, which takes bits only from its lowest bit's limb.
        if (shift + width > 32 && !top && index + 1 < static_cast<u64>(n))
            value |= p[index + 1] << (32 - shift);
        return value & ((1u << width) - 1);
    };
    if (bits <= 0)
        return;
    switch (radix) {
    case HEX: {
        const size_t count = (static_cast<size_t>(bits) + 3) / 4;
        output->assign(count, '0');
        for (size_t k = 0; k < count; ++k)
            (*output)[count - 1 - k] = "0123456789ABCDEF"[bit_group(4 * static_cast<u64>(k), 4, false)];
        break;
    }
    case OCTAL: {
        const size_t count = (static_cast<size_t>(bits) + 2) / 3;
        output->assign(count, '0');
        for (size_t k = 0; k < count; ++k)
            (*output)[count - 1 - k] =
                static_cast<char>('0' + bit_group(3 * static_cast<u64>(k), 3, k + 1 == count));
        break;
    }
    case BINARY: {
        const size_t count = static_cast<size_t>(bits);
        output->assign(count, '0');
        for (size_t k = 0; k < count; ++k)
            (*output)[count - 1 - k] = static_cast<char>('0' + bit_group(k, 1, false));
        break;
    }
    default: break;
    }
}

void HOLVA_BIG_INT::convert_to_decimal(std::string* output) const
{
    HOLVA_ASSERT(output != NULL);
    output->clear();
    if (is_small()) {
        // Up to 64 bits: the digits come straight from one machine word.
        const int64_t value = small_value();
        u64 magnitude = value < 0 ? 0 - static_cast<u64>(value) : static_cast<u64>(value);
        char digits[21];
        int k = 21;
        do {
            const unsigned decimal_digit = static_cast<unsigned>(magnitude % 10);
            digits[--k] = static_cast<char>('0' + decimal_digit);
            magnitude /= 10;
        } while (magnitude != 0);
        if (value < 0)
            digits[--k] = '-';
        output->assign(digits + k, digits + 21);
        return;
    }
    const int n = get_array_size();
    WORD_SCRATCH buffer((static_cast<size_t>(n) + 1) / 2);
    u64* w = buffer.data();
    bool negative;
    size_t count = pack_magnitude(m_number_array_begin, n, w, &negative);
    if (count == 0) {
        output->assign("0");
        return;
    }
    // Nineteen digits per division: each pass divides the magnitude by
    // 10^19 with the one-word division and keeps the remainder as a chunk.
    // 64 bits hold at most 19.3 decimal digits, so count words give at most
    // count * 20 digits, i.e. count + count / 19 + 1 chunks.
    const size_t max_chunks = count + count / 19 + 1;
    WORD_SCRATCH chunks(max_chunks);
    size_t chunk_count = 0;
    while (count > 0) {
        chunks[chunk_count++] = divrem_1(w, w, count, TEN_POW_19);
        while (count > 0 && w[count - 1] == 0)
            --count;
    }
    std::string& text = *output;
    text.reserve(chunk_count * 19 + 1);
    if (negative)
        text.push_back('-');
    char digits[20];
    for (size_t c = chunk_count; c-- > 0;) {
        u64 chunk = chunks[c];
        int k = 19;
        do {
            const unsigned decimal_digit = static_cast<unsigned>(chunk % 10);
            digits[--k] = static_cast<char>('0' + decimal_digit);
            chunk /= 10;
        } while (c + 1 != chunk_count ? k > 0 : chunk != 0);
        text.append(digits + k, digits + 19);
    }
}
