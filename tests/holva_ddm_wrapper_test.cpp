// The bridge's wrappers and registry on both roads, through the reference
// host's databases.
#include "holva_system_export.h"

#include "holva_host/ddm.h"
#include "holva_host/dms.h"
#include "holva_host/gen.h"
#include "holva_host/gtn.h"
#include "holva_host/hdb.h"
#include "holva_host/msg.h"

#include "holva_test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

// Every test starts from an empty registry in the HDB flow, with the bridge's
// debug lines logged and not echoed.
class DdmWrapperTest : public ::testing::Test
{
protected:
    // Reset order matters: earlier wrappers are deleted first, in whichever flow and design they
    // were made under, before the flow and design are reset. The debug log is cleared last, so a
    // summary logged by that cleanup never shows up in this test's summary_lines().
    void SetUp() override
    {
        // With echo off, debug lines are only recorded. Level 2 on "HOLVA" is needed because the
        // cleanup summary is logged at level 2, as CleanupDeletesEveryWrapperAndSendsTheSummary
        // checks.
        msg_set_echo(false);
        msg_set_debug_level("HOLVA", 2);
        HOLVA_DDM_WRAPPER::cleanup_wrappers();
        HOLVA_DDM_WRAPPER::enable_ddm_flow(false);
        HOLVA_DDM_WRAPPER::set_dms_design(DMS_DESIGN_HANDLE());
        msg_clear_debug_log();

        // HDB side: file "rtl/top.v", with unmodified name "top.v" and library "work", holding
        // Verilog module "top". The read tests expect exactly these strings.
        m_hdb_file = m_ns.create_source_file(FIO_PATH("rtl/top.v"), FIO_FILE_TYPE_VERILOG, "top.v", "work", "",
                                             HDB_SOURCE_FILE::FLAGS());
        m_hdb_entity = m_ns.create_entity("top", "work", HDB_DESIGN_UNIT::TYPE_VERILOG_MODULE, m_hdb_file);

        // DDM side: the design owns a DDM database, which holds GTN file "/proj/rtl/core.vhd" in
        // library "lib" and VHDL entity "core" in that file. The design is not handed to the
        // bridge here, so tests start with no design set.
        m_design = DMS_MANAGER::get().create_design("design");
        m_db = DMS_MANAGER::get().create_ddm_db(m_design);
        m_gtn_file =
            GTN_SOURCE_FILE_MANAGER::get().find_or_create(m_db, FIO_FILE_TYPE_VHDL, "/proj/rtl/core.vhd", "lib", "");
        m_gtn_entity = GTN_ENTITY_MANAGER::get().create_entity(m_db, "core", "lib", HDB_DESIGN_UNIT::TYPE_VHDL_ENTITY,
                                                               m_gtn_file, 12);
    }

    void TearDown() override
    {
        // Same resets as SetUp. The project dir is cleared as well, because
        // SourceFileWrappersReadAndWriteTheirFile sets it to "/proj" and relative names depend on
        // it.
        HOLVA_DDM_WRAPPER::cleanup_wrappers();
        HOLVA_DDM_WRAPPER::enable_ddm_flow(false);
        HOLVA_DDM_WRAPPER::set_dms_design(DMS_DESIGN_HANDLE());
        gen_set_project_dir("");
        // Echo stays off: the registry's last summary is sent at exit.
    }

    // Tests read the registry's members directly. m_ent_wrps and m_sf_wrps are looked up by
    // wrapper pointer. The *_by_db_object maps are keyed by database object. The *_total counters
    // keep growing across tests within one process.
    static const HOLVA_WRAPPERS& registry() { return HOLVA_DDM_WRAPPER::get_wrappers(); }

    // Picks out the cleanup summaries. rfind(prefix, 0) == 0 only matches the prefix at position
    // 0, so a line that merely contains the phrase is not counted.
    static std::vector<std::string> summary_lines()
    {
        std::vector<std::string> lines;
        for (const MSG_DEBUG_ENTRY& entry : msg_debug_log())
            if (entry.module == "HOLVA" && entry.text.rfind("Deleting HOLVA_WRAPPERS", 0) == 0)
                lines.push_back(entry.text);
        return lines;
    }

    // m_ns owns the HDB file and entity. The GTN objects live in m_db. The raw pointers below
    // point into those and are never deleted by the fixture.
    HDB_NAMESPACE m_ns;
    HDB_SOURCE_FILE* m_hdb_file = nullptr;
    HDB_ENTITY* m_hdb_entity = nullptr;
    DMS_DESIGN_HANDLE m_design;
    DDM_DB* m_db = nullptr;
    GTN_SOURCE_FILE* m_gtn_file = nullptr;
    GTN_ENTITY* m_gtn_entity = nullptr;
};

// Runs body in a fresh copy of this test program (static state as at load)
// and expects it to exit with 0.
void expect_in_fresh_process(const std::function<int()>& body)
{
    // The threadsafe style re-runs this binary in the child, so the registry, the service instance
    // and the totals start as at load. The body's return value becomes the exit code, so each
    // distinct nonzero return names the check that failed. The empty regex accepts any stderr.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(body()), ::testing::ExitedWithCode(0), "");
}

}  // namespace

// ---------------------------------------------------------------------------
// Registration and lookup

