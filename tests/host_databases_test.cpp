// The reference host's databases, for the answers the library relies on.
#include "holva_host/acf.h"
#include "holva_host/cdb_snaw.h"
#include "holva_host/ddm.h"
#include "holva_host/dms.h"
#include "holva_host/fio.h"
#include "holva_host/gen.h"
#include "holva_host/gtn.h"
#include "holva_host/hdb.h"

#include <gtest/gtest.h>

#include <boost/range/algorithm/copy.hpp>

#include <cctype>
#include <climits>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

// The two entities differ in case, library and kind. A case-sensitive "counter" finds only the
// lower one. A case-insensitive lookup lists both as candidates and returns the one created first.
// Adding library "other" narrows the search to the lower entity, so a case-sensitive "Counter" in
// that library finds nothing.
TEST(HostHierarchyTest, FindEntityHonoursCaseAndLibraryAndListsCandidates)
{
    HDB_NAMESPACE ns;
    HDB_ENTITY* upper = ns.create_entity("Counter", "work", HDB_DESIGN_UNIT::TYPE_VHDL_ENTITY, nullptr);
    HDB_ENTITY* lower = ns.create_entity("counter", "other", HDB_DESIGN_UNIT::TYPE_VERILOG_MODULE, nullptr);
    struct CASE
    {
        const char* name;
        bool case_sensitive;
        const char* library;
        HDB_ENTITY* expected;
        size_t candidates;
    };
    const std::vector<CASE> cases = {
        {"counter", true, nullptr, lower, 1},  {"counter", false, nullptr, upper, 2},
        {"COUNTER", true, nullptr, nullptr, 0}, {"COUNTER", false, "other", lower, 1},
        {"Counter", true, "other", nullptr, 0}, {"Counter", true, "", nullptr, 0},
    };
    for (const CASE& c : cases) {
        std::vector<HDB_ENTITY*> candidates;
        EXPECT_EQ(ns.find_entity(c.name, c.case_sensitive, c.library, candidates), c.expected) << c.name;
        EXPECT_EQ(candidates.size(), c.candidates) << c.name;
    }
    // The namespace counts its find_entity calls, one per case here.
    EXPECT_EQ(ns.get_find_entity_calls(), static_cast<int>(cases.size()));
}

// Names are compared byte by byte: a zero byte inside a name does not end it.
TEST(HostHierarchyTest, CaseInsensitiveNameLookupsReadTheWholeName)
{
    using namespace std::string_literals;
    // The std::string literal keeps the embedded zero byte and the character after it. A plain C
    // string would end at the zero.
    const std::string held = "cell\0A"s;
    HDB_NAMESPACE ns;
    HDB_ENTITY* hdb_entity = ns.create_entity(held, nullptr, HDB_DESIGN_UNIT::TYPE_VERILOG_MODULE, nullptr);
    DDM_DB db;
    GTN_ENTITY* gtn_entity =
        GTN_ENTITY_MANAGER::get().create_entity(&db, held, "", HDB_DESIGN_UNIT::TYPE_VERILOG_MODULE, nullptr);
    struct CASE
    {
        std::string name;
        bool found;
    };
    // Case folding also applies past the zero byte ("CELL\0a" is found). A differing byte after
    // the zero, or the bare prefix "cell", finds nothing. The namespace and the GTN entity manager
    // must give the same answer.
    for (const CASE& c : std::vector<CASE>{{"CELL\0a"s, true}, {"cell\0B"s, false}, {"cell"s, false}}) {
        std::vector<HDB_ENTITY*> candidates;
        EXPECT_EQ(ns.find_entity(c.name, false, nullptr, candidates), c.found ? hdb_entity : nullptr);
        EXPECT_EQ(GTN_ENTITY_MANAGER::get().find_entity(&db, c.name, false, nullptr, nullptr),
                  c.found ? gtn_entity : nullptr);
    }
}

