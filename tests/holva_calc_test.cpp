/*
 * Tests an expression evaluator and its command-line tool. Table-driven cases check each
 * expression's decimal result and bit width, or, for bad input, a failure with a given message
 * part. Another test checks the four-radix printout. A helper runs the built tool through a shell
 * pipe, so the last test can check exit status and the exact text the tool prints.
 */
#include "holva_calc_eval.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

// One success case: the expected decimal string and the width, which is compared against
// get_bit_width().
struct VALUE_CASE
{
    std::string expression;
    std::string decimal;
    int width; // -1: unsized
};

TEST(HolvaCalc, EvaluatesWithLibraryWidthRules)
{
    // The widths encode the sizing rules. Addition of two 8-bit values gives 9 bits (8'hFF + 8'h01
    // = 256). Multiplication adds widths (8 + 4 = 12). Concatenation sums its parts ({1'b1, 8'h0}
    // is 9 bits). A slice is as wide as its range in either order ([7:4] and [4:7] are both 4).
    const std::vector<VALUE_CASE> cases = {
        {"300", "300", -1},
        {"8'hFF", "255", 8},
        {"'b1010", "10", -1},
        {"12'o777", "511", 12},
        {"16'd300", "300", 16},
        {"16'h00_ff", "255", 16},
        {"8'h000000000000000FF", "255", 8},
        {"8'hFF + 8'h01", "256", 9},
        {"8'd3 * 4'd5", "15", 12},
        {"8'd3 - 8'd5", "-2", -1},
        {"2 + 3 * 4", "14", -1},
        {"(2 + 3) * 4", "20", -1},
        {"1 - 2 - 3", "-4", -1},
        {"2 ** 10", "1024", -1},
        {"2 ** 3 ** 2", "512", -1},
        {"2 ** -1", "1", -1},
        {"-1 ** 1000000000001", "-1", -1},
        {"-7 / 2", "-3", -1},
        {"-7 % 2", "-1", -1},
        {"7 % -2", "1", -1},
        {"(2**64 - 1) * (2**64 - 1)", "340282366920938463426481119284349108225", -1},
        {"1 << 70", "1180591620717411303424", -1},
        {"-1 >> 5", "-1", -1},
        {"2**64 >> 34 << 1", "2147483648", -1},
        {"6 & 3 | 8", "10", -1},
        {"5 ^ 1", "4", -1},
        {"~8'h0F", "-16", 8},
        {"{4'b1010, 4'b0101}", "165", 8},
        {"{1'b1, 8'h0}", "256", 9},
        {"{~4'h0, 4'h0}", "240", 8},
        {"8'hF0[7:4]", "15", 4},
        {"8'hF0[4:7]", "15", 4},
        {"8'hF0[4]", "1", 1},
        {"8'hF0[3]", "0", 1},
        {"log2(1024)", "10", -1},
        {"log2(2**32 - 1)", "31", -1},
        {"abs(-5)", "5", -1},
        {"abs(8'd5)", "5", 8},
    };
    for (const VALUE_CASE& c : cases) {
        HOLVA_BIG_INT result;
        std::string error;
        // ASSERT stops the test here, because the checks below would otherwise read a result that
        // was never set.
        ASSERT_TRUE(holva_calc_evaluate(c.expression, &result, &error)) << c.expression << ": " << error;
        std::string decimal;
        result.convert_to_decimal(&decimal);
        EXPECT_EQ(decimal, c.decimal) << c.expression;
        EXPECT_EQ(result.get_bit_width(), c.width) << c.expression;
    }
}