TEST_F(DdmWrapperTest, RegistrationKeyFollowsTheFlowFlag)
{
    // Each flow constructs wrappers of both databases. Only the current flow's wrappers get their
    // object as key; the other two share the null key. In HDB flow, for example, find(nullptr)
    // yields the GTN entity and find(m_gtn_entity) yields nullptr.
    for (bool ddm : {false, true}) {
        SCOPED_TRACE(ddm ? "DDM flow" : "HDB flow");
        HOLVA_DDM_WRAPPER::enable_ddm_flow(ddm);
        auto* hdb_ent = new HOLVA_HDB_ENTITY(m_hdb_entity);
        auto* gtn_ent = new HOLVA_GTN_ENTITY(m_gtn_entity);
        auto* hdb_sf = new HOLVA_HDB_SRC_FILE(m_hdb_file);
        auto* gtn_sf = new HOLVA_GTN_SRC_FILE(m_gtn_file);

        // The other database's wrapper is entered under the null key.
        EXPECT_EQ(HOLVA_DDM_WRAPPER::find_base_ent_wrp(m_hdb_entity), ddm ? nullptr : hdb_ent);
        EXPECT_EQ(HOLVA_DDM_WRAPPER::find_base_ent_wrp(m_gtn_entity), ddm ? gtn_ent : nullptr);
        // The cast gives the conditional's two branches a common pointer type; HOLVA_HDB_ENTITY*
        // and HOLVA_GTN_ENTITY* have none otherwise.
        EXPECT_EQ(HOLVA_DDM_WRAPPER::find_base_ent_wrp(nullptr), ddm ? static_cast<HOLVA_ENTITY*>(hdb_ent) : gtn_ent);
        EXPECT_EQ(HOLVA_DDM_WRAPPER::find_base_sf_wrp(m_hdb_file), ddm ? nullptr : hdb_sf);
        EXPECT_EQ(HOLVA_DDM_WRAPPER::find_base_sf_wrp(m_gtn_file), ddm ? gtn_sf : nullptr);
        // Both wrappers are counted in the wrapper sets, even the one entered under the null key.
        EXPECT_EQ(registry().m_ent_wrps.size(), 2u);
        EXPECT_EQ(registry().m_sf_wrps.size(), 2u);

        // Cleanup happens inside the loop, so the DDM pass starts from an empty registry. The
        // void* cast is again needed to unify the two object pointer types.
        HOLVA_DDM_WRAPPER::cleanup_wrappers();
        EXPECT_EQ(HOLVA_DDM_WRAPPER::find_base_ent_wrp(ddm ? static_cast<void*>(m_gtn_entity) : m_hdb_entity),
                  nullptr);
        EXPECT_TRUE(registry().m_ent_wrps.empty());
        EXPECT_TRUE(registry().m_sf_by_db_object.empty());
    }
}

TEST_F(DdmWrapperTest, TotalsCountEveryRegistrationAndSurviveCleanup)
{
    // Earlier tests in this process have already raised the totals, so only the difference is
    // checked. After one entity and two wrappers of the same file, the totals are ent_before + 1
    // and sf_before + 2, unchanged by cleanup.
    int ent_before = registry().m_ent_total;
    int sf_before = registry().m_sf_total;
    new HOLVA_HDB_ENTITY(m_hdb_entity);
    new HOLVA_HDB_SRC_FILE(m_hdb_file);
    new HOLVA_HDB_SRC_FILE(m_hdb_file);
    HOLVA_DDM_WRAPPER::cleanup_wrappers();
    EXPECT_EQ(registry().m_ent_total, ent_before + 1);
    EXPECT_EQ(registry().m_sf_total, sf_before + 2);
}

TEST_F(DdmWrapperTest, NewerWrapperShadowsOlderAndOlderDestructionErasesTheKey)
{
    // Both wrappers register under m_hdb_file. The second entry replaces the first in the key map,
    // while both stay in m_sf_wrps.
    auto* older = new HOLVA_HDB_SRC_FILE(m_hdb_file);
    auto* newer = new HOLVA_HDB_SRC_FILE(m_hdb_file);
    EXPECT_EQ(HOLVA_DDM_WRAPPER::find_base_sf_wrp(m_hdb_file), newer);

    // Deleting the older wrapper erases the key even though it now maps to the newer one, so the
    // lookup falls to nullptr.
    delete older;
    EXPECT_EQ(HOLVA_DDM_WRAPPER::find_base_sf_wrp(m_hdb_file), nullptr);
    // The newer wrapper is still alive and still the registry's to delete.
    EXPECT_EQ(registry().m_sf_wrps.count(newer), 1u);
    // The shadowed wrapper still reads its file, so it is fully alive.
    EXPECT_EQ(newer->get_filename(), "rtl/top.v");

    auto* older_ent = new HOLVA_HDB_ENTITY(m_hdb_entity);
    auto* newer_ent = new HOLVA_HDB_ENTITY(m_hdb_entity);
    delete older_ent;
    EXPECT_EQ(HOLVA_DDM_WRAPPER::find_base_ent_wrp(m_hdb_entity), nullptr);
    EXPECT_EQ(registry().m_ent_wrps.count(newer_ent), 1u);

    // Cleanup reaches the unkeyed newer wrappers through the wrapper sets, which leaves both sets
    // empty.
    HOLVA_DDM_WRAPPER::cleanup_wrappers();
    EXPECT_TRUE(registry().m_sf_wrps.empty());
    EXPECT_TRUE(registry().m_ent_wrps.empty());
}

TEST_F(DdmWrapperTest, DeletingByHandRemovesTheWrapperAndItsKey)
{
    // In DDM flow the GTN wrappers are keyed by their own objects. Deleting them by hand must
    // empty both the set and the key map.
    HOLVA_DDM_WRAPPER::enable_ddm_flow(true);
    auto* entity = new HOLVA_GTN_ENTITY(m_gtn_entity);
    auto* file = new HOLVA_GTN_SRC_FILE(m_gtn_file);
    delete entity;
    delete file;
    EXPECT_EQ(HOLVA_DDM_WRAPPER::find_base_ent_wrp(m_gtn_entity), nullptr);
    EXPECT_EQ(HOLVA_DDM_WRAPPER::find_base_sf_wrp(m_gtn_file), nullptr);
    EXPECT_TRUE(registry().m_ent_wrps.empty());
    EXPECT_TRUE(registry().m_sf_wrps.empty());
    EXPECT_TRUE(registry().m_ent_by_db_object.empty());
}

