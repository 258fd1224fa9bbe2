// HOLVA_BIG_INT against boost::multiprecision::cpp_int and GMP on the same
// values in one run, then a table of the times and their ratios.
//
// Three operand sets per size N:
//   fit   positive values of N - 1 significant bits: they fit an N-bit
//         two's-complement word, so the 32- and 64-bit cases stay in one and
//         two limbs;
//   full  positive values of exactly N significant bits (top bit set), the
//         usual full-width HDL constant (32'hFFFF_FFFF, masks, addresses): in
//         two's complement they carry one limb more than their bits;
//   neg   the negatives of values of exactly N significant bits, which need
//         that extra limb as well.
// The one-limb divisor has 31 bits (fit) or 32 bits (full, neg); the wide
// divisor has N / 2 bits (48 at N = 64), of the set's sign. Each library
// writes into a destination it reuses.
#include "holva_big_int.h"

#include <benchmark/benchmark.h>
#include <boost/multiprecision/cpp_int.hpp>
#include <gmpxx.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using boost::multiprecision::cpp_int;

enum SET_ENUM { SET_FIT, SET_FULL, SET_NEG };
const char* const SET_NAMES[] = {"fit", "full", "neg"};
const SET_ENUM SETS[] = {SET_FIT, SET_FULL, SET_NEG};

struct VALUES
{
    std::string a, b, close, small_divisor, wide_divisor;
};

VALUES make_values(int bits, SET_ENUM set)
{
    static std::map<std::pair<int, int>, VALUES> cache;
    const auto cached = cache.find({bits, set});
    if (cached != cache.end())
        return cached->second;
    static gmp_randclass random(gmp_randinit_default);
    static bool seeded = false;
    if (!seeded) {
        random.seed(1234);
        seeded = true;
    }
    // A value of exactly n significant bits, of the set's sign.
    const auto exact_bits = [&](int n) {
        mpz_class v = random.get_z_bits(n);
        mpz_setbit(v.get_mpz_t(), n - 1);
        return set == SET_NEG ? mpz_class(-v) : v;
    };
    const int top = set == SET_FIT ? bits - 1 : bits;
    VALUES v;
    const mpz_class a = exact_bits(top);
    v.a = a.get_str();
    v.b = exact_bits(top).get_str();
    // Differs from a only in its lowest bit: a comparison reads every limb.
    v.close = mpz_class(a < 0 ? mpz_class(-(mpz_class(-a) ^ 1)) : mpz_class(a ^ 1)).get_str();
    v.small_divisor = exact_bits(set == SET_FIT ? 31 : 32).get_str();
    v.wide_divisor = exact_bits(bits >= 128 ? bits / 2 : 48).get_str();
    cache[{bits, set}] = v;
    return v;
}

enum LIB_ENUM { LIB_HOLVA, LIB_CPP_INT, LIB_GMP };
const char* const LIB_NAMES[] = {"holva", "cpp_int", "gmp"};

struct HOLVA_OPERANDS
{
    explicit HOLVA_OPERANDS(const VALUES& v)
        : a(v.a), b(v.b), close(v.close), small_divisor(v.small_divisor), wide_divisor(v.wide_divisor), text(v.a)
    {
    }
    HOLVA_BIG_INT a, b, close, small_divisor, wide_divisor, r;
    std::string text, out;
};

struct CPP_INT_OPERANDS
{
    explicit CPP_INT_OPERANDS(const VALUES& v)
        : a(v.a), b(v.b), close(v.close), small_divisor(v.small_divisor), wide_divisor(v.wide_divisor), text(v.a)
    {
    }
    cpp_int a, b, close, small_divisor, wide_divisor, r;
    std::string text, out;
};

struct GMP_OPERANDS
{
    explicit GMP_OPERANDS(const VALUES& v)
        : a(v.a), b(v.b), close(v.close), small_divisor(v.small_divisor), wide_divisor(v.wide_divisor), text(v.a),
          buffer(v.a.size() + 16)
    {
    }
    mpz_class a, b, close, small_divisor, wide_divisor, r;
    std::string text;
    std::vector<char> buffer;
};

struct OPERATION
{
    const char* name;
    int min_bits;
    std::function<void(HOLVA_OPERANDS&)> holva;
    std::function<void(CPP_INT_OPERANDS&)> cpp;
    std::function<void(GMP_OPERANDS&)> gmp;
};

