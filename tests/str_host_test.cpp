/*
 * Tests the host string helpers: the case-insensitive compare and equality fold only the letters
 * 'A'..'Z', the plain compare keeps case, and str_printf returns its whole formatted text.
 */
#include "holva_host/str.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

TEST(StrHost, CaseInsensitiveCompareFoldsAsciiLettersOnly)
{
    // Only the sign of the result is checked. The rows with bytes above 127 require those bytes to
    // stay unfolded and to order as unsigned: 0xC4 sorts before 0xE4, and 'z' sorts before 0x80.
    const std::vector<std::tuple<const char*, const char*, int>> cases = {
        {"Clk", "cLK", 0},   {"", "", 0},        {"a", "B", -1},         {"B", "a", 1},
        {"ab", "abc", -1},   {"_", "a", -1},     {"\xC4", "\xE4", -1},    {"z", "\x80", -1},
        {"[", "a", -1}, // '[' sorts before 'a' once 'A'..'Z' are folded
    };
    for (const auto& c : cases) {
        int got = str_case_compare(std::get<0>(c), std::get<1>(c));
        int sign = (got > 0) - (got < 0);
        EXPECT_EQ(sign, std::get<2>(c)) << std::get<0>(c) << " vs " << std::get<1>(c);
    }
    // str_compare keeps case, so 'C' (67) sorts before 'c' (99).
    EXPECT_EQ(str_compare("Clk", "clk") < 0, true);
}

TEST(StrHost, CaseEqualityFoldsAsciiLettersOnlyAndReadsEveryByte)
{
    using namespace std::string_literals;
    // The s suffix keeps the embedded NULs, so equality must read the full length: "a\0" differs
    // from "a". Each row is checked in both argument orders.
    const std::vector<std::tuple<std::string, std::string, bool>> cases = {
        {"Clk", "cLK", true},         {"", "", true},           {"clk", "clk ", false},
        {"\xC4", "\xE4", false},      {"[", "{", false},        {"@", "`", false},
        {"a\0X"s, "a\0Y"s, false},    {"a\0x"s, "A\0X"s, true}, {"a\0"s, "a"s, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(str_case_equal(std::get<0>(c), std::get<1>(c)), std::get<2>(c))
            << std::get<0>(c) << " vs " << std::get<1>(c);
        EXPECT_EQ(str_case_equal(std::get<1>(c), std::get<0>(c)), std::get<2>(c));
    }
    // Covers all 256 byte values: only 'A'..'Z' change, each moving up by 32 to its lowercase
    // letter.
    for (int c = 0; c < 256; ++c) {
        char folded = str_ascii_tolower(static_cast<char>(c));
        EXPECT_EQ(folded, (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : static_cast<char>(c)) << c;
    }
}

TEST(StrHost, PrintfFormatsTextOfAnyLength)
{
    EXPECT_EQ(str_printf("%s[%d]", "bus", -3), "bus[-3]");
    // A 1002-character result must come back whole, not cut short.
    std::string long_name(1000, 'x');
    EXPECT_EQ(str_printf("%s.%s", long_name.c_str(), "f"), long_name + ".f");
    EXPECT_EQ(str_printf("%s", ""), "");
}
