// The bridge's design lookup and source-file operations on both roads.
#include "holva_system_export.h"

#include "holva_host/cmp.h"
#include "holva_host/ddm.h"
#include "holva_host/dms.h"
#include "holva_host/gen.h"
#include "holva_host/gtn.h"
#include "holva_host/hdb.h"
#include "holva_host/msg.h"

#include "holva_design_fixture.h"
#include "holva_test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// Fixture that also clears the project directory after each test, because the source-file lookup
// test sets it to a temporary directory.
class DdmLookupTest : public HOLVA_DESIGN_FIXTURE
{
protected:
    void TearDown() override
    {
        HOLVA_DESIGN_FIXTURE::TearDown();
        gen_set_project_dir("");
    }

    // find_or_create means the same name and library give back the existing file; every file made
    // here is typed Verilog.
    GTN_SOURCE_FILE* gtn_file(const std::string& name, const std::string& library = "lib")
    {
        return GTN_SOURCE_FILE_MANAGER::get().find_or_create(m_db, FIO_FILE_TYPE_VERILOG, name, library, "");
    }

    GTN_ENTITY* gtn_entity(const std::string& name, GTN_SOURCE_FILE* file, const std::string& library = "lib")
    {
        return GTN_ENTITY_MANAGER::get().create_entity(m_db, name, library, HDB_DESIGN_UNIT::TYPE_VERILOG_MODULE,
                                                       file);
    }

    // Entity names in list order, so the tests can check both order and duplicates.
    static std::vector<std::string> names(const std::vector<HOLVA_ENTITY*>& entities)
    {
        std::vector<std::string> out;
        for (HOLVA_ENTITY* entity : entities)
            out.push_back(entity->get_name());
        return out;
    }

    // Each file is written as filename@library; an empty library leaves a trailing "@", as in
    // "rtl/a.v@".
    static std::vector<std::string> names(const std::vector<HOLVA_SRC_FILE*>& files)
    {
        std::vector<std::string> out;
        for (HOLVA_SRC_FILE* file : files)
            out.push_back(file->get_filename() + "@" + file->get_library());
        return out;
    }

};

}  // namespace

// A case-insensitive lookup first tries the name as given and makes a second find_entity call only
// when that fails; calls counts these tries, for example "top" with false fails once and then
// matches, 2 calls.
TEST_F(DdmLookupTest, HdbEntityLookupTriesCaseSensitiveFirst)
{
    HDB_SOURCE_FILE* file = m_ns.create_source_file("top.v", HDB_SOURCE_FILE::TYPE_VERILOG);
    HDB_ENTITY* top = m_ns.create_entity("Top", "work", HDB_DESIGN_UNIT::TYPE_VERILOG_MODULE, file);
    struct CASE
    {
        const char* name;
        const char* library;
        bool case_sensitive;
        bool found;
        int calls;
    };
    const std::vector<CASE> cases = {
        {"Top", "", true, true, 1},      {"top", "", true, false, 1},     {"top", "", false, true, 2},
        {"Top", "", false, true, 1},     {"Top", "work", true, true, 1},  {"Top", "other", false, false, 2},
    };
    for (const CASE& c : cases) {
        int before = m_ns.get_find_entity_calls();
        HOLVA_ENTITY* entity = HOLVA_DDM_WRAPPER::get_entity(c.name, c.library, c.case_sensitive);
        EXPECT_EQ(entity != nullptr, c.found) << c.name << " " << c.library;
        EXPECT_EQ(m_ns.get_find_entity_calls() - before, c.calls) << c.name << " " << c.library;
        if (entity) {
            EXPECT_EQ(entity->get_hdb_entity(), top);
        }
    }
    // Asking again gives the wrapper already registered.
    EXPECT_EQ(HOLVA_DDM_WRAPPER::get_entity("Top", "", true), HOLVA_DDM_WRAPPER::get_entity("top", "", false));

    // Without a facade the HDB road has no namespace, so the lookup returns null.
    KCU_FACADE_UTIL::get_instance().set_facade(nullptr);
    EXPECT_EQ(HOLVA_DDM_WRAPPER::get_entity("Top", "", true), nullptr);
}

