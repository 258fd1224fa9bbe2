/*
 * Checks the boundary-pin record attached to a netlist. The record keeps pins in insertion order,
 * with a parallel buffer flag for each. Name lookups use two indexes, one exact and one ASCII
 * case-folded, and neither is built while the list is empty. The NETLIST helper creates a netlist,
 * attaches a fresh record and routes pin creation through it, so the record's list and the netlist
 * stay in step. Later tests cover removal, pins destroyed by the netlist, unnamed pins, downcasts,
 * internal-error reports and the state-machine record's interned name.
 */
#include "holva_system_export.h"
#include "holva_test_support.h"

#include "holva_host/cdb.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A netlist with its record attached, as the context leaves it.
struct NETLIST
{
    // The constructor body runs after both members exist, so the record can be attached here; from
    // then on the netlist owns it and info is only a borrowed pointer.
    NETLIST() : info(new HOLVA_SGATE_NETLIST_INFO) { netlist.set_netlist_info(info); }

    // Creates the pin in the netlist and appends it to the record's list with its buffer flag; a
    // null name gives an unnamed pin.
    CDB_SGATE_IO* add(const char* name, bool is_buffer = false)
    {
        CDB_SGATE_IO* pin = netlist.create_pin(name);
        info->insert_boundary_pin(pin, is_buffer);
        return pin;
    }
    // Both snapshots copy the current list order, so a test can compare a whole sequence, pins or
    // flags, in one check.
    std::vector<CDB_SGATE_IO*> pins() const { return {info->begin_boundary_pin(), info->end_boundary_pin()}; }
    std::vector<bool> flags() const
    {
        return {info->begin_boundary_pin_is_buffer(), info->end_boundary_pin_is_buffer()};
    }

    CDB_SGATE_NETLIST netlist;
    HOLVA_SGATE_NETLIST_INFO* info;  // owned by the netlist
};

}  // namespace

// An empty lookup must leave both indexes unbuilt, because an index built too early never learns
// of pins added afterwards.
TEST(SgateNetlistInfo, LookupWithoutPinsBuildsNoIndex)
{
    NETLIST n;
    EXPECT_EQ(n.info->get_boundary_pin("a", true), nullptr);
    EXPECT_EQ(n.info->get_boundary_pin("a", false), nullptr);
    // Had the empty lookups built the indexes, these pins would be missing.
    CDB_SGATE_IO* a = n.add("a");
    EXPECT_EQ(n.info->get_boundary_pin("a", true), a);
    EXPECT_EQ(n.info->get_boundary_pin("A", false), a);
}

// With "clk" added before "CLK", each exact spelling finds its own pin. The folded index keeps
// only the first, so "CLK" and "cLk" in any case both give lower. The two pins named "d" resolve
// to the first one in both modes.
TEST(SgateNetlistInfo, FirstPinOfANameWinsInEachMode)
{
    NETLIST n;
    CDB_SGATE_IO* lower = n.add("clk");
    CDB_SGATE_IO* upper = n.add("CLK");
    CDB_SGATE_IO* twin = n.add("d");
    n.add("d");
    struct CASE
    {
        const char* name;
        bool case_sensitive;
        CDB_SGATE_IO* expected;
    } cases[] = {
        {"CLK", true, upper}, {"clk", true, lower}, {"Clk", true, nullptr}, {"CLK", false, lower},
        {"cLk", false, lower}, {"d", true, twin},   {"D", false, twin},     {"q", false, nullptr},
    };
    for (const CASE& c : cases)
        EXPECT_EQ(n.info->get_boundary_pin(c.name, c.case_sensitive), c.expected)
            << c.name << (c.case_sensitive ? " (case-sensitive)" : " (any case)");
}

// The two names differ only in bytes at or above 0x80, which folding leaves alone, so each
// any-case lookup returns its own pin, and a name no pin has finds nothing.
TEST(SgateNetlistInfo, CaseFoldingIsAsciiOnly)
{
    NETLIST n;
    CDB_SGATE_IO* upper = n.add("\xC3\x89");  // E with acute accent, upper case in UTF-8
    CDB_SGATE_IO* lower = n.add("\xC3\xA9");
    EXPECT_EQ(n.info->get_boundary_pin("\xC3\x89", false), upper);
    EXPECT_EQ(n.info->get_boundary_pin("\xC3\xA9", false), lower);
    EXPECT_EQ(n.info->get_boundary_pin("\xFF", false), nullptr);
}

// The folded index is built while only "a" exists. "b", added later, enters the exact index built
// at its own first lookup, but never the folded one, even though the list holds both pins.
TEST(SgateNetlistInfo, EachIndexIsBuiltOnItsFirstLookup)
{
    NETLIST n;
    n.add("a");
    ASSERT_NE(n.info->get_boundary_pin("a", false), nullptr);
    CDB_SGATE_IO* late = n.add("b");
    EXPECT_EQ(n.info->get_boundary_pin("b", true), late);     // first case-sensitive lookup: built now
    EXPECT_EQ(n.info->get_boundary_pin("b", false), nullptr);  // built before the pin came
    EXPECT_EQ(n.pins().size(), 2u);
}

// a is listed twice, first with flag false and then true. Removal drops only the first entry and
// its flag, leaving b(true) then a(true). Removing a pin that was never listed changes nothing.
TEST(SgateNetlistInfo, RemovingTakesTheFirstOccurrenceWithItsFlag)
{
    NETLIST n;
    CDB_SGATE_IO* a = n.add("a", false);
    CDB_SGATE_IO* b = n.add("b", true);
    n.info->insert_boundary_pin(a, true);
    n.info->remove_boundary_pin(a);
    EXPECT_EQ(n.pins(), (std::vector<CDB_SGATE_IO*>{b, a}));
    EXPECT_EQ(n.flags(), (std::vector<bool>{true, true}));
    CDB_SGATE_IO stranger("x");
    n.info->remove_boundary_pin(&stranger);
    EXPECT_EQ(n.pins().size(), 2u);
}