const std::vector<OPERATION>& operations()
{
    static const std::vector<OPERATION> list = {
        {"add", 32, [](HOLVA_OPERANDS& o) { o.r.add(o.a, o.b); }, [](CPP_INT_OPERANDS& o) { o.r = o.a + o.b; },
         [](GMP_OPERANDS& o) { mpz_add(o.r.get_mpz_t(), o.a.get_mpz_t(), o.b.get_mpz_t()); }},
        {"subtract", 32, [](HOLVA_OPERANDS& o) { o.r.subtract(o.a, o.b); },
         [](CPP_INT_OPERANDS& o) { o.r = o.a - o.b; },
         [](GMP_OPERANDS& o) { mpz_sub(o.r.get_mpz_t(), o.a.get_mpz_t(), o.b.get_mpz_t()); }},
        {"compare", 32, [](HOLVA_OPERANDS& o) { benchmark::DoNotOptimize(o.a < o.close); },
         [](CPP_INT_OPERANDS& o) { benchmark::DoNotOptimize(o.a < o.close); },
         [](GMP_OPERANDS& o) { benchmark::DoNotOptimize(mpz_cmp(o.a.get_mpz_t(), o.close.get_mpz_t()) < 0); }},
        {"multiply", 32, [](HOLVA_OPERANDS& o) { o.r.multiply(o.a, o.b); },
         [](CPP_INT_OPERANDS& o) { o.r = o.a * o.b; },
         [](GMP_OPERANDS& o) { mpz_mul(o.r.get_mpz_t(), o.a.get_mpz_t(), o.b.get_mpz_t()); }},
        {"divide_1limb", 32, [](HOLVA_OPERANDS& o) { o.r.divide(o.a, o.small_divisor); },
         [](CPP_INT_OPERANDS& o) { o.r = o.a / o.small_divisor; },
         [](GMP_OPERANDS& o) { mpz_tdiv_q(o.r.get_mpz_t(), o.a.get_mpz_t(), o.small_divisor.get_mpz_t()); }},
        {"modulus_1limb", 32, [](HOLVA_OPERANDS& o) { o.r.modulus(o.a, o.small_divisor); },
         [](CPP_INT_OPERANDS& o) { o.r = o.a % o.small_divisor; },
         [](GMP_OPERANDS& o) { mpz_tdiv_r(o.r.get_mpz_t(), o.a.get_mpz_t(), o.small_divisor.get_mpz_t()); }},
        {"divide_wide", 64, [](HOLVA_OPERANDS& o) { o.r.divide(o.a, o.wide_divisor); },
         [](CPP_INT_OPERANDS& o) { o.r = o.a / o.wide_divisor; },
         [](GMP_OPERANDS& o) { mpz_tdiv_q(o.r.get_mpz_t(), o.a.get_mpz_t(), o.wide_divisor.get_mpz_t()); }},
        {"modulus_wide", 64, [](HOLVA_OPERANDS& o) { o.r.modulus(o.a, o.wide_divisor); },
         [](CPP_INT_OPERANDS& o) { o.r = o.a % o.wide_divisor; },
         [](GMP_OPERANDS& o) { mpz_tdiv_r(o.r.get_mpz_t(), o.a.get_mpz_t(), o.wide_divisor.get_mpz_t()); }},
        {"shift_left_100", 32, [](HOLVA_OPERANDS& o) { o.r.shift_left(o.a, 100u); },
         [](CPP_INT_OPERANDS& o) { o.r = o.a << 100; },
         [](GMP_OPERANDS& o) { mpz_mul_2exp(o.r.get_mpz_t(), o.a.get_mpz_t(), 100); }},
        {"shift_right_100", 32, [](HOLVA_OPERANDS& o) { o.r.shift_right(o.a, 100u); },
         [](CPP_INT_OPERANDS& o) { o.r = o.a >> 100; },
         [](GMP_OPERANDS& o) { mpz_fdiv_q_2exp(o.r.get_mpz_t(), o.a.get_mpz_t(), 100); }},
        {"to_decimal", 32, [](HOLVA_OPERANDS& o) { o.a.convert_to_decimal(&o.out); },
         [](CPP_INT_OPERANDS& o) { o.out = o.a.str(); },
         [](GMP_OPERANDS& o) { mpz_get_str(o.buffer.data(), 10, o.a.get_mpz_t()); }},
        {"from_decimal", 32, [](HOLVA_OPERANDS& o) { o.r.convert_from_decimal(o.text); },
         [](CPP_INT_OPERANDS& o) { o.r = cpp_int(o.text); },
         [](GMP_OPERANDS& o) { mpz_set_str(o.r.get_mpz_t(), o.text.c_str(), 10); }},
    };
    return list;
}

const int BIT_SIZES[] = {32, 64, 128, 256, 1024, 4096};
constexpr int REPETITIONS = 5;

