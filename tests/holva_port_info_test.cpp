/*
 * Pins down the constraint, object, port and port list classes by what they answer and what they
 * delete. Compile-time checks fix which types copy, which move and how the classes derive.
 * Table-driven cases then trace constructor arguments through each constraint's answers. A global
 * destruction counter, bumped by counting subclasses, shows which owner frees which pointer. A
 * last check binds the order of the constraint's virtual functions to fixed table entries.
 */
#include "holva_port_info.h"
#include "holva_value.h"
#include "holva_vtable_slot.h"
#include "holva_host/msg.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

// Owners never share: what owns pointers is not copyable; a port list moves.
static_assert(!std::is_copy_constructible<HOLVA_PORT_LIST>::value, "a port list is not copyable");
static_assert(!std::is_copy_assignable<HOLVA_PORT_LIST>::value, "a port list is not copyable");
// The move must not throw: the move test below relies on the source being left empty with its
// ports handed over whole.
static_assert(std::is_nothrow_move_constructible<HOLVA_PORT_LIST>::value, "a port list moves");
static_assert(!std::is_copy_constructible<HOLVA_ARRAY_CONSTRAINT>::value, "constraints are not copyable");
static_assert(!std::is_copy_constructible<HOLVA_PORT>::value, "ports are not copyable");

// The class tree: persisted classes derive from the persistence base; the
// port list is a plain class.
static_assert(std::is_base_of<PDB_VIRTUAL_OBJECT_BASE, PDB_VIRTUAL_OBJECT>::value &&
                  std::is_base_of<PDB_OBJECT_BASE, PDB_VIRTUAL_OBJECT>::value,
              "the persisted base");
static_assert(std::is_base_of<PDB_VIRTUAL_OBJECT, HOLVA_CONSTRAINT>::value &&
                  std::is_base_of<PDB_VIRTUAL_OBJECT, HOLVA_OBJECT>::value &&
                  std::is_base_of<PDB_VIRTUAL_OBJECT, HOLVA_VALUE>::value,
              "persisted roots");
static_assert(std::is_abstract<HOLVA_CONSTRAINT>::value && std::is_abstract<HOLVA_VALUE>::value, "abstract roots");
static_assert(std::is_base_of<HOLVA_OBJECT, HOLVA_PORT>::value, "a port is an object");
// No virtual table and no persistence base, so a port list is saved only through whatever holds
// it.
static_assert(!std::is_polymorphic<HOLVA_PORT_LIST>::value &&
                  !std::is_base_of<PDB_OBJECT_BASE, HOLVA_PORT_LIST>::value,
              "the port list is a plain class");
static_assert(std::is_base_of<HOLVA_VALUE_VISITOR, HOLVA_VALUE_OP_VISITOR>::value &&
                  std::is_base_of<HOLVA_VALUE_OP, HOLVA_CLEAR_VALUE_FLAGS>::value &&
                  std::is_base_of<HOLVA_VALUE_OP, HOLVA_MOVE_COMMON_VALUE_FLAGS>::value,
              "visitor and operation trees");

namespace {

// Counts destructions so that ownership can be seen (AddressSanitizer sees
// double frees and leaks).
int g_destroyed = 0;

// Logic constraint that adds one to g_destroyed when deleted; two states unless told otherwise.
class COUNTED_CONSTRAINT : public HOLVA_LOGIC_CONSTRAINT
{
public:
    explicit COUNTED_CONSTRAINT(int states = 2) : HOLVA_LOGIC_CONSTRAINT(states) {}
    ~COUNTED_CONSTRAINT() override { ++g_destroyed; }
};

// Sgate value built with both constructor arguments null; it only counts its own deletion.
class COUNTED_VALUE : public HOLVA_SGATE_VALUE
{
public:
    COUNTED_VALUE() : HOLVA_SGATE_VALUE(nullptr, nullptr) {}
    ~COUNTED_VALUE() override { ++g_destroyed; }
};

// A fresh heap constraint for each use, because every array in the tables takes ownership of its
// element.
HOLVA_CONSTRAINT* logic()
{
    return new HOLVA_LOGIC_CONSTRAINT(2);
}

// One row of the shape table: a trace label, a factory for a new constraint, then the expected
// answers in the order the loop checks them.
struct SHAPE
{
    const char* label;
    std::function<HOLVA_CONSTRAINT*()> make;
    HOLVA_CONSTRAINT_ENUM type;
    // num_states is -1 for every kind but logic in the table below.
    int num_states, num_unpacked, num_packed;
    bool is_packed, is_unpacked;
    int left, right;
    bool ascending, null_range;
    int num_elements, total_bits;
};

} // namespace

