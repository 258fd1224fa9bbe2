#include "holva_elab_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class REGISTRATION_TEST : public HOLVA_ELAB_FIXTURE
{
protected:
    void SetUp() override
    {
        HOLVA_ELAB_FIXTURE::SetUp();
        m_context = &hdb_context(hdb_entity(HDB_DESIGN_UNIT::TYPE_VERILOG_MODULE), root());
    }

    HOLVA_ELAB_INFO_CORE& context() { return *m_context; }

    HOLVA_ELAB_INFO_CORE* m_context = nullptr;
};

TEST_F(REGISTRATION_TEST, FrontEndAssignmentsAreInternedAndCarryTheirOwnLocation)
{
    std::string target = "u1|q";
    std::string value = "4";
    auto* where = new MSG_TEXT_LOCATION_SCHEMA("a.v", 10, 3);
    context().register_assignment(target.c_str(), ACF_VARIABLE_MAX_FANOUT, value.c_str(), where);
    MSG_OBJECT_LOCATION_SCHEMA netlist_object("cell");
    context().register_entity_assignment(ACF_VARIABLE_KEEP_HIERARCHY, "ON", &netlist_object);
    context().register_assignment("u2", ACF_VARIABLE_MAX_FANOUT, "2", nullptr);
    delete where;  // the records hold copies

    const HOLVA_ELAB_INFO_CORE::ASGN_LIST& records = *context().export_assignment();
    ASSERT_EQ(records.size(), 3u);
    auto record = records.begin();
    EXPECT_EQ(record->target, interned("u1|q"));
    EXPECT_EQ(record->value, interned("4"));
    EXPECT_EQ(record->source, nullptr);
    EXPECT_EQ(record->section, nullptr);
    EXPECT_EQ(record->type, ACF_VARIABLE_MAX_FANOUT);
    ASSERT_TRUE(record->location);
    EXPECT_EQ(record->location->cast_to_text()->get_line(), 10);
    ++record;
    EXPECT_EQ(record->target, nullptr);
    EXPECT_EQ(record->value, interned("ON"));
    // A location that is no text position is copied as what it is.
    ASSERT_TRUE(record->location);
    EXPECT_EQ(record->location->cast_to_text(), nullptr);
    ++record;
    EXPECT_FALSE(record->location);
}

TEST_F(REGISTRATION_TEST, MissingArgumentsAreInternalErrors)
{
    MSG_TEXT_LOCATION_SCHEMA where("a.v", 1, 1);
    struct CASE
    {
        std::function<void()> call;
        const char* error;
    } cases[] = {
        {[&] { context().register_assignment(nullptr, ACF_VARIABLE_MAX_FANOUT, "1", &where); }, "Name is empty"},
        {[&] { context().register_assignment("n", ACF_VARIABLE_NONE, "1", &where); }, "Assignment is empty"},
        {[&] { context().register_assignment("n", ACF_VARIABLE_MAX_FANOUT, nullptr, &where); }, "Value is empty"},
        {[&] { context().register_entity_assignment(ACF_VARIABLE_NONE, "1", &where); }, "Assignment is empty"},
        {[&] { context().register_entity_assignment(ACF_VARIABLE_MAX_FANOUT, nullptr, &where); }, "Value is empty"},
        {[&] { context().register_entity_assignment(ACF_VARIABLE_MAX_FANOUT, "1", nullptr); }, "Location is empty"},
    };
    for (const CASE& c : cases)
        EXPECT_EQ(internal_error_of(c.call), std::string("HOLVA/holva_elab_info_core: ") + c.error);
    EXPECT_EQ(context().export_assignment(), nullptr) << "nothing half-made was kept";
}