// A wrapper registered in one flow and deleted by hand in the other must not
// stay in the map under its old key.
TEST_F(DdmWrapperTest, DeletingByHandAfterAFlowSwitchLeavesNoDanglingEntry)
{
    // Registered under HDB keys in HDB flow, then deleted while DDM flow is on. Both key maps are
    // expected to end up empty, so removal must not depend on the flow at delete time.
    auto* entity = new HOLVA_HDB_ENTITY(m_hdb_entity);
    auto* file = new HOLVA_HDB_SRC_FILE(m_hdb_file);
    HOLVA_DDM_WRAPPER::enable_ddm_flow(true);
    delete entity;
    delete file;
    HOLVA_DDM_WRAPPER::enable_ddm_flow(false);
    EXPECT_EQ(HOLVA_DDM_WRAPPER::find_base_ent_wrp(m_hdb_entity), nullptr);
    EXPECT_EQ(HOLVA_DDM_WRAPPER::find_base_sf_wrp(m_hdb_file), nullptr);
    EXPECT_TRUE(registry().m_ent_by_db_object.empty());
    EXPECT_TRUE(registry().m_sf_by_db_object.empty());
}

// Assigning a wrapper copies what it wraps, not where the registry keeps it:
// it still leaves under the key it was entered with.
TEST_F(DdmWrapperTest, AnAssignedWrapperLeavesUnderItsOwnKey)
{
    // Two separate files, so each wrapper gets its own key.
    HDB_SOURCE_FILE* other = m_ns.create_source_file("rtl/other.v", HDB_SOURCE_FILE::TYPE_VERILOG);
    auto* first = new HOLVA_HDB_SRC_FILE(m_hdb_file);
    auto* second = new HOLVA_HDB_SRC_FILE(other);
    *first = *second;
    // After assignment, first wraps other. Deleting it must still erase m_hdb_file, the key it was
    // entered with, and leave second under other.
    EXPECT_EQ(first->get_hdb_file(), other);
    delete first;
    EXPECT_EQ(HOLVA_DDM_WRAPPER::find_base_sf_wrp(m_hdb_file), nullptr);
    EXPECT_EQ(HOLVA_DDM_WRAPPER::find_base_sf_wrp(other), second);
}

TEST_F(DdmWrapperTest, CopiesAreNotRegisteredAndTheirDestructionChangesNothing)
{
    HOLVA_DDM_WRAPPER::enable_ddm_flow(true);
    auto* entity = new HOLVA_GTN_ENTITY(m_gtn_entity);
    auto* file = new HOLVA_GTN_SRC_FILE(m_gtn_file);
    // The total is read after the two registrations, so any registration by the copies would show
    // up below.
    int ent_total = registry().m_ent_total;
    {
        // Stack copies read the same objects as the originals. The set sizes stay at 1 while they
        // exist, and nothing changes when they leave the scope.
        HOLVA_GTN_ENTITY entity_copy(*entity);
        HOLVA_GTN_SRC_FILE file_copy(*file);
        EXPECT_EQ(entity_copy.get_name(), "core");
        EXPECT_EQ(file_copy.get_filename(), "/proj/rtl/core.vhd");
        EXPECT_EQ(registry().m_ent_wrps.size(), 1u);
        EXPECT_EQ(registry().m_sf_wrps.size(), 1u);
    }
    EXPECT_EQ(registry().m_ent_total, ent_total);
    EXPECT_EQ(HOLVA_DDM_WRAPPER::find_base_sf_wrp(m_gtn_file), file);
    EXPECT_EQ(registry().m_ent_wrps.count(entity), 1u);
}

TEST_F(DdmWrapperTest, GetFileWrapsOnceAndAsksAgainWhileThereIsNoFile)
{
    // The entity is created without a file, so the first get_file has nothing to wrap. It returns
    // nullptr and builds no wrapper.
    HDB_ENTITY* fileless = m_ns.create_entity("bare", nullptr, HDB_DESIGN_UNIT::TYPE_VHDL_ENTITY, nullptr);
    auto* entity = new HOLVA_HDB_ENTITY(fileless);
    EXPECT_EQ(entity->get_file(), nullptr);
    EXPECT_TRUE(registry().m_sf_wrps.empty());

    // Once the unit has a file, get_file builds a wrapper and registers it. The repeated call
    // returns that same cached pointer.
    fileless->set_file(m_hdb_file);
    HOLVA_SRC_FILE* file = entity->get_file();
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->get_hdb_file(), m_hdb_file);
    EXPECT_EQ(entity->get_file(), file);
    EXPECT_EQ(HOLVA_DDM_WRAPPER::find_base_sf_wrp(m_hdb_file), file);

    // get_file does not consult the registry: another entity builds its own.
    auto* other = new HOLVA_HDB_ENTITY(m_hdb_entity);
    // other's wrapper is newer, so it takes over the m_hdb_file key from the first entity's cached
    // wrapper.
    HOLVA_SRC_FILE* other_file = other->get_file();
    EXPECT_NE(other_file, file);
    EXPECT_EQ(HOLVA_DDM_WRAPPER::find_base_sf_wrp(m_hdb_file), other_file);
}

TEST_F(DdmWrapperTest, DeletingACachedFileWrapperByHandDoesNotLeaveTheEntityHoldingIt)
{
    HOLVA_DDM_WRAPPER::enable_ddm_flow(true);
    auto* entity = new HOLVA_GTN_ENTITY(m_gtn_entity);
    // get_file caches its wrapper in the entity. The test deletes it through the registry's normal
    // delete path and then asks again.
    HOLVA_SRC_FILE* file = entity->get_file();
    ASSERT_NE(file, nullptr);
    delete file;
    // A fresh wrapper is expected; it is only compared with the GTN file and the registry, never
    // with the deleted pointer.
    HOLVA_SRC_FILE* again = entity->get_file();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->get_gtn_file(), m_gtn_file);
    EXPECT_EQ(HOLVA_DDM_WRAPPER::find_base_sf_wrp(m_gtn_file), again);
}

