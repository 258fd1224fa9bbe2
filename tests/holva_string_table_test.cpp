/*
 * Tests the string table that interns byte strings. find_string returns one stable pointer for
 * each distinct byte sequence of the given length, and the text sits in storage the table owns.
 * hash gives the bucket value for those bytes. Cases cover fixed hash values, case sensitivity,
 * prefixes by length, the empty string, embedded zeros, colliding names, a large load with an
 * oversized name, and null input reported as an internal error.
 */
#include "holva_string_table.h"
#include "holva_host/msg.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// Each test gets its own table, freed when the test ends.
std::unique_ptr<HOLVA_STRING_TABLE> make_table()
{
    return std::make_unique<HOLVA_STRING_TABLE>();
}

TEST(HolvaStringTable, HashMatchesKnownBuckets)
{
    struct CASE
    {
        std::string bytes;
        uint32_t bucket;
    };
    // Expected values are fixed results of the hash for these exact bytes, so any change to the
    // hash function breaks this test.
    const std::vector<CASE> cases = {
        {"", 0},
        {"a", 1006},
        {"abc", 118917},
        {"\xE9", 158911}, // bytes at or above 0x80 enter the hash as negative values
    };
    for (const CASE& c : cases)
        EXPECT_EQ(HOLVA_STRING_TABLE::hash(c.bytes.data(), c.bytes.size()), c.bucket) << c.bytes;
}

TEST(HolvaStringTable, SameBytesGiveSamePointerAndCaseMatters)
{
    auto table = make_table();
    // Interning compares bytes, not addresses: another buffer with the same bytes yields the same
    // pointer, and that pointer is never the caller's buffer. "CLK" differs by case and gets its
    // own entry.
    const char* clk = table->find_string("clk", 3);
    std::string copy = "clk";
    EXPECT_EQ(table->find_string(copy.c_str(), copy.size()), clk);
    EXPECT_STREQ(clk, "clk");
    EXPECT_NE(table->find_string("CLK", 3), clk);
    EXPECT_NE(static_cast<const void*>(clk), static_cast<const void*>(copy.c_str()));
}

TEST(HolvaStringTable, LengthSelectsPrefix)
{
    auto table = make_table();
    // Only the first length bytes count, so "abcdef" with length 3 interns a terminated "abc",
    // which a later "abc" then finds.
    const char* abc = table->find_string("abcdef", 3);
    EXPECT_STREQ(abc, "abc");
    const char* whole = table->find_string("abcdef", 6);
    EXPECT_STREQ(whole, "abcdef");
    EXPECT_NE(abc, whole);
    EXPECT_EQ(table->find_string("abc", 3), abc);
}

TEST(HolvaStringTable, EmptyStringIsInternedOnce)
{
    auto table = make_table();
    // Length 0 ignores the bytes at the pointer, so "xyz" and "" share the one empty entry.
    const char* empty = table->find_string("xyz", 0);
    EXPECT_STREQ(empty, "");
    EXPECT_EQ(table->find_string("", 0), empty);
}

TEST(HolvaStringTable, EmbeddedZeroIsFoundAgainInsteadOfAddedEachTime)
{
    auto table = make_table();
    const char bytes[] = {'a', 'b', '\0', 'c'};
    // The length, not a terminator, defines the key, so these four bytes are matched on repeat
    // rather than added again, and they stay apart from "ab".
    const char* first = table->find_string(bytes, sizeof bytes);
    EXPECT_EQ(table->find_string(bytes, sizeof bytes), first);
    // The block holds the bytes up to the zero and zeros after it.
    EXPECT_EQ(std::memcmp(first, "ab\0\0\0", 5), 0);
    EXPECT_NE(table->find_string("ab", 2), first);
}

TEST(HolvaStringTable, NamesOfOneHashStayDistinct)
{
    // Pairs of one length and one full hash (found by search), differing in
    // their last bytes: the characters alone tell them apart, in short names
    // and in the last word of long ones.
    const std::pair<std::string, std::string> pairs[] = {
        {"aheca", "ahoca"},
        {"ahovcoca", "ahovcbda"},
        {"ahovcjqxenba", "ahovcjqxeaea"},
        {"ahovcjqxelszgnubipwdkryfwca", "ahovcjqxelszgnubipwdkryfjda"},
    };
    auto table = make_table();
    for (const auto& pair : pairs) {
        // Guards that each pair really collides, so the checks below test comparison of contents,
        // not separation by bucket.
        ASSERT_EQ(HOLVA_STRING_TABLE::hash(pair.first.data(), pair.first.size()),
                  HOLVA_STRING_TABLE::hash(pair.second.data(), pair.second.size()));
        const char* first = table->find_string(pair.first.data(), pair.first.size());
        const char* second = table->find_string(pair.second.data(), pair.second.size());
        EXPECT_NE(first, second) << pair.first;
        EXPECT_EQ(table->find_string(pair.first.data(), pair.first.size()), first);
        EXPECT_EQ(table->find_string(pair.second.data(), pair.second.size()), second);
        EXPECT_EQ(pair.second, second);
    }
}

TEST(HolvaStringTable, ManyNamesStayDistinctAndStable)
{
    auto table = make_table();
    std::vector<const char*> pointers;
    std::vector<std::string> names;
    // Enough names to fill many arena blocks and share buckets.
    for (int i = 0; i < 200000; ++i)
        names.push_back("net_" + std::to_string(i) + std::string(static_cast<size_t>(i % 37), 'x'));
    // Larger than an arena block, among the small ones: both kinds must stay
    // intact around it.
    names.insert(names.begin() + 1000, std::string(200000, 'L'));
    // Pointers must stay valid as the table grows: each of the 200001 names gets a distinct
    // pointer, and a second pass finds the same pointer with its text intact.
    for (const std::string& name : names)
        pointers.push_back(table->find_string(name.data(), name.size()));
    std::set<const char*> distinct(pointers.begin(), pointers.end());
    EXPECT_EQ(distinct.size(), names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        ASSERT_EQ(table->find_string(names[i].data(), names[i].size()), pointers[i]);
        ASSERT_EQ(std::string(pointers[i]), names[i]);
    }
}

TEST(HolvaStringTable, NullStringIsAnInternalError)
{
    // Within this scope an internal error becomes an exception. find_string and hash both reject a
    // null string with the same condition, module and file.
    MSG_INTERNAL_ERROR_THROW_SCOPE scope;
    auto table = make_table();
    for (int call = 0; call < 2; ++call) {
        try {
            if (call == 0)
                table->find_string(nullptr, 1);
            else
                HOLVA_STRING_TABLE::hash(nullptr, 1);
            FAIL() << "no report";
        } catch (const MSG_INTERNAL_ERROR_EXCEPTION& error) {
            EXPECT_EQ(error.condition(), "string != NULL");
            EXPECT_EQ(error.module(), "HOLVA");
            EXPECT_EQ(error.file(), "holva_string_table");
        }
    }
}

} // namespace
