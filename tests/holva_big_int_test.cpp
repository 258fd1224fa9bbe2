// HOLVA_BIG_INT against GMP as the oracle, plus the width rules, limb counts,
// text forms and internal errors that GMP cannot judge.
#include "holva_big_int.h"

#include "holva_host/msg.h"

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <functional>
#include <new>
#include <random>
#include <string>
#include <vector>

// --- allocation counting -------------------------------------------------------
// Every global allocation in this program passes through these, so a test can
// show that small values never touch the heap.
namespace {
// Counts every call through the replaced operator new forms, including calls that are then
// refused. Tests only read the difference between two loads around a block, so the starting value
// never matters.
std::atomic<long> g_allocations{0};
// While set, every allocation fails.
std::atomic<bool> g_fail_allocations{false};
}

// These replacements pair malloc with free on purpose.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size)
{
    // The count is bumped before the failure check, so an allocation refused by g_fail_allocations
    // still shows up in g_allocations.
    ++g_allocations;
    // With the switch on, the throwing form throws std::bad_alloc without calling malloc at all.
    // FailedAllocationKeepsTheValue relies on this to make every growth of a value fail.
    if (g_fail_allocations)
        throw std::bad_alloc();
    // A zero-byte request becomes one byte, so a null return from malloc always means real
    // exhaustion. That case throws std::bad_alloc below, as the throwing form must.
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
// The array forms forward to the scalar ones, so they share the count and the failure switch.
void* operator new[](std::size_t size) { return operator new(size); }
// The nothrow form reports failure by returning null, both under the failure switch and when
// malloc fails, and never throws.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    ++g_allocations;
    if (g_fail_allocations)
        return nullptr;
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
// Every delete form ends in free, matching the malloc of the new forms. The size and nothrow
// arguments of the other variants are ignored.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

// --- private state ---------------------------------------------------------------
struct HOLVA_BIG_INT_TEST_ACCESS
{
    // Copies the stored range from begin to end pointer, low limb first and exactly as held. Tests
    // can therefore see untrimmed counts and redundant sign limbs, not just the value.
    static std::vector<uint32_t> limbs(const HOLVA_BIG_INT& x)
    {
        return std::vector<uint32_t>(x.m_number_array_begin, x.m_number_array_end);
    }
    // A value counts as heap-held exactly when its heap pointer is set. Otherwise its limbs sit in
    // the inline storage.
    static bool on_heap(const HOLVA_BIG_INT& x) { return x.m_number_array != nullptr; }
    // Limbs exactly as given, trimmed or not.
    static HOLVA_BIG_INT make(const std::vector<uint32_t>& limbs, int width = -1)
    {
        // Starts from a default value and overwrites its limbs and width, so the result carries
        // whatever count the caller gave, including redundant zero or all-ones limbs.
        HOLVA_BIG_INT x;
        x.set_limbs(limbs.data(), static_cast<int>(limbs.size()));
        // A width of -1 is what every test here treats as unsized; a default-built zero also
        // reports -1.
        x.set_bit_width(width);
        return x;
    }
    // Gives tests the internal bit count; InternalErrors shows it raises an internal error for
    // zero and for negative values.
    static int significant_bits(const HOLVA_BIG_INT& x) { return x.find_significant_bits(); }
    static void push_back(HOLVA_BIG_INT& x, uint32_t limb) { x.push_back(limb); }
};

namespace {

using ACCESS = HOLVA_BIG_INT_TEST_ACCESS;
using LIMBS = std::vector<uint32_t>;

// Reads the limbs as a two's complement number. mpz_import with order -1 takes the first limb as
// least significant, and a set top bit in the last limb subtracts 2^(32·n). Example: limbs
// {0xFFFFFFFF} import as 2^32−1, the top bit is set, and 2^32 is subtracted, giving −1.
mpz_class to_mpz(const HOLVA_BIG_INT& x)
{
    const LIMBS limbs = ACCESS::limbs(x);
    mpz_class value;
    mpz_import(value.get_mpz_t(), limbs.size(), -1, sizeof(uint32_t), 0, 0, limbs.data());
    if (limbs.back() & 0x80000000u) {
        mpz_class modulus;
        mpz_ui_pow_ui(modulus.get_mpz_t(), 2, 32 * limbs.size());
        value -= modulus;
    }
    return value;
}

// The limb count of a value's trimmed form.
size_t canonical_limbs(const mpz_class& v)
{
    // A negative v is folded to −v−1, its bitwise complement, so both signs count the same
    // magnitude bits; one sign bit is then added and rounded up to whole limbs. Example: 2^31 has
    // 32 bits, 33 with the sign, so 2 limbs; −2^31 folds to 2^31−1, 31 bits, 32 with the sign, so
    // 1 limb.
    const mpz_class m = v < 0 ? mpz_class(-v - 1) : v;
    // Zero is given 0 magnitude bits, so it still takes (0+1+31)/32 = 1 limb.
    const size_t bits = m == 0 ? 0 : mpz_sizeinbase(m.get_mpz_t(), 2);
    return (bits + 1 + 31) / 32;
}

// Two's complement limbs of v, with extra redundant sign limbs on request.
LIMBS limbs_of(const mpz_class& v, size_t extra = 0)
{
    // mpz_fdiv_r_2exp leaves v modulo 2^(32n) as a non-negative number, which is v's two's
    // complement bit pattern in n limbs. Example: v = −1 with extra = 1 gives n = 2 and the
    // pattern 2^64−1, two all-ones limbs.
    const size_t n = canonical_limbs(v) + extra;
    mpz_class u;
    mpz_fdiv_r_2exp(u.get_mpz_t(), v.get_mpz_t(), 32 * n);
    // The vector is zeroed first because mpz_export writes only as many limbs as the value needs,
    // and none for zero. Without it, the high limbs of a small or zero value would stay
    // uninitialised; count is not checked.
    LIMBS limbs(n, 0);
    size_t count = 0;
    mpz_export(limbs.data(), &count, -1, sizeof(uint32_t), 0, 0, u.get_mpz_t());
    return limbs;
}

// Builds a value from limbs_of, so it is trimmed unless extra asks for redundant sign limbs, and
// carries the given width.
HOLVA_BIG_INT big(const mpz_class& v, size_t extra = 0, int width = -1)
{
    return ACCESS::make(limbs_of(v, extra), width);
}

// Parses the text with GMP and then takes the trimmed, unsized form.
HOLVA_BIG_INT big(const char* decimal)
{
    return big(mpz_class(decimal));
}

// Computes 2^k exactly with mpz_ui_pow_ui, for any k GMP can hold.
mpz_class pow2(unsigned long k)
{
    mpz_class r;
    mpz_ui_pow_ui(r.get_mpz_t(), 2, k);
    return r;
}

// The value and the trimmed form together.
::testing::AssertionResult is_trimmed_value(const HOLVA_BIG_INT& x, const mpz_class& expected)
{
    // The value is checked first, so a wrong value is reported even when its limb count would also
    // be off.
    const mpz_class got = to_mpz(x);
    if (got != expected)
        return ::testing::AssertionFailure() << "value " << got.get_str() << ", expected " << expected.get_str();
    // The stored count must equal canonical_limbs of the expected value. A result with a redundant
    // sign limb, or with one too few, fails here with both counts in the message.
    const size_t n = ACCESS::limbs(x).size();
    if (n != canonical_limbs(expected))
        return ::testing::AssertionFailure() << expected.get_str() << " held in " << n << " limbs, trimmed form has "
                                             << canonical_limbs(expected);
    return ::testing::AssertionSuccess();
}

// Random operands of both signs: 1 to a few hundred bits, crowded around the
// 32- and 64-bit boundaries, sometimes with redundant sign limbs.
class OPERANDS
{
public:
    // Both generators start from the same fixed seed. Every test that builds its own OPERANDS
    // therefore draws the same sequence on every run, independent of the other tests.
    OPERANDS() : m_random(20261213), m_gmp(gmp_randinit_default) { m_gmp.seed(20261213); }

    mpz_class value()
    {
        // The bit counts sit on and around each limb edge up to four limbs. Half the draws pick
        // from this table, the other half uniformly from 1 to 300 bits.
        static const unsigned boundaries[] = {1, 2, 31, 32, 33, 63, 64, 65, 95, 96, 97, 127, 128, 129};
        unsigned bits;
        if (m_random() % 2)
            bits = boundaries[m_random() % (sizeof(boundaries) / sizeof(boundaries[0]))];
        else
            bits = 1 + static_cast<unsigned>(m_random() % 300);
        mpz_class v;
        // Of six outcomes, one gives a lone top bit and one gives all ones. The other four take
        // random bits from GMP, which may come out with fewer significant bits than asked.
        switch (m_random() % 6) {
        case 0: v = pow2(bits - 1); break;     // a lone top bit
        case 1: v = pow2(bits) - 1; break;     // all ones
        default: v = m_gmp.get_z_bits(bits); break;
        }
        // Half the values are negated; a zero stays zero, so zero appears only as non-negative.
        if (m_random() % 2)
            v = -v;
        return v;
    }
    // One value in four gets one or two redundant sign limbs, which the operations must read the
    // same as the trimmed form.
    size_t extra() { return m_random() % 4 == 0 ? 1 + m_random() % 2 : 0; }
    // Uniform below bound; bound must not be zero. With UINT32_MAX the top value drawn is
    // UINT32_MAX−1.
    unsigned small(unsigned bound) { return static_cast<unsigned>(m_random() % bound); }

private:
    std::mt19937_64 m_random;
    gmp_randclass m_gmp;
};

// The round count used by most of the random oracle tests; heavier tests use smaller counts of
// their own.
constexpr int ROUNDS = 3000;

// --- the oracle ----------------------------------------------------------------------

TEST(HolvaBigIntOracle, AddSubtractMultiplyMatchGmp)
{
    OPERANDS gen;
    for (int round = 0; round < ROUNDS; ++round) {
        const mpz_class a = gen.value(), b = gen.value();
        const HOLVA_BIG_INT x = big(a, gen.extra()), y = big(b, gen.extra());
        // One destination is reused for all three operations, so each call must fully overwrite
        // the limbs and count left by the one before.
        HOLVA_BIG_INT r;
        r.add(x, y);
        ASSERT_TRUE(is_trimmed_value(r, a + b)) << a.get_str() << " + " << b.get_str();
        r.subtract(x, y);
        ASSERT_TRUE(is_trimmed_value(r, a - b)) << a.get_str() << " - " << b.get_str();
        r.multiply(x, y);
        ASSERT_TRUE(is_trimmed_value(r, a * b)) << a.get_str() << " * " << b.get_str();
    }
}

TEST(HolvaBigIntOracle, DivideAndModulusMatchGmp)
{
    OPERANDS gen;
    for (int round = 0; round < ROUNDS; ++round) {
        const mpz_class a = gen.value();
        mpz_class b = gen.value();
        // Divisors of one limb, two limbs and wide ones all occur; make the
        // quotient non-trivial half the time.
        if (round % 2)
            b = mpz_class(b >> static_cast<int>(gen.small(200)));
        // Only a non-negative divisor can reach zero; it is replaced because divide and modulus
        // refuse a zero divisor.
        if (b == 0)
            b = 3;
        const HOLVA_BIG_INT x = big(a, gen.extra()), y = big(b, gen.extra());
        mpz_class q, r;
        // mpz_tdiv_qr truncates toward zero and gives the remainder the dividend's sign.
        // HOLVA_BIG_INT's divide and modulus are held to that rule, with −7 / 2 = −3 and −7 mod 2
        // = −1.
        mpz_tdiv_qr(q.get_mpz_t(), r.get_mpz_t(), a.get_mpz_t(), b.get_mpz_t());
        HOLVA_BIG_INT result;
        // A non-zero divisor must always be accepted; only a zero divisor makes divide or modulus
        // return false.
        ASSERT_TRUE(result.divide(x, y));
        ASSERT_TRUE(is_trimmed_value(result, q)) << a.get_str() << " / " << b.get_str();
        ASSERT_TRUE(result.modulus(x, y));
        ASSERT_TRUE(is_trimmed_value(result, r)) << a.get_str() << " mod " << b.get_str();
    }
}

TEST(HolvaBigIntOracle, KnuthDivisionCorrectionPaths)
{
    // Divisors whose top words make the quotient estimate too large force the
    // add-back step; dividends just below multiples of the divisor force the
    // estimate's correction.
    const mpz_class w = pow2(64);
    // Fixed cases whose top words sit at the quotient-estimate edges; each case runs below in all
    // four sign combinations.
    std::vector<std::pair<mpz_class, mpz_class>> cases = {
        {w * w * w - 1, w * w / 2 + 1},
        {(w * w / 2) * (w - 1), w * w / 2 + w - 1},
        {pow2(256) - 1, pow2(128) - 1},
        {pow2(256) - pow2(128), pow2(128) - pow2(64) + 1},
        {pow2(4000) + 12345, pow2(2000) + pow2(1999) + 7},
    };
    OPERANDS gen;
    // Odd i gives a divisor just below 2^(64k), k from 2 to 6, so its top word is all ones. Even i
    // gives 2^(64k−1)+1, whose top word holds only its top bit.
    for (int i = 0; i < 200; ++i) {
        // b * q + r with b's top word all ones or just a top bit.
        const mpz_class b = i % 2 ? mpz_class(pow2(64 * (2 + i % 5)) - 1 - abs(gen.value()) % 1000)
                                  : mpz_class(pow2(64 * (2 + i % 5) - 1) + 1);
        // The quotient 2^(64m)−1−i, m from 1 to 4, has nearly all-ones words, which keeps each
        // digit estimate near its largest value.
        const mpz_class q = pow2(64 * (1 + i % 4)) - 1 - i;
        // b·q+b−1 is the largest dividend with quotient q, leaving remainder b−1; b·q, pushed
        // next, leaves remainder zero. Both sit exactly where an estimated quotient digit is one
        // off.
        cases.push_back({b * q + b - 1, b});
        cases.push_back({b * q, b});
    }
    for (const auto& c : cases) {
        for (int sa = 0; sa < 2; ++sa) {
            for (int sb = 0; sb < 2; ++sb) {
                // Wrapping the negation in mpz_class gives both branches of the conditional the
                // same type, instead of a GMP expression template.
                const mpz_class a = sa ? mpz_class(-c.first) : c.first;
                const mpz_class b = sb ? mpz_class(-c.second) : c.second;
                mpz_class q, r;
                mpz_tdiv_qr(q.get_mpz_t(), r.get_mpz_t(), a.get_mpz_t(), b.get_mpz_t());
                HOLVA_BIG_INT result;
                // The operands are rebuilt trimmed for each call, so the reused result object is
                // the only state carried between divide and modulus.
                ASSERT_TRUE(result.divide(big(a), big(b)));
                ASSERT_TRUE(is_trimmed_value(result, q)) << a.get_str() << " / " << b.get_str();
                ASSERT_TRUE(result.modulus(big(a), big(b)));
                ASSERT_TRUE(is_trimmed_value(result, r)) << a.get_str() << " mod " << b.get_str();
            }
        }
    }
}

TEST(HolvaBigIntOracle, WideMultiplicationMatchesGmp)
{
    // Products large enough for the split multiplication, balanced and not.
    gmp_randclass random(gmp_randinit_default);
    // A fixed seed, so the same wide operands are drawn on every run.
    random.seed(7);
    // Sizes in bits from about 2500 to 20000; every ordered pair runs, so unbalanced products
    // appear with either operand the larger.
    const unsigned sizes[] = {2500, 2560, 2561, 4096, 5000, 9000, 20000};
    for (unsigned sa : sizes) {
        for (unsigned sb : sizes) {
            mpz_class a = random.get_z_bits(sa), b = random.get_z_bits(sb);
            // Of the sizes listed only 2561 is odd, so only those rows have a negative first
            // operand; the second operand is never negated.
            if (sa % 2)
                a = -a;
            HOLVA_BIG_INT r;
            r.multiply(big(a), big(b));
            ASSERT_TRUE(is_trimmed_value(r, a * b)) << sa << " x " << sb;
        }
    }
    // All-ones operands give the largest carries.
    const mpz_class ones = pow2(6000) - 1;
    // 2^6000−1 squared: every partial product carries into the next word.
    HOLVA_BIG_INT r;
    r.multiply(big(ones), big(ones));
    EXPECT_TRUE(is_trimmed_value(r, ones * ones));
}

TEST(HolvaBigIntOracle, UnaryOperationsMatchGmp)
{
    OPERANDS gen;
    for (int round = 0; round < ROUNDS; ++round) {
        const mpz_class a = gen.value();
        // x carries width 12, which lets the checks below show which unary operations keep a width
        // and which drop it.
        const HOLVA_BIG_INT x = big(a, gen.extra(), 12);
        HOLVA_BIG_INT r;
        // Negating into a destination leaves it unsized; negating in place, further down, keeps
        // the width 12.
        r.negate(x);
        ASSERT_TRUE(is_trimmed_value(r, -a));
        EXPECT_EQ(r.get_bit_width(), -1);
        // abs keeps the width 12 only when a is non-negative and the value is copied; a negative
        // operand gives an unsized result. Its limb count is not checked here.
        r.abs(x);
        EXPECT_EQ(to_mpz(r), abs(a));
        EXPECT_EQ(r.get_bit_width(), a < 0 ? -1 : 12);
        // Assignment copies value and width, so increment and decrement start from a value of
        // width 12 and must keep it.
        r = x;
        r.increment();
        ASSERT_TRUE(is_trimmed_value(r, a + 1));
        EXPECT_EQ(r.get_bit_width(), 12);
        r = x;
        r.decrement();
        ASSERT_TRUE(is_trimmed_value(r, a - 1));
        r = x;
        r.negate();
        ASSERT_TRUE(is_trimmed_value(r, -a));
        EXPECT_EQ(r.get_bit_width(), 12);
        // log2 is checked only for positive a. The expected value is floor(log2 a), the exact
        // binary length from mpz_sizeinbase minus one.
        if (a > 0) {
            r.log2(x);
            ASSERT_TRUE(is_trimmed_value(r, mpz_class(mpz_sizeinbase(a.get_mpz_t(), 2) - 1)));
        }
        EXPECT_EQ(x.is_zero(), a == 0);
        EXPECT_EQ(x.is_negative(), a < 0);
        // is_positive means non-negative: it is true for zero, matching a >= 0.
        EXPECT_EQ(x.is_positive(), a >= 0);
        EXPECT_EQ(x.is_odd(), mpz_odd_p(a.get_mpz_t()) != 0);
        EXPECT_EQ(x.is_even(), mpz_even_p(a.get_mpz_t()) != 0);
    }
}

TEST(HolvaBigIntOracle, ExponentiateMatchesGmp)
{
    OPERANDS gen;
    // Fewer rounds because powers grow fast. Odd rounds reduce a modulo 1000, keeping its sign,
    // and allow exponents up to 39; even rounds keep wide bases and stay below 8.
    for (int round = 0; round < 400; ++round) {
        mpz_class a = gen.value();
        if (round % 2)
            a = a % 1000;
        const unsigned e = gen.small(round % 2 ? 40 : 8);
        mpz_class expected;
        mpz_pow_ui(expected.get_mpz_t(), a.get_mpz_t(), e);
        HOLVA_BIG_INT r;
        // The base has width 8 and the exponent is a plain int, but the result must be unsized.
        r.exponentiate(big(a, 0, 8), HOLVA_BIG_INT(static_cast<int>(e)));
        ASSERT_TRUE(is_trimmed_value(r, expected)) << a.get_str() << " ^ " << e;
        EXPECT_EQ(r.get_bit_width(), -1);
    }
}

TEST(HolvaBigIntOracle, OrderingMatchesGmp)
{
    OPERANDS gen;
    for (int round = 0; round < ROUNDS; ++round) {
        const mpz_class a = gen.value();
        // One round in three compares a value with itself, so equal operands held with different
        // redundant limbs and widths 3 and 40 are covered.
        const mpz_class b = round % 3 ? gen.value() : a;
        const HOLVA_BIG_INT x = big(a, gen.extra(), 3), y = big(b, gen.extra(), 40);
        EXPECT_EQ(x == y, a == b);
        EXPECT_EQ(x != y, a != b);
        EXPECT_EQ(x < y, a < b);
        EXPECT_EQ(x <= y, a <= b);
        EXPECT_EQ(x > y, a > b);
        EXPECT_EQ(x >= y, a >= b);
        // Odd rounds cast draws up to UINT32_MAX−1 to int, so values at 2^31 and above become
        // negative ints; even rounds stay between −1000 and 999.
        const int i = round % 2 ? static_cast<int>(gen.small(UINT32_MAX)) : static_cast<int>(gen.small(2000)) - 1000;
        EXPECT_EQ(x < i, a < i);
        EXPECT_EQ(x == i, a == i);
        EXPECT_EQ(x >= i, a >= i);
        // Odd rounds force bit 31, so half the unsigned operands exceed INT_MAX; they must compare
        // as large non-negative values.
        const unsigned u = gen.small(UINT32_MAX) | (round % 2 ? 0x80000000u : 0u);
        EXPECT_EQ(x < u, a < u);
        EXPECT_EQ(x == u, a == u);
        EXPECT_EQ(x > u, a > u);
    }
    // Machine-integer operands at their extremes.
    EXPECT_TRUE(HOLVA_BIG_INT(INT_MIN) < INT_MIN + 1);
    // −1 must be below 0xFFFFFFFF even though both fill one all-ones limb: the unsigned operand
    // compares as 2^32−1.
    EXPECT_TRUE(HOLVA_BIG_INT(-1) < 0xFFFFFFFFu);
    EXPECT_TRUE(HOLVA_BIG_INT(0xFFFFFFFFu) == 0xFFFFFFFFu);
    // Equality goes by value too, so −1 and 0xFFFFFFFF are unequal.
    EXPECT_FALSE(HOLVA_BIG_INT(-1) == 0xFFFFFFFFu);
    // 2^31 held from an unsigned must compare above INT_MAX, not wrap to INT_MIN.
    EXPECT_TRUE(HOLVA_BIG_INT(0x80000000u) > INT_MAX);
}

TEST(HolvaBigIntOracle, ShiftsMatchGmp)
{
    OPERANDS gen;
    // Counts on and around limb edges, plus counts past most operand sizes, where a right shift
    // leaves only the sign fill.
    const unsigned counts[] = {1, 2, 31, 32, 33, 63, 64, 65, 100, 200, 333};
    for (int round = 0; round < ROUNDS; ++round) {
        const mpz_class a = gen.value();
        const unsigned n = counts[gen.small(sizeof(counts) / sizeof(counts[0]))];
        const HOLVA_BIG_INT x = big(a, gen.extra(), 5);
        HOLVA_BIG_INT r;
        // A shift into another destination takes the operand's width, 5 here.
        r.shift_left(x, n);
        ASSERT_TRUE(is_trimmed_value(r, mpz_class(a << n))) << a.get_str() << " << " << n;
        EXPECT_EQ(r.get_bit_width(), 5);
        mpz_class floor_quotient;
        // mpz_fdiv_q_2exp floors, which is the arithmetic right shift: −5 shifted right by 1 gives
        // −3, not −2.
        mpz_fdiv_q_2exp(floor_quotient.get_mpz_t(), a.get_mpz_t(), n);
        r.shift_right(x, n);
        ASSERT_TRUE(is_trimmed_value(r, floor_quotient)) << a.get_str() << " >> " << n;
        // The count given as a HOLVA_BIG_INT must give the same result as the unsigned count.
        r.shift_left(x, HOLVA_BIG_INT(static_cast<int>(n)));
        ASSERT_TRUE(is_trimmed_value(r, mpz_class(a << n)));
        r = x;
        r.shift_right(HOLVA_BIG_INT(static_cast<int>(n)));
        ASSERT_TRUE(is_trimmed_value(r, floor_quotient));
        r = x;
        // With no argument the in-place shifts move by one bit: left doubles, right halves with
        // the same floor.
        r.shift_left();
        ASSERT_TRUE(is_trimmed_value(r, mpz_class(a * 2)));
        r = x;
        r.shift_right();
        mpz_fdiv_q_2exp(floor_quotient.get_mpz_t(), a.get_mpz_t(), 1);
        ASSERT_TRUE(is_trimmed_value(r, floor_quotient));
    }
}

TEST(HolvaBigIntOracle, DecimalTextBothWaysMatchesGmp)
{
    OPERANDS gen;
    std::string text;
    for (int round = 0; round < ROUNDS; ++round) {
        mpz_class a = gen.value();
        // Every 50th value is multiplied by up to 2^4999, so decimal texts of well over a thousand
        // digits are covered too.
        if (round % 50 == 0)
            a = a * pow2(gen.small(5000)); // long texts too
        // A value with redundant sign limbs must print exactly the digits GMP prints for the
        // trimmed value.
        big(a, gen.extra()).convert_to_decimal(&text);
        ASSERT_EQ(text, a.get_str());
        HOLVA_BIG_INT back;
        // Reading the digits back must give both the value and its trimmed limb count.
        ASSERT_TRUE(back.convert_from_decimal(text));
        ASSERT_TRUE(is_trimmed_value(back, a));
        // Leading zeros and a plus sign read the same.
        const std::string padded = (a < 0 ? "-" : "+") + std::string(gen.small(30), '0') + mpz_class(abs(a)).get_str();
        // Zero reads back from texts such as "+000"; every other sign goes before the padding
        // zeros.
        ASSERT_TRUE(back.convert_from_decimal(padded));
        ASSERT_TRUE(is_trimmed_value(back, a)) << padded;
    }
}

// The text GMP gives for the limbs read as a zero-extended bit string: the
// count low digits of it in the given base.
std::string zero_extended_text(const HOLVA_BIG_INT& x, int base, size_t count)
{
    // Builds GMP's text for the raw limb bits. Tests compare it with the power-of-two forms, which
    // print the stored bits and ignore the sign.
    mpz_class u;
    const LIMBS limbs = ACCESS::limbs(x);
    // The limbs are imported as an unsigned bit string, without the sign correction to_mpz
    // applies.
    mpz_import(u.get_mpz_t(), limbs.size(), -1, sizeof(uint32_t), 0, 0, limbs.data());
    // 16 and 8 take 4 and 3 bits per digit; any other base is taken as 1 bit per digit.
    const int bits_per_digit = base == 16 ? 4 : base == 8 ? 3 : 1;
    // Keeps only the low count digits' worth of bits, which drops bits above the printed width.
    mpz_fdiv_r_2exp(u.get_mpz_t(), u.get_mpz_t(), bits_per_digit * count);
    std::string digits = u.get_str(base);
    for (char& c : digits)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Left-pads with zeros to exactly count digits. Example: one limb 0xFF with count 8 in hex
    // gives "FF" padded to "000000FF".
    return std::string(count - std::min(count, digits.size()), '0') + digits;
}

TEST(HolvaBigIntOracle, PowerOfTwoTextsMatchGmp)
{
    OPERANDS gen;
    std::string text;
    for (int round = 0; round < ROUNDS; ++round) {
        const mpz_class a = gen.value();
        const HOLVA_BIG_INT x = big(a, gen.extra());
        // The printed width follows get_bit_range, so the expected texts are sized from it as
        // well.
        const int bits = x.get_bit_range();
        x.convert_to_string(&text, HOLVA_BIG_INT::HEX);
        ASSERT_EQ(text, zero_extended_text(x, 16, (bits + 3) / 4));
        x.convert_to_string(&text, HOLVA_BIG_INT::BINARY);
        ASSERT_EQ(text, zero_extended_text(x, 2, bits));
        // Octal groups join across limbs except the top one; when the top
        // group does not straddle a limb, the plain zero-extended text holds.
        const size_t octal_digits = (bits + 2) / 3;
        // top_bit is the lowest bit of the top octal digit's group of three. Example: bits = 32
        // gives 11 digits and top_bit 30.
        const size_t top_bit = 3 * (octal_digits - 1);
        x.convert_to_string(&text, HOLVA_BIG_INT::OCTAL);
        // A group starting at bit 30 or 31 of a limb straddles into the next one, and the top
        // digit then reads a different value. For those, only the lower digits are compared: with
        // top_bit 30, 30 % 32 = 30 > 29, so the first character is skipped.
        if (top_bit % 32 <= 29)
            ASSERT_EQ(text, zero_extended_text(x, 8, octal_digits));
        else
            ASSERT_EQ(text.substr(1), zero_extended_text(x, 8, octal_digits).substr(1));

        // Only non-negative values are read back, since GMP's text in these bases is the magnitude
        // with a minus sign.
        if (a >= 0) {
            // Reading the digits back; the storage comes from the digit count.
            const std::string hex = a.get_str(16), octal = a.get_str(8), binary = a.get_str(2);
            const struct {
                std::string digits;
                HOLVA_BIG_INT::RADIX radix;
                int bits_per_digit;
            } forms[] = {{hex, HOLVA_BIG_INT::HEX, 4}, {octal, HOLVA_BIG_INT::OCTAL, 3},
                         {binary, HOLVA_BIG_INT::BINARY, 1}};
            for (const auto& form : forms) {
                // A width argument of 0 leaves the parsed value unsized and sizes its storage from
                // the digits.
                HOLVA_BIG_INT back(form.digits, form.radix, 0);
                ASSERT_EQ(to_mpz(back), a) << form.digits;
                // The storage holds bits_per_digit·digits/32 + 1 limbs, set by the digit count,
                // not the value. Example: 8 hex digits give 32/32 + 1 = 2 limbs, as "hex 8 digits"
                // shows with {0xFFFFFFFF, 0}.
                EXPECT_EQ(ACCESS::limbs(back).size(), form.bits_per_digit * form.digits.size() / 32 + 1);
                EXPECT_EQ(back.get_bit_width(), -1);
            }
        }
    }
}

TEST(HolvaBigIntOracle, BitwiseFollowTheZeroExtensionRule)
{
    // The bitwise rule is zero extension: each operand's own limbs are padded with zeros, not sign
    // limbs, up to the longer count.
    OPERANDS gen;
    for (int round = 0; round < ROUNDS; ++round) {
        const mpz_class a = gen.value(), b = gen.value();
        const HOLVA_BIG_INT x = big(a, gen.extra()), y = big(b, gen.extra());
        const size_t na = ACCESS::limbs(x).size(), nb = ACCESS::limbs(y).size();
        // Results are held in the larger of the two operands' limb counts.
        const size_t n = std::max(na, nb);
        // Each operand's limbs as an unsigned bit string, zero above them.
        mpz_class ua, ub, mask = pow2(32 * n) - 1;
        // ua and ub are each operand's two's complement pattern in its own limb count, with
        // nothing above. Example: −1 in one limb is 2^32−1; anded with 2^32 (limbs 0, 1), it gives
        // 0 in both limbs.
        mpz_fdiv_r_2exp(ua.get_mpz_t(), a.get_mpz_t(), 32 * na);
        mpz_fdiv_r_2exp(ub.get_mpz_t(), b.get_mpz_t(), 32 * nb);
        // Reads a result pattern of n limbs back as a signed value, since to_mpz sign-corrects by
        // the top limb.
        const auto as_signed = [&](mpz_class bits) {
            return bits >= pow2(32 * n - 1) ? mpz_class(bits - pow2(32 * n)) : bits;
        };
        // Each entry pairs an operation with its expected pattern; the inverted forms flip all
        // 32·n bits with mask.
        const struct {
            void (HOLVA_BIG_INT::*op)(const HOLVA_BIG_INT&, const HOLVA_BIG_INT&);
            mpz_class expected;
        } cases[] = {
            {&HOLVA_BIG_INT::and_, ua & ub},
            {&HOLVA_BIG_INT::or_, ua | ub},
            {&HOLVA_BIG_INT::xor_, ua ^ ub},
            {&HOLVA_BIG_INT::nand, (ua & ub) ^ mask},
            {&HOLVA_BIG_INT::nor, (ua | ub) ^ mask},
            {&HOLVA_BIG_INT::xnor, (ua ^ ub) ^ mask},
        };
        for (const auto& c : cases) {
            HOLVA_BIG_INT r;
            // The destination's width is set beforehand because the bitwise operations keep it.
            r.set_bit_width(9);
            (r.*c.op)(x, y);
            ASSERT_EQ(to_mpz(r), as_signed(c.expected));
            // Bitwise results are never trimmed: the count stays the larger operand count even
            // when high limbs are zero or all ones.
            EXPECT_EQ(ACCESS::limbs(r).size(), n); // no trimming
            EXPECT_EQ(r.get_bit_width(), 9);
        }
        HOLVA_BIG_INT r;
        // not_ keeps the operand's own limb count, and its value is −a−1 since the whole pattern
        // is complemented.
        r.not_(x);
        EXPECT_EQ(to_mpz(r), -a - 1);
        EXPECT_EQ(ACCESS::limbs(r).size(), na);
    }
}

// Full-width values (exactly N significant bits, the top one set) and their
// negatives carry a sign limb above their bits. Around the sizes where the
// word paths change (two, three, four, five, eight limbs), every pair of them
// is added, subtracted, multiplied and compared into destinations in every
// state the fast paths tell apart: fresh, inline, a heap block of the
// result's size or larger, and each operand itself.
std::vector<mpz_class> full_width_values()
{
    // A fixed seed, so the random full-width values are the same on every run.
    gmp_randclass random(gmp_randinit_default);
    random.seed(42);
    // Zero and ±1, plus three values of each listed bit size and their negatives: 3 + 14·6 = 87
    // values.
    std::vector<mpz_class> values = {0, 1, -1};
    for (unsigned bits : {31u, 32u, 33u, 63u, 64u, 65u, 96u, 127u, 128u, 129u, 160u, 192u, 255u, 256u}) {
        mpz_class random_bits = random.get_z_bits(bits);
        // Forcing the top bit makes the random value exactly bits long, like the two patterned
        // values beside it.
        mpz_setbit(random_bits.get_mpz_t(), bits - 1);
        for (const mpz_class& v : {mpz_class(pow2(bits) - 1), pow2(bits - 1), random_bits}) {
            values.push_back(v);
            values.push_back(-v);
        }
    }
    return values;
}

TEST(HolvaBigIntOracle, FullWidthOperandsMatchGmpInEveryDestination)
{
    using OP = std::function<void(HOLVA_BIG_INT&, const HOLVA_BIG_INT&, const HOLVA_BIG_INT&)>;
    // Each operation pairs a HOLVA_BIG_INT call with the GMP expression it must match.
    const struct
    {
        const char* name;
        OP run;
        std::function<mpz_class(const mpz_class&, const mpz_class&)> expected;
    } ops[] = {
        {"add", [](HOLVA_BIG_INT& r, const HOLVA_BIG_INT& x, const HOLVA_BIG_INT& y) { r.add(x, y); },
         [](const mpz_class& a, const mpz_class& b) { return mpz_class(a + b); }},
        {"subtract", [](HOLVA_BIG_INT& r, const HOLVA_BIG_INT& x, const HOLVA_BIG_INT& y) { r.subtract(x, y); },
         [](const mpz_class& a, const mpz_class& b) { return mpz_class(a - b); }},
        {"multiply", [](HOLVA_BIG_INT& r, const HOLVA_BIG_INT& x, const HOLVA_BIG_INT& y) { r.multiply(x, y); },
         [](const mpz_class& a, const mpz_class& b) { return mpz_class(a * b); }},
    };
    // How the destination starts: fresh, inline, a heap block of three or of
    // twelve limbs; or it is the first or the second operand.
    enum DESTINATION_ENUM { FRESH, INLINE, HEAP_3, HEAP_12, FIRST, SECOND };
    // 87 values give 7569 pairs per operation, each run into six destinations.
    const std::vector<mpz_class> values = full_width_values();
    for (const auto& op : ops) {
        for (const mpz_class& a : values) {
            for (const mpz_class& b : values) {
                const mpz_class expected = op.expected(a, b);
                // FRESH leaves r default-built. FIRST and SECOND make the destination one of the
                // operands themselves.
                for (int d = FRESH; d <= SECOND; ++d) {
                    // The operands are rebuilt for each destination because the FIRST and SECOND
                    // cases overwrite them; widths 8 and 12 feed the width check.
                    HOLVA_BIG_INT x = big(a, 0, 8), y = big(b, 0, 12);
                    HOLVA_BIG_INT r;
                    // −5 fills the inline storage. 2^70 needs 72 bits with the sign, so 3 heap
                    // limbs; 2^370 needs 372 bits, so 12 heap limbs.
                    if (d == INLINE)
                        r = HOLVA_BIG_INT(-5);
                    else if (d == HEAP_3)
                        r = big(pow2(70));
                    else if (d == HEAP_12)
                        r = big(pow2(370));
                    // The destination is bound by reference, so in the FIRST and SECOND cases the
                    // very object passed as an operand is written.
                    HOLVA_BIG_INT& destination = d == FIRST ? x : d == SECOND ? y : r;
                    const long before = g_allocations.load();
                    // In the SECOND case the destination reference is passed as the second
                    // operand, so the call writes into its own operand.
                    op.run(destination, x, d == SECOND ? destination : y);
                    // Only allocations made during the operation itself are counted, not the setup
                    // above.
                    const long allocations = g_allocations.load() - before;
                    ASSERT_TRUE(is_trimmed_value(destination, expected))
                        << op.name << " " << a.get_str() << ", " << b.get_str() << ", destination " << d;
                    // add gives max(8, 12) + 1 = 13, multiply gives 8 + 12 = 20, and subtract
                    // gives an unsized result.
                    const int width = std::string(op.name) == "add" ? 13 : std::string(op.name) == "multiply" ? 20 : -1;
                    ASSERT_EQ(destination.get_bit_width(), width) << op.name;
                    // Results of up to two limbs never allocate; larger ones
                    // reuse a destination's block that fits them.
                    const size_t limbs = canonical_limbs(expected);
                    // Allocations are required to be zero only for results of at most two limbs,
                    // or for results of up to 12 limbs in the 12-limb heap block. Other cases may
                    // allocate.
                    if (limbs <= 2 || (d == HEAP_12 && limbs <= 12)) {
                        ASSERT_EQ(allocations, 0) << op.name << " " << a.get_str() << ", " << b.get_str()
                                                  << ", destination " << d;
                    }
                }
            }
        }
    }
}

TEST(HolvaBigIntOracle, FullWidthComparisonsMatchGmp)
{
    const std::vector<mpz_class> values = full_width_values();
    for (const mpz_class& a : values) {
        for (const mpz_class& b : values) {
            // Trimmed, and with a redundant sign limb (so counts differ).
            for (size_t extra : {0u, 1u}) {
                // Only y gets the redundant sign limb, so the two operands' counts differ and
                // comparison must line them up by sign before comparing limbs.
                const HOLVA_BIG_INT x = big(a), y = big(b, extra);
                // ASSERT stops at the first mismatch, and the message names both values and which
                // form of y was used.
                ASSERT_EQ(x < y, a < b) << a.get_str() << " < " << b.get_str() << " extra " << extra;
                ASSERT_EQ(x <= y, a <= b);
                ASSERT_EQ(x > y, a > b);
                ASSERT_EQ(x >= y, a >= b);
                ASSERT_EQ(x == y, a == b);
                ASSERT_EQ(x != y, a != b);
            }
        }
    }
}

TEST(HolvaBigIntOracle, ResultsCrossingLimbCountsMatchGmp)
{
    // Results moving between two and three limbs (in and out of the inline
    // storage) and between eight and nine (the sign limb above a 256-bit
    // product), in one reused destination, as a folded expression does.
    struct STEP
    {
        // Each step names the transition, gives operands and operation, and the exact limb count
        // the result must hold.
        const char* name;
        mpz_class a, b;
        char op;
        size_t limbs;
    };
    const mpz_class w64 = pow2(64), w128 = pow2(128);
    // Worked counts: 2^63−1 plus 1 is 2^63, 65 bits with the sign, so 3 limbs. (2^128−1)(2^127+1)
    // exceeds 2^255, so 257 bits, 9 limbs. −2^127·2^128 = −2^255 folds to 2^255−1, 256 bits, 8
    // limbs.
    const STEP steps[] = {
        {"2 -> 3 limbs", pow2(63) - 1, 1, '+', 3},
        {"3 -> 2 limbs", pow2(63), 1, '-', 2},
        {"2 -> 3 limbs, negative", -pow2(63), 1, '-', 3},
        {"3 -> 2 limbs, product", w64 - 1, 1, '*', 3},
        {"3 -> 1 limb, product", w64 - 1, 0, '*', 1},
        {"2 -> 5 limbs, product", -(w64 - 1), w64 - 1, '*', 5},
        {"8 limbs", w128 - 1, pow2(126), '*', 8},
        {"8 -> 9 limbs", w128 - 1, pow2(127) + 1, '*', 9},
        {"9 limbs, negative", -(w128 - 1), pow2(127) + 1, '*', 9},
        {"9 -> 8 limbs, -2^255", -pow2(127), pow2(128), '*', 8},
        {"8 -> 9 limbs, sum", pow2(255) - 1, 1, '+', 9},
        {"9 -> 8 limbs, difference", pow2(255), 1, '-', 8},
        {"8 -> 2 limbs", pow2(255) - 1, pow2(255) - 2, '-', 1},
    };
    // One destination runs through every step, so each result starts in the storage the step
    // before left, moving from inline to heap and back.
    HOLVA_BIG_INT r;
    for (const STEP& step : steps) {
        const HOLVA_BIG_INT x = big(step.a), y = big(step.b);
        mpz_class expected;
        switch (step.op) {
        case '+': r.add(x, y); expected = step.a + step.b; break;
        case '-': r.subtract(x, y); expected = step.a - step.b; break;
        default: r.multiply(x, y); expected = step.a * step.b; break;
        }
        // EXPECT rather than ASSERT, so later steps still run from whatever state a failing step
        // left.
        EXPECT_TRUE(is_trimmed_value(r, expected)) << step.name;
        // The count is checked directly as well, giving a second message naming the step.
        EXPECT_EQ(ACCESS::limbs(r).size(), step.limbs) << step.name;
    }
}

TEST(HolvaBigIntOracle, OperandsMayBeTheDestination)
{
    OPERANDS gen;
    for (int round = 0; round < 500; ++round) {
        const mpz_class a = gen.value(), b = gen.value();
        // Each aliasing form below is followed by rebuilding the operand it overwrote, so the next
        // check starts from a and b again.
        HOLVA_BIG_INT x = big(a), y = big(b);
        // The destination is the first operand.
        x.add(x, y);
        EXPECT_EQ(to_mpz(x), a + b);
        x = big(a);
        // The destination is the second operand.
        y.multiply(x, y);
        EXPECT_EQ(to_mpz(y), a * b);
        y = big(b);
        // Both operands and the destination are one object.
        x.multiply(x, x);
        EXPECT_EQ(to_mpz(x), a * a);
        x = big(a);
        // A zero divisor is skipped because divide and modulus refuse it.
        if (b != 0) {
            mpz_class q, r;
            mpz_tdiv_qr(q.get_mpz_t(), r.get_mpz_t(), a.get_mpz_t(), b.get_mpz_t());
            x.divide(x, y);
            EXPECT_EQ(to_mpz(x), q);
            x = big(a);
            y.modulus(x, y);
            EXPECT_EQ(to_mpz(y), r);
            y = big(b);
        }
        // x − x must be zero even though the operands and the destination are the same storage.
        x.subtract(x, x);
        EXPECT_TRUE(x.is_zero());
        x = big(a);
        x.xor_(x, x);
        EXPECT_TRUE(x.is_zero());
        x = big(a);
        // The count is read before a is copied in.
        HOLVA_BIG_INT count(5);
        // count holds 5 and is both the shift count and the destination, so a correct result is
        // a·2^5 = a·32.
        count.shift_left(x, count);
        EXPECT_EQ(to_mpz(count), a * 32);
    }
}

// --- width rules -----------------------------------------------------------------------

TEST(HolvaBigInt, WidthRules)
{
    // Builds a small value with any width, including unsized and INT_MAX.
    const auto sized = [](int value, int width) {
        HOLVA_BIG_INT x(value);
        x.set_bit_width(width);
        return x;
    };
    using BINARY_OP = void (HOLVA_BIG_INT::*)(const HOLVA_BIG_INT&, const HOLVA_BIG_INT&);
    struct CASE
    {
        const char* name;
        BINARY_OP op;
        int wa, wb, expected;
    };
    // The destination starts at width 77. add gives the larger width plus one, saturating at
    // INT_MAX; multiply gives the sum of widths; an unsized operand gives an unsized result.
    // Subtract and exponentiate give unsized here, and the bitwise operations keep 77.
    const CASE cases[] = {
        {"add", &HOLVA_BIG_INT::add, 8, 16, 17},
        {"add unsized", &HOLVA_BIG_INT::add, -1, 16, -1},
        {"add unsized right", &HOLVA_BIG_INT::add, 8, -1, -1},
        {"add saturates", &HOLVA_BIG_INT::add, INT_MAX, 3, INT_MAX},
        {"subtract", &HOLVA_BIG_INT::subtract, 8, 16, -1},
        {"multiply", &HOLVA_BIG_INT::multiply, 8, 8, 16},
        {"multiply unsized", &HOLVA_BIG_INT::multiply, -1, 8, -1},
        {"multiply saturates", &HOLVA_BIG_INT::multiply, INT_MAX, INT_MAX, INT_MAX},
        {"exponentiate", &HOLVA_BIG_INT::exponentiate, 8, 8, -1},
        {"and keeps the destination's", &HOLVA_BIG_INT::and_, 8, 16, 77},
        {"or keeps the destination's", &HOLVA_BIG_INT::or_, 8, 16, 77},
        {"xnor keeps the destination's", &HOLVA_BIG_INT::xnor, 8, 16, 77},
    };
    for (const CASE& c : cases) {
        // The operands 6 and 3 only feed the widths; their values are not checked here.
        HOLVA_BIG_INT r = sized(0, 77);
        (r.*c.op)(sized(6, c.wa), sized(3, c.wb));
        EXPECT_EQ(r.get_bit_width(), c.expected) << c.name;
    }
    HOLVA_BIG_INT r;
    // Division takes the dividend's width, 12, even when the dividend is zero.
    ASSERT_TRUE(r.divide(sized(7, 12), sized(2, 5)));
    EXPECT_EQ(r.get_bit_width(), 12);
    ASSERT_TRUE(r.divide(sized(0, 12), sized(2, 5)));
    EXPECT_EQ(r.get_bit_width(), 12);
    // Modulus takes the divisor's width, 5 here.
    ASSERT_TRUE(r.modulus(sized(7, 12), sized(2, 5)));
    EXPECT_EQ(r.get_bit_width(), 5);
    // log2 and negate into a destination both give an unsized result.
    r.log2(sized(8, 12));
    EXPECT_EQ(r.get_bit_width(), -1);
    r.negate(sized(8, 12));
    EXPECT_EQ(r.get_bit_width(), -1);
    // In place, negate, increment, decrement and both shifts keep the width 12.
    r = sized(8, 12);
    r.negate();
    r.increment();
    r.decrement();
    r.shift_left(3u);
    r.shift_right(HOLVA_BIG_INT(2));
    EXPECT_EQ(r.get_bit_width(), 12);
    // Shifting another value in takes that value's width, 4, not the destination's 12.
    r.shift_left(sized(1, 4), 3u);
    EXPECT_EQ(r.get_bit_width(), 4);
    // abs of a negative gives an unsized result; abs of a non-negative keeps its width.
    r.abs(sized(-5, 12));
    EXPECT_EQ(r.get_bit_width(), -1);
    r.abs(sized(5, 12));
    EXPECT_EQ(r.get_bit_width(), 12);
    // not_ keeps the destination's width, 50, and ignores the operand's 12.
    r = sized(0, 50);
    r.not_(sized(5, 12));
    EXPECT_EQ(r.get_bit_width(), 50);
}

TEST(HolvaBigInt, DestinationAsOperandGetsWhatASeparateDestinationGets)
{
    // x.op(x, y), y.op(x, y) and x.op(x, x) must give the limbs, width and
    // result that a separate destination holding the same value and width
    // gets: widths and values are read from the operands before the
    // destination is overwritten. Operands include heap-held, untrimmed and
    // sized values; counts and indices come from the second operand.
    using RUN = std::function<bool(HOLVA_BIG_INT&, const HOLVA_BIG_INT&, const HOLVA_BIG_INT&)>;
    // Accepts only counts that fit an int and lie in 0..199. Larger or negative counts are
    // refused, which keeps shifts and selections small.
    const auto small_count = [](const HOLVA_BIG_INT& b, int* out) {
        return b.cast_to_int(out) && *out >= 0 && *out < 200;
    };
    // Each operation returns false when it, or the guard before it, refuses the operands; the
    // aliased and separate runs must agree on that as well.
    const struct
    {
        const char* name;
        RUN run;
    } ops[] = {
        {"add", [](HOLVA_BIG_INT& r, const HOLVA_BIG_INT& a, const HOLVA_BIG_INT& b) { r.add(a, b); return true; }},
        {"subtract",
         [](HOLVA_BIG_INT& r, const HOLVA_BIG_INT& a, const HOLVA_BIG_INT& b) {
             r.subtract(a, b);
             return true;
         }},
        {"multiply",
         [](HOLVA_BIG_INT& r, const HOLVA_BIG_INT& a, const HOLVA_BIG_INT& b) {
             r.multiply(a, b);
             return true;
         }},
        {"divide", [](HOLVA_BIG_INT& r, const HOLVA_BIG_INT& a, const HOLVA_BIG_INT& b) { return r.divide(a, b); }},
        {"modulus", [](HOLVA_BIG_INT& r, const HOLVA_BIG_INT& a, const HOLVA_BIG_INT& b) { return r.modulus(a, b); }},
        {"exponentiate",
         [&](HOLVA_BIG_INT& r, const HOLVA_BIG_INT& a, const HOLVA_BIG_INT& b) {
             int e;
             // Exponents above 20 are refused so that powers of the wide operands stay small.
             if (!small_count(b, &e) || e > 20)
                 return false;
             r.exponentiate(a, b);
             return true;
         }},
        {"and_", [](HOLVA_BIG_INT& r, const HOLVA_BIG_INT& a, const HOLVA_BIG_INT& b) { r.and_(a, b); return true; }},
        {"or_", [](HOLVA_BIG_INT& r, const HOLVA_BIG_INT& a, const HOLVA_BIG_INT& b) { r.or_(a, b); return true; }},
        {"xnor", [](HOLVA_BIG_INT& r, const HOLVA_BIG_INT& a, const HOLVA_BIG_INT& b) { r.xnor(a, b); return true; }},
        {"concat", [](HOLVA_BIG_INT& r, const HOLVA_BIG_INT& a, const HOLVA_BIG_INT& b) { return r.concat(a, b); }},
        {"shift_left",
         [&](HOLVA_BIG_INT& r, const HOLVA_BIG_INT& a, const HOLVA_BIG_INT& b) {
             int n;
             if (!small_count(b, &n))
                 return false;
             r.shift_left(a, b);
             return true;
         }},
        {"shift_right",
         [&](HOLVA_BIG_INT& r, const HOLVA_BIG_INT& a, const HOLVA_BIG_INT& b) {
             int n;
             if (!small_count(b, &n))
                 return false;
             r.shift_right(a, b);
             return true;
         }},
        {"bit_select",
         [&](HOLVA_BIG_INT& r, const HOLVA_BIG_INT& a, const HOLVA_BIG_INT& b) {
             int index;
             // The index comes from b, so a selection whose index b is also the destination must
             // read it before writing.
             return small_count(b, &index) && r.bit_select(a, index);
         }},
        {"bits_select",
         [&](HOLVA_BIG_INT& r, const HOLVA_BIG_INT& a, const HOLVA_BIG_INT& b) {
             int index;
             // The span runs from index down to index/3, which gives a zero-width span only when
             // index is 0.
             return small_count(b, &index) && r.bits_select(a, index, index / 3);
         }},
        {"negate", [](HOLVA_BIG_INT& r, const HOLVA_BIG_INT& a, const HOLVA_BIG_INT&) { r.negate(a); return true; }},
        {"abs", [](HOLVA_BIG_INT& r, const HOLVA_BIG_INT& a, const HOLVA_BIG_INT&) { r.abs(a); return true; }},
        {"not_", [](HOLVA_BIG_INT& r, const HOLVA_BIG_INT& a, const HOLVA_BIG_INT&) { r.not_(a); return true; }},
        {"log2",
         [](HOLVA_BIG_INT& r, const HOLVA_BIG_INT& a, const HOLVA_BIG_INT&) {
             // Zero and negative operands are skipped because log2 of them raises an internal
             // error.
             if (a.is_zero() || a.is_negative())
                 return false;
             r.log2(a);
             return true;
         }},
    };
    // The operands cover inline, heap-held, untrimmed, sized, zero and unsized forms. The one-limb
    // 0xFFFFFFFD is −3 with width 16.
    const HOLVA_BIG_INT operands[] = {
        ACCESS::make({6}, 8),
        ACCESS::make({0xFFFFFFFDu}, 16),
        ACCESS::make({0}, 4),
        ACCESS::make({40, 0, 0}, 70),   // untrimmed, on the heap
        big(pow2(70) + 3, 1, 75),       // on the heap
        big(-pow2(40)),
        ACCESS::make({0x80000000u, 0}), // unsized
    };
    // Compares the exact limbs, including the count, and the width, which is stricter than
    // equality by value.
    const auto same = [](const HOLVA_BIG_INT& x, const HOLVA_BIG_INT& y) {
        return ACCESS::limbs(x) == ACCESS::limbs(y) && x.get_bit_width() == y.get_bit_width();
    };
    for (const auto& op : ops) {
        for (const HOLVA_BIG_INT& a : operands) {
            for (const HOLVA_BIG_INT& b : operands) {
                // Only a zero b is skipped. A zero a in the x.op(x, x) case is refused the same
                // way by both runs.
                if (b.is_zero() && (std::string(op.name) == "divide" || std::string(op.name) == "modulus"))
                    continue;
                // The separate destination starts as a copy of a, so operations that keep the
                // destination's width see the same starting width as the aliased x.
                HOLVA_BIG_INT separate = a;
                const bool expected_x = op.run(separate, a, b);
                HOLVA_BIG_INT x = a;
                const HOLVA_BIG_INT y = b;
                // The aliased run must match both the return value and the limbs and width of the
                // separate run.
                EXPECT_EQ(op.run(x, x, y), expected_x) << op.name << " x.op(x, y)";
                EXPECT_TRUE(same(x, separate)) << op.name << " x.op(x, y)";

                // For y.op(x, y) the separate destination starts as b, matching y's starting
                // width.
                separate = b;
                const bool expected_y = op.run(separate, a, b);
                HOLVA_BIG_INT y2 = b;
                EXPECT_EQ(op.run(y2, a, y2), expected_y) << op.name << " y.op(x, y)";
                EXPECT_TRUE(same(y2, separate)) << op.name << " y.op(x, y)";

                separate = a;
                // x.op(x, x) is compared with a separate destination holding a and given a as both
                // operands.
                const bool expected_self = op.run(separate, a, a);
                HOLVA_BIG_INT self = a;
                EXPECT_EQ(op.run(self, self, self), expected_self) << op.name << " x.op(x, x)";
                EXPECT_TRUE(same(self, separate)) << op.name << " x.op(x, x)";
            }
        }
    }
}

// --- representation, width access, predicates ------------------------------------------

TEST(HolvaBigInt, RepresentationEdgeCases)
{
    // 2^31 from an unsigned needs a zero limb above it, or the set top bit would read as negative.
    const HOLVA_BIG_INT u(0x80000000u);
    EXPECT_EQ(ACCESS::limbs(u), (LIMBS{0x80000000u, 0}));
    EXPECT_TRUE(u.is_positive());
    EXPECT_TRUE(u == 2147483648u);
    EXPECT_TRUE(u == big("2147483648"));
    const HOLVA_BIG_INT minus_one(-1);
    // −1 is the single all-ones limb.
    EXPECT_EQ(ACCESS::limbs(minus_one), (LIMBS{0xFFFFFFFFu}));
    // A one-limb unsized value spans 32 bits.
    EXPECT_EQ(minus_one.get_bit_range(), 32);

    // Equality sign-extends the shorter operand: {5} equals {5, 0}, and one all-ones limb equals
    // three.
    EXPECT_TRUE(ACCESS::make({5}) == ACCESS::make({5, 0}));
    EXPECT_TRUE(ACCESS::make({0xFFFFFFFFu}) == ACCESS::make({0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu}));
    EXPECT_TRUE(ACCESS::make({5, 0, 0}) == 5);
    // {5, 1} is 2^32+5, so it differs from 5 even though the low limbs match.
    EXPECT_FALSE(ACCESS::make({5, 1}) == 5);

    // A default-built value is zero, non-negative, unsized and held in one limb.
    const HOLVA_BIG_INT zero;
    EXPECT_TRUE(zero.is_positive());
    EXPECT_FALSE(zero.is_negative());
    EXPECT_TRUE(zero.is_zero());
    EXPECT_EQ(zero.get_bit_width(), -1);
    EXPECT_EQ(ACCESS::limbs(zero).size(), 1u);

    // Copies take the limb count as it stands.
    const HOLVA_BIG_INT wide = ACCESS::make({7, 0, 0, 0}, 3);
    // The copy keeps the four limbs and the width 3 rather than trimming.
    HOLVA_BIG_INT copy(wide);
    EXPECT_EQ(ACCESS::limbs(copy).size(), 4u);
    EXPECT_EQ(copy.get_bit_width(), 3);
    HOLVA_BIG_INT assigned;
    // assign keeps the untrimmed count the same way.
    assigned.assign(wide);
    EXPECT_EQ(ACCESS::limbs(assigned).size(), 4u);
    // Assigning an unsigned replaces the width with unsized and gives two limbs, since bit 31 is
    // set.
    assigned = 0xFFFFFFFFu;
    EXPECT_EQ(ACCESS::limbs(assigned), (LIMBS{0xFFFFFFFFu, 0}));
    EXPECT_EQ(assigned.get_bit_width(), -1);

    // push_back grows by one limb; the top limb is the new one.
    HOLVA_BIG_INT grown(5);
    // Each push_back appends one limb as the new most significant, even a zero.
    ACCESS::push_back(grown, 0);
    ACCESS::push_back(grown, 1);
    EXPECT_EQ(ACCESS::limbs(grown), (LIMBS{5, 0, 1}));
}

TEST(HolvaBigInt, BitRangeAndCastToInt)
{
    struct CASE
    {
        HOLVA_BIG_INT value;
        int expected;
    };
    // Expected ranges: sized values give their width, including 4 and 0. Unsized one-limb values
    // give 32, the untrimmed three all-ones limbs 96, 2^40 gives 41 and −2^40 gives 64.
    const CASE cases[] = {
        {HOLVA_BIG_INT(5), 32},
        {HOLVA_BIG_INT(0), 32},
        {big(pow2(40)), 41},
        {HOLVA_BIG_INT(-1), 32},
        {ACCESS::make({0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu}), 96}, // counts limbs, untrimmed
        {big(-pow2(40)), 64},
        {ACCESS::make({255}, 4), 4},
        {ACCESS::make({0}, 0), 0},
    };
    for (const CASE& c : cases)
        EXPECT_EQ(c.value.get_bit_range(), c.expected) << to_mpz(c.value).get_str();
    // find_significant_bits of 2^40 is 41, its binary length.
    EXPECT_EQ(ACCESS::significant_bits(big(pow2(40))), 41);

    int out = 0;
    // cast_to_int writes the low limb to out even when it returns false: {7, 1} is 2^32+7, and 7
    // is still stored.
    EXPECT_FALSE(ACCESS::make({7, 1}).cast_to_int(&out));
    EXPECT_EQ(out, 7);
    // With width 32 the high limb is disregarded, so {9, 1} converts to 9.
    EXPECT_TRUE(ACCESS::make({9, 1}, 32).cast_to_int(&out));
    EXPECT_EQ(out, 9);
    // Width 33 is refused even though the value 3 fits an int, so the check follows the width, not
    // only the value.
    EXPECT_FALSE(ACCESS::make({3}, 33).cast_to_int(&out));
    EXPECT_EQ(out, 3);
    // A negative in one limb converts to its int value.
    EXPECT_TRUE(HOLVA_BIG_INT(-12).cast_to_int(&out));
    EXPECT_EQ(out, -12);
}

// --- limb counts of results ---------------------------------------------------------------

TEST(HolvaBigInt, LimbCountsOfResults)
{
    struct CASE
    {
        const char* name;
        HOLVA_BIG_INT result;
        LIMBS expected;
    };
    // Runs the given action on a fresh destination and returns it, so each table row builds its
    // result inline.
    const auto apply = [](auto fn) {
        HOLVA_BIG_INT r;
        fn(r);
        return r;
    };
    // Five held in three limbs. It shows which operations keep an operand's limbs as they stand
    // and which trim.
    const HOLVA_BIG_INT untrimmed_five = ACCESS::make({5, 0, 0});
    // Arithmetic, and shifts by a non-zero count, trim. not_, abs of a non-negative and zero
    // shifts keep the operand's limbs. Example: bits 100 down to 1 of −2 are 100 ones, three full
    // limbs plus 0xF, since 100 = 96 + 4.
    const CASE cases[] = {
        {"add grows by one limb", apply([](HOLVA_BIG_INT& r) { r.add(HOLVA_BIG_INT(0x7FFFFFFF), HOLVA_BIG_INT(1)); }),
         {0x80000000u, 0}},
        {"add trims", apply([&](HOLVA_BIG_INT& r) { r.add(untrimmed_five, HOLVA_BIG_INT(1)); }), {6}},
        {"and_ of -1 and 2^32", apply([](HOLVA_BIG_INT& r) { r.and_(HOLVA_BIG_INT(-1), big(pow2(32))); }), {0, 0}},
        {"or_ of -1 and 2^32", apply([](HOLVA_BIG_INT& r) { r.or_(HOLVA_BIG_INT(-1), big(pow2(32))); }),
         {0xFFFFFFFFu, 1}},
        {"not_ keeps limbs", apply([&](HOLVA_BIG_INT& r) { r.not_(untrimmed_five); }),
         {~5u, 0xFFFFFFFFu, 0xFFFFFFFFu}},
        {"abs of a non-negative copies", apply([&](HOLVA_BIG_INT& r) { r.abs(untrimmed_five); }), {5, 0, 0}},
        {"shift by 0 copies", apply([&](HOLVA_BIG_INT& r) { r.shift_left(untrimmed_five, 0u); }), {5, 0, 0}},
        {"shift by a zero count copies",
         apply([&](HOLVA_BIG_INT& r) { r.shift_right(untrimmed_five, HOLVA_BIG_INT(0)); }), {5, 0, 0}},
        {"shift by 1 trims", apply([&](HOLVA_BIG_INT& r) { r.shift_left(untrimmed_five, 1u); }), {10}},
        {"shift left of 0x40000000",
         apply([](HOLVA_BIG_INT& r) { r.shift_left(HOLVA_BIG_INT(0x40000000), 1u); }), {0x80000000u, 0}},
        {"2^64 >> 34 << 1", apply([](HOLVA_BIG_INT& r) {
             // 2^64 shifted right by 34 is 2^30; doubling it gives 2^31, which needs the zero sign
             // limb.
             r.shift_right(big(pow2(64)), 34u);
             r.shift_left();
         }),
         {0x80000000u, 0}},
        {"shift right of -1", apply([](HOLVA_BIG_INT& r) { r.shift_right(HOLVA_BIG_INT(-1), 40u); }), {0xFFFFFFFFu}},
        {"negate of -2^31", apply([](HOLVA_BIG_INT& r) { r.negate(HOLVA_BIG_INT(INT_MIN)); }), {0x80000000u, 0}},
        {"negate of -2^63", apply([](HOLVA_BIG_INT& r) { r.negate(big(-pow2(63))); }), {0, 0x80000000u, 0}},
        {"negate of -2^95", apply([](HOLVA_BIG_INT& r) { r.negate(big(-pow2(95))); }), {0, 0, 0x80000000u, 0}},
        {"increment to 2^63", apply([](HOLVA_BIG_INT& r) {
             // 2^63−1 fills two limbs; the increment gives 2^63, which needs a third limb for the
             // sign.
             r = big(pow2(63) - 1);
             r.increment();
         }),
         {0, 0x80000000u, 0}},
        {"decrement below -2^95", apply([](HOLVA_BIG_INT& r) {
             // −2^95 fits three limbs; one less needs 97 bits, so four limbs.
             r = big(-pow2(95));
             r.decrement();
         }),
         {0xFFFFFFFFu, 0xFFFFFFFFu, 0x7FFFFFFFu, 0xFFFFFFFFu}},
        {"bit_select", apply([](HOLVA_BIG_INT& r) { r.bit_select(HOLVA_BIG_INT(-1), 40); }), {1}},
        {"bits_select 35..4 of 2^64-1",
         apply([](HOLVA_BIG_INT& r) { r.bits_select(big(pow2(64) - 1), 35, 4); }), {0xFFFFFFFFu, 0}},
        {"bits_select 4..35 of 2^64-1",
         apply([](HOLVA_BIG_INT& r) { r.bits_select(big(pow2(64) - 1), 4, 35); }), {0xFFFFFFFFu, 0}},
        {"bits_select 31..0 of 0xFFFFFFFF",
         apply([](HOLVA_BIG_INT& r) { r.bits_select(HOLVA_BIG_INT(-1), 31, 0); }), {0xFFFFFFFFu}},
        {"bits_select past the limbs reads the sign",
         apply([](HOLVA_BIG_INT& r) { r.bits_select(HOLVA_BIG_INT(-2), 100, 1); }),
         {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFu}},
        {"hex FF", HOLVA_BIG_INT("FF", HOLVA_BIG_INT::HEX, 0), {255}},
        {"hex FF, width 64", HOLVA_BIG_INT("FF", HOLVA_BIG_INT::HEX, 64), {255, 0, 0}},
        {"hex 8 digits", HOLVA_BIG_INT("FFFFFFFF", HOLVA_BIG_INT::HEX, 0), {0xFFFFFFFFu, 0}},
        {"octal straddling a limb", HOLVA_BIG_INT("7" + std::string(10, '0'), HOLVA_BIG_INT::OCTAL, 0),
         {0xC0000000u, 1}},
        {"binary 1010 width 2", HOLVA_BIG_INT("1010", HOLVA_BIG_INT::BINARY, 2), {2}},
        {"decimal trims", HOLVA_BIG_INT("0000000000000000000000000000012", HOLVA_BIG_INT::DECIMAL, 0), {12}},
    };
    // The whole limb vector is compared, so both the count and each limb must match.
    for (const CASE& c : cases)
        EXPECT_EQ(ACCESS::limbs(c.result), c.expected) << c.name;
}

// --- arithmetic edge cases --------------------------------------------------------------

TEST(HolvaBigInt, ArithmeticEdgeCases)
{
    struct CASE
    {
        const char* name;
        mpz_class got, expected;
    };
    // The helpers check that divide and modulus accepted the operands, then hand back the GMP
    // value of the result.
    const auto divide = [](const mpz_class& a, const mpz_class& b) {
        HOLVA_BIG_INT r;
        EXPECT_TRUE(r.divide(big(a), big(b)));
        return to_mpz(r);
    };
    const auto modulus = [](const mpz_class& a, const mpz_class& b) {
        HOLVA_BIG_INT r;
        EXPECT_TRUE(r.modulus(big(a), big(b)));
        return to_mpz(r);
    };
    // Base and exponent come as plain ints, so the table can hold zero and negative exponents.
    const auto power = [](int a, int b) {
        HOLVA_BIG_INT r;
        r.exponentiate(HOLVA_BIG_INT(a), HOLVA_BIG_INT(b));
        return to_mpz(r);
    };
    const auto log2_of = [](const mpz_class& a) {
        HOLVA_BIG_INT r;
        r.log2(big(a));
        return to_mpz(r);
    };
    const auto product = [](const mpz_class& a, const mpz_class& b) {
        HOLVA_BIG_INT r;
        r.multiply(big(a), big(b));
        return to_mpz(r);
    };
    // Division truncates toward zero and modulus takes the dividend's sign. −2^31 / −1 must grow
    // to 2^31 in two limbs rather than wrap. A negative exponent, and 0^0, both give 1 here.
    const CASE cases[] = {
        {"7 / 2", divide(7, 2), 3},
        {"-7 / 2", divide(-7, 2), -3},
        {"7 / -2", divide(7, -2), -3},
        {"-7 / -2", divide(-7, -2), 3},
        {"5 / 2^40", divide(5, pow2(40)), 0},
        {"2^100 / 2^40", divide(pow2(100), pow2(40)), pow2(60)},
        {"-2^63 / -1", divide(-pow2(63), -1), pow2(63)},
        {"-2^31 / -1", divide(INT_MIN, -1), pow2(31)},
        {"7 mod 2", modulus(7, 2), 1},
        {"-7 mod 2", modulus(-7, 2), -1},
        {"7 mod -2", modulus(7, -2), 1},
        {"2^64-1 squared", product(pow2(64) - 1, pow2(64) - 1), pow2(128) - pow2(65) + 1},
        {"-3 * 4", product(-3, 4), -12},
        {"-2^63 * -2^63", product(-pow2(63), -pow2(63)), pow2(126)},
        {"2^10", power(2, 10), 1024},
        {"5^0", power(5, 0), 1},
        {"2^-1", power(2, -1), 1},
        {"0^0", power(0, 0), 1},
        {"0^7", power(0, 7), 0},
        {"-1^7", power(-1, 7), -1},
        {"-1^8", power(-1, 8), 1},
        {"log2 1", log2_of(1), 0},
        {"log2 3", log2_of(3), 1},
        {"log2 4", log2_of(4), 2},
        {"log2 2^32", log2_of(pow2(32)), 32},
        {"log2 2^32-1", log2_of(pow2(32) - 1), 31},
    };
    for (const CASE& c : cases)
        EXPECT_EQ(c.got, c.expected) << c.name;

    // The huge exponents that can be answered are.
    HOLVA_BIG_INT r;
    // An exponent of 2^200+1 cannot be carried out step by step, but base −1 with an odd exponent
    // gives −1 directly.
    r.exponentiate(HOLVA_BIG_INT(-1), big(pow2(200) + 1));
    EXPECT_TRUE(r == -1);
    // Base 1 gives 1 for any exponent.
    r.exponentiate(HOLVA_BIG_INT(1), big(pow2(200)));
    EXPECT_TRUE(r == 1);

    HOLVA_BIG_INT sum;
    // 2^31−1 plus 1 is 2^31, which must stay positive in two limbs.
    sum.add(HOLVA_BIG_INT(0x7FFFFFFF), HOLVA_BIG_INT(1));
    EXPECT_TRUE(sum.is_positive());
    EXPECT_TRUE(sum == 0x80000000u);
}

TEST(HolvaBigInt, DivisionByZeroLeavesTheDestination)
{
    // An untrimmed value with width 6, so any change to the destination would show in the count or
    // the width.
    HOLVA_BIG_INT r = ACCESS::make({42, 0, 0}, 6);
    EXPECT_FALSE(r.divide(HOLVA_BIG_INT(7), HOLVA_BIG_INT(0)));
    // An untrimmed three-limb zero counts as a zero divisor as well.
    EXPECT_FALSE(r.modulus(big(pow2(100)), ACCESS::make({0, 0, 0})));
    // Both refusals left the limbs, the count and the width as they were.
    EXPECT_EQ(ACCESS::limbs(r), (LIMBS{42, 0, 0}));
    EXPECT_EQ(r.get_bit_width(), 6);
}

// --- selection and concatenation ----------------------------------------------------------

TEST(HolvaBigInt, Selection)
{
    HOLVA_BIG_INT r;
    // Bit 40 of −1 lies past its single limb and reads the sign fill, 1; the result has width 1.
    ASSERT_TRUE(r.bit_select(HOLVA_BIG_INT(-1), 40));
    EXPECT_TRUE(r == 1);
    EXPECT_EQ(r.get_bit_width(), 1);
    // The destination's width is now 1, which limits its next index.
    EXPECT_FALSE(r.bit_select(HOLVA_BIG_INT(1), 40));
    // Clearing the width to unsized lifts that limit again.
    r.set_bit_width(-1);
    ASSERT_TRUE(r.bit_select(HOLVA_BIG_INT(1), 40));
    EXPECT_TRUE(r == 0);
    r.set_bit_width(-1);
    // Bit 70 lies inside 2^70's third limb.
    ASSERT_TRUE(r.bit_select(big(pow2(70)), 70));
    EXPECT_TRUE(r == 1);
    r.set_bit_width(-1);

    // Bits 35 down to 4 are 32 bits, so the width is 32 and the value the non-negative 0xFFFFFFFF.
    ASSERT_TRUE(r.bits_select(big(pow2(64) - 1), 35, 4));
    EXPECT_EQ(r.get_bit_width(), 32);
    EXPECT_TRUE(r == 0xFFFFFFFFu);
    // Bits 31 to 0 of −1 also give width 32, but the result is negative, unlike the previous one
    // of the same bits.
    ASSERT_TRUE(r.bits_select(HOLVA_BIG_INT(-1), 31, 0));
    EXPECT_TRUE(r.is_negative());
    EXPECT_EQ(r.get_bit_width(), 32);
    r.set_bit_width(-1);
    // Bits 75 down to 8 are 68 bits: the value shifted right by 8, taken in a 68-bit span.
    ASSERT_TRUE(r.bits_select(big(mpz_class("0x123456789ABCDEF0123")), 75, 8));
    EXPECT_EQ(to_mpz(r), mpz_class("0x123456789ABCDEF01"));
    EXPECT_EQ(r.get_bit_width(), 68);

    // The destination's own width limits the index; it stays as it was.
    HOLVA_BIG_INT narrow = ACCESS::make({9}, 8);
    // With width 8, index 9 is refused while index 8, below, is accepted.
    EXPECT_FALSE(narrow.bit_select(HOLVA_BIG_INT(-1), 9));
    EXPECT_FALSE(narrow.bits_select(HOLVA_BIG_INT(-1), 20, 9));
    // The refused selections left the value 9 and the width 8 as they were.
    EXPECT_TRUE(narrow == 9);
    EXPECT_EQ(narrow.get_bit_width(), 8);
    EXPECT_TRUE(narrow.bit_select(HOLVA_BIG_INT(-1), 8));
}

TEST(HolvaBigInt, SelectionRefusesPositionsWithoutBits)
{
    // Negative positions and a span whose width no int holds are refused.
    const HOLVA_BIG_INT a(-1);
    // An untrimmed destination, so the checks after the refusals can show that nothing was
    // written.
    HOLVA_BIG_INT r = ACCESS::make({9, 0}, -1);
    EXPECT_FALSE(r.bit_select(a, -1));
    EXPECT_FALSE(r.bit_select(a, INT_MIN));
    EXPECT_FALSE(r.bits_select(a, -1, 5));
    EXPECT_FALSE(r.bits_select(a, 5, -40));
    // From INT_MIN to INT_MAX the span is wider than an int can hold.
    EXPECT_FALSE(r.bits_select(a, INT_MIN, INT_MAX));
    // Bits INT_MAX down to 0 are INT_MAX+1 bits, one more than an int holds.
    EXPECT_FALSE(r.bits_select(a, 0, INT_MAX));
    EXPECT_EQ(ACCESS::limbs(r), (LIMBS{9, 0}));
    EXPECT_EQ(r.get_bit_width(), -1);
    // Positions near the top of int are fine.
    ASSERT_TRUE(r.bits_select(a, INT_MAX, INT_MAX - 3));
    // Bits INT_MAX down to INT_MAX−3 of −1 are four sign bits, so the value is 15 with width 4.
    EXPECT_TRUE(r == 15);
    EXPECT_EQ(r.get_bit_width(), 4);
    r.set_bit_width(-1);
    // Bit INT_MAX of 1 is the zero sign fill.
    ASSERT_TRUE(r.bit_select(HOLVA_BIG_INT(1), INT_MAX));
    EXPECT_TRUE(r == 0);
}

TEST(HolvaBigInt, Concatenation)
{
    HOLVA_BIG_INT r;
    // {1} of width 1 above {0} of width 8 gives 1·2^8 = 256, width 9.
    ASSERT_TRUE(r.concat(ACCESS::make({1}, 1), ACCESS::make({0}, 8)));
    EXPECT_TRUE(r == 256);
    EXPECT_EQ(r.get_bit_width(), 9);
    // Both operands unsized, so no width places lo, and the join is refused.
    EXPECT_FALSE(r.concat(HOLVA_BIG_INT(0xFFFFFFFFu), HOLVA_BIG_INT(0))); // unsized operands
    HOLVA_BIG_INT hi(0xFFFFFFFFu);
    hi.set_bit_width(32);
    ASSERT_TRUE(r.concat(hi, ACCESS::make({0}, 8)));
    EXPECT_EQ(to_mpz(r), mpz_class("0xFFFFFFFF00"));
    EXPECT_EQ(r.get_bit_width(), 40);
    // The same bits held as the one-limb -1 join the same way: the joined
    // string reads as non-negative.
    ASSERT_TRUE(r.concat(ACCESS::make({0xFFFFFFFFu}, 32), ACCESS::make({0}, 32)));
    // The upper half is 0xFFFFFFFF whether it was held as an unsigned or as the one-limb −1.
    EXPECT_EQ(to_mpz(r), mpz_class("0xFFFFFFFF00000000"));
    // A negative hi wider than its limbs brings its sign fill up to its width.
    ASSERT_TRUE(r.concat(ACCESS::make({0xFFFFFFFFu}, 40), ACCESS::make({5}, 4)));
    // Forty one-bits from hi's width, then 5 in four bits, gives 0xFFFFFFFFFF5 with width 44.
    EXPECT_EQ(to_mpz(r), mpz_class("0xFFFFFFFFFF5"));
    EXPECT_EQ(r.get_bit_width(), 44);
    // lo's bits above its width are cleared.
    ASSERT_TRUE(r.concat(ACCESS::make({3}, 2), ACCESS::make({0xFF}, 4)));
    // 0xFF cut to four bits is 0xF, below 3: 3·16 + 15 = 0x3F.
    EXPECT_EQ(to_mpz(r), mpz_class(0x3F));
    // Operands may be the destination.
    r = ACCESS::make({0xAB}, 8);
    // Both operands alias the destination, so 0xAB is read twice before the result replaces it.
    ASSERT_TRUE(r.concat(r, r));
    EXPECT_EQ(to_mpz(r), mpz_class(0xABAB));
    EXPECT_EQ(r.get_bit_width(), 16);
    // Against GMP over random operands and widths.
    OPERANDS gen;
    for (int round = 0; round < 1000; ++round) {
        const mpz_class a = abs(gen.value()), b = abs(gen.value());
        // Each width is at least the operand's binary length plus up to 39 more, so every operand
        // fits its width.
        const int wa = static_cast<int>(mpz_sizeinbase(a.get_mpz_t(), 2)) + static_cast<int>(gen.small(40));
        const int wb = static_cast<int>(mpz_sizeinbase(b.get_mpz_t(), 2)) + static_cast<int>(gen.small(40));
        ASSERT_TRUE(r.concat(big(a, 0, wa), big(b, gen.extra(), wb)));
        // The joined value is a shifted left by b's width, with b added below.
        ASSERT_TRUE(is_trimmed_value(r, mpz_class((a << wb) + b)));
        EXPECT_EQ(r.get_bit_width(), wa + wb);
    }
}

TEST(HolvaBigInt, ConcatenationRefusesWidthsWithoutPositions)
{
    // A sized, untrimmed destination, used to show the refusals below leave it untouched.
    HOLVA_BIG_INT r = ACCESS::make({7, 0}, 3);
    // INT_MAX plus 1 has no int total width.
    EXPECT_FALSE(r.concat(ACCESS::make({1}, INT_MAX), ACCESS::make({1}, 1)));
    // Negative widths, as hi or as lo, are refused.
    EXPECT_FALSE(r.concat(ACCESS::make({1}, -5), ACCESS::make({1}, 1)));
    EXPECT_FALSE(r.concat(ACCESS::make({1}, 3), ACCESS::make({1}, -1)));
    // None of the refused joins changed the destination's limbs or width.
    EXPECT_EQ(ACCESS::limbs(r), (LIMBS{7, 0}));
    EXPECT_EQ(r.get_bit_width(), 3);
}

// --- text forms -----------------------------------------------------------------------------

TEST(HolvaBigInt, TextEdgeCases)
{
    std::string text;
    // Parsed with width 0, the value is unsized.
    const HOLVA_BIG_INT ff("FF", HOLVA_BIG_INT::HEX, 0);
    EXPECT_TRUE(ff == 255);
    EXPECT_EQ(ff.get_bit_width(), -1);
    // An unsized one-limb value prints 32 bits: eight hex digits with leading zeros.
    ff.convert_to_string(&text, HOLVA_BIG_INT::HEX);
    EXPECT_EQ(text, "000000FF");

    // Only the low two bits of binary 1010 are kept, giving 2 with width 2.
    const HOLVA_BIG_INT two("1010", HOLVA_BIG_INT::BINARY, 2);
    EXPECT_TRUE(two == 2);
    EXPECT_EQ(two.get_bit_width(), 2);

    HOLVA_BIG_INT x;
    // A bad character makes the read return false, but the digits before it stay: x becomes 12.
    EXPECT_FALSE(x.convert_from_decimal("12a"));
    EXPECT_TRUE(x == 12);
    // On failure the minus sign is not applied, so x holds 12, not −12.
    EXPECT_FALSE(x.convert_from_decimal("-12a"));
    EXPECT_TRUE(x == 12); // no sign applied
    EXPECT_TRUE(x.convert_from_decimal("-12"));
    EXPECT_TRUE(x == -12);
    // An empty text or a lone sign reads as zero and succeeds.
    for (const char* empty : {"", "+", "-"}) {
        EXPECT_TRUE(x.convert_from_decimal(empty));
        EXPECT_TRUE(x.is_zero());
    }
    // The decimal radix ignores the width argument 8, so the result is unsized.
    x.convert_from_string("-7", HOLVA_BIG_INT::DECIMAL, 8);
    EXPECT_TRUE(x == -7);
    EXPECT_EQ(x.get_bit_width(), -1);

    // Sized 4, it prints one hex digit from the low four bits.
    HOLVA_BIG_INT four = ACCESS::make({255}, 4);
    EXPECT_TRUE(four == 255);
    EXPECT_EQ(four.get_bit_range(), 4);
    four.convert_to_string(&text, HOLVA_BIG_INT::HEX);
    EXPECT_EQ(text, "F");

    struct CASE
    {
        HOLVA_BIG_INT value;
        HOLVA_BIG_INT::RADIX radix;
        int bits;
        const char* expected;
    };
    // The bits argument sets the digit count: 40 bits of −1 give 10 hex digits, zeros above the
    // limb. 6 bits give (6+3)/4 = 2 digits, the top one reading bits 4..7 as stored. A bits
    // argument of zero or below gives an empty text.
    const CASE cases[] = {
        {HOLVA_BIG_INT(-1), HOLVA_BIG_INT::DECIMAL, 0, "-1"},
        {HOLVA_BIG_INT(0), HOLVA_BIG_INT::DECIMAL, 0, "0"},
        {big(pow2(64)), HOLVA_BIG_INT::DECIMAL, 0, "18446744073709551616"},
        {big("-10000000000000000000"), HOLVA_BIG_INT::DECIMAL, 0, "-10000000000000000000"},
        {big(pow2(128)), HOLVA_BIG_INT::DECIMAL, 0, "340282366920938463463374607431768211456"},
        {HOLVA_BIG_INT(-1), HOLVA_BIG_INT::HEX, 40, "00FFFFFFFF"}, // no sign extension
        {HOLVA_BIG_INT(-1), HOLVA_BIG_INT::HEX, 6, "FF"},          // the top group as it stands
        {HOLVA_BIG_INT(-1), HOLVA_BIG_INT::BINARY, 34, "0011111111111111111111111111111111"},
        {HOLVA_BIG_INT(5), HOLVA_BIG_INT::BINARY, 3, "101"},
        {HOLVA_BIG_INT(8), HOLVA_BIG_INT::OCTAL, 6, "10"},
        // Bit 32 is set but the top octal group (bits 30..32) takes only the
        // bits of the limb holding bit 30.
        {ACCESS::make({0, 1}, 32), HOLVA_BIG_INT::OCTAL, 32, "00000000000"},
        {ACCESS::make({0, 1}), HOLVA_BIG_INT::OCTAL, 64, "0000000000040000000000"},
        {HOLVA_BIG_INT(5), HOLVA_BIG_INT::HEX, 0, ""},
        {HOLVA_BIG_INT(5), HOLVA_BIG_INT::HEX, -7, ""},
    };
    for (const CASE& c : cases) {
        // The text is preset, so a wrong result would show as appended characters rather than a
        // replaced text.
        text = "junk";
        c.value.convert_to_string(&text, c.radix, c.bits);
        EXPECT_EQ(text, c.expected) << to_mpz(c.value).get_str() << " radix " << c.radix << " bits " << c.bits;
    }

    struct PARSE
    {
        const char* text;
        HOLVA_BIG_INT::RADIX radix;
        int width;
        mpz_class expected;
    };
    // Hex letters read in either case. An unknown character is a zero digit but still takes a
    // position: "1x2" is 0x102, and "797" is 7·64 + 0 + 7 = 0x1C7. In binary anything but '1' is a
    // zero bit, so "1201" is 9.
    const PARSE parses[] = {
        {"dEaDbEeF", HOLVA_BIG_INT::HEX, 0, mpz_class("0xDEADBEEF")},
        {"1x2", HOLVA_BIG_INT::HEX, 0, mpz_class(0x102)},  // an unknown character adds nothing
        {"777", HOLVA_BIG_INT::OCTAL, 0, 511},
        {"797", HOLVA_BIG_INT::OCTAL, 0, 0x1C7},           // 9 is no octal digit
        {"1201", HOLVA_BIG_INT::BINARY, 0, 9},             // anything but 1 is a 0 bit
        {"", HOLVA_BIG_INT::HEX, 0, 0},
    };
    for (const PARSE& p : parses)
        EXPECT_EQ(to_mpz(HOLVA_BIG_INT(p.text, p.radix, p.width)), p.expected) << p.text;
}

TEST(HolvaBigInt, DigitsBeyondTheStorageAreDropped)
{
    // A width too small for the digits: the storage holds floor(width/32)+1
    // limbs and digits past it are dropped, never written out of bounds.
    const HOLVA_BIG_INT hex(std::string(40, 'F'), HOLVA_BIG_INT::HEX, 4);
    // Width 4 gives 4/32 + 1 = 1 limb; it holds 0xFFFFFFFF, not just four bits, and the other
    // digits are dropped.
    EXPECT_EQ(ACCESS::limbs(hex), (LIMBS{0xFFFFFFFFu}));
    // The width argument is kept as the value's width.
    EXPECT_EQ(hex.get_bit_width(), 4);
    const HOLVA_BIG_INT octal(std::string(40, '7'), HOLVA_BIG_INT::OCTAL, 40);
    // Width 40 gives 40/32 + 1 = 2 limbs; the remaining octal digits are dropped.
    EXPECT_EQ(ACCESS::limbs(octal), (LIMBS{0xFFFFFFFFu, 0xFFFFFFFFu}));
    const HOLVA_BIG_INT binary(std::string(100, '1'), HOLVA_BIG_INT::BINARY, 40);
    // From 100 ones with width 40, the value comes out as 2^40−1.
    EXPECT_EQ(to_mpz(binary), pow2(40) - 1);
    // A negative width argument sizes the storage from the digits.
    const HOLVA_BIG_INT unsized(std::string(20, 'F'), HOLVA_BIG_INT::HEX, -1);
    // Width −1 sizes the storage from the digits: 20 hex digits are 80 bits, so the value is
    // 2^80−1.
    EXPECT_EQ(to_mpz(unsized), pow2(80) - 1);
    EXPECT_EQ(unsized.get_bit_width(), -1);
    // Any negative width does the same: 20 ones give 2^20−1.
    const HOLVA_BIG_INT odd(std::string(20, '1'), HOLVA_BIG_INT::BINARY, -40);
    EXPECT_EQ(to_mpz(odd), pow2(20) - 1);
}

TEST(HolvaBigInt, ArbitraryTextNeverReadsOrWritesOutOfBounds)
{
    // Any bytes, any radix, any width: a value comes out and prints back in
    // exactly the promised number of characters (run under the sanitizers
    // this also shows every access stays in bounds).
    std::mt19937 random(99);
    // Every radix is drawn in turn, so each parser sees arbitrary text.
    const HOLVA_BIG_INT::RADIX radices[] = {HOLVA_BIG_INT::HEX, HOLVA_BIG_INT::DECIMAL, HOLVA_BIG_INT::OCTAL,
                                            HOLVA_BIG_INT::BINARY};
    std::string out;
    for (int round = 0; round < 3000; ++round) {
        // Texts of 0 to 79 characters. Odd rounds use any byte value; even rounds draw from
        // digits, letters, signs and a few other characters.
        std::string text(random() % 80, '\0');
        for (char& c : text)
            c = static_cast<char>(round % 2 ? random() % 256 : "0123456789abcdefABCDEF+-xz_"[random() % 27]);
        const HOLVA_BIG_INT::RADIX radix = radices[random() % 4];
        // Widths from −100 to 199, so zero and negative widths are common.
        const int width = static_cast<int>(random() % 300) - 100;
        const HOLVA_BIG_INT x(text, radix, width);
        // The width argument is kept unless the radix is decimal or the width is zero.
        EXPECT_EQ(x.get_bit_width(), radix == HOLVA_BIG_INT::DECIMAL || width == 0 ? -1 : width);
        // Printed widths from −10 to 289; zero and below must give an empty text.
        const int bits = static_cast<int>(random() % 300) - 10;
        x.convert_to_string(&out, HOLVA_BIG_INT::HEX, bits);
        // The promised lengths are the bits rounded up to whole digits: (bits+3)/4 hex, (bits+2)/3
        // octal and bits binary.
        EXPECT_EQ(out.size(), bits > 0 ? static_cast<size_t>(bits + 3) / 4 : 0u);
        x.convert_to_string(&out, HOLVA_BIG_INT::OCTAL, bits);
        EXPECT_EQ(out.size(), bits > 0 ? static_cast<size_t>(bits + 2) / 3 : 0u);
        x.convert_to_string(&out, HOLVA_BIG_INT::BINARY, bits);
        EXPECT_EQ(out.size(), bits > 0 ? static_cast<size_t>(bits) : 0u);
        x.convert_to_decimal(&out);
        // Whatever value the parse gave, its decimal text must match GMP's.
        EXPECT_EQ(to_mpz(x).get_str(), out);
    }
}

// --- internal errors -------------------------------------------------------------------------

TEST(HolvaBigInt, InternalErrors)
{
    // While the scope lives, internal errors throw MSG_INTERNAL_ERROR_EXCEPTION, caught below.
    // Without it the death test shows they end the process.
    MSG_INTERNAL_ERROR_THROW_SCOPE scope;
    struct CASE
    {
        const char* name;
        std::function<void(HOLVA_BIG_INT&)> run;
        const char* condition;
    };
    // Each case pairs a call that breaks a precondition with the condition text the error must
    // report.
    const CASE cases[] = {
        {"log2 of 0", [](HOLVA_BIG_INT& r) { r.log2(HOLVA_BIG_INT(0)); }, "!operand.is_zero() && operand.is_positive()"},
        {"log2 of -5", [](HOLVA_BIG_INT& r) { r.log2(HOLVA_BIG_INT(-5)); }, "!operand.is_zero() && operand.is_positive()"},
        {"shift_left by -1", [](HOLVA_BIG_INT& r) { r.shift_left(HOLVA_BIG_INT(-1)); }, "n.is_positive()"},
        {"shift_right by -1", [](HOLVA_BIG_INT& r) { r.shift_right(HOLVA_BIG_INT(-1)); }, "n.is_positive()"},
        {"shift_left of a by -2^40", [](HOLVA_BIG_INT& r) { r.shift_left(HOLVA_BIG_INT(3), big(-pow2(40))); },
         "n.is_positive()"},
        {"shift_right of a by -1", [](HOLVA_BIG_INT& r) { r.shift_right(HOLVA_BIG_INT(3), HOLVA_BIG_INT(-1)); },
         "n.is_positive()"},
        {"decimal into nothing", [](HOLVA_BIG_INT& r) { r.convert_to_decimal(nullptr); }, "output != NULL"},
        {"text into nothing", [](HOLVA_BIG_INT& r) { r.convert_to_string(nullptr, HOLVA_BIG_INT::HEX); },
         "output != NULL"},
        {"significant bits of 0", [](HOLVA_BIG_INT&) { ACCESS::significant_bits(HOLVA_BIG_INT(0)); },
         "is_positive() && !is_zero()"},
        {"significant bits of -3", [](HOLVA_BIG_INT&) { ACCESS::significant_bits(HOLVA_BIG_INT(-3)); },
         "is_positive() && !is_zero()"},
    };
    for (const CASE& c : cases) {
        // A sized, untrimmed destination, so a partly run operation would show in its limbs or
        // width.
        HOLVA_BIG_INT r = ACCESS::make({77, 0, 0}, 5);
        try {
            c.run(r);
            // Reached only when the call returned without raising an internal error.
            ADD_FAILURE() << c.name << ": no internal error";
        } catch (const MSG_INTERNAL_ERROR_EXCEPTION& e) {
            // The exception reports the failed condition, the module "HOLVA", the file
            // "holva_big_int" and a positive line.
            EXPECT_EQ(e.condition(), c.condition) << c.name;
            EXPECT_EQ(e.module(), "HOLVA");
            EXPECT_EQ(e.file(), "holva_big_int");
            EXPECT_GT(e.line(), 0);
        }
        // The failed operation did not run.
        EXPECT_EQ(ACCESS::limbs(r), (LIMBS{77, 0, 0})) << c.name;
        // The width 5 must also survive the refused call.
        EXPECT_EQ(r.get_bit_width(), 5);
    }
}

TEST(HolvaBigIntDeathTest, InternalErrorStopsByDefault)
{
    // With no throw scope active, the internal error must end the process and print a message
    // naming holva_big_int.
    EXPECT_DEATH(HOLVA_BIG_INT().log2(HOLVA_BIG_INT(0)), "holva_big_int");
}

// --- memory ---------------------------------------------------------------------------------

TEST(HolvaBigInt, SmallValuesNeverTouchTheHeap)
{
    // Operands and results of at most 64 bits; the text buffer is reserved
    // up front since std::string is not the number's storage.
    std::string text;
    // Reserved before the counted window, so that text conversions into it do not allocate.
    text.reserve(256);
    // The operands are built before the count is read, so only the operations below are measured.
    const HOLVA_BIG_INT a = big(mpz_class("-1234567890123456789"));
    const HOLVA_BIG_INT b = big(mpz_class("987654321"));
    const HOLVA_BIG_INT c(0x7FFFFFFF);
    const HOLVA_BIG_INT wide_divisor = big(mpz_class("98765432109"));
    const std::string most_negative = "-9223372036854775808";
    // Destinations are created inside the window, so their construction and destruction are
    // counted too.
    const long before = g_allocations.load();
    {
        HOLVA_BIG_INT r, s(12345), t(0xFFFFFFFFu);
        r = a;
        r.assign(b);
        r.add(a, b);
        r.subtract(a, b);
        r.multiply(c, c);
        r.divide(a, b);
        r.modulus(a, b);
        // 98765432109 exceeds 2^32, so division by a two-limb divisor is covered as well.
        r.divide(a, wide_divisor);
        // 3^39 is below 2^63, so the power fits two limbs.
        r.exponentiate(HOLVA_BIG_INT(3), HOLVA_BIG_INT(39));
        r.log2(b);
        r.negate(a);
        r.abs(a);
        r.increment();
        r.decrement();
        r.shift_left(b, 20u);
        r.shift_right(a, HOLVA_BIG_INT(7));
        r.and_(a, b);
        r.or_(a, t);
        r.xnor(a, b);
        r.not_(a);
        r.bit_select(a, 50);
        r.bits_select(a, 60, 3);
        s.set_bit_width(30);
        t.set_bit_width(20);
        // 30 plus 20 is a 50-bit join, still within two limbs.
        r.concat(s, t);
        // −2^63 fits exactly in two limbs.
        r.convert_from_decimal(most_negative);
        // 15 hex digits are 60 bits, so storage of 60/32 + 1 = 2 limbs.
        r.convert_from_string("FFFFFFFFFFFFFFF", HOLVA_BIG_INT::HEX, 0);
        r.convert_from_string("1010101", HOLVA_BIG_INT::BINARY, 0);
        a.convert_to_decimal(&text);
        a.convert_to_string(&text, HOLVA_BIG_INT::HEX);
        a.convert_to_string(&text, HOLVA_BIG_INT::OCTAL);
        // After everything above, r still holds its limbs inline.
        EXPECT_FALSE(ACCESS::on_heap(r));
        // Comparisons against HOLVA_BIG_INT, int and unsigned operands must not allocate either.
        EXPECT_TRUE(a < b && c >= b && a != 5 && a < 7u);
    }
    // No allocation happened in the window at all.
    EXPECT_EQ(g_allocations.load() - before, 0);

    // Three limbs and more do use the heap, sized to the value.
    HOLVA_BIG_INT big_value = big(pow2(70));
    // 2^70 needs three limbs and so sits on the heap.
    EXPECT_TRUE(ACCESS::on_heap(big_value));
    // Shifted right by 60 it is 2^10; a copy of it is held inline, although the source still uses
    // its heap block.
    big_value.shift_right(60u);
    EXPECT_FALSE(ACCESS::on_heap(HOLVA_BIG_INT(big_value)));
}

TEST(HolvaBigInt, ShiftCountsBeyondMemory)
{
    // A right shift by any count ends in the sign fill; a left shift of zero
    // stays zero; a left shift of anything else that no memory can hold is an
    // allocation failure, and the value survives it.
    HOLVA_BIG_INT r = big(-pow2(300));
    // The shift count 2^100 is a HOLVA_BIG_INT far past any limb count, yet −2^300 shifted by it
    // gives −1.
    r.shift_right(big(pow2(100)));
    EXPECT_TRUE(r == -1);
    r = big(pow2(300));
    // A non-negative value shifted that far gives zero.
    r.shift_right(big(pow2(100)));
    EXPECT_TRUE(r.is_zero());
    // Zero shifted left by any count stays zero, without allocating.
    r.shift_left(big(pow2(100)));
    EXPECT_TRUE(r.is_zero());
    r = 3;
    // Any other value would need more memory than exists, so the shift throws std::bad_alloc and r
    // keeps 3.
    EXPECT_THROW(r.shift_left(big(pow2(100))), std::bad_alloc);
    EXPECT_TRUE(r == 3);
    // Powers too large for memory throw std::bad_alloc too, and r still holds 3 afterwards.
    EXPECT_THROW(r.exponentiate(HOLVA_BIG_INT(2), big(pow2(80))), std::bad_alloc);
    EXPECT_THROW(r.exponentiate(big(pow2(100)), big(pow2(40))), std::bad_alloc);
    EXPECT_TRUE(r == 3);
}

TEST(HolvaBigInt, FailedAllocationKeepsTheValue)
{
    // Values at the edge of growing by a limb, in blocks sized exactly to
    // them: every operation below needs a larger block.
    struct CASE
    {
        // Each case gives a starting value and an operation whose result needs more limbs than the
        // starting block holds.
        const char* name;
        mpz_class value;
        std::function<void(HOLVA_BIG_INT&)> run;
    };
    // 2^300 needs ten limbs, more than any block used below.
    const HOLVA_BIG_INT wider = big(pow2(300));
    // 2^95−1 and −2^95 each fill exactly three limbs. Incrementing the first, decrementing or
    // negating the second, doubling or squaring the first, or shifting it by 40 all need a fourth
    // limb. Copying in 2^300 needs more than 2^200's seven.
    const CASE cases[] = {
        {"increment", pow2(95) - 1, [](HOLVA_BIG_INT& r) { r.increment(); }},
        {"decrement", -pow2(95), [](HOLVA_BIG_INT& r) { r.decrement(); }},
        {"negate", -pow2(95), [](HOLVA_BIG_INT& r) { r.negate(); }},
        {"add", pow2(95) - 1, [](HOLVA_BIG_INT& r) { r.add(r, r); }},
        {"multiply", pow2(95) - 1, [](HOLVA_BIG_INT& r) { r.multiply(r, r); }},
        {"shift", pow2(95) - 1, [](HOLVA_BIG_INT& r) { r.shift_left(40u); }},
        {"copy", pow2(200), [&](HOLVA_BIG_INT& r) { r.assign(wider); }},
        {"negate from", pow2(95) - 1, [&](HOLVA_BIG_INT& r) { r.negate(wider); }},
    };
    for (const CASE& c : cases) {
        // big sizes the block exactly to the value, so any growth needs a new block.
        HOLVA_BIG_INT r = big(c.value);
        // The starting limbs are copied before the switch goes on, so this copy can still
        // allocate.
        const LIMBS before = ACCESS::limbs(r);
        // Allocation fails only around the operation, leaving the test's own setup and its checks
        // free to allocate.
        g_fail_allocations = true;
        bool threw = false;
        try {
            c.run(r);
        } catch (const std::bad_alloc&) {
            threw = true;
        }
        // The switch is turned off before the expectations run, since reporting a failure may
        // allocate.
        g_fail_allocations = false;
        EXPECT_TRUE(threw) << c.name;
        // The limbs, and so the count, must be exactly as they were before the failed operation.
        EXPECT_EQ(ACCESS::limbs(r), before) << c.name;
    }
}

} // namespace