TEST(HolvaCalc, BadInputIsAClearErrorNeverACrash)
{
    struct ERROR_CASE
    {
        std::string expression;
        std::string message_part;
    };
    const std::vector<ERROR_CASE> cases = {
        {"8'hZZ", "is not a base-16 digit"},
        {"3'b1x", "is not a base-2 digit"},
        {"8'q1", "radix must be one of"},
        {"0'h1", "size 0"},
        {"8'h", "digits expected"},
        {"8'h1FF", "does not fit in its 8 bits"},
        {"99999999'h1", "literal size exceeds"},
        {"1 / 0", "division by zero"},
        {"1 % 0", "division by zero"},
        {"log2(0)", "log2 of a value that is not positive"},
        {"log2(-4)", "log2 of a value that is not positive"},
        {"{3, 4'b1}", "concatenation of an unsized value"},
        {"1 << -1", "negative shift count"},
        {"1 << 100000000000", "shift count too large"},
        {"12345678 << 2147483647", "exceeds 65536 bits"},
        {"2 ** 100000", "exceeds 65536 bits"},
        {"(2 ** 60000) * (2 ** 60000)", "exceeds 65536 bits"},
        {"4'd5[4]", "outside the value's width"},
        {"4'd5[9:0]", "outside the value's width"},
        {"4'd5[-1]", "negative bit index"},
        {"(1 + 2", "expected ')'"},
        {"1 +", "unexpected end of expression"},
        {"1 2", "unexpected '2'"},
        {"foo(1)", "unknown function 'foo'"},
        {"", "unexpected end of expression"},
        {std::string(5000, '(') + "1" + std::string(5000, ')'), "nested too deeply"},
        {std::string(5000, '-') + "1", "nested too deeply"},
    };
    for (const ERROR_CASE& c : cases) {
        // The result starts at 77, so the check below can detect any write made by an evaluation
        // that failed.
        HOLVA_BIG_INT result(77);
        std::string error;
        // The expression is cut to 40 characters so the 5000-character nesting cases don't flood
        // the failure output.
        EXPECT_FALSE(holva_calc_evaluate(c.expression, &result, &error)) << c.expression.substr(0, 40);
        EXPECT_NE(error.find(c.message_part), std::string::npos)
            << c.expression.substr(0, 40) << " gave: " << error;
        EXPECT_TRUE(result == 77) << "result changed on failure";
    }
}

TEST(HolvaCalc, PrintsFourRadicesAndWidth)
{
    HOLVA_BIG_INT value;
    std::string error;
    ASSERT_TRUE(holva_calc_evaluate("8'hFF", &value, &error));
    // The unsized -1 prints as 32-bit two's complement. That is 8 hex F's, and in octal a leading
    // 3 followed by ten 7s, since 2 + 10 × 3 = 32 bits.
    EXPECT_EQ(holva_calc_format(value), "decimal: 255\nhex:     FF\noctal:   377\nbinary:  11111111\nwidth:   8\n");
    ASSERT_TRUE(holva_calc_evaluate("-1", &value, &error));
    EXPECT_EQ(holva_calc_format(value),
              "decimal: -1\nhex:     FFFFFFFF\noctal:   " + std::string("3") + std::string(10, '7') +
                  "\nbinary:  " + std::string(32, '1') + "\nwidth:   unsized\n");
}

// Runs the tool with stderr merged into stdout, so error text is captured as well. Returns the
// exit code, or -1 if the pipe can't open or the process doesn't exit normally.
int run_tool(const std::string& arguments, std::string* output)
{
    std::string command = std::string(HOLVA_CALC_PATH) + " " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return -1;
    char buffer[256];
    output->clear();
    // Reads until fread returns 0, at end of output or on error.
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe))
        output->append(buffer, n);
    int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(HolvaCalcTool, ExitStatusTellsSuccessFromBadInput)
{
    std::string output;
    // The inner quotes make the shell pass the whole expression as one argument.
    EXPECT_EQ(run_tool("\"16'd300 + 1\"", &output), 0);
    EXPECT_NE(output.find("decimal: 301"), std::string::npos) << output;
    // Bad input must give exit status 2 and exactly one error line on the merged output.
    EXPECT_EQ(run_tool("\"1 / 0\"", &output), 2);
    EXPECT_EQ(output, "holva-calc: error: division by zero at column 6\n");
    // An expression of only spaces is expected to print usage and also exit with 2.
    EXPECT_EQ(run_tool("\"   \"", &output), 2);
    EXPECT_NE(output.find("usage"), std::string::npos);
}

} // namespace