TEST(HolvaConstraint, ShapeAnswers)
{
    // Worked rows: packed 2 of packed 8 gives 2 elements and 2 * 8 = 16 bits, with num_packed 2
    // for both packed levels. Unpacked 4 of packed 8 gives 4 * 8 = 32 bits. INT_MIN to INT_MAX
    // would need INT_MAX - INT_MIN + 1 elements, which no int holds, so both counts stop at
    // INT_MAX. The packed record answers left 11 = 12 - 1 and right 0 for its 8 + 4 bits.
    const std::vector<SHAPE> shapes = {
        {"logic 4 states", [] { return new HOLVA_LOGIC_CONSTRAINT(4); }, HOLVA_CONSTRAINT_LOGIC, 4, 0, 0, false,
         false, -1, -1, false, false, 1, 1},
        {"open", [] { return new HOLVA_OPEN_CONSTRAINT(); }, HOLVA_CONSTRAINT_OPEN, -1, 0, 0, false, false, -1, -1,
         false, false, 1, 0},
        {"integer 0 to 255, 8 bits", [] { return new HOLVA_INTEGER_CONSTRAINT(0, 255, 8); },
         HOLVA_CONSTRAINT_INTEGER, -1, 0, 1, false, false, 0, 255, false, false, 8, 8},
        {"enumeration of 3 bits", [] { return new HOLVA_ENUM_CONSTRAINT({"a", "b", "c"}, {"001", "010", "100"}, 3, true); },
         HOLVA_CONSTRAINT_ENUMERATION, -1, 0, 0, false, false, -1, -1, false, false, 1, 3},
        {"packed array 7 downto 0 of logic", [] { return new HOLVA_ARRAY_CONSTRAINT(7, 0, false, logic(), true); },
         HOLVA_CONSTRAINT_ARRAY, -1, 0, 1, true, false, 7, 0, false, false, 8, 8},
        {"unpacked array 0 to 7 marked descending: null",
         [] { return new HOLVA_ARRAY_CONSTRAINT(0, 7, false, logic(), false); }, HOLVA_CONSTRAINT_ARRAY, -1, 1, 0,
         false, true, 0, 7, false, true, 0, 0},
        {"array 7 to 0 marked ascending: null", [] { return new HOLVA_ARRAY_CONSTRAINT(7, 0, true, logic(), false); },
         HOLVA_CONSTRAINT_ARRAY, -1, 1, 0, false, true, 7, 0, true, true, 0, 0},
        {"array 3 to 3 ascending", [] { return new HOLVA_ARRAY_CONSTRAINT(3, 3, true, logic(), false); },
         HOLVA_CONSTRAINT_ARRAY, -1, 1, 0, false, true, 3, 3, true, false, 1, 1},
        {"array 3 downto 3", [] { return new HOLVA_ARRAY_CONSTRAINT(3, 3, false, logic(), false); },
         HOLVA_CONSTRAINT_ARRAY, -1, 1, 0, false, true, 3, 3, false, false, 1, 1},
        {"unpacked 4 of packed 8 logic",
         [] {
             // The outer array owns the inner packed array, and that array owns its logic element.
             return new HOLVA_ARRAY_CONSTRAINT(0, 3, true, new HOLVA_ARRAY_CONSTRAINT(7, 0, false, logic(), true), false);
         },
         HOLVA_CONSTRAINT_ARRAY, -1, 1, 0, false, true, 0, 3, true, false, 4, 32},
        {"packed 2 of packed 8 logic",
         [] {
             return new HOLVA_ARRAY_CONSTRAINT(1, 0, false, new HOLVA_ARRAY_CONSTRAINT(7, 0, false, logic(), true), true);
         },
         HOLVA_CONSTRAINT_ARRAY, -1, 0, 2, true, false, 1, 0, false, false, 2, 16},
        {"null range inside makes the whole array null",
         [] {
             // The inner 0 to 7 marked descending has no elements, so the outer array also answers
             // 0 elements and 0 bits.
             return new HOLVA_ARRAY_CONSTRAINT(0, 3, true, new HOLVA_ARRAY_CONSTRAINT(0, 7, false, logic(), true), false);
         },
         HOLVA_CONSTRAINT_ARRAY, -1, 1, 0, false, true, 0, 3, true, true, 0, 0},
        {"array without element: own range, no bits",
         [] { return new HOLVA_ARRAY_CONSTRAINT(3, 0, false, nullptr, false); }, HOLVA_CONSTRAINT_ARRAY, -1, 1, 0,
         false, true, 3, 0, false, false, 4, 0},
        {"array of the widest range saturates",
         [] { return new HOLVA_ARRAY_CONSTRAINT(INT_MIN, INT_MAX, true, logic(), false); }, HOLVA_CONSTRAINT_ARRAY,
         -1, 1, 0, false, true, INT_MIN, INT_MAX, true, false, INT_MAX, INT_MAX},
        {"packed record of 8 and 4 bits",
         [] {
             return new HOLVA_RECORD_CONSTRAINT({new HOLVA_INTEGER_CONSTRAINT(0, 255, 8), new HOLVA_INTEGER_CONSTRAINT(0, 15, 4)},
                                                {"a", "b"}, true);
         },
         HOLVA_CONSTRAINT_RECORD, -1, 0, 1, true, false, 11, 0, false, false, 2, 12},
        {"unpacked record of 8 and 4 bits with a null field",
         [] {
             // The null middle field still counts as an element (3) but adds no bits, so the total
             // stays 8 + 4 = 12.
             return new HOLVA_RECORD_CONSTRAINT(
                 {new HOLVA_INTEGER_CONSTRAINT(0, 255, 8), nullptr, new HOLVA_INTEGER_CONSTRAINT(0, 15, 4)},
                 {"a", "gap", "b"}, false);
         },
         HOLVA_CONSTRAINT_RECORD, -1, 0, 0, false, true, 0, 0, false, false, 3, 12},
    };
    for (const SHAPE& s : shapes) {
        SCOPED_TRACE(s.label);
        // The unique_ptr deletes each constraint before the next case, and nested elements go with
        // their owner.
        std::unique_ptr<HOLVA_CONSTRAINT> c(s.make());
        EXPECT_EQ(c->type(), s.type);
        EXPECT_EQ(c->num_states(), s.num_states);
        EXPECT_EQ(c->num_unpacked(), s.num_unpacked);
        EXPECT_EQ(c->num_packed(), s.num_packed);
        EXPECT_EQ(c->is_packed(), s.is_packed);
        EXPECT_EQ(c->is_unpacked(), s.is_unpacked);
        EXPECT_EQ(c->left(), s.left);
        EXPECT_EQ(c->right(), s.right);
        EXPECT_EQ(c->ascending(), s.ascending);
        EXPECT_EQ(c->null_range(), s.null_range);
        EXPECT_EQ(c->num_elements(), s.num_elements);
        EXPECT_EQ(c->total_bits(), s.total_bits);
        // No constructor here makes a signed constraint; only set_signed does, as the next test
        // shows.
        EXPECT_FALSE(c->is_signed());
    }
}