TEST(HostHierarchyTest, RangesWalkUnitsAndFilesInCreationOrder)
{
    HDB_NAMESPACE ns;
    HDB_SOURCE_FILE* a = ns.create_source_file("a.v", HDB_SOURCE_FILE::TYPE_VERILOG);
    HDB_SOURCE_FILE* b = ns.create_source_file("b.ksf", HDB_SOURCE_FILE::TYPE_SETTINGS);
    // Creating "a.v" again returns the existing file, so the walk below still lists two files.
    EXPECT_EQ(ns.create_source_file("a.v", HDB_SOURCE_FILE::TYPE_VERILOG), a);
    HDB_ENTITY* x = ns.create_entity("x", nullptr, HDB_DESIGN_UNIT::TYPE_VERILOG_MODULE, a);
    HDB_ENTITY* y = ns.create_entity("y", nullptr, HDB_DESIGN_UNIT::TYPE_VERILOG_MODULE, b);

    std::vector<HDB_SOURCE_FILE*> files;
    for (auto it = ns.begin_source_file(); it != ns.end_source_file(); ++it)
        files.push_back(*it);
    EXPECT_EQ(files, (std::vector<HDB_SOURCE_FILE*>{a, b}));
    std::vector<HDB_ENTITY*> entities;
    boost::copy(ns.entities(), std::back_inserter(entities));
    EXPECT_EQ(entities, (std::vector<HDB_ENTITY*>{x, y}));

    // With no library given, the file is found. Asking for library "lib" finds it only after the
    // file is given that library.
    EXPECT_EQ(ns.find_source_file("a.v", nullptr, nullptr), a);
    EXPECT_EQ(ns.find_source_file("a.v", "lib", nullptr), nullptr);
    a->set_library("lib");
    EXPECT_EQ(ns.find_source_file("a.v", "lib", nullptr), a);
}

TEST(HostHierarchyTest, AssignmentsBecomeOptionsOnlyWithLegalValues)
{
    HDB_NAMESPACE ns;
    HDB_SOURCE_COMPONENT* component = ns.create_component("top");
    // An instance with no parent becomes the namespace's root.
    HDB_INSTANCE_NAME* root = ns.create_instance(nullptr, "top", component);
    EXPECT_EQ(ns.get_root(), root);

    HDB_CREATE_ASGN_INFO info;
    info.m_section = ACF_SECTION_ENTITY;
    info.m_variable = ACF_VARIABLE_SAFE_STATE_MACHINE;
    info.m_value = "ON";
    info.m_target = "top";
    info.m_origin = "top.ksf:4";
    // info is reused. The second assignment differs only in its value, which is illegal for this
    // variable.
    HDB_ASSIGNMENT* good = component->create_assignment(info);
    info.m_value = "sometimes";
    HDB_ASSIGNMENT* bad = component->create_assignment(info);

    HDB_SECTION* entity_section = HDB_SECTION::find_section(component, ACF_SECTION_ENTITY, "");
    ASSERT_NE(entity_section, nullptr);
    std::list<HDB_ASSIGNMENT*> found;
    EXPECT_TRUE(entity_section->get_asgn_container()->find_assignment(ACF_VARIABLE_SAFE_STATE_MACHINE, found));
    // The illegal value is still stored as an assignment, listed after the legal one in creation
    // order.
    EXPECT_EQ(found, (std::list<HDB_ASSIGNMENT*>{good, bad}));
    EXPECT_EQ(good->get_origin_str(), "top.ksf:4");

    HDB_OPTION* option = good->create_option(root);
    ASSERT_NE(option, nullptr);
    EXPECT_TRUE(option->get_bool_value());
    EXPECT_EQ(HDB_OPTION::get_option(root, ACF_VARIABLE_SAFE_STATE_MACHINE, true, 4), option);
    // Only an assignment with a legal value yields an option. For "ON" the option reads as true.
    // For "sometimes" no option is made.
    EXPECT_EQ(bad->create_option(root), nullptr);
}