TEST_F(REGISTRATION_TEST, RejectedAndFrontEndOnlyAssignmentsKeepTheCallersOrder)
{
    MSG_TEXT_LOCATION_SCHEMA where("a.v", 1, 1);
    EXPECT_TRUE(context().register_invalid_assignment("A", "b", &where,
                                                      HOLVA_INVALID_ASSIGNMENT_REASON_UNSUPPORTED_VALUE, "c"));
    EXPECT_TRUE(context().register_invalid_assignment("D", nullptr, nullptr, HOLVA_INVALID_ASSIGNMENT_REASON_NONE,
                                                      nullptr));
    context().register_verific_only_assignment("E", "f", &where, nullptr);

    const auto& invalid = *context().get_invalid_asgn_list();
    ASSERT_EQ(invalid.size(), 2u);
    EXPECT_EQ(invalid.front().m_first, interned("A"));
    EXPECT_EQ(invalid.front().m_second, interned("b"));
    EXPECT_EQ(invalid.front().m_location, &where);  // the caller's, not a copy
    EXPECT_EQ(invalid.front().m_reason, HOLVA_INVALID_ASSIGNMENT_REASON_UNSUPPORTED_VALUE);
    EXPECT_EQ(invalid.front().m_third, interned("c"));
    EXPECT_EQ(invalid.back().m_second, nullptr);
    EXPECT_EQ(invalid.back().m_third, nullptr);
    const auto& only = *context().get_verific_only_asgn_list();
    ASSERT_EQ(only.size(), 1u);
    EXPECT_EQ(only.front().m_first, interned("E"));
    EXPECT_EQ(only.front().m_third, nullptr);
}

TEST_F(REGISTRATION_TEST, RenameInformationKeepsTheFirstKeyPointer)
{
    std::string first_key = "net";
    std::string second_key = "net";
    context().register_edif_rename_info("a", first_key.c_str(), "b", "c");
    context().register_edif_rename_info("x", second_key.c_str(), "y", "z");
    context().register_edif_rename_info("p", "alpha", "q", "r");
    context().register_edif_rename_info("never", nullptr, "stored", "");
    const auto& renames = *context().get_rename_info_list();
    ASSERT_EQ(renames.size(), 2u);
    EXPECT_STREQ(renames.begin()->first, "alpha");  // byte order
    auto net = renames.find("net");
    EXPECT_EQ(net->first, first_key.c_str());
    EXPECT_STREQ(net->second.m_first, "x");
    EXPECT_STREQ(net->second.m_second, "y");
    EXPECT_STREQ(net->second.m_third, "z");
}

TEST_F(REGISTRATION_TEST, GroupsAreInternedAndOverwritten)
{
    context().register_group_name("bus", 1, {{7, 0}});
    context().register_group_name("bus", 2, {{3, 0}, {7, 4}});
    context().register_group_name("wide", 5, {{1, 0}});  // counts only ranges it has
    ASSERT_EQ(m_groups.size(), 2u);
    EXPECT_EQ(m_groups.begin()->first, interned("bus"));
    EXPECT_EQ(m_groups.begin()->second.m_count, 2);
    EXPECT_EQ(m_groups.begin()->second.m_ranges.size(), 2u);
    EXPECT_EQ(m_groups.at(interned("wide")).m_count, 1);
}

TEST(GroupType, EqualityReadsOnlyWhatBothHold)
{
    using R = std::vector<std::pair<std::int32_t, std::int32_t>>;
    struct CASE
    {
        HOLVA_GROUP_TYPE a, b;
        bool equal;
    } cases[] = {
        {{2, R{{1, 0}, {3, 2}}}, {2, R{{1, 0}, {3, 2}, {9, 9}}}, true},
        {{2, R{{1, 0}, {3, 2}}}, {2, R{{1, 0}, {3, 1}}}, false},
        {{2, R{{1, 0}, {3, 2}}}, {1, R{{1, 0}, {3, 2}}}, false},
        {{0, R{{1, 0}}}, {0, R{}}, true},
        {{-3, R{}}, {-3, R{{5, 5}}}, true},
        // Counts past the ranges (possible in a hand-made group) never read past them.
        {{1000, R{{1, 0}}}, {1000, R{{1, 0}}}, true},
        {{1000, R{{1, 0}}}, {1000, R{{1, 0}, {2, 2}}}, false},
        {{1000, R{}}, {1000, R{}}, true},
    };
    for (const CASE& c : cases) {
        EXPECT_EQ(c.a == c.b, c.equal);
        EXPECT_EQ(c.b == c.a, c.equal);
        EXPECT_EQ(c.a != c.b, !c.equal);
    }
}

}  // namespace