// ---------------------------------------------------------------------------
// Cleanup

TEST_F(DdmWrapperTest, CleanupDeletesEveryWrapperAndSendsTheSummary)
{
    // Two file wrappers, one per database (the GTN one under the null key in HDB flow), and one
    // entity wrapper. This gives "current 2" and "current 1". Totals are read after these
    // registrations because earlier tests also count.
    new HOLVA_HDB_SRC_FILE(m_hdb_file);
    new HOLVA_GTN_SRC_FILE(m_gtn_file);
    new HOLVA_HDB_ENTITY(m_hdb_entity);
    int sf_total = registry().m_sf_total;
    int ent_total = registry().m_ent_total;

    HOLVA_DDM_WRAPPER::cleanup_wrappers();
    HOLVA_DDM_WRAPPER::cleanup_wrappers();

    std::string totals_sf = std::to_string(sf_total);
    std::string totals_ent = std::to_string(ent_total);
    std::vector<std::string> expected = {
        "Deleting HOLVA_WRAPPERS: HOLVA_SOURCE_FILE: total used " + totals_sf + ", current 2. HOLVA_ENTITY: total used " +
            totals_ent + ", current 1",
        // Once anything was registered, every cleanup reports, also an empty one.
        "Deleting HOLVA_WRAPPERS: HOLVA_SOURCE_FILE: total used " + totals_sf + ", current 0. HOLVA_ENTITY: total used " +
            totals_ent + ", current 0",
    };
    // SetUp cleared the log, so exactly these two summaries are expected, in call order.
    EXPECT_EQ(summary_lines(), expected);
    EXPECT_TRUE(registry().m_sf_wrps.empty());
    EXPECT_TRUE(registry().m_ent_by_db_object.empty());
    // The last summary is logged at level 2, the level SetUp enables.
    EXPECT_EQ(msg_debug_log().back().level, 2);
}

TEST_F(DdmWrapperTest, SummaryIsSentOnlyOnceSomethingWasRegistered)
{
    // A fresh process is required because the totals are never reset within a process. Only at
    // load has nothing ever been registered.
    expect_in_fresh_process([] {
        msg_set_echo(false);
        msg_set_debug_level("HOLVA", 2);
        // With nothing registered yet, cleanup must log no "Deleting" line at all; if it does, the
        // body exits with 1.
        HOLVA_DDM_WRAPPER::cleanup_wrappers();
        for (const MSG_DEBUG_ENTRY& entry : msg_debug_log())
            if (entry.text.rfind("Deleting", 0) == 0)
                return 1;
        HDB_NAMESPACE ns;
        HDB_ENTITY* entity = ns.create_entity("e", nullptr, HDB_DESIGN_UNIT::TYPE_VHDL_ENTITY, nullptr);
        // An entity without a file makes no file wrapper. Expected numbers: source files 0/0,
        // entities 1/1.
        new HOLVA_HDB_ENTITY(entity);
        HOLVA_DDM_WRAPPER::cleanup_wrappers();
        const std::string expected = "Deleting HOLVA_WRAPPERS: HOLVA_SOURCE_FILE: total used 0, current 0. "
                                     "HOLVA_ENTITY: total used 1, current 1";
        return msg_debug_log().back().text == expected ? 0 : 2;
    });
}

TEST(DdmWrapperLoadTest, RegistryConstructionSaysEntityTypesMatch)
{
    // The variable is set in the parent so the re-run child inherits it. The expected line is
    // logged before the body runs, so only the environment can enable the level in time.
    setenv("HOLVA_MSG_DEBUG", "HOLVA=2", 1);
    expect_in_fresh_process([] {
        const auto& log = msg_debug_log();
        // Exit code 0 only if the very first log entry is the HOLVA "Entity types match" line.
        return !log.empty() && log.front().module == "HOLVA" && log.front().text == "Entity types match" ? 0 : 1;
    });
    // Removed afterwards so later tests in the parent do not inherit the debug setting.
    unsetenv("HOLVA_MSG_DEBUG");
}

// Each init adds one subscription; each runs the cleanup once per signal.
TEST_F(DdmWrapperTest, DdmHandleSignalCleansOncePerInitConnection)
{
    expect_in_fresh_process([] {
        msg_set_echo(false);
        msg_set_debug_level("HOLVA", 2);
        DMS_DESIGN_HANDLE design = DMS_MANAGER::get().create_design("d");
        DDM_DB* db = DMS_MANAGER::get().create_ddm_db(design);
        GTN_ENTITY* entity =
            GTN_ENTITY_MANAGER::get().create_entity(db, "e", "", HDB_DESIGN_UNIT::TYPE_VHDL_ENTITY, nullptr);
        HOLVA_DDM_WRAPPER::enable_ddm_flow(true);

        // Before init, replacing the design's database leaves the wrapper registered (count stays
        // 1). If it does not, the body returns 1.
        new HOLVA_GTN_ENTITY(entity);
        DMS_MANAGER::get().create_ddm_db(design);  // no subscription yet
        if (HOLVA_DDM_WRAPPER::get_wrappers().m_ent_wrps.size() != 1)
            return 1;
        HOLVA_DDM_WRAPPER::cleanup_wrappers();
        // Clears the summary from the manual cleanup so it is not counted below.
        msg_clear_debug_log();

        // Two init calls mean two subscriptions. One database replacement should then log two
        // summaries and leave the registry empty; otherwise the body returns 2.
        HOLVA_DDM_WRAPPER::init();
        HOLVA_DDM_WRAPPER::init();
        db = design.get_ddm_db();
        entity = GTN_ENTITY_MANAGER::get().create_entity(db, "e", "", HDB_DESIGN_UNIT::TYPE_VHDL_ENTITY, nullptr);
        new HOLVA_GTN_ENTITY(entity);
        DMS_MANAGER::get().create_ddm_db(design);
        int summaries = 0;
        for (const MSG_DEBUG_ENTRY& entry : msg_debug_log())
            if (entry.text.rfind("Deleting HOLVA_WRAPPERS", 0) == 0)
                ++summaries;
        if (summaries != 2 || !HOLVA_DDM_WRAPPER::get_wrappers().m_ent_wrps.empty())
            return 2;
        return 0;
    });
}