// Collects the best CPU time per iteration over the repetitions of every
// run: on a shared machine the time spent waiting for a core is not counted,
// and the fastest repetition is the one least disturbed.
// The console shows one line per case as its last repetition ends.
class COLLECTING_REPORTER : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Iteration)
                continue;
            const double time = run.GetAdjustedCPUTime();
            const std::string name = run.run_name.function_name;
            const auto it = m_times.find(name);
            if (it == m_times.end() || time < it->second)
                m_times[name] = time;
            if (++m_seen[name] == REPETITIONS)
                std::printf("%-40s %10.1f ns\n", name.c_str(), m_times[name]);
        }
    }
    bool find(const std::string& name, double* time) const
    {
        const auto it = m_times.find(name);
        if (it == m_times.end())
            return false;
        *time = it->second;
        return true;
    }

private:
    std::map<std::string, double> m_times;
    std::map<std::string, int> m_seen;
};

std::string run_name(const OPERATION& op, SET_ENUM set, int bits, int lib)
{
    return std::string(op.name) + "/" + SET_NAMES[set] + "/" + std::to_string(bits) + "/" + LIB_NAMES[lib];
}

template <class OPERANDS>
void register_one(const std::string& name, const VALUES& values, const std::function<void(OPERANDS&)>& run)
{
    benchmark::RegisterBenchmark(name.c_str(), [values, run](benchmark::State& state) {
        OPERANDS o(values);
        for (auto _ : state)
            run(o);
        benchmark::DoNotOptimize(o.r);
    })->MinTime(0.02);
}

// The three libraries of one case run back to back, and the whole list is
// run REPETITIONS times over: on a shared machine each library's best run
// then comes from about the same moments as its peers'.
void register_all()
{
    for (int round = 0; round < REPETITIONS; ++round) {
        for (const OPERATION& op : operations()) {
            for (SET_ENUM set : SETS) {
                for (int bits : BIT_SIZES) {
                    if (bits < op.min_bits)
                        continue;
                    const VALUES values = make_values(bits, set);
                    register_one<HOLVA_OPERANDS>(run_name(op, set, bits, LIB_HOLVA), values, op.holva);
                    register_one<CPP_INT_OPERANDS>(run_name(op, set, bits, LIB_CPP_INT), values, op.cpp);
                    register_one<GMP_OPERANDS>(run_name(op, set, bits, LIB_GMP), values, op.gmp);
                }
            }
        }
    }
}

// The decimal text of each library's result (or of its comparison).
struct RESULTS
{
    std::string holva, cpp, gmp;
};

RESULTS results_of(const OPERATION& op, const VALUES& values)
{
    HOLVA_OPERANDS h(values);
    CPP_INT_OPERANDS c(values);
    GMP_OPERANDS g(values);
    const std::string name = op.name;
    RESULTS r;
    if (name == "compare") {
        r.holva = h.a < h.close ? "1" : "0";
        r.cpp = c.a < c.close ? "1" : "0";
        r.gmp = mpz_cmp(g.a.get_mpz_t(), g.close.get_mpz_t()) < 0 ? "1" : "0";
        return r;
    }
    op.holva(h);
    op.cpp(c);
    op.gmp(g);
    if (name == "to_decimal") {
        r.holva = h.out;
        r.cpp = c.out;
        r.gmp = g.buffer.data();
    } else {
        h.r.convert_to_decimal(&r.holva);
        r.cpp = c.r.str();
        r.gmp = g.r.get_str();
    }
    return r;
}

// The three libraries must agree before their speeds mean anything.
bool results_agree()
{
    bool ok = true;
    for (const OPERATION& op : operations()) {
        for (SET_ENUM set : SETS) {
            for (int bits : BIT_SIZES) {
                if (bits < op.min_bits)
                    continue;
                const RESULTS r = results_of(op, make_values(bits, set));
                if (r.holva != r.cpp || r.holva != r.gmp) {
                    std::fprintf(stderr, "%s on %s operands at %d bits: results differ\n", op.name, SET_NAMES[set],
                                 bits);
                    ok = false;
                }
            }
        }
    }
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (!results_agree())
        return 1;
    register_all();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    COLLECTING_REPORTER reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\n| op | operands | bits | holva ns | cpp_int ns | gmp ns | holva/cpp_int | holva/gmp |\n");
    std::printf("|---|---|---:|---:|---:|---:|---:|---:|\n");
    for (const OPERATION& op : operations()) {
        for (SET_ENUM set : SETS) {
            for (int bits : BIT_SIZES) {
                double t[3];
                bool found = true;
                for (int lib = 0; lib < 3; ++lib)
                    found = found && reporter.find(run_name(op, set, bits, lib), &t[lib]);
                if (!found)
                    continue;
                std::printf("| %s | %s | %d | %.1f | %.1f | %.1f | %.2f | %.2f |\n", op.name, SET_NAMES[set], bits,
                            t[0], t[1], t[2], t[0] / t[1], t[0] / t[2]);
            }
        }
    }
    return 0;
}