TEST(HostNetlistTest, StatementsAreVisibleOnlyOnceApplied)
{
    DDM_DB db;
    GTN_CONSTRAINT_STMT_MANAGER& stmts = GTN_CONSTRAINT_STMT_MANAGER::get();
    GTN_CONSTRAINT_STMT* first = stmts.create(&db, "set_global_assignment", "a.ksf", 3);
    first->add_string_arg("-name", "DEVICE");
    first->add_string_arg("value", "X100");
    GTN_CONSTRAINT_STMT* second = stmts.create(&db, "set_global_assignment", "a.ksf", 9);
    second->add_string_arg("-name", "device");
    second->add_string_arg("value", "X200");
    GTN_CONSTRAINT_STMT* entity = stmts.create(&db, "set_global_assignment", "a.ksf", 11);
    entity->add_string_arg("-name", "MAX_FANOUT");
    entity->add_string_arg("value", "12");
    entity->add_string_arg("-entity", "Counter");

    // Created statements have no effect until they are applied.
    EXPECT_FALSE(gtn_get_global_asgn_info(&db, ACF_VARIABLE_DEVICE));
    GTN_CONSTRAINT_STMT* all[] = {first, second, entity};
    gtn_apply_constraint_stmts_on_hierarchy_tree(&db, all);

    auto info = gtn_get_global_asgn_info(&db, ACF_VARIABLE_DEVICE);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->m_stmt, second);
    EXPECT_EQ(info->get_string_value(), "X200");
    EXPECT_EQ(gtn_get_global_asgn_infos(&db, ACF_VARIABLE_DEVICE).size(), 2u);

    const auto& per_variable = GTN_ASGN_MANAGER::get().get_asgn_cache(&db).get_assignments_for_variable(
        ACF_VARIABLE_MAX_FANOUT);
    // Entity assignments are keyed by the exact entity name. The lowercase lookup finds "Counter"
    // under "counter", and the value "12" reads back as an integer.
    EXPECT_EQ(per_variable.get_entity_assignments("Counter").size(), 1u);
    EXPECT_TRUE(per_variable.get_entity_assignments("counter").empty());
    ASSERT_EQ(per_variable.get_lc_entity_assignments("counter").size(), 1u);
    EXPECT_EQ(per_variable.get_lc_entity_assignments("counter").front().get_int_value(), 12);

    // Changing a statement in place shows after the cache is cleared.
    second->get_arg("value")->set_string_value("X300");
    // The cached assignment keeps the old value until the cache is cleared.
    GTN_ASGN_MANAGER::get().clear();
    EXPECT_EQ(gtn_get_global_asgn_info(&db, ACF_VARIABLE_DEVICE)->get_string_value(), "X300");
}

TEST(HostDesignManagementTest, SignalCarriesTheNewHandleBeforeTheOldDatabaseGoes)
{
    // A new design has no database. The copy made below shares the design, so it sees what happens
    // through the original.
    DMS_DESIGN_HANDLE design = DMS_MANAGER::get().create_design("d");
    EXPECT_FALSE(design.ddm_db_available());
    std::vector<DDM_DB*> seen;
    DMS_DESIGN_HANDLE copy = design;
    boost::signals2::scoped_connection connection = DMS_MANAGER::get().connect_ddm_handle_observer(
        [&](DMS_DDM_HANDLE handle) { seen.push_back(handle.is_valid() ? handle.get_ddm_db() : nullptr); });
    DDM_DB* first = DMS_MANAGER::get().create_ddm_db(design);
    EXPECT_TRUE(copy.ddm_db_available());
    EXPECT_EQ(copy.get_ddm_db(), first);
    DMS_MANAGER::get().release_ddm_db(design);
    EXPECT_FALSE(copy.ddm_db_available());
    // The observer sees the new database on creation and an invalid handle (recorded as nullptr)
    // on release. A default-constructed handle is invalid.
    EXPECT_EQ(seen, (std::vector<DDM_DB*>{first, nullptr}));
    EXPECT_FALSE(DMS_DESIGN_HANDLE().is_valid());
}