// Switching designs drops the last handle to the old one, and its database
// goes with it: the registry must let go of every wrapper keyed by the old
// database's objects, or a new object at a reused address gets a stale
// wrapper back.
TEST_F(DdmWrapperTest, SwitchingDesignsLetsGoOfTheOldDatabasesWrappers)
{
    expect_in_fresh_process([] {
        msg_set_echo(false);
        // init is needed so that dropping the old design's database triggers the cleanup.
        HOLVA_DDM_WRAPPER::init();
        HOLVA_DDM_WRAPPER::enable_ddm_flow(true);
        HOLVA_DDM_WRAPPER::set_dms_design(DMS_MANAGER::get().create_design("old"));
        DMS_DESIGN_HANDLE old_design = HOLVA_DDM_WRAPPER::get_dms_design();
        DDM_DB* old_db = DMS_MANAGER::get().create_ddm_db(old_design);
        // After this reset, the bridge's handle is the last one holding the old design, so the
        // next set_dms_design releases it.
        old_design = DMS_DESIGN_HANDLE();
        GTN_ENTITY* old_entity =
            GTN_ENTITY_MANAGER::get().create_entity(old_db, "top", "", HDB_DESIGN_UNIT::TYPE_VHDL_ENTITY, nullptr);
        // The wrapper is created by lookup by name; it must be keyed by old_entity (else 1).
        HOLVA_ENTITY* wrapper = HOLVA_DDM_WRAPPER::get_entity("top", "", true);
        if (wrapper == nullptr || HOLVA_DDM_WRAPPER::find_base_ent_wrp(old_entity) != wrapper)
            return 1;

        // After the switch, both the wrapper set and the key map must be empty (else 2).
        HOLVA_DDM_WRAPPER::set_dms_design(DMS_MANAGER::get().create_design("new"));
        if (!HOLVA_DDM_WRAPPER::get_wrappers().m_ent_wrps.empty() ||
            !HOLVA_DDM_WRAPPER::get_wrappers().m_ent_by_db_object.empty())
            return 2;
        return 0;
    });
}

// ---------------------------------------------------------------------------
// Database access

TEST_F(DdmWrapperTest, GetDdmDbNeedsADatabaseOnTheDesignHandle)
{
    // SetUp left no design set. internal_error_of returns the failed check's message, or "no
    // internal error".
    EXPECT_EQ(internal_error_of([] { HOLVA_DDM_WRAPPER::get_ddm_db(); }),
              "HOLVA/holva_ddm_wrapper: dms_design.ddm_db_available()");

    // A design with no database fails the same check as no design at all.
    DMS_DESIGN_HANDLE empty = DMS_MANAGER::get().create_design("empty");
    HOLVA_DDM_WRAPPER::set_dms_design(empty);
    EXPECT_EQ(internal_error_of([] { HOLVA_DDM_WRAPPER::get_ddm_db(); }),
              "HOLVA/holva_ddm_wrapper: dms_design.ddm_db_available()");

    HOLVA_DDM_WRAPPER::set_dms_design(m_design);
    EXPECT_EQ(HOLVA_DDM_WRAPPER::get_ddm_db(), m_db);
    EXPECT_EQ(HOLVA_DDM_WRAPPER::get_dms_design().get_ddm_db(), m_db);
}

TEST_F(DdmWrapperTest, ServiceFlowTakesTheDatabaseFromTheService)
{
    // A fresh process is needed because the service instance, once created, persists for the
    // process.
    expect_in_fresh_process([] {
        // Before any instance: the service flow cannot answer.
        HOLVA_DDM_WRAPPER::enable_sas_flow();
        // In the service flow, get_ddm_db asks the service instance; before create that fails on
        // m_instance (else 1).
        std::string before = internal_error_of([] { HOLVA_DDM_WRAPPER::get_ddm_db(); });
        if (before != "HOLVA/holva_ddm_wrapper_sys: m_instance")
            return 1;

        HOLVA_SYNTH_AS_SERVICE::create();
        HOLVA_SYNTH_AS_SERVICE* service = HOLVA_SYNTH_AS_SERVICE::get();
        // A new service starts with no database and with the missing-entity error on, and creating
        // it leaves the service flow enabled. Any other state returns 2.
        if (service->get_ddm_db() != nullptr || !service->get_missing_entity_error() ||
            !HOLVA_DDM_WRAPPER::is_sas_flow())
            return 2;
        DDM_DB db;
        // db lives on the lambda's stack. It is detached again before return, so the service holds
        // no pointer to it after the body ends.
        service->set_ddm_db(&db);
        // The design handle plays no part in the service flow.
        HOLVA_DDM_WRAPPER::set_dms_design(DMS_DESIGN_HANDLE());
        if (HOLVA_DDM_WRAPPER::get_ddm_db() != &db)
            return 3;
        service->set_ddm_db(nullptr);
        return 0;
    });
}

TEST(SynthAsServiceTest, GetBeforeCreateIsAnInternalError)
{
    expect_in_fresh_process([] {
        // A fresh process is used because another test may already have created the instance.
        return internal_error_of([] { HOLVA_SYNTH_AS_SERVICE::get(); }) == "HOLVA/holva_ddm_wrapper_sys: m_instance"
                   ? 0
                   : 1;
    });
}