// On the DDM road the case flag is passed on, and a library that does not match gives null.
TEST_F(DdmLookupTest, DdmEntityLookupPassesTheFlagOn)
{
    HOLVA_DDM_WRAPPER::enable_ddm_flow(true);
    GTN_ENTITY* counter = gtn_entity("Counter", gtn_file("counter.v"));
    // Case-sensitive "counter" does not match the entity "Counter".
    EXPECT_EQ(HOLVA_DDM_WRAPPER::get_entity("counter", "", true), nullptr);
    HOLVA_ENTITY* found = HOLVA_DDM_WRAPPER::get_entity("counter", "lib", false);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->get_gtn_entity(), counter);
    // The wrapper found earlier is handed back, not a new one.
    EXPECT_EQ(HOLVA_DDM_WRAPPER::get_entity("Counter", "", true), found);
    EXPECT_EQ(HOLVA_DDM_WRAPPER::get_entity("Counter", "other", true), nullptr);
}

// HDB listings leave out settings files, entities from settings files and entities with no file.
TEST_F(DdmLookupTest, HdbListingsLeaveOutSettingsFilesAndTheirUnits)
{
    HDB_SOURCE_FILE* rtl = m_ns.create_source_file("rtl/a.v", HDB_SOURCE_FILE::TYPE_VERILOG);
    HDB_SOURCE_FILE* settings = m_ns.create_source_file("proj.ksf", HDB_SOURCE_FILE::TYPE_SETTINGS);
    m_ns.create_entity("a", nullptr, HDB_DESIGN_UNIT::TYPE_VERILOG_MODULE, rtl);
    m_ns.create_entity("from_settings", nullptr, HDB_DESIGN_UNIT::TYPE_VERILOG_MODULE, settings);
    m_ns.create_entity("fileless", nullptr, HDB_DESIGN_UNIT::TYPE_VERILOG_MODULE, nullptr);
    m_ns.create_entity("b", nullptr, HDB_DESIGN_UNIT::TYPE_VERILOG_MODULE, rtl);

    EXPECT_EQ(names(HOLVA_DDM_WRAPPER::get_all_entities(&m_ns, true)), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(names(HOLVA_DDM_WRAPPER::get_all_source_files(&m_ns, false)), (std::vector<std::string>{"rtl/a.v@"}));
    // A null namespace on the HDB road gives an empty list.
    EXPECT_TRUE(HOLVA_DDM_WRAPPER::get_all_entities(nullptr, false).empty());
}

TEST_F(DdmLookupTest, DdmListingsUniqueAndInOrder)
{
    HOLVA_DDM_WRAPPER::enable_ddm_flow(true);
    GTN_SOURCE_FILE* a = gtn_file("/p/a.v");
    gtn_file("/p/a.v", "other");
    // This file is named .ksf though it was made with the Verilog type; it and its entity "hidden"
    // are left out of every listing.
    GTN_SOURCE_FILE* settings = gtn_file("/p/s.ksf");
    gtn_entity("Zeta", a);
    gtn_entity("alpha", a);
    gtn_entity("ZETA", a);
    gtn_entity("hidden", settings);

    // With false, every entity comes back in creation order, including both spellings of Zeta.
    EXPECT_EQ(names(HOLVA_DDM_WRAPPER::get_all_entities(nullptr, false)),
              (std::vector<std::string>{"Zeta", "alpha", "ZETA"}));
    // With true, names that differ only in case are merged, keeping the first, "Zeta", and the
    // result comes back as alpha before Zeta.
    EXPECT_EQ(names(HOLVA_DDM_WRAPPER::get_all_entities(nullptr, true)), (std::vector<std::string>{"alpha", "Zeta"}));
    EXPECT_EQ(names(HOLVA_DDM_WRAPPER::get_all_source_files(nullptr, false)),
              (std::vector<std::string>{"/p/a.v@lib", "/p/a.v@other"}));
    // With true, the same path in a second library is dropped, keeping the first.
    EXPECT_EQ(names(HOLVA_DDM_WRAPPER::get_all_source_files(nullptr, true)), (std::vector<std::string>{"/p/a.v@lib"}));
}

// A design whose database is not there yet gives an empty file list, while the entity listing
// raises an internal error instead.
TEST_F(DdmLookupTest, DdmListingsWithoutADatabase)
{
    HOLVA_DDM_WRAPPER::enable_ddm_flow(true);
    HOLVA_DDM_WRAPPER::set_dms_design(DMS_MANAGER::get().create_design("no database yet"));
    EXPECT_TRUE(HOLVA_DDM_WRAPPER::get_all_source_files(nullptr, true).empty());
    EXPECT_EQ(internal_error_of([] { HOLVA_DDM_WRAPPER::get_all_entities(nullptr, true); }),
              "HOLVA/holva_ddm_wrapper: dms_design.ddm_db_available()");
}

// The entity and file wrappers for a module are made once and handed back on later calls; a module
// with no entity or file gives null.
TEST_F(DdmLookupTest, ModuleUnitAndFileAreWrappedOnceInTheDdmFlow)
{
    HOLVA_DDM_WRAPPER::enable_ddm_flow(true);
    GTN_SOURCE_FILE* file = gtn_file("/p/m.v");
    DDM_MODULE* module = m_db->create_module("m", gtn_entity("m", file), file);
    HOLVA_ENTITY* entity = HOLVA_DDM_WRAPPER::get_holva_entity(module);
    ASSERT_NE(entity, nullptr);
    EXPECT_EQ(HOLVA_DDM_WRAPPER::get_holva_entity(module), entity);
    HOLVA_SRC_FILE* wrapped = HOLVA_DDM_WRAPPER::get_holva_source_file(module);
    ASSERT_NE(wrapped, nullptr);
    EXPECT_EQ(wrapped->get_gtn_file(), file);
    EXPECT_EQ(HOLVA_DDM_WRAPPER::get_holva_source_file(module), wrapped);

    DDM_MODULE* bare = m_db->create_module("bare", nullptr, nullptr);
    EXPECT_EQ(HOLVA_DDM_WRAPPER::get_holva_entity(bare), nullptr);
    EXPECT_EQ(HOLVA_DDM_WRAPPER::get_holva_source_file(bare), nullptr);
}

// On the HDB road, a file not found in the library asked for is looked for in any library, and a
// null library works the same way.
TEST_F(DdmLookupTest, HdbSourceFileExistsFallsBackToAnyLibrary)
{
    HDB_SOURCE_FILE* file = m_ns.create_source_file("a.v", HDB_SOURCE_FILE::TYPE_VERILOG);
    file->set_library("work");
    HOLVA_SRC_FILE* in_other = HOLVA_DDM_WRAPPER::source_file_exists(&m_ns, "a.v", "other");
    ASSERT_NE(in_other, nullptr);
    EXPECT_EQ(in_other->get_hdb_file(), file);
    EXPECT_EQ(HOLVA_DDM_WRAPPER::source_file_exists(&m_ns, "a.v", nullptr), in_other);
    EXPECT_EQ(HOLVA_DDM_WRAPPER::source_file_exists(&m_ns, "b.v", "work"), nullptr);
}

// resolutions counts path lookups on disk: the name is tried as given first, and a resolved path
// is tried again only when it differs from the name.
TEST_F(DdmLookupTest, DdmSourceFileExistsResolvesThePathAtMostOnce)
{
    HOLVA_DDM_WRAPPER::enable_ddm_flow(true);
    // mkdtemp replaces the XXXXXX in place, so the buffer then holds the new directory's path.
    char dir_template[] = "/tmp/holva_lookup_XXXXXX";
    ASSERT_NE(mkdtemp(dir_template), nullptr);
    std::string dir = dir_template;
    std::string resolved = dir + "/x.v";
    std::FILE* created = std::fopen(resolved.c_str(), "w");
    ASSERT_NE(created, nullptr);
    std::fclose(created);
    // With the project directory set, "x.v" resolves to dir/x.v.
    gen_set_project_dir(dir);
    GTN_SOURCE_FILE* in_lib = gtn_file(resolved, "lib");
    // This file has an empty library, which is where the second case ends up after "lib" fails.
    GTN_SOURCE_FILE* plain = gtn_file("/q/plain.v", "");

    struct CASE
    {
        const char* name;
        const char* library;
        GTN_SOURCE_FILE* expected;
        int resolutions;
    };
    const std::vector<CASE> cases = {
        {"/q/plain.v", nullptr, plain, 0},   // found at once
        {"/q/plain.v", "lib", plain, 1},     // library fails, then the empty library
        {"x.v", "lib", in_lib, 1},           // found by its resolved path
        {"x.v", nullptr, nullptr, 1},        // resolved, but held in another library
        {"/q/none.v", "lib", nullptr, 1},    // resolves to itself: no second lookup
    };
    for (const CASE& c : cases) {
        // The count is reset for each case so that each case's resolutions are counted alone.
        gen_reset_find_file_call_count();
        HOLVA_SRC_FILE* found = HOLVA_DDM_WRAPPER::source_file_exists(nullptr, c.name, c.library);
        EXPECT_EQ(found ? found->get_gtn_file() : nullptr, c.expected) << c.name;
        EXPECT_EQ(gen_find_file_call_count(), c.resolutions) << c.name;
    }
    std::remove(resolved.c_str());
    ::rmdir(dir.c_str());
}

// Each create makes a new wrapper, even for the same file; find_base_sf_wrp then gives back the
// newest one.
TEST_F(DdmLookupTest, CreatingSourceFilesAlwaysMakesANewWrapper)
{
    HOLVA_DDM_WRAPPER::enable_ddm_flow(true);
    HDB_SOURCE_FILE::FLAGS flags;
    flags.set(HDB_SOURCE_FILE::FLAG_IP_GENERATED);
    HOLVA_SRC_FILE* first = HOLVA_DDM_WRAPPER::create_and_add_source_file(nullptr, FIO_PATH("/p/ip.v"),
                                                                          FIO_FILE_TYPE_VERILOG, "", "lib", "", flags);
    HOLVA_SRC_FILE* second = HOLVA_DDM_WRAPPER::create_and_add_source_file(
        nullptr, FIO_PATH("/p/ip.v"), FIO_FILE_TYPE_VERILOG, "", "lib", "", flags);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->get_gtn_file(), second->get_gtn_file());
    EXPECT_EQ(HOLVA_DDM_WRAPPER::find_base_sf_wrp(first->get_gtn_file()), second);
    EXPECT_TRUE(second->is_ip_generated_file());

    // This overload takes an HDB file type and maps it to the FIO type; a null library gives "".
    HOLVA_SRC_FILE* by_type =
        HOLVA_DDM_WRAPPER::create_and_add_source_file(nullptr, "/p/pkg.vhd", HDB_SOURCE_FILE::TYPE_VHDL, nullptr);
    ASSERT_NE(by_type, nullptr);
    EXPECT_EQ(by_type->get_fio_type(), FIO_FILE_TYPE_VHDL);
    EXPECT_EQ(by_type->get_library(), "");

    // The flow is switched off so the last two files are created in the HDB namespace.
    HOLVA_DDM_WRAPPER::enable_ddm_flow(false);
    HOLVA_SRC_FILE* hdb = HOLVA_DDM_WRAPPER::create_and_add_source_file(&m_ns, "a.v", HDB_SOURCE_FILE::TYPE_VERILOG,
                                                                        "work");
    ASSERT_NE(hdb, nullptr);
    EXPECT_EQ(hdb->get_library(), "work");
    EXPECT_EQ(m_ns.find_source_file("a.v", "work", nullptr), hdb->get_hdb_file());
    HOLVA_SRC_FILE* full = HOLVA_DDM_WRAPPER::create_and_add_source_file(
        &m_ns, FIO_PATH("/abs/b.v"), FIO_FILE_TYPE_VERILOG, "b.v", "work", "", flags);
    ASSERT_NE(full, nullptr);
    // The unmodified filename given to create, "b.v", is kept apart from the full path.
    EXPECT_EQ(full->get_unmodified_filename(), "b.v");
    EXPECT_TRUE(full->is_ip_generated_file());
}