// Whenever the database a design handle names is replaced or goes, the
// signal fires while the old database still stands: with the new handle on a
// replacement, with an invalid one when nothing takes its place, and also
// when the design's last handle is dropped. The subscriber reads what it
// holds of the old database inside the slot.
TEST(HostDesignManagementTest, EveryDatabaseChangeIsAnnouncedBeforeTheOldOneGoes)
{
    GTN_ENTITY* held = nullptr;
    std::vector<std::string> seen;
    boost::signals2::scoped_connection connection =
        DMS_MANAGER::get().connect_ddm_handle_observer([&](DMS_DDM_HANDLE handle) {
            std::string dropped = held ? "dropping " + held->get_name() : "holding nothing";
            seen.push_back((handle.is_valid() ? "new database, " : "no database, ") + dropped);
            // Clearing held means each entity is reported as dropped at most once.
            held = nullptr;
        });
    auto hold = [&](DDM_DB* db, const char* name) {
        held = GTN_ENTITY_MANAGER::get().create_entity(db, name, "", HDB_DESIGN_UNIT::TYPE_VHDL_ENTITY, nullptr);
    };

    auto design = std::make_unique<DMS_DESIGN_HANDLE>(DMS_MANAGER::get().create_design("d"));
    hold(DMS_MANAGER::get().create_ddm_db(*design), "first");
    // The second creation fires while "first" still exists, so the slot can read its name.
    hold(DMS_MANAGER::get().create_ddm_db(*design), "second");
    DMS_MANAGER::get().release_ddm_db(*design);
    // held was cleared at the release, so this announcement says "holding nothing".
    hold(DMS_MANAGER::get().create_ddm_db(*design), "third");
    auto copy = std::make_unique<DMS_DESIGN_HANDLE>(*design);
    design.reset();  // a copy still names the design: nothing changes
    // Dropping the last handle announces "no database" while "third" can still be read.
    copy.reset();
    // The returned handle is dropped at once, but this design never had a database, so no entry is
    // logged.
    DMS_MANAGER::get().create_design("never given a database");

    EXPECT_EQ(seen, (std::vector<std::string>{
                        "new database, holding nothing",
                        "new database, dropping first",
                        "no database, dropping second",
                        "new database, holding nothing",
                        "no database, dropping third",
                    }));
}

TEST(HostCatalogueTest, NumbersNamesValuesAndTargets)
{
    // The variable numbers are pinned because they are part of the catalogue's interface. Lookup
    // by user name ignores case. A parameter-type name and an obsolete name both give
    // ACF_VARIABLE_NONE, and the obsolete name is still recognised, in lowercase.
    EXPECT_STREQ(acf_get_variable_user_name(ACF_VARIABLE_FAMILY), "FAMILY");
    EXPECT_EQ(ACF_VARIABLE_FAMILY, 415);
    EXPECT_EQ(ACF_VARIABLE_DEVICE, 772);
    EXPECT_EQ(acf_user_name_to_variable_type("max_fanout"), ACF_VARIABLE_MAX_FANOUT);
    EXPECT_EQ(acf_user_name_to_variable_type("PARAMETER_UNTYPED"), ACF_VARIABLE_NONE);
    EXPECT_EQ(acf_user_name_to_variable_type("FSM_STYLE"), ACF_VARIABLE_NONE);
    EXPECT_TRUE(acf_is_obsolete_assignment_name("fsm_style"));

    struct VALUE_CASE
    {
        ACF_VARIABLE_TYPE_ENUM variable;
        const char* value;
        bool legal;
    };
    // Integer values are checked against the range of int: -20 is legal, while 99999999999
    // overflows and is refused. An unknown enumeration value such as M4K is refused.
    for (const VALUE_CASE& c : std::vector<VALUE_CASE>{{ACF_VARIABLE_SAFE_STATE_MACHINE, "on", true},
                                                       {ACF_VARIABLE_SAFE_STATE_MACHINE, "maybe", false},
                                                       {ACF_VARIABLE_MAX_FANOUT, "-20", true},
                                                       {ACF_VARIABLE_MAX_FANOUT, "99999999999", false},
                                                       {ACF_VARIABLE_RAM_STYLE, "block", true},
                                                       {ACF_VARIABLE_RAM_STYLE, "M4K", false},
                                                       {ACF_VARIABLE_DEVICE, "anything", true},
                                                       {ACF_VARIABLE_PARAMETER_UNTYPED, "1", false}})
        EXPECT_EQ(HDB_OPTION::value_is_ok(c.variable, c.value), c.legal) << c.value;

    // The old value M4K converts for DEV_FAMILY_ALL but not for DEV_FAMILY_ASTER, so conversion
    // depends on the family.
    EXPECT_EQ(acf_convert_old_value_to_new(ACF_VARIABLE_RAM_STYLE, "M4K", DEV_FAMILY_ALL).value_or(""), "BLOCK");
    EXPECT_FALSE(acf_convert_old_value_to_new(ACF_VARIABLE_RAM_STYLE, "M4K", DEV_FAMILY_ASTER));
    EXPECT_EQ(acf_convert_old_value_to_new(ACF_VARIABLE_SAFE_STATE_MACHINE, "yes", 77).value_or(""), "ON");

    // One target kind is accepted for some variables and refused for others, and an unknown kind
    // number is refused.
    EXPECT_TRUE(acf_test_file_category_target_type(ACF_VARIABLE_MAX_FANOUT, 4, true, true));
    EXPECT_FALSE(acf_test_file_category_target_type(ACF_VARIABLE_IO_STANDARD, 4, true, true));
    EXPECT_FALSE(acf_test_file_category_target_type(ACF_VARIABLE_USER_ATTRIBUTE, 4, true, true));
    EXPECT_TRUE(acf_test_file_category_target_type(ACF_VARIABLE_KEEP_HIERARCHY, 6, true, true));
    EXPECT_FALSE(acf_test_file_category_target_type(ACF_VARIABLE_KEEP_HIERARCHY, 99, true, true));
}