TEST(HolvaConstraint, PointerAnswersAndDefaults)
{
    // An enumeration answers its name and encoding lists; the element, record and index answers
    // stay at their empty defaults.
    HOLVA_ENUM_CONSTRAINT e({"idle", "run"}, {"0", "1"}, 1, true);
    ASSERT_NE(e.enums(), nullptr);
    EXPECT_EQ(*e.enums(), (std::vector<std::string>{"idle", "run"}));
    EXPECT_EQ(*e.encodings(), (std::vector<std::string>{"0", "1"}));
    EXPECT_TRUE(e.is_onehot());
    EXPECT_EQ(e.element(), nullptr);
    EXPECT_EQ(e.elements(), nullptr);
    EXPECT_EQ(e.names(), nullptr);
    EXPECT_EQ(e.index_at(0), -1);

    HOLVA_CONSTRAINT* inner = logic();
    HOLVA_ARRAY_CONSTRAINT a(7, 0, false, inner, true);
    // The array hands back the very pointer it was given, not a copy.
    EXPECT_EQ(a.element(), inner);
    EXPECT_EQ(a.enums(), nullptr);
    EXPECT_FALSE(a.is_onehot());

    HOLVA_RECORD_CONSTRAINT r({logic()}, {"f"}, false);
    ASSERT_NE(r.elements(), nullptr);
    EXPECT_EQ(r.elements()->size(), 1u);
    EXPECT_EQ(*r.names(), (std::vector<std::string>{"f"}));

    // set_signed works on a record too, not only on numeric kinds.
    r.set_signed();
    EXPECT_TRUE(r.is_signed());
}