TEST_F(DdmWrapperTest, ClearingTheAssignmentCacheBelongsToTheDdmFlow)
{
    // SetUp leaves HDB flow, so the call fails on the flow check; in DDM flow it succeeds.
    EXPECT_EQ(internal_error_of([] { HOLVA_DDM_WRAPPER::clear_gtn_asgn_cache(); }),
              "HOLVA/holva_ddm_wrapper: HOLVA_DDM_WRAPPER::is_ddm_flow()");
    HOLVA_DDM_WRAPPER::enable_ddm_flow(true);
    EXPECT_EQ(internal_error_of([] { HOLVA_DDM_WRAPPER::clear_gtn_asgn_cache(); }), "no internal error");
}

// ---------------------------------------------------------------------------
// Wrapper operations

TEST_F(DdmWrapperTest, MixingTheDatabasesIsAnInternalError)
{
    // Both kinds are wrapped in HDB flow. Each case pairs a wrapper with the other database's
    // wrapper, or with null, and expects the message naming the failed check.
    auto* hdb_ent = new HOLVA_HDB_ENTITY(m_hdb_entity);
    auto* gtn_ent = new HOLVA_GTN_ENTITY(m_gtn_entity);
    auto* hdb_sf = new HOLVA_HDB_SRC_FILE(m_hdb_file);
    auto* gtn_sf = new HOLVA_GTN_SRC_FILE(m_gtn_file);
    struct CASE
    {
        std::function<void()> call;
        const char* expected;
    };
    const std::vector<CASE> cases = {
        {[&] { hdb_ent->set_source_file(gtn_sf); }, "HOLVA/holva_ddm_wrapper: hdb_f"},
        {[&] { hdb_ent->set_source_file(nullptr); }, "HOLVA/holva_ddm_wrapper: hdb_f"},
        {[&] { gtn_ent->set_source_file(hdb_sf); }, "HOLVA/holva_ddm_wrapper: gtn_f"},
        {[&] { hdb_sf->adopt_flags(gtn_sf); },
         "HOLVA/holva_ddm_wrapper: Invalid other HDB_SRC_FILE object to adopt flags!"},
        {[&] { gtn_sf->adopt_flags(hdb_sf); },
         "HOLVA/holva_ddm_wrapper: Invalid other GTN_SOURCE_FILE object to adopt flags!"},
        {[&] { gtn_sf->adopt_flags(nullptr); },
         "HOLVA/holva_ddm_wrapper: Invalid other GTN_SOURCE_FILE object to adopt flags!"},
    };
    // Each call runs inside internal_error_of, so one failure does not stop the later cases.
    for (const CASE& c : cases)
        EXPECT_EQ(internal_error_of(c.call), c.expected);
    // Nothing was changed by the failed calls.
    EXPECT_EQ(m_hdb_entity->get_file(), m_hdb_file);
    EXPECT_EQ(m_gtn_entity->get_source_file(), m_gtn_file);
}

TEST_F(DdmWrapperTest, HdbEntityReadsTheDesignUnit)
{
    auto* entity = new HOLVA_HDB_ENTITY(m_hdb_entity);
    EXPECT_EQ(entity->get_name(), "top");
    EXPECT_EQ(entity->get_library(), "work");
    EXPECT_EQ(entity->get_type(), HDB_DESIGN_UNIT::TYPE_VERILOG_MODULE);
    // The HDB type string for a Verilog module is "module", while the GTN test expects "VHDL
    // entity".
    EXPECT_STREQ(entity->get_type_string(), "module");
    EXPECT_EQ(entity->get_hdb_entity(), m_hdb_entity);
    EXPECT_EQ(entity->get_gtn_entity(), nullptr);

    // The elaborator is the one recorded in the unit; set_elaborator is not
    // the way to change it.
    auto* recorded = reinterpret_cast<HOLVA_ELABORATOR*>(0x10);
    m_hdb_entity->set_elaborator(recorded);
    entity->set_elaborator(nullptr);
    EXPECT_EQ(entity->get_elaborator(), recorded);

    MSG_TEXT_LOCATION_SCHEMA location("rtl/top.v", 7, 3);
    entity->set_location(&location);
    ASSERT_NE(m_hdb_entity->get_location(), nullptr);
    EXPECT_EQ(m_hdb_entity->get_location()->cast_to_text()->get_line(), 7);

    HDB_SOURCE_FILE* other = m_ns.create_source_file("rtl/other.v", HDB_SOURCE_FILE::TYPE_VERILOG);
    auto* other_sf = new HOLVA_HDB_SRC_FILE(other);
    // set_source_file writes the new file into the unit, and get_file afterwards returns the
    // wrapper that was passed in.
    entity->set_source_file(other_sf);
    EXPECT_EQ(m_hdb_entity->get_file(), other);
    EXPECT_EQ(entity->get_file(), other_sf);
}

TEST_F(DdmWrapperTest, GtnEntityReadsTheNetlistEntity)
{
    auto* entity = new HOLVA_GTN_ENTITY(m_gtn_entity);
    EXPECT_EQ(entity->get_name(), "core");
    EXPECT_EQ(entity->get_library(), "lib");
    EXPECT_EQ(entity->get_type(), HDB_DESIGN_UNIT::TYPE_VHDL_ENTITY);
    EXPECT_STREQ(entity->get_type_string(), "VHDL entity");
    EXPECT_EQ(entity->get_gtn_entity(), m_gtn_entity);
    EXPECT_EQ(entity->get_hdb_entity(), nullptr);
    // Unlike the HDB wrapper, set_elaborator on the GTN wrapper takes effect; the value is only
    // compared.
    auto* elaborator = reinterpret_cast<HOLVA_ELABORATOR*>(0x20);
    entity->set_elaborator(elaborator);
    EXPECT_EQ(entity->get_elaborator(), elaborator);

    GTN_SOURCE_FILE* other =
        GTN_SOURCE_FILE_MANAGER::get().find_or_create(m_db, FIO_FILE_TYPE_VHDL, "/proj/rtl/pkg.vhd", "lib", "");
    auto* other_sf = new HOLVA_GTN_SRC_FILE(other);
    entity->set_source_file(other_sf);
    EXPECT_EQ(m_gtn_entity->get_source_file(), other);
    EXPECT_EQ(entity->get_file(), other_sf);
}