TEST(HostCatalogueTest, LookUpsByNameAndNumberFindEveryEntry)
{
    int entries = 0;
    // The scan runs past both ends of the table. Numbers with no entry also have no user name.
    for (int number = -1; number <= 1000; ++number) {
        auto type = static_cast<ACF_VARIABLE_TYPE_ENUM>(number);
        const ACF_VARIABLE_INFO* info = acf_get_variable_info(type);
        if (info == nullptr) {
            EXPECT_STREQ(acf_get_variable_user_name(type), "") << number;
            continue;
        }
        ++entries;
        EXPECT_EQ(info->type, type);
        std::string name = info->user_name;
        // Parameter-type entries are not found by their name, so for them the round trip must give
        // ACF_VARIABLE_NONE.
        ACF_VARIABLE_TYPE_ENUM by_name = info->kind == ACF_VALUE_KIND_PARAMETER_TYPE ? ACF_VARIABLE_NONE : type;
        EXPECT_EQ(acf_user_name_to_variable_type(name), by_name) << name;
        std::string mixed = name;
        // This lowers every other character starting at index 0, so a lookup that handled only one
        // case would fail.
        for (size_t i = 0; i < mixed.size(); i += 2)
            mixed[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(mixed[i])));
        EXPECT_EQ(acf_user_name_to_variable_type(mixed), by_name) << mixed;
        // A trailing "_" or a missing first character must not match, so names are not found by
        // prefix or suffix.
        EXPECT_EQ(acf_user_name_to_variable_type(name + "_"), ACF_VARIABLE_NONE) << name;
        EXPECT_EQ(acf_user_name_to_variable_type(name.substr(1)), ACF_VARIABLE_NONE) << name;
    }
    EXPECT_GT(entries, 40);
    EXPECT_EQ(acf_user_name_to_variable_type(""), ACF_VARIABLE_NONE);
    // The trailing zero byte is part of the compared name, so "MAX_FANOUT" followed by a zero does
    // not match.
    EXPECT_EQ(acf_user_name_to_variable_type(std::string("MAX_FANOUT\0", 11)), ACF_VARIABLE_NONE);
}

TEST(HostCatalogueTest, IntegerAndFreeFormValues)
{
    struct VALUE_CASE
    {
        ACF_VARIABLE_TYPE_ENUM variable;
        const char* value;
        bool legal;
    };
    // The whole int range is legal and one past it is not. "000000000012" (12 characters) is
    // accepted while the same value with one more leading zero is refused. A bare sign, trailing
    // letters and an empty value are refused. Enumeration values are matched case-sensitively for
    // SLEW_RATE: "slow" passes and "MEDIUM" does not.
    for (const VALUE_CASE& c : std::vector<VALUE_CASE>{{ACF_VARIABLE_MAX_FANOUT, "+12", true},
                                                       {ACF_VARIABLE_MAX_FANOUT, "-2147483648", true},
                                                       {ACF_VARIABLE_MAX_FANOUT, "2147483647", true},
                                                       {ACF_VARIABLE_MAX_FANOUT, "2147483648", false},
                                                       {ACF_VARIABLE_MAX_FANOUT, "000000000012", true},
                                                       {ACF_VARIABLE_MAX_FANOUT, "0000000000012", false},
                                                       {ACF_VARIABLE_MAX_FANOUT, "12a", false},
                                                       {ACF_VARIABLE_MAX_FANOUT, "-", false},
                                                       {ACF_VARIABLE_MAX_FANOUT, "", false},
                                                       {ACF_VARIABLE_SLEW_RATE, "slow", true},
                                                       {ACF_VARIABLE_SLEW_RATE, "MEDIUM", false},
                                                       // The catalogue vouches for no free-form value.
                                                       {ACF_VARIABLE_USER_ATTRIBUTE, "anything", false}})
        EXPECT_EQ(HDB_OPTION::value_is_ok(c.variable, c.value), c.legal) << c.value;
    int parsed = 0;
    // The most negative int must parse without overflow.
    EXPECT_TRUE(acf_parse_int("-2147483648", &parsed));
    EXPECT_EQ(parsed, INT_MIN);
    // The pin-only assignment: neither a section nor an entity may carry it.
    EXPECT_FALSE(acf_test_file_category_target_type(ACF_VARIABLE_SLEW_RATE, ACF_TARGET_SECTION, true, true));
    EXPECT_FALSE(acf_test_file_category_target_type(ACF_VARIABLE_SLEW_RATE, ACF_TARGET_ENTITY, true, true));
    EXPECT_TRUE(acf_test_file_category_target_type(ACF_VARIABLE_SLEW_RATE, ACF_TARGET_PIN, true, true));
}