// Removal must also purge indexes that are already built, while a pin listed twice stays findable
// after one removal.
TEST(SgateNetlistInfo, RemovedPinIsNeverFoundAgain)
{
    NETLIST n;
    CDB_SGATE_IO* a = n.add("a");
    CDB_SGATE_IO* twice = n.add("t");
    n.info->insert_boundary_pin(twice, false);
    ASSERT_EQ(n.info->get_boundary_pin("a", true), a);
    ASSERT_EQ(n.info->get_boundary_pin("A", false), a);
    n.info->remove_boundary_pin(a);
    EXPECT_EQ(n.info->get_boundary_pin("a", true), nullptr);
    EXPECT_EQ(n.info->get_boundary_pin("A", false), nullptr);
    // Still listed once: still found.
    n.info->remove_boundary_pin(twice);
    EXPECT_EQ(n.info->get_boundary_pin("t", true), twice);
}

// The netlist's destroy_pin drops both of a's entries and their flags from the record, and clears
// it from both built indexes.
TEST(SgateNetlistInfo, NetlistDestroyingAPinTakesItOutOfTheRecord)
{
    NETLIST n;
    CDB_SGATE_IO* a = n.add("a", true);
    CDB_SGATE_IO* b = n.add("b", false);
    n.info->insert_boundary_pin(a, false);
    ASSERT_EQ(n.info->get_boundary_pin("A", false), a);
    ASSERT_EQ(n.info->get_boundary_pin("a", true), a);
    n.netlist.destroy_pin(a);  // its name text is gone now; no index entry may point at it
    EXPECT_EQ(n.pins(), (std::vector<CDB_SGATE_IO*>{b}));
    EXPECT_EQ(n.flags(), (std::vector<bool>{false}));
    EXPECT_EQ(n.info->get_boundary_pin("a", false), nullptr);
    EXPECT_EQ(n.info->get_boundary_pin("a", true), nullptr);
    EXPECT_EQ(n.info->get_boundary_pin("b", true), b);
}

// An unnamed pin must not disturb lookups: the named pin is still found, the empty name matches
// nothing, and a null name returns the unnamed pin in both modes.
TEST(SgateNetlistInfo, PinsWithoutNamesNeverBreakALookup)
{
    NETLIST n;
    CDB_SGATE_IO* unnamed = n.add(nullptr);
    CDB_SGATE_IO* named = n.add("n");
    for (bool case_sensitive : {true, false}) {
        EXPECT_EQ(n.info->get_boundary_pin("n", case_sensitive), named);
        EXPECT_EQ(n.info->get_boundary_pin("", case_sensitive), nullptr);
        EXPECT_EQ(n.info->get_boundary_pin(nullptr, case_sensitive), unnamed);
    }
}

// The downcast from the base record succeeds only for the derived record. Null pins are reported
// as internal errors naming the failed condition, and they leave the list empty.
TEST(SgateNetlistInfo, ConversionsAndInternalErrors)
{
    NETLIST n;
    CDB_SGATE_NETLIST_INFO* base = n.info;
    EXPECT_EQ(base->dynamic_cast_to_HOLVA_SGATE_NETLIST_INFO(), n.info);
    CDB_SGATE_NETLIST_INFO plain;
    EXPECT_EQ(plain.dynamic_cast_to_HOLVA_SGATE_NETLIST_INFO(), nullptr);
    EXPECT_EQ(internal_error_of([&] { n.info->insert_boundary_pin(nullptr, false); }),
              "HOLVA/holva_sgate_netlist_info: pin != NULL");
    EXPECT_EQ(internal_error_of([&] { n.info->remove_boundary_pin(nullptr); }),
              "HOLVA/holva_sgate_netlist_info: pin_to_remove != NULL");
    EXPECT_TRUE(n.pins().empty());
}

// set_machine_name interns the name through the table installed by HOLVA_INITIALIZER, so the
// stored pointer is the table's entry, not the caller's buffer. Null leaves the name unset, and a
// second set is an internal error that keeps the first name.
TEST(StateMachineInfo, NameIsInternedOnce)
{
    auto table = std::make_unique<HOLVA_STRING_TABLE>();
    HOLVA_INITIALIZER::initialize(table.get());
    HOLVA_STATE_MACHINE_INFO info;
    info.set_machine_name(nullptr);
    EXPECT_EQ(info.get_machine_name(), nullptr);
    std::string name = "fsm_state";
    info.set_machine_name(name.c_str());
    EXPECT_EQ(info.get_machine_name(), table->find_string("fsm_state", 9));
    EXPECT_EQ(internal_error_of([&] { info.set_machine_name("other"); }),
              "HOLVA/holva_sgate_netlist_info: Cannot set Machine Name twice");
    EXPECT_STREQ(info.get_machine_name(), "fsm_state");
    HOLVA_INITIALIZER::uninitialize();

    // These fields need no string table: set_info attaches the record to the machine, and the base
    // record downcasts back to it.
    CDB_STATE_MACHINE machine("m");
    HOLVA_STATE_MACHINE_INFO* record = new HOLVA_STATE_MACHINE_INFO;
    machine.set_info(record);
    record->set_original(&machine);
    record->set_hier_name_id(7);
    EXPECT_EQ(machine.get_info()->dynamic_cast_to_HOLVA_STATE_MACHINE_INFO(), record);
    EXPECT_EQ(record->get_original(), &machine);
    EXPECT_EQ(record->get_hier_name_id(), 7u);
}
