// The front-end framework and the library's start-up and shut-down.
#include "holva_system_export.h"

#include "holva_host/cmp.h"
#include "holva_host/hdb.h"
#include "holva_host/mem.h"
#include "holva_host/msg.h"

#include "holva_test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Tests of the library's start-up and shut-down, the default elaborator, the .ksf name check and
// the facade queries of the analysis context. Each internal-error expectation compares the
// condition text that internal_error_of reports for one call, and "no internal error" is the
// expected text when the call goes through. The initializer tests share process-wide state, so
// each one that starts the library stops it again, and the next test begins with the library
// stopped. analyze_info_for builds a context whose only non-null argument is the facade, so every
// query here can be answered only through that facade.
HOLVA_ANALYZE_INFO analyze_info_for(CMP_FACADE* facade)
{
    return HOLVA_ANALYZE_INFO(nullptr, nullptr, nullptr, nullptr, nullptr, facade, nullptr, nullptr, nullptr);
}

}  // namespace

TEST(InitializerTest, StartsAndStopsAgainAndRefusesOutOfOrderCalls)
{
    auto table = std::make_unique<HOLVA_STRING_TABLE>();
    // Before any start there is no process record, so stopping fails the check that one exists.
    EXPECT_EQ(internal_error_of([] { HOLVA_INITIALIZER::uninitialize(); }),
              "HOLVA/holva_utility: holva_global_proc_info != 0");

    // Two full rounds show that a stopped library can start again from scratch. Inside a round, a
    // second start in a row and a second stop in a row each fail the opposite check on the process
    // record.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(internal_error_of([&] { HOLVA_INITIALIZER::initialize(table.get()); }), "no internal error");
        EXPECT_EQ(internal_error_of([&] { HOLVA_INITIALIZER::initialize(table.get()); }),
                  "HOLVA/holva_utility: holva_global_proc_info == 0");
        EXPECT_EQ(internal_error_of([] { HOLVA_INITIALIZER::uninitialize(); }), "no internal error");
        EXPECT_EQ(internal_error_of([] { HOLVA_INITIALIZER::uninitialize(); }),
                  "HOLVA/holva_utility: holva_global_proc_info != 0");
    }
}

TEST(InitializerTest, NullStringTableLeavesNoProcessRecord)
{
    // The null table is refused before any process record is made, and the successful start that
    // follows proves it. The closing uninitialize leaves the library stopped for later tests.
    EXPECT_EQ(internal_error_of([] { HOLVA_INITIALIZER::initialize(nullptr); }),
              "HOLVA/holva_proc_info: extractor_str_tbl != 0");
    auto table = std::make_unique<HOLVA_STRING_TABLE>();
    EXPECT_EQ(internal_error_of([&] { HOLVA_INITIALIZER::initialize(table.get()); }), "no internal error");
    HOLVA_INITIALIZER::uninitialize();
}

TEST(InitializerTest, DoubleStartStopsTheProcess)
{
    // Outside internal_error_of the same double start ends the process, so it runs in a gtest
    // death-test child and the parent's library state stays stopped.
    EXPECT_DEATH(
        {
            HOLVA_STRING_TABLE* table = new HOLVA_STRING_TABLE();
            HOLVA_INITIALIZER::initialize(table);
            HOLVA_INITIALIZER::initialize(table);
        },
        "holva_global_proc_info == 0");
}

TEST(LibraryLoadTest, MemoryPoolIsRegisteredUnderTheLibrarysName)
{
    // The pool is checked without any initialize call, so registration happens when the library
    // loads.
    EXPECT_TRUE(mem_is_pool_registered("HOLVA"));
}

TEST(ElaboratorTest, ExtractionWithoutAnOverrideIsAnInternalError)
{
    // Overrides only the elaborate-info overload. The using declaration keeps the extract-info
    // overload visible, so the call below reaches the library's inherited default.
    struct ELABORATOR : HOLVA_ELABORATOR
    {
        using HOLVA_ELABORATOR::elaborate;
        bool elaborate(HOLVA_ELABORATE_INFO*) override { return true; }
    };
    ELABORATOR elaborator;
    HOLVA_ELABORATOR& base = elaborator;
    // The call through the base reference dispatches virtually to the extract-info overload that
    // is not overridden, and that default raises the "not implemented" condition.
    EXPECT_EQ(internal_error_of([&] { base.elaborate(static_cast<HOLVA_EXTRACT_INFO*>(nullptr)); }),
              "HOLVA/holva_system_export: Elaborate function using Extract Info not implemented");
}