TEST(HolvaConstraint, IndexAtFollowsTheBounds)
{
    HOLVA_ARRAY_CONSTRAINT down(7, 0, false, logic(), true);
    // Bounds 2 to 5 make this array ascending whatever the flag says.
    HOLVA_ARRAY_CONSTRAINT up(2, 5, true, logic(), true);
    // Direction comes from the bounds, not the flag.
    HOLVA_ARRAY_CONSTRAINT up_flagged_descending(2, 5, false, logic(), true);
    // Each tuple is constraint, position, expected index. For 7 downto 0, position 9 gives 7 - 9 =
    // -2, so index_at does no range check. For 2 to 5, position 3 gives 2 + 3 = 5, and the array
    // flagged descending still gives 2 + 1 = 3.
    const std::vector<std::tuple<const HOLVA_CONSTRAINT*, int, int>> cases = {
        {&down, 0, 7}, {&down, 7, 0}, {&down, 9, -2}, {&up, 0, 2}, {&up, 3, 5}, {&up_flagged_descending, 1, 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::get<0>(c)->index_at(std::get<1>(c)), std::get<2>(c));
}

TEST(HolvaConstraint, OwnersDeleteWhatTheyHold)
{
    g_destroyed = 0;
    // An array deletes its one element: count 1.
    delete new HOLVA_ARRAY_CONSTRAINT(3, 0, false, new COUNTED_CONSTRAINT(), false);
    EXPECT_EQ(g_destroyed, 1);

    g_destroyed = 0;
    // A record deletes each non-null field and passes over the null one: count 2.
    delete new HOLVA_RECORD_CONSTRAINT({new COUNTED_CONSTRAINT(), nullptr, new COUNTED_CONSTRAINT()}, {"a", "b", "c"},
                                       false);
    EXPECT_EQ(g_destroyed, 2);

    g_destroyed = 0;
    // A port deletes both its constraint and its value: count 2.
    delete new HOLVA_PORT("p", HOLVA_PORT_INPUT, new COUNTED_CONSTRAINT(), false, new COUNTED_VALUE());
    EXPECT_EQ(g_destroyed, 2);
}

TEST(HolvaObject, SetValueLeavesTheOldValueToTheCaller)
{
    g_destroyed = 0;
    auto* first = new COUNTED_VALUE();
    {
        HOLVA_OBJECT object("sig", nullptr, first);
        EXPECT_TRUE(object.named());
        EXPECT_EQ(object.value(), first);
        // set_value overwrites the pointer without deleting first, so first stays alive after the
        // object is gone.
        object.set_value(new COUNTED_VALUE());
    }
    EXPECT_EQ(g_destroyed, 1); // only the current value
    delete first;
    EXPECT_EQ(g_destroyed, 2);

    // An empty name means unnamed; ordering and lookup below depend on this.
    HOLVA_OBJECT anonymous("", nullptr, nullptr);
    EXPECT_FALSE(anonymous.named());
}

TEST(HolvaPort, UserStrings)
{
    // Modes 0 to 4 have user strings; 5 and anything larger give null.
    const std::vector<std::pair<unsigned, const char*>> cases = {
        {0, "Unknown"}, {1, "Input"}, {2, "Output"}, {3, "Bidir"}, {4, "Interface"}, {5, nullptr}, {1000, nullptr},
    };
    for (const auto& c : cases) {
        const char* text = holva_user_string(static_cast<HOLVA_PORT_ENUM>(c.first));
        if (c.second == nullptr)
            EXPECT_EQ(text, nullptr) << c.first;
        else
            EXPECT_STREQ(text, c.second) << c.first;
    }
    HOLVA_PORT port("d", HOLVA_PORT_OUTPUT, nullptr, true, nullptr);
    EXPECT_EQ(port.mode(), HOLVA_PORT_OUTPUT);
    EXPECT_TRUE(port.ordered());
}

namespace {

// Inherits every port constructor and makes operator< callable from the test.
struct COMPARABLE_PORT : HOLVA_PORT
{
    using HOLVA_PORT::HOLVA_PORT;
    using HOLVA_PORT::operator<;
};

// Unnamed-mode-free input port with no constraint or value; the list it is added to owns it.
HOLVA_PORT* port(const char* name)
{
    return new HOLVA_PORT(name, HOLVA_PORT_INPUT, nullptr, false, nullptr);
}

// Lists names by position, writing "<null>" for an empty slot so null ports show up in
// comparisons.
std::vector<std::string> names_of(const HOLVA_PORT_LIST& list)
{
    std::vector<std::string> names;
    for (unsigned i = 0; i < list.num_ports(); ++i)
        names.push_back(list.port_at(i) != nullptr ? list.port_at(i)->name() : "<null>");
    return names;
}

} // namespace

TEST(HolvaPort, OrderingNeedsNames)
{
    COMPARABLE_PORT a("a", HOLVA_PORT_INPUT, nullptr, false, nullptr);
    COMPARABLE_PORT b("B", HOLVA_PORT_INPUT, nullptr, false, nullptr);
    COMPARABLE_PORT none("", HOLVA_PORT_INPUT, nullptr, true, nullptr);
    // Plain byte comparison: 'B' (0x42) sorts before 'a' (0x61).
    EXPECT_TRUE(b < a); // byte order: upper case first
    EXPECT_FALSE(a < b);
    // While the scope lives, an internal error throws instead of stopping the run.
    MSG_INTERNAL_ERROR_THROW_SCOPE scope;
    try {
        (void)(a < none);
        FAIL() << "no internal error";
    } catch (const MSG_INTERNAL_ERROR_EXCEPTION& e) {
        // Comparing an unnamed port fails the check that both ports are named.
        EXPECT_EQ(e.condition(), "named() && other_port.named()");
        EXPECT_EQ(e.module(), "HOLVA");
        EXPECT_EQ(e.file(), "holva_port_info");
    }
}

TEST(HolvaPortList, AssociationFlags)
{
    struct CASE
    {
        std::vector<const char*> ports; // null: a null port; "": unnamed
        bool mixed, only_named, only_ordered;
    };
    // An empty list answers false to all three. A null port counts as ordered like an unnamed one,
    // and any named port next to one of those makes the list mixed.
    const std::vector<CASE> cases = {
        {{}, false, false, false},
        {{"a", "b"}, false, true, false},
        {{"", ""}, false, false, true},
        {{"a", ""}, true, false, false},
        {{nullptr}, false, false, true},
        {{"a", nullptr}, true, false, false},
    };
    for (const CASE& c : cases) {
        HOLVA_PORT_LIST list;
        for (const char* name : c.ports)
            list.add_port(name == nullptr ? nullptr : port(name));
        EXPECT_EQ(list.num_ports(), c.ports.size());
        EXPECT_EQ(list.mixed_association(), c.mixed);
        EXPECT_EQ(list.only_named_association(), c.only_named);
        EXPECT_EQ(list.only_ordered_association(), c.only_ordered);
    }
}

TEST(HolvaPortList, AddingIgnoresThePortsOwnOrderedFlag)
{
    HOLVA_PORT_LIST list;
    // The port's own ordered flag is true, yet its name alone decides the list's association.
    list.add_port(new HOLVA_PORT("a", HOLVA_PORT_INPUT, nullptr, true, nullptr));
    EXPECT_TRUE(list.only_named_association());
}

TEST(HolvaPortList, LookupInBothCaseModes)
{
    struct CASE
    {
        bool list_case_sensitive;
        const char* asked;
        bool argument_case_sensitive;
        const char* found; // null: not found
    };
    // Matching ignores case when either the list or the argument is case-insensitive; only both
    // sensitive requires the exact spelling. The null slot between the ports is skipped.
    const std::vector<CASE> cases = {
        {true, "Clk", true, "Clk"},  {true, "CLK", true, nullptr}, {true, "CLK", false, "Clk"},
        {false, "CLK", true, "Clk"}, {false, "clk", false, "Clk"}, {true, "rst", true, nullptr},
        {true, "clk_en", false, "CLK_EN"},
    };
    for (const CASE& c : cases) {
        HOLVA_PORT_LIST list(false, c.list_case_sensitive);
        list.add_port(port("Clk"));
        list.add_port(nullptr);
        list.add_port(port("CLK_EN"));
        HOLVA_PORT* found = list.get_port_by_name(c.asked, c.argument_case_sensitive);
        if (c.found == nullptr) {
            EXPECT_EQ(found, nullptr) << c.asked;
        } else {
            ASSERT_NE(found, nullptr) << c.asked;
            EXPECT_EQ(found->name(), c.found);
        }
    }
}

TEST(HolvaPortList, FirstMatchWinsAndUnnamedListsAnswerNull)
{
    HOLVA_PORT_LIST list(false, false);
    list.add_port(port("clk"));
    list.add_port(port("CLK"));
    // Lookup scans in insertion order, so the first case-insensitive match, "clk", wins over the
    // exact "CLK".
    EXPECT_EQ(list.get_port_by_name("CLK", true), list.port_at(0));

    // A name holding a zero byte (possible in loaded data) is not the name
    // cut at that byte, in either case mode.
    HOLVA_PORT_LIST zero_byte(false, true);
    // The length 5 keeps the zero byte and the "x" after it inside the name.
    zero_byte.add_port(new HOLVA_PORT(std::string("clk\0x", 5), HOLVA_PORT_INPUT, nullptr, false, nullptr));
    EXPECT_EQ(zero_byte.get_port_by_name("clk", true), nullptr);
    EXPECT_EQ(zero_byte.get_port_by_name("CLK", false), nullptr);
    zero_byte.add_port(port("Clk"));
    // The zero-byte name never matches, so the search goes on to the second port.
    EXPECT_EQ(zero_byte.get_port_by_name("clk", false), zero_byte.port_at(1));

    HOLVA_PORT_LIST unnamed;
    unnamed.add_port(port(""));
    unnamed.add_port(nullptr);
    // An unnamed port never matches, even when the empty name is asked for.
    EXPECT_EQ(unnamed.get_port_by_name("", true), nullptr);
    EXPECT_EQ(unnamed.get_port_by_name("", false), nullptr);
}

TEST(HolvaPortList, SortingByName)
{
    HOLVA_PORT_LIST named(true, false);
    for (const char* name : {"data", "Clk", "addr", "b"})
        named.add_port(port(name));
    // All names are present, so sorting succeeds; the order is byte order, with "Clk" before the
    // lower-case names.
    EXPECT_TRUE(named.sort_ports_by_name());
    EXPECT_EQ(names_of(named), (std::vector<std::string>{"Clk", "addr", "b", "data"}));
    EXPECT_FALSE(named.ports_sorted_by_name()); // sorting does not set the flag
    EXPECT_TRUE(named.is_prototyped());
    // Lookup stays linear and case rules still apply after sorting.
    ASSERT_NE(named.get_port_by_name("CLK", true), nullptr);

    HOLVA_PORT_LIST mixed;
    for (const char* name : {"z", "", "a"})
        mixed.add_port(port(name));
    // One unnamed port makes sorting refuse, and the list keeps its order.
    EXPECT_FALSE(mixed.sort_ports_by_name());
    EXPECT_EQ(names_of(mixed), (std::vector<std::string>{"z", "", "a"}));

    HOLVA_PORT_LIST empty;
    EXPECT_FALSE(empty.sort_ports_by_name());
}

TEST(HolvaPortList, PortAtOutOfRangeIsAnInternalError)
{
    HOLVA_PORT_LIST list;
    list.add_port(port("a"));
    MSG_INTERNAL_ERROR_THROW_SCOPE scope;
    // One port means the only valid index is 0.
    EXPECT_THROW(list.port_at(1), MSG_INTERNAL_ERROR_EXCEPTION);
}

TEST(HolvaPortList, MovingHandsThePortsOver)
{
    g_destroyed = 0;
    HOLVA_PORT_LIST source(true, false);
    source.add_port(new HOLVA_PORT("a", HOLVA_PORT_INPUT, new COUNTED_CONSTRAINT(), false, nullptr));
    source.add_port(nullptr);
    // The moved-to list takes the ports, the prototyped flag and the mixed flag; the source is
    // left empty, so it answers false.
    HOLVA_PORT_LIST moved(std::move(source));
    EXPECT_EQ(moved.num_ports(), 2u);
    EXPECT_TRUE(moved.is_prototyped());
    EXPECT_TRUE(moved.mixed_association());
    EXPECT_EQ(source.num_ports(), 0u);
    EXPECT_FALSE(source.mixed_association());

    HOLVA_PORT_LIST target;
    target.add_port(new HOLVA_PORT("old", HOLVA_PORT_INPUT, new COUNTED_CONSTRAINT(), false, nullptr));
    // Move assignment deletes the target's own port and its counted constraint first; the moved-in
    // port survives.
    target = std::move(moved);
    EXPECT_EQ(g_destroyed, 1); // the target's own port went
    // The case-insensitive mode of the source moved over too, so "A" finds "a".
    EXPECT_NE(target.get_port_by_name("A", false), nullptr);
}

TEST(HolvaConstraint, VirtualSlotOrderBinds)
{
    // Slot numbers come from one known table layout; elsewhere the check is skipped.
    if (!HOLVA_TEST_VTABLE_LAYOUT_KNOWN)
        GTEST_SKIP() << "table layout known only for the Itanium ABI on x86-64";
    using C = HOLVA_CONSTRAINT;
    // Slot 0, the destructor, takes table entries 0 and 1; slot k is entry
    // k + 1.
    const std::vector<std::pair<const char*, long>> slots = {
        {"serialize", holva_vtable_slot(&C::serialize)},
        {"pdb_thunk_info", holva_vtable_slot(&C::pdb_thunk_info)},
        {"pdb_this_ptr", holva_vtable_slot(&C::pdb_this_ptr)},
        {"type", holva_vtable_slot(&C::type)},
        {"num_states", holva_vtable_slot(&C::num_states)},
        {"num_unpacked", holva_vtable_slot(&C::num_unpacked)},
        {"num_packed", holva_vtable_slot(&C::num_packed)},
        {"is_packed", holva_vtable_slot(&C::is_packed)},
        {"is_unpacked", holva_vtable_slot(&C::is_unpacked)},
        {"left", holva_vtable_slot(&C::left)},
        {"right", holva_vtable_slot(&C::right)},
        {"ascending", holva_vtable_slot(&C::ascending)},
        {"null_range", holva_vtable_slot(&C::null_range)},
        {"num_elements", holva_vtable_slot(&C::num_elements)},
        {"total_bits", holva_vtable_slot(&C::total_bits)},
        {"element", holva_vtable_slot(&C::element)},
        {"index_at", holva_vtable_slot(&C::index_at)},
        {"elements", holva_vtable_slot(&C::elements)},
        {"names", holva_vtable_slot(&C::names)},
        {"enums", holva_vtable_slot(&C::enums)},
        {"encodings", holva_vtable_slot(&C::encodings)},
        {"is_onehot", holva_vtable_slot(&C::is_onehot)},
    };
    // Entry is k + 2: serialize, k 0, sits at entry 2 and is_onehot, k 21, at entry 23.
    for (size_t k = 0; k < slots.size(); ++k)
        EXPECT_EQ(slots[k].second, static_cast<long>(k) + 2) << slots[k].first;
    // Subclasses override in place; none adds a slot before the family's.
    EXPECT_EQ(holva_vtable_slot(&HOLVA_ARRAY_CONSTRAINT::index_at), slots[16].second);
    EXPECT_EQ(holva_vtable_slot(&HOLVA_ENUM_CONSTRAINT::is_onehot), slots[21].second);

    // Objects and ports: the three persistence hooks right after the
    // destructor.
    EXPECT_EQ(holva_vtable_slot(&HOLVA_OBJECT::serialize), 2);
    EXPECT_EQ(holva_vtable_slot(&HOLVA_OBJECT::pdb_thunk_info), 3);
    EXPECT_EQ(holva_vtable_slot(&HOLVA_PORT::pdb_this_ptr), 4);
}