TEST(HostFilesTest, ExtensionsPathsAndProjectDirectory)
{
    // The ".KSF" extension is given in uppercase.
    EXPECT_EQ(FIO_EXTENSION_TYPE_INFO::get_extension_type(FIO_PATH("x/y.KSF").extension()), 81);
    EXPECT_EQ(FIO_PATH("/a/b/c.v").filename(), "c.v");
    EXPECT_EQ(FIO_PATH("/a/b/c.v").directory(), "/a/b");
    // A directory prefix is removed only if it matches up to its trailing slash: "/project/a.v"
    // shares "/proj" but is left whole.
    gen_set_project_dir("/proj/");
    EXPECT_EQ(gen_get_relative_path_if_starts_with_project_dir("/proj/rtl/a.v"), "rtl/a.v");
    EXPECT_EQ(gen_get_relative_path_if_starts_with_project_dir("/project/a.v"), "/project/a.v");
    // Resetting the project directory keeps it from affecting later tests.
    gen_set_project_dir("");
    std::string text = "MiXeD_9";
    gen_tolower(text);
    EXPECT_EQ(text, "mixed_9");
    // A file that does not exist still comes back with the path it was asked for.
    EXPECT_EQ(gen_find_file("/no/such/file.v").fullpath(), "/no/such/file.v");
}

TEST(HostGateTargetTest, ShortPathsAndKinds)
{
    DDM_DB db;
    DDM_MODULE* top = db.create_module("top", nullptr, nullptr);
    DDM_INSTANCE* u1 = db.create_instance("u1", top, nullptr);
    DDM_HIER_INSTANCE* hier = db.create_hier_instance("top|u1", u1);
    HDB_NAMESPACE ns;
    HDB_INSTANCE_NAME* iname = ns.create_instance(nullptr, "top|u2", nullptr);

    // Modules, instances and hierarchical instances all give their "|" path. With 1 as the second
    // argument, the instance name's stored "top|u2" comes back with "/". An empty target gives an
    // empty path.
    EXPECT_EQ(CDB_SNAW::get_short_hpath(CDB_SNAW::TARGET(top), 0), "top");
    EXPECT_EQ(CDB_SNAW::get_short_hpath(CDB_SNAW::TARGET(u1), 0), "top|u1");
    EXPECT_EQ(CDB_SNAW::get_short_hpath(CDB_SNAW::TARGET(hier), 0), "top|u1");
    EXPECT_EQ(CDB_SNAW::get_short_hpath(CDB_SNAW::TARGET(iname), 1), "top/u2");
    EXPECT_EQ(CDB_SNAW::get_short_hpath(CDB_SNAW::TARGET(), 0), "");
    // A hierarchical instance leads back to its instance. An instance target gives no module, and
    // an instance-name target returns itself.
    EXPECT_EQ(CDB_SNAW::get_ddm_instance(CDB_SNAW::TARGET(hier)), u1);
    EXPECT_EQ(CDB_SNAW::get_ddm_module(CDB_SNAW::TARGET(u1)), nullptr);
    EXPECT_EQ(CDB_SNAW::get_hdb_name(CDB_SNAW::TARGET(iname)), iname);
}