// The same operations through both kinds of source-file wrapper.
TEST_F(DdmWrapperTest, SourceFileWrappersReadAndWriteTheirFile)
{
    // The HDB file stores an MD5 digest and the GTN file a checksum; get_md5_digest is expected to
    // return each.
    m_hdb_file->set_md5_digest("0123456789abcdef0123456789abcdef");
    m_gtn_file->set_checksum("fedcba9876543210fedcba9876543210");
    // With the project dir "/proj", the GTN file's unmodified name is its path relative to it:
    // "/proj/rtl/core.vhd" becomes "rtl/core.vhd". The HDB file returns its stored "top.v".
    gen_set_project_dir("/proj");
    std::vector<HOLVA_SRC_FILE*> files = {new HOLVA_HDB_SRC_FILE(m_hdb_file), new HOLVA_GTN_SRC_FILE(m_gtn_file)};
    struct EXPECTED
    {
        std::string filename, unmodified, library, md5;
        int type;
        FIO_FILE_TYPE fio;
    };
    const std::vector<EXPECTED> expected = {
        {"rtl/top.v", "top.v", "work", "0123456789abcdef0123456789abcdef", HDB_SOURCE_FILE::TYPE_VERILOG,
         FIO_FILE_TYPE_VERILOG},
        {"/proj/rtl/core.vhd", "rtl/core.vhd", "lib", "fedcba9876543210fedcba9876543210", HDB_SOURCE_FILE::TYPE_VHDL,
         FIO_FILE_TYPE_VHDL},
    };
    for (size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(i == 0 ? "HDB file" : "GTN file");
        HOLVA_SRC_FILE* file = files[i];
        EXPECT_EQ(file->get_filename(), expected[i].filename);
        EXPECT_EQ(file->get_unmodified_filename(), expected[i].unmodified);
        EXPECT_EQ(file->get_library(), expected[i].library);
        EXPECT_EQ(file->get_type(), expected[i].type);
        EXPECT_EQ(file->get_fio_type(), expected[i].fio);
        std::string path;
        EXPECT_TRUE(file->get_fullpath(&path));
        EXPECT_EQ(path, expected[i].filename);
        std::string md5;
        file->get_md5_digest(&md5);
        EXPECT_EQ(md5, expected[i].md5);
        // A null out-parameter is accepted; the test only checks that the call returns.
        file->get_md5_digest(nullptr);

        // A missing argument returns false and leaves value as it was. After add_argument, the
        // stored "2008" is read back.
        std::string value = "untouched";
        EXPECT_FALSE(file->get_argument_value(ACF_ARGUMENT_HDL_VERSION, value));
        EXPECT_EQ(value, "untouched");
        EXPECT_TRUE(file->add_argument(ACF_ARGUMENT_HDL_VERSION, "2008"));
        EXPECT_TRUE(file->get_argument_value(ACF_ARGUMENT_HDL_VERSION, value));
        EXPECT_EQ(value, "2008");

        file->set_analyze_order(4);
        EXPECT_EQ(file->get_analyze_order(), 4);
        file->set_include_files("a.vh;b.vh");
        EXPECT_EQ(file->get_include_files(), "a.vh;b.vh");
        file->set_fio_user_type(FIO_FILE_TYPE_TEXT);
        EXPECT_EQ(file->get_fio_user_type(), FIO_FILE_TYPE_TEXT);
        // Both files get both ZMPP values, but only one is checked on each underlying object after
        // the loop.
        file->set_zmpp_core_id(7);
        file->set_zmpp_source_core_ids({1, 2});

        struct FLAG_CASE
        {
            unsigned char flag;
            bool compiler, ip, encrypted;
        };
        // Each flag is set alone and cleared again, so the word holds exactly 1u << flag while it
        // is set. For example, bit 9 alone gives 512. Tool-internal and compiler-generated count
        // as compiler files, IP-generated as IP, and both encrypted flags as encrypted.
        for (const FLAG_CASE& c : std::vector<FLAG_CASE>{{HDB_SOURCE_FILE::FLAG_TOOL_INTERNAL, true, false, false},
                                                         {HDB_SOURCE_FILE::FLAG_COMPILER_GENERATED, true, false, false},
                                                         {HDB_SOURCE_FILE::FLAG_IP_GENERATED, false, true, false},
                                                         {HDB_SOURCE_FILE::FLAG_ENCRYPTED, false, false, true},
                                                         {HDB_SOURCE_FILE::FLAG_PARTLY_ENCRYPTED, false, false, true},
                                                         {HDB_SOURCE_FILE::FLAG_MODIFIED, false, false, false}}) {
            file->set_flag(c.flag);
            EXPECT_TRUE(file->test_flag(c.flag));
            EXPECT_EQ(file->get_flag().get_bits(), 1u << c.flag);
            EXPECT_EQ(file->is_compiler_file(), c.compiler) << int(c.flag);
            EXPECT_EQ(file->is_ip_generated_file(), c.ip) << int(c.flag);
            EXPECT_EQ(file->is_encrypted_file(), c.encrypted) << int(c.flag);
            file->clear_flag(c.flag);
            EXPECT_FALSE(file->test_flag(c.flag));
        }
    }
    EXPECT_EQ(m_hdb_file->get_zmpp_core_id(), 7u);
    EXPECT_EQ(m_gtn_file->get_zmpp_source_core_ids(), (std::vector<unsigned>{1, 2}));
}

