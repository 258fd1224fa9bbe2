// Parameter values of holva-elab: the texts and types an elaborated value
// becomes, and what a value written on the command line means.
#include "holva_elab_values.h"

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>

namespace {

// Bit texts are most significant bit first. Signed "1..1011" of 32 bits is -5, and unsigned it is
// 2^32 - 5 = 4294967291. A lone signed "1" is -1. Any x or z bit turns the value into uppercase
// binary text, signed or unsigned. An unknown value gives empty, untyped text.
TEST(ElabValues, TypedTextsFollowTheElaboratedValue)
{
    struct CASE
    {
        HOLVA_ELAB_VALUE value;
        const char* text;
        ACF_VARIABLE_TYPE_ENUM type;
    } cases[] = {
        {{HOLVA_ELAB_VALUE_BITS, "11111111111111111111111111111011", true}, "-5", ACF_VARIABLE_PARAMETER_SIGNED_DECIMAL},
        {{HOLVA_ELAB_VALUE_BITS, "11111111111111111111111111111011", false}, "4294967291",
         ACF_VARIABLE_PARAMETER_UNSIGNED_DECIMAL},
        {{HOLVA_ELAB_VALUE_BITS, "10000000000000000000000000000000", true}, "-2147483648",
         ACF_VARIABLE_PARAMETER_SIGNED_DECIMAL},
        {{HOLVA_ELAB_VALUE_BITS, "0", true}, "0", ACF_VARIABLE_PARAMETER_SIGNED_DECIMAL},
        {{HOLVA_ELAB_VALUE_BITS, "1", true}, "-1", ACF_VARIABLE_PARAMETER_SIGNED_DECIMAL},
        {{HOLVA_ELAB_VALUE_BITS, "1x0z", false}, "1X0Z", ACF_VARIABLE_PARAMETER_UNSIGNED_BINARY},
        {{HOLVA_ELAB_VALUE_BITS, "1x0z", true}, "1X0Z", ACF_VARIABLE_PARAMETER_SIGNED_BINARY},
        {{HOLVA_ELAB_VALUE_STRING, "fast", false}, "fast", ACF_VARIABLE_PARAMETER_STRING},
        {{HOLVA_ELAB_VALUE_REAL, "2.25", false}, "2.25", ACF_VARIABLE_PARAMETER_SIGNED_FLOAT},
        {{HOLVA_ELAB_VALUE_UNKNOWN, "", false}, "", ACF_VARIABLE_PARAMETER_UNTYPED},
    };
    // The value's own text is printed with each failure to name the case.
    for (const CASE& c : cases) {
        HOLVA_ELAB_TYPED_TEXT typed = holva_elab_typed_text(c.value);
        EXPECT_EQ(typed.text, c.text) << c.value.text;
        EXPECT_EQ(typed.type, c.type) << c.value.text;
    }
}

// Every width from 1 to 200 bits, signed and unsigned, against GMP.
TEST(ElabValues, DecimalsAgreeWithGmp)
{
    // The fixed seed makes every run draw the same bit patterns.
    std::mt19937_64 random(7);
    for (size_t width = 1; width <= 200; ++width) {
        for (int round = 0; round < 20; ++round) {
            std::string bits;
            for (size_t i = 0; i < width; ++i)
                bits += (random() & 1) ? '1' : '0';
            // Forcing the top bit in the first round makes every width test at least one negative
            // signed value.
            if (round == 0)
                bits[0] = '1';  // the most negative pattern's top bit at least once
            for (bool is_signed : {false, true}) {
                // The reference reads the bits as unsigned, then subtracts 2^width when the value
                // is signed and its top bit is set. This is the two's-complement value.
                mpz_class expected(bits, 2);
                if (is_signed && bits[0] == '1')
                    expected -= mpz_class(1) << width;
                std::string decimal;
                ASSERT_TRUE(holva_elab_bits_to_decimal(bits, is_signed, &decimal));
                EXPECT_EQ(decimal, expected.get_str()) << bits << (is_signed ? " signed" : "");
            }
        }
    }
    std::string decimal;
    // A non-binary digit and an empty bit string both make the conversion fail.
    EXPECT_FALSE(holva_elab_bits_to_decimal("1x", false, &decimal));
    EXPECT_FALSE(holva_elab_bits_to_decimal("", true, &decimal));
}

TEST(ElabValues, SettingsReadAsVerilogConstants)
{
    struct CASE
    {
        const char* text;
        HOLVA_ELAB_VALUE_KIND_ENUM kind;
        const char* value;  // bits, text or real
        bool is_signed;
    } cases[] = {
        {"5", HOLVA_ELAB_VALUE_BITS, "00000000000000000000000000000101", true},
        {"-2", HOLVA_ELAB_VALUE_BITS, "11111111111111111111111111111110", true},
        {"1_000", HOLVA_ELAB_VALUE_BITS, "00000000000000000000001111101000", true},
        {"-2147483648", HOLVA_ELAB_VALUE_BITS, "10000000000000000000000000000000", true},
        {"2147483648", HOLVA_ELAB_VALUE_BITS, "010000000000000000000000000000000", true},
        {"8'hFF", HOLVA_ELAB_VALUE_BITS, "11111111", false},
        {"4'sb10x1", HOLVA_ELAB_VALUE_BITS, "10x1", true},
        {"'d7", HOLVA_ELAB_VALUE_BITS, "00000000000000000000000000000111", false},
        {"6'bz", HOLVA_ELAB_VALUE_BITS, "zzzzzz", false},
        {"3'hF", HOLVA_ELAB_VALUE_BITS, "111", false},
        {"-8'd5", HOLVA_ELAB_VALUE_BITS, "11111011", false},
        // Unsized decimals at the widths Yosys gives them: 'd as many bits
        // as the value needs (at least 32), 'sd one more for the sign.
        {"'d3000000000", HOLVA_ELAB_VALUE_BITS, "10110010110100000101111000000000", false},
        {"'sd3000000000", HOLVA_ELAB_VALUE_BITS, "010110010110100000101111000000000", true},
        {"-'d3000000000", HOLVA_ELAB_VALUE_BITS, "01001101001011111010001000000000", false},
        {"'d12345678901234567890123", HOLVA_ELAB_VALUE_BITS,
         "10100111010100001010110110010011100111011001110001010000100100010011001011", false},
        {"1.5", HOLVA_ELAB_VALUE_REAL, "1.5", false},
        {"-2.5e-7", HOLVA_ELAB_VALUE_REAL, "-2.5E-07", false},
        {"\"fast\"", HOLVA_ELAB_VALUE_STRING, "fast", false},
        {"\"a\\\"b\"", HOLVA_ELAB_VALUE_STRING, "a\"b", false},
        {"registered", HOLVA_ELAB_VALUE_STRING, "registered", false},
        {"8'hGG", HOLVA_ELAB_VALUE_STRING, "8'hGG", false},
        {"1.", HOLVA_ELAB_VALUE_STRING, "1.", false},
        {"", HOLVA_ELAB_VALUE_STRING, "", false},
        {"99999999'h1", HOLVA_ELAB_VALUE_STRING, "99999999'h1", false},
    };
    for (const CASE& c : cases) {
        HOLVA_ELAB_VALUE value = holva_elab_parse_setting(c.text);
        EXPECT_EQ(value.kind, c.kind) << c.text;
        EXPECT_EQ(value.text, c.value) << c.text;
        EXPECT_EQ(value.is_signed, c.is_signed) << c.text;
    }
    // A decimal wider than the largest constant is no number, unless a size
    // cuts it; past that constant's 19,729 digits it is refused before it is
    // converted.
    for (const std::string prefix : {"", "'d", "32'd"}) {
        EXPECT_EQ(holva_elab_parse_setting(prefix + std::string(19729, '9')).kind,
                  prefix == "32'd" ? HOLVA_ELAB_VALUE_BITS : HOLVA_ELAB_VALUE_STRING)
            << prefix << "19729 digits";
        EXPECT_EQ(holva_elab_parse_setting(prefix + std::string(19730, '9')).kind, HOLVA_ELAB_VALUE_STRING)
            << prefix << "19730 digits";
    }
}

TEST(ElabValues, RealsPrintShortAndReadBack)
{
    // Each printed real must parse back to exactly the same double, from zero to the smallest
    // subnormal, with no lowercase 'e'.
    for (double value : {0.0, 1.5, -2.25, 0.1, 1.0 / 3, 1e-9, 6.02214076e23, -1e300, 5e-324}) {
        std::string text = holva_elab_real_text(value);
        EXPECT_EQ(std::strtod(text.c_str(), nullptr), value) << text;
        EXPECT_EQ(text.find('e'), std::string::npos) << text;
    }
    EXPECT_EQ(holva_elab_real_text(2.25), "2.25");
    // Exponents print as an uppercase E with a sign and at least two digits.
    EXPECT_EQ(holva_elab_real_text(1e-9), "1E-09");
}

}  // namespace