TEST(KsfFileTest, AnswersFromTheExtensionAlone)
{
    struct CASE
    {
        const char* name;
        bool expected;
    };
    // Only a trailing ".ksf" with a non-empty stem counts, in any letter case. A bare "ksf" or
    // ".ksf", an empty string, ".ksf" followed by ".v", and a ".ksf" directory in the path are all
    // refused.
    const std::vector<CASE> cases = {
        {"project.ksf", true},   {"/a/b/other.ksf", true}, {"UPPER.KSF", true},     {"top.v", false},
        {"ksf", false},          {"archive.ksf.v", false}, {"dir.ksf/file", false}, {"", false},
        {".ksf", false},         {"top.vhd", false},
    };
    for (const CASE& c : cases)
        EXPECT_EQ(is_ksf_file(c.name), c.expected) << c.name;
}

TEST(AnalyzeInfoTest, FacadeQueriesWithoutAFacadeOrNamespaceFindNothing)
{
    HOLVA_ANALYZE_INFO no_facade = analyze_info_for(nullptr);
    // With no facade, each query returns its empty value: no namespace, an empty project name, a
    // false switch and no assignment.
    EXPECT_EQ(no_facade.get_action_pt_inst(), nullptr);
    EXPECT_EQ(no_facade.get_project_name(), "");
    EXPECT_FALSE(no_facade.is_create_xml_interface_file());
    EXPECT_EQ(no_facade.get_global_assignment(ACF_SECTION_PARTITION, ACF_VARIABLE_MAX_FANOUT), nullptr);

    CMP_FACADE facade;
    HOLVA_ANALYZE_INFO no_namespace = analyze_info_for(&facade);
    // A facade without a namespace still has nowhere to look up assignments.
    EXPECT_EQ(no_namespace.get_global_assignment(ACF_SECTION_PARTITION, ACF_VARIABLE_MAX_FANOUT), nullptr);

    HDB_NAMESPACE ns;
    facade.set_namespace(&ns);
    // A namespace set after the context was built is still returned, so the context reads through
    // the facade on every query. An empty namespace still yields no assignment.
    EXPECT_EQ(no_namespace.get_action_pt_inst(), &ns);
    EXPECT_EQ(no_namespace.get_global_assignment(ACF_SECTION_PARTITION, ACF_VARIABLE_MAX_FANOUT), nullptr);
}

TEST(AnalyzeInfoTest, GlobalAssignmentComesFromTheUnnamedSectionOfTheType)
{
    HDB_NAMESPACE ns;
    CMP_FACADE facade;
    facade.set_namespace(&ns);
    facade.set_project_name("blinky");
    facade.set_project_path(FIO_PATH("/work/blinky"));
    // A named section of the same type also holds the option. The result of 16 rather than 8 shows
    // that only the section with the empty name is consulted.
    ns.create_section(ACF_SECTION_PARTITION, "named")->add_option(ACF_VARIABLE_MAX_FANOUT, "8");
    HDB_SECTION* unnamed = ns.create_section(ACF_SECTION_PARTITION, "");
    unnamed->add_option(ACF_VARIABLE_MAX_FANOUT, "16");
    // The illegal value is added after the legal one. Because 16 is still returned, options with
    // illegal values are skipped rather than taken as the last one.
    unnamed->add_option(ACF_VARIABLE_MAX_FANOUT, "not a number");

    HOLVA_ANALYZE_INFO info = analyze_info_for(&facade);
    EXPECT_EQ(info.get_project_name(), "blinky");
    EXPECT_EQ(info.get_project_path().fullpath(), "/work/blinky");
    HDB_OPTION* option = info.get_global_assignment(ACF_SECTION_PARTITION, ACF_VARIABLE_MAX_FANOUT);
    ASSERT_NE(option, nullptr);
    // The last option with a legal value is in force.
    EXPECT_EQ(option->get_int_value(), 16);
    // A section type that has no unnamed section yields null, even though the namespace holds the
    // option under another type.
    EXPECT_EQ(info.get_global_assignment(ACF_SECTION_CLOCK, ACF_VARIABLE_MAX_FANOUT), nullptr);
}

TEST(AnalyzeInfoTest, OutputFileSwitchesReadSingleBitsEveryTime)
{
    CMP_FACADE facade;
    HOLVA_ANALYZE_INFO info = analyze_info_for(&facade);
    struct CASE
    {
        unsigned bit;
        std::function<bool()> query;
    };
    const std::vector<CASE> cases = {
        {5, [&] { return info.is_create_default_include_file(); }},
        {6, [&] { return info.is_create_default_instantiation_file(); }},
        {7, [&] { return info.is_create_default_component_file(); }},
        {8, [&] { return info.is_create_default_symbol_file(); }},
        {26, [&] { return info.is_create_xml_interface_file(); }},
    };
    for (const CASE& c : cases) {
        // First every bit except the one under test is set, then only that bit. This shows each
        // query depends on that single bit and reads the flags on every call. For example, with
        // bit 26 clear, is_create_xml_interface_file is false even though the other 63 bits are
        // set.
        facade.set_output_file_flags(~(std::uint64_t(1) << c.bit));
        EXPECT_FALSE(c.query()) << c.bit;
        facade.set_output_file_flags(std::uint64_t(1) << c.bit);
        EXPECT_TRUE(c.query()) << c.bit;
    }
}