TEST_F(DdmWrapperTest, AdoptFlagsTakesTheOtherFilesWord)
{
    HDB_SOURCE_FILE* hdb_other = m_ns.create_source_file("rtl/b.v", HDB_SOURCE_FILE::TYPE_VERILOG);
    hdb_other->set_flag(9);
    hdb_other->set_flag(2);
    GTN_SOURCE_FILE* gtn_other =
        GTN_SOURCE_FILE_MANAGER::get().find_or_create(m_db, FIO_FILE_TYPE_VHDL, "/proj/b.vhd", "lib", "");
    // This file's flag word carries only FLAG_IP_GENERATED, which gtn adopts below.
    gtn_other->set_flag(HDB_SOURCE_FILE::FLAG_IP_GENERATED);
    auto* hdb = new HOLVA_HDB_SRC_FILE(m_hdb_file);
    auto* gtn = new HOLVA_GTN_SRC_FILE(m_gtn_file);
    // Bit 1 is set first to show that adopting replaces the word rather than merging into it. The
    // result is (1 << 9) | (1 << 2) = 516, with bit 1 gone.
    hdb->set_flag(1);
    // The wrappers passed in are registered like any other and are deleted at cleanup.
    hdb->adopt_flags(new HOLVA_HDB_SRC_FILE(hdb_other));
    gtn->adopt_flags(new HOLVA_GTN_SRC_FILE(gtn_other));
    EXPECT_EQ(hdb->get_flag().get_bits(), (1u << 9) | (1u << 2));
    EXPECT_TRUE(gtn->is_ip_generated_file());
}

TEST_F(DdmWrapperTest, DdmFileKeepsItsLibraryAndNeedsANameForAFullPath)
{
    GTN_SOURCE_FILE* unnamed = GTN_SOURCE_FILE_MANAGER::get().find_or_create(m_db, FIO_FILE_TYPE_VHDL, "", "lib", "");
    auto* gtn = new HOLVA_GTN_SRC_FILE(unnamed);
    // The GTN wrapper ignores set_library and keeps "lib".
    gtn->set_library("other");
    EXPECT_EQ(gtn->get_library(), "lib");
    std::string path = "kept";
    // With an empty name, get_fullpath returns false and also clears the out-string.
    EXPECT_FALSE(gtn->get_fullpath(&path));
    EXPECT_EQ(path, "");

    auto* hdb = new HOLVA_HDB_SRC_FILE(m_hdb_file);
    hdb->set_library("other");
    EXPECT_EQ(hdb->get_library(), "other");
    // On the HDB wrapper, a null library reads back as "".
    hdb->set_library(nullptr);
    EXPECT_EQ(hdb->get_library(), "");
}

TEST(SourceFileWrapperTest, CopyStartsWithAnEmptyTextAndAssignmentCopiesIt)
{
    // PROBE only exposes the protected m_text; the inherited constructor keeps registration as in
    // the base.
    struct PROBE : HOLVA_HDB_SRC_FILE
    {
        using HOLVA_HDB_SRC_FILE::HOLVA_HDB_SRC_FILE;
        std::string& text() { return m_text; }
    };
    HDB_NAMESPACE ns;
    HDB_SOURCE_FILE* hdb = ns.create_source_file("a.v", HDB_SOURCE_FILE::TYPE_VERILOG);
    {
        PROBE original(hdb);
        original.text() = "front-end note";
        // Copy construction starts with an empty text, while copy assignment below copies
        // "front-end note".
        PROBE copy(original);
        EXPECT_EQ(copy.text(), "");
        copy = original;
        EXPECT_EQ(copy.text(), "front-end note");
        // original is on the stack: it unregisters itself here.
    }
    // There is no fixture here, so nothing else cleans up. The copy was never registered, and the
    // assignment did not change keys, so the lookup is null only if the original removed its own
    // key.
    EXPECT_EQ(HOLVA_DDM_WRAPPER::find_base_sf_wrp(hdb), nullptr);
}

// ---------------------------------------------------------------------------
// Guarded formatter

TEST(GuardedFormatterTest, FormatsOrExplainsWhyNot)
{
    // On a mismatch, the output is this head, then the format string, then one "arg[i]: value"
    // line per argument.
    const std::string head = "ERROR: args not compatible with format string\nformat: ";
    EXPECT_EQ(holva_guarded_sprintf("%d items in %s", 3, "lib"), "3 items in lib");
    EXPECT_EQ(holva_guarded_sprintf("current %zu", size_t(4)), "current 4");
    EXPECT_EQ(holva_guarded_format("on DDM Module ({})", "top|u1"), "on DDM Module (top|u1)");

    // Too few arguments and a string given to a numeric spec both fail. The arguments are listed
    // in order, and a null char* prints as "(unprintable)".
    EXPECT_EQ(holva_guarded_sprintf("%d", "abc"), head + "%d\narg[0]: abc\n");
    EXPECT_EQ(holva_guarded_sprintf("%d and %d", 1), head + "%d and %d\narg[0]: 1\n");
    EXPECT_EQ(holva_guarded_format("{:d} {}", "x", 2), head + "{:d} {}\narg[0]: x\narg[1]: 2\n");
    const char* null_text = nullptr;
    EXPECT_EQ(holva_guarded_format("{} of {}", null_text, 5), head + "{} of {}\narg[0]: (unprintable)\narg[1]: 5\n");
    // With no arguments, only the head and the format line remain.
    EXPECT_EQ(holva_guarded_format("{}"), head + "{}\n");
}

// At unload the registry deletes what is left and says so.
TEST(DdmWrapperLoadTest, UnloadDeletesTheRemainingWrappers)
{
    // There is no fixture here, so echo is left as at load. The expected summary is matched
    // against the child's stderr, with "total used 1, current 1" from the single wrapper that
    // remains at exit.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            msg_set_debug_level("HOLVA", 2);
            static HDB_NAMESPACE ns;
            HDB_ENTITY* entity = ns.create_entity("left", nullptr, HDB_DESIGN_UNIT::TYPE_VHDL_ENTITY, nullptr);
            new HOLVA_HDB_ENTITY(entity);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "Deleting HOLVA_WRAPPERS: .* HOLVA_ENTITY: total used 1, current 1");
}
