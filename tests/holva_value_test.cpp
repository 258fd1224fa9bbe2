/*
 * Tests the value tree, its two visitors and the slot order of their virtual members. Leaves carry
 * a flag word and aggregates hold child pointers, any of which may be null. RECORDER walks a tree
 * under a constraint and logs the per-element name it is given at each node, which shows how array
 * bounds, record fields and skipped or null children turn into names. HOLVA_VALUE_OP_VISITOR
 * applies its list of operations to each node before or after the node's children, and the
 * flag-hoisting and flag-clearing operations are checked through it. Each tree is built on the
 * heap and owned by a unique_ptr at its root.
 */
#include "holva_host/cdb.h"
#include "holva_port_info.h"
#include "holva_value.h"
#include "holva_vtable_slot.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <string>
#include <vector>

namespace {

// The leaf has no terminals. Its flag word serves as a tag, so the tests can tell which leaf a
// walk reached.
HOLVA_SGATE_VALUE* leaf(uint32_t flags = 0)
{
    auto* v = new HOLVA_SGATE_VALUE(nullptr, nullptr);
    v->set_flags(flags);
    return v;
}

// Null entries are kept in place. The walks tested below skip them.
HOLVA_AGGREGATE_VALUE* aggregate(std::vector<HOLVA_VALUE*> children, uint32_t flags = 0)
{
    auto* v = new HOLVA_AGGREGATE_VALUE(children);
    v->set_flags(flags);
    return v;
}

// Leaf i carries flag word i. A recorded flag therefore names the child's position: under an
// 8-element array, a first recorded flag of 2 means children 0 and 1 were skipped.
HOLVA_AGGREGATE_VALUE* leaves(int count)
{
    std::vector<HOLVA_VALUE*> children;
    for (int i = 0; i < count; ++i)
        children.push_back(leaf(static_cast<uint32_t>(i)));
    return aggregate(children);
}

// Records the name (and, for leaves, the flag word) of each node the walk
// reaches, and can stop at a chosen leaf name.
class RECORDER : public HOLVA_VALUE_VISITOR
{
public:
    RECORDER(const std::string& name, const HOLVA_CONSTRAINT* constraint) : HOLVA_VALUE_VISITOR(name, constraint) {}

    using HOLVA_VALUE_VISITOR::visit;
    // At this point object_name() is the element name the walk has built, such as "bus[7]", not
    // the name the visitor was constructed with.
    void visit(HOLVA_SGATE_VALUE& value) override
    {
        m_seen.push_back(object_name());
        m_constraints.push_back(constraint());
        m_flags.push_back(value.flags());
        if (object_name() == m_stop_at)
            stop();
    }
    // The "{" marks entry into an aggregate. The base call is what walks the children, so without
    // it no deeper node would be recorded.
    void visit(HOLVA_AGGREGATE_VALUE& value) override
    {
        m_seen.push_back(object_name() + "{");
        HOLVA_VALUE_VISITOR::visit(value);
    }

    // Names in visit order. Aggregates appear with a trailing "{" and leaves with their bare name.
    std::vector<std::string> m_seen;
    std::vector<const HOLVA_CONSTRAINT*> m_constraints;
    std::vector<uint32_t> m_flags;
    // When a leaf with this name is recorded, the visitor stops. Later tests show how far that
    // stop reaches.
    std::string m_stop_at;
};

// Logs every call it receives.
class LOG_OP : public HOLVA_VALUE_OP
{
public:
    // The log is held by reference, so both operations in a test write to one vector and their
    // interleaving shows the order of calls. The vector must outlive the operation.
    LOG_OP(std::vector<std::string>& log, const char* tag) : m_log(log), m_tag(tag) {}
    void operator()(HOLVA_SGATE_VALUE& v) override { m_log.push_back(m_tag + std::string(" leaf ") + std::to_string(v.flags())); }
    void operator()(HOLVA_AGGREGATE_VALUE& v) override
    {
        m_log.push_back(m_tag + std::string(" aggregate ") + std::to_string(v.flags()));
    }
    void operator()(HOLVA_VALUE&) override { m_log.push_back(m_tag + std::string(" value")); }

private:
    std::vector<std::string>& m_log;
    const char* m_tag;
};

} // namespace

// test_flag is true when any bit of the mask is set: with 0x2 set, the mask 0x6 matches and 0x5
// does not. clear_flag(0x6) clears 0x2 even though 0x4 was never set. set_flags replaces the whole
// word, so 0x81 with 0x2 added gives 0x83.
TEST(HolvaValue, Flags)
{
    std::unique_ptr<HOLVA_SGATE_VALUE> v(leaf());
    EXPECT_EQ(v->flags(), 0u);
    v->set_flag(0x2);
    EXPECT_TRUE(v->test_flag(0x6));
    EXPECT_FALSE(v->test_flag(0x5));
    v->clear_flag(0x6);
    EXPECT_EQ(v->flags(), 0u);
    v->set_flags(0x81);
    v->set_flag(0x2);
    EXPECT_EQ(v->flags(), 0x83u);
}

// A cloned leaf points at the same terminal objects as its source, keeps its flags, and counts as
// one bit.
TEST(HolvaValue, LeafKeepsItsTerminals)
{
    CDB_SGATE_ITERM in("a");
    CDB_SGATE_OTERM out("y");
    HOLVA_SGATE_VALUE v(&in, &out);
    v.set_flags(5);
    std::unique_ptr<HOLVA_VALUE> copy(v.clone());
    auto* typed = dynamic_cast<HOLVA_SGATE_VALUE*>(copy.get());
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(typed->iterm(), &in);
    EXPECT_EQ(typed->oterm(), &out);
    EXPECT_EQ(typed->flags(), 5u);
    EXPECT_EQ(typed->type(), HOLVA_VALUE_SGATE);
    EXPECT_EQ(typed->total_bits(), 1u);
}

// A deep clone gives every child a new address, keeps a null child null at its index, and copies
// the flags at each level (9 at the root, 7 in the nested aggregate). The bit count is 3, one per
// leaf.
TEST(HolvaValue, DeepCloneKeepsNullsAndLeavesTheSourceIntact)
{
    std::unique_ptr<HOLVA_AGGREGATE_VALUE> source(aggregate({leaf(1), nullptr, aggregate({leaf(2), leaf(3)}, 7)}, 9));
    std::unique_ptr<HOLVA_VALUE> clone(source->clone());
    auto* copy = dynamic_cast<HOLVA_AGGREGATE_VALUE*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->flags(), 9u);
    ASSERT_EQ(copy->container().size(), 3u);
    EXPECT_EQ(copy->container()[1], nullptr);
    EXPECT_NE(copy->container()[0], source->container()[0]);
    EXPECT_NE(copy->container()[2], source->container()[2]);
    EXPECT_EQ(copy->container()[2]->flags(), 7u);
    EXPECT_EQ(copy->total_bits(), 3u);
    clone.reset();
    // The source's children survive the clone's deletion (AddressSanitizer
    // would see a use after free here).
    EXPECT_EQ(source->container()[0]->flags(), 1u);
    EXPECT_EQ(source->total_bits(), 3u);

    // The pre-existing leaf(4) is dropped by the assignment, so the total is 3 and not 4.
    // Self-assignment must leave all three children in place.
    HOLVA_AGGREGATE_VALUE assigned;
    assigned.container().push_back(leaf(4));
    assigned = *source;
    EXPECT_EQ(assigned.total_bits(), 3u);
    HOLVA_AGGREGATE_VALUE& same = assigned;
    assigned = same;  // assignment to itself
    EXPECT_EQ(assigned.container().size(), 3u);
}

// Null slots add no bits: four slots with one null give 3. An aggregate with no children is still
// of aggregate type and has 0 bits.
TEST(HolvaValue, TotalBits)
{
    std::unique_ptr<HOLVA_AGGREGATE_VALUE> a(aggregate({leaf(), leaf(), nullptr, leaf()}));
    EXPECT_EQ(a->total_bits(), 3u);
    HOLVA_AGGREGATE_VALUE empty;
    EXPECT_EQ(empty.total_bits(), 0u);
    EXPECT_EQ(empty.type(), HOLVA_VALUE_AGGREGATE);
}

// Each case pairs a constraint with a count of leaves and the names the walk must produce. Arrays
// name from the left bound in their own direction (7,6,5 or 2,3,4). A 4-bit integer counts down
// from 3. Records add ".field". When there are more children than elements, the leading children
// are skipped: 10 children under 8 elements start at the third child.
TEST(HolvaValueVisitor, NamesFollowTheConstraint)
{
    struct CASE
    {
        const char* label;
        std::function<HOLVA_CONSTRAINT*()> make;
        int children;
        std::vector<std::string> names;
    };
    // Each call builds a fresh element constraint, so no two cases share one.
    auto logic = [] { return new HOLVA_LOGIC_CONSTRAINT(2); };
    const std::vector<CASE> cases = {
        {"array 7 downto 0", [&] { return new HOLVA_ARRAY_CONSTRAINT(7, 0, false, logic(), true); }, 3,
         {"bus{", "bus[7]", "bus[6]", "bus[5]"}},
        {"array 2 to 4", [&] { return new HOLVA_ARRAY_CONSTRAINT(2, 4, true, logic(), true); }, 3,
         {"bus{", "bus[2]", "bus[3]", "bus[4]"}},
        {"integer of 4 bits counts down from 3", [] { return new HOLVA_INTEGER_CONSTRAINT(0, 15, 4); }, 4,
         {"bus{", "bus[3]", "bus[2]", "bus[1]", "bus[0]"}},
        {"record", [&] { return new HOLVA_RECORD_CONSTRAINT({logic(), logic()}, {"a", "b"}, false); }, 2,
         {"bus{", "bus.a", "bus.b"}},
        {"open constraint: one element, leading children skipped", [] { return new HOLVA_OPEN_CONSTRAINT(); }, 3,
         {"bus{", "bus[-1]"}},
        {"10 children under 8 elements: two skipped",
         [&] { return new HOLVA_ARRAY_CONSTRAINT(7, 0, false, logic(), true); }, 10,
         {"bus{", "bus[7]", "bus[6]", "bus[5]", "bus[4]", "bus[3]", "bus[2]", "bus[1]", "bus[0]"}},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.label);
        std::unique_ptr<HOLVA_CONSTRAINT> type(c.make());
        std::unique_ptr<HOLVA_AGGREGATE_VALUE> value(leaves(c.children));
        RECORDER visitor("bus", type.get());
        // The cast selects the general HOLVA_VALUE overload, so the walk begins through the
        // value's own dispatch rather than the aggregate overload. Afterwards the name and
        // constraint must be back to "bus" and the case's constraint.
        visitor.visit(static_cast<HOLVA_VALUE&>(*value));
        EXPECT_EQ(visitor.m_seen, c.names);
        EXPECT_EQ(visitor.object_name(), "bus");
        EXPECT_EQ(visitor.constraint(), type.get());
    }
}

// Ten leaves under an array of 8 elements: leaves 0 and 1 are skipped, so the first leaf recorded
// carries flag 2 and is named bus[7]. Its constraint is the array's element constraint.
TEST(HolvaValueVisitor, SkippedChildrenAreTheLeadingOnes)
{
    HOLVA_ARRAY_CONSTRAINT type(7, 0, false, new HOLVA_LOGIC_CONSTRAINT(2), true);
    std::unique_ptr<HOLVA_AGGREGATE_VALUE> value(leaves(10));
    RECORDER visitor("bus", &type);
    visitor.visit(*value);
    ASSERT_EQ(visitor.m_flags.size(), 8u);
    EXPECT_EQ(visitor.m_flags.front(), 2u); // the third leaf carries index 7
    EXPECT_EQ(visitor.m_seen[1], "bus[7]");
    EXPECT_EQ(visitor.m_constraints.front(), type.element());
}

// A null child is not recorded but still uses up its name. The null in field a takes index 1, so
// the leaf after it is a[0]. The null field b makes the last leaf r.c, whose constraint is field
// c's.
TEST(HolvaValueVisitor, NestedRecordsAndArraysWithNullChildren)
{
    // record r { a : array 1 downto 0 of logic; b : logic; c : logic }
    auto* array = new HOLVA_ARRAY_CONSTRAINT(1, 0, false, new HOLVA_LOGIC_CONSTRAINT(2), false);
    HOLVA_RECORD_CONSTRAINT type({array, new HOLVA_LOGIC_CONSTRAINT(2), new HOLVA_LOGIC_CONSTRAINT(4)},
                                 {"a", "b", "c"}, false);
    std::unique_ptr<HOLVA_AGGREGATE_VALUE> value(aggregate({aggregate({nullptr, leaf()}), nullptr, leaf()}));
    RECORDER visitor("r", &type);
    visitor.visit(*value);
    EXPECT_EQ(visitor.m_seen, (std::vector<std::string>{"r{", "r.a{", "r.a[0]", "r.c"}));
    EXPECT_EQ(visitor.m_constraints.back(), type.elements()->at(2));
}

// With no constraint, every node keeps the visitor's name at every depth, and the null child is
// skipped.
TEST(HolvaValueVisitor, WithoutConstraintNamesStay)
{
    std::unique_ptr<HOLVA_AGGREGATE_VALUE> value(aggregate({leaf(), nullptr, aggregate({leaf()})}));
    RECORDER visitor("x", nullptr);
    visitor.visit(*value);
    EXPECT_EQ(visitor.m_seen, (std::vector<std::string>{"x{", "x", "x{", "x"}));
}

// A visitor stopped before the walk records the aggregate's "bus{" but none of its children.
TEST(HolvaValueVisitor, StopOnlyHoldsInTheNonConstWalk)
{
    HOLVA_ARRAY_CONSTRAINT type(3, 0, false, new HOLVA_LOGIC_CONSTRAINT(2), true);
    std::unique_ptr<HOLVA_AGGREGATE_VALUE> value(leaves(4));

    RECORDER stopped("bus", &type);
    stopped.stop();
    stopped.visit(*value);
    EXPECT_EQ(stopped.m_seen, (std::vector<std::string>{"bus{"}));

    // The const walk ignores the flag and reaches the non-const overloads.
    RECORDER stopped_const("bus", &type);
    stopped_const.stop();
    stopped_const.visit(static_cast<const HOLVA_AGGREGATE_VALUE&>(*value));
    EXPECT_EQ(stopped_const.m_seen.size(), 4u);

    // start() clears the stop. The second walk adds "bus{" and four leaves, which takes the log
    // from 1 entry to 6.
    stopped.start();
    stopped.visit(*value);
    EXPECT_EQ(stopped.m_seen.size(), 6u);

    // Nor does the const walk of a record clear the flag before each field:
    // a stopped visitor stays stopped for the next non-const walk.
    HOLVA_RECORD_CONSTRAINT record({new HOLVA_LOGIC_CONSTRAINT(2), new HOLVA_LOGIC_CONSTRAINT(2)}, {"a", "b"}, false);
    std::unique_ptr<HOLVA_AGGREGATE_VALUE> fields(leaves(2));
    // The const walk over the record logs both fields but no "r{". The non-const walk that follows
    // logs only "r{", because the stop set before either walk is still in force.
    RECORDER in_record("r", &record);
    in_record.stop();
    in_record.visit(static_cast<const HOLVA_AGGREGATE_VALUE&>(*fields));
    in_record.visit(*fields);
    EXPECT_EQ(in_record.m_seen, (std::vector<std::string>{"r.a", "r.b", "r{"}));
}

// Stopping at r.a does not keep field b from being walked in full, down to both of its leaves.
TEST(HolvaValueVisitor, StopInsideARecordFieldDoesNotKeepTheNextField)
{
    auto* logic = new HOLVA_LOGIC_CONSTRAINT(2);
    auto* bits = new HOLVA_ARRAY_CONSTRAINT(1, 0, false, new HOLVA_LOGIC_CONSTRAINT(2), true);
    HOLVA_RECORD_CONSTRAINT type({logic, bits}, {"a", "b"}, false);
    std::unique_ptr<HOLVA_AGGREGATE_VALUE> value(aggregate({leaf(), leaves(2)}));
    RECORDER visitor("r", &type);
    visitor.m_stop_at = "r.a";
    visitor.visit(*value);
    EXPECT_EQ(visitor.m_seen, (std::vector<std::string>{"r{", "r.a", "r.b{", "r.b[1]", "r.b[0]"}));

    // Under an array, a stop keeps the later aggregates from being walked.
    HOLVA_ARRAY_CONSTRAINT outer(1, 0, false, new HOLVA_ARRAY_CONSTRAINT(1, 0, false, new HOLVA_LOGIC_CONSTRAINT(2), true),
                                 false);
    // After the stop at m[1][1], the expected log still holds m[1][0] from the same aggregate. The
    // next aggregate m[0] records its opening, but none of its leaves.
    std::unique_ptr<HOLVA_AGGREGATE_VALUE> nested(aggregate({leaves(2), leaves(2)}));
    RECORDER array_visitor("m", &outer);
    array_visitor.m_stop_at = "m[1][1]";
    array_visitor.visit(*nested);
    EXPECT_EQ(array_visitor.m_seen, (std::vector<std::string>{"m{", "m[1]{", "m[1][1]", "m[1][0]", "m[0]{"}));
}

// The record has two fields but only one name, so naming the second child throws
// std::out_of_range. The message is the one this test expects from the name lookup.
TEST(HolvaValueVisitor, MissingFieldNameThrowsAndRestores)
{
    HOLVA_RECORD_CONSTRAINT type({new HOLVA_LOGIC_CONSTRAINT(2), new HOLVA_LOGIC_CONSTRAINT(2)}, {"a"}, false);
    std::unique_ptr<HOLVA_AGGREGATE_VALUE> value(leaves(2));
    RECORDER visitor("r", &type);
    try {
        visitor.visit(*value);
        FAIL() << "no exception";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "invalid vector subscript");
    }
    // The second child is never recorded. Even though the walk ended in an exception, the
    // visitor's name and constraint are back to their starting values.
    EXPECT_EQ(visitor.m_seen, (std::vector<std::string>{"r{", "r.a"}));
    EXPECT_EQ(visitor.object_name(), "r");
    EXPECT_EQ(visitor.constraint(), &type);
}

// Operations run in list order at each node. Pre-order handles the aggregate before its leaf, and
// post-order (recurse_before_apply(true)) handles the leaf first. The null child produces no log
// entry in either order.
TEST(HolvaValueOpVisitor, PreAndPostOrder)
{
    for (bool post : {false, true}) {
        std::vector<std::string> log;
        LOG_OP first(log, "1");
        LOG_OP second(log, "2");
        HOLVA_VALUE_OP_VISITOR visitor("v", nullptr);
        visitor.ops().push_back(&first);
        visitor.ops().push_back(&second);
        visitor.recurse_before_apply(post);
        std::unique_ptr<HOLVA_AGGREGATE_VALUE> value(aggregate({leaf(5), nullptr}, 9));
        visitor.visit(static_cast<HOLVA_VALUE&>(*value));
        std::vector<std::string> expected = post ? std::vector<std::string>{"1 leaf 5", "2 leaf 5", "1 aggregate 9", "2 aggregate 9"}
                                                 : std::vector<std::string>{"1 aggregate 9", "2 aggregate 9", "1 leaf 5", "2 leaf 5"};
        EXPECT_EQ(log, expected) << (post ? "post-order" : "pre-order");

        // The const overloads apply nothing to the aggregate; its children are
        // still reached through their non-const accept.
        log.clear();
        // Through the const overload, nothing is applied to the aggregate itself, but the leaf
        // still gets both operations.
        visitor.visit(static_cast<const HOLVA_VALUE&>(*value));
        EXPECT_EQ(log, (std::vector<std::string>{"1 leaf 5", "2 leaf 5"}));
    }
}

// The visitor holds operations by pointer and does not own them. A copy shares the same pointers,
// a move empties the source's list, and the name travels with both.
TEST(HolvaValueOpVisitor, CopyAndMove)
{
    HOLVA_VALUE_OP op;
    HOLVA_VALUE_OP_VISITOR source("v", nullptr);
    source.ops().push_back(&op);
    HOLVA_VALUE_OP_VISITOR copy(source);
    EXPECT_EQ(copy.ops().size(), 1u);
    EXPECT_EQ(source.ops().size(), 1u);
    HOLVA_VALUE_OP_VISITOR moved(std::move(source));
    EXPECT_EQ(moved.ops().size(), 1u);
    EXPECT_TRUE(source.ops().empty());
    EXPECT_EQ(moved.object_name(), "v");

    HOLVA_VALUE_OP other_op;
    HOLVA_VALUE_OP_VISITOR assigned("w", nullptr);
    assigned.ops().push_back(&other_op);
    // Copy assignment replaces the list (other_op is gone) and the name. The move assignment below
    // carries both entries across and leaves the source's list empty.
    assigned = copy;
    EXPECT_EQ(assigned.ops(), std::vector<HOLVA_VALUE_OP*>{&op});
    EXPECT_EQ(copy.ops().size(), 1u);
    EXPECT_EQ(assigned.object_name(), "v");
    assigned.ops().push_back(&other_op);
    moved = std::move(assigned);
    EXPECT_EQ(moved.ops(), (std::vector<HOLVA_VALUE_OP*>{&op, &other_op}));
    EXPECT_TRUE(assigned.ops().empty());
}

// In post-order, MOVE_COMMON replaces the parent's own flags with the AND of its non-null
// children's flags and clears those bits from the children. For 0x3 and 0x1 the common set is 0x1,
// so the parent's 0x10 becomes 0x1 and the children become 0x2 and 0x0. With no non-null child the
// parent becomes 0. UINT32_MAX marks an expected null.
TEST(HolvaValueOps, HoistingCommonFlagsBottomUp)
{
    struct CASE
    {
        const char* label;
        std::function<HOLVA_AGGREGATE_VALUE*()> make;
        uint32_t parent;
        std::vector<uint32_t> children; // UINT32_MAX: null child
    };
    const std::vector<CASE> cases = {
        {"0x3 and 0x1", [] { return aggregate({leaf(0x3), leaf(0x1)}, 0x10); }, 0x1, {0x2, 0x0}},
        {"only nulls", [] { return aggregate({nullptr, nullptr}, 0x10); }, 0x0, {UINT32_MAX, UINT32_MAX}},
        {"no children", [] { return aggregate({}, 0x10); }, 0x0, {}},
        {"nothing common", [] { return aggregate({leaf(0x1), leaf(0x2), leaf(0x3)}, 0x4); }, 0x0, {0x1, 0x2, 0x3}},
        {"null skipped", [] { return aggregate({nullptr, leaf(0x6), leaf(0x7)}); }, 0x6, {UINT32_MAX, 0x0, 0x1}},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.label);
        std::unique_ptr<HOLVA_AGGREGATE_VALUE> value(c.make());
        HOLVA_MOVE_COMMON_VALUE_FLAGS hoist;
        HOLVA_VALUE_OP_VISITOR visitor("v", nullptr);
        // Children must be hoisted before their parent, which is why this walk runs post-order.
        visitor.recurse_before_apply(true);
        visitor.ops().push_back(&hoist);
        visitor.visit(*value);
        EXPECT_EQ(value->flags(), c.parent);
        ASSERT_EQ(value->container().size(), c.children.size());
        for (size_t i = 0; i < c.children.size(); ++i) {
            if (c.children[i] == UINT32_MAX)
                EXPECT_EQ(value->container()[i], nullptr);
            else
                EXPECT_EQ(value->container()[i]->flags(), c.children[i]);
        }
    }

    // Two levels: a flag shared by every leaf rises to the root.
    std::unique_ptr<HOLVA_AGGREGATE_VALUE> tree(
        aggregate({aggregate({leaf(0x5), leaf(0x4)}), aggregate({leaf(0x6), leaf(0xC)})}));
    HOLVA_MOVE_COMMON_VALUE_FLAGS hoist;
    HOLVA_VALUE_OP_VISITOR visitor("t", nullptr);
    visitor.recurse_before_apply(true);
    visitor.ops().push_back(&hoist);
    visitor.visit(*tree);
    EXPECT_EQ(tree->flags(), 0x4u);
    auto* left = static_cast<HOLVA_AGGREGATE_VALUE*>(tree->container()[0]);
    auto* right = static_cast<HOLVA_AGGREGATE_VALUE*>(tree->container()[1]);
    EXPECT_EQ(left->flags(), 0x0u);
    EXPECT_EQ(right->flags(), 0x0u);
    EXPECT_EQ(left->container()[0]->flags(), 0x1u);
    EXPECT_EQ(right->container()[1]->flags(), 0x8u);
}

TEST(HolvaValueOps, ClearFlags)
{
    // Clearing 0x1 through the visitor reaches every non-null node: the root goes from 0x3 to 0x2,
    // the leaves from 0x7 to 0x6 and from 0x1 to 0. The null child is passed over.
    std::unique_ptr<HOLVA_AGGREGATE_VALUE> value(aggregate({leaf(0x7), nullptr, leaf(0x1)}, 0x3));
    HOLVA_CLEAR_VALUE_FLAGS clear(0x1);
    HOLVA_VALUE_OP_VISITOR visitor("v", nullptr);
    visitor.ops().push_back(&clear);
    visitor.visit(*value);
    EXPECT_EQ(value->flags(), 0x2u);
    EXPECT_EQ(value->container()[0]->flags(), 0x6u);
    EXPECT_EQ(value->container()[2]->flags(), 0x0u);

    HOLVA_CLEAR_VALUE_FLAGS clear_all(0xFF);
    // Called directly, the operation must accept a null pointer and return. It must also clear the
    // root's remaining 0x2.
    clear_all(static_cast<HOLVA_VALUE*>(nullptr));
    clear_all(value.get());
    EXPECT_EQ(value->flags(), 0u);
}

TEST(HolvaValue, VirtualSlotOrdersBind)
{
    // The entry numbers hold only for that layout, so elsewhere the test is skipped rather than
    // failed.
    if (!HOLVA_TEST_VTABLE_LAYOUT_KNOWN)
        GTEST_SKIP() << "table layout known only for the Itanium ABI on x86-64";
    using V = HOLVA_VALUE;
    using VISITOR = HOLVA_VALUE_VISITOR;
    using OP = HOLVA_VALUE_OP;
    // A virtual destructor takes table entries 0 and 1, so slot k of a class
    // with one is entry k + 1; the operation has none, so its slot k is
    // entry k.
    struct CASE
    {
        const char* label;
        long entry;
        long slot;
    };
    // Each case holds the entry read from the member pointer and the slot its interface binds it
    // to. The operation visitor's aggregate visit must keep the base slot 4, so an override does
    // not move it.
    const std::vector<CASE> cases = {
        {"value serialize", holva_vtable_slot(&V::serialize), 1 + 1},
        {"value pdb_thunk_info", holva_vtable_slot(&V::pdb_thunk_info), 2 + 1},
        {"value pdb_this_ptr", holva_vtable_slot(&V::pdb_this_ptr), 3 + 1},
        {"value clone", holva_vtable_slot(&V::clone), 4 + 1},
        {"value type", holva_vtable_slot(&V::type), 5 + 1},
        {"value total_bits", holva_vtable_slot(&V::total_bits), 6 + 1},
        {"value accept const",
         holva_vtable_slot(static_cast<void (V::*)(VISITOR&) const>(&V::accept)), 7 + 1},
        {"value accept", holva_vtable_slot(static_cast<void (V::*)(VISITOR&)>(&V::accept)), 8 + 1},
        {"visit const leaf",
         holva_vtable_slot(static_cast<void (VISITOR::*)(const HOLVA_SGATE_VALUE&)>(&VISITOR::visit)), 1 + 1},
        {"visit leaf", holva_vtable_slot(static_cast<void (VISITOR::*)(HOLVA_SGATE_VALUE&)>(&VISITOR::visit)),
         2 + 1},
        {"visit const aggregate",
         holva_vtable_slot(static_cast<void (VISITOR::*)(const HOLVA_AGGREGATE_VALUE&)>(&VISITOR::visit)), 3 + 1},
        {"visit aggregate",
         holva_vtable_slot(static_cast<void (VISITOR::*)(HOLVA_AGGREGATE_VALUE&)>(&VISITOR::visit)), 4 + 1},
        {"visit const value", holva_vtable_slot(static_cast<void (VISITOR::*)(const V&)>(&VISITOR::visit)),
         5 + 1},
        {"visit value", holva_vtable_slot(static_cast<void (VISITOR::*)(V&)>(&VISITOR::visit)), 6 + 1},
        {"operation visitor, visit aggregate",
         holva_vtable_slot(
             static_cast<void (HOLVA_VALUE_OP_VISITOR::*)(HOLVA_AGGREGATE_VALUE&)>(&HOLVA_VALUE_OP_VISITOR::visit)),
         4 + 1},
        {"op on a leaf", holva_vtable_slot(static_cast<void (OP::*)(HOLVA_SGATE_VALUE&)>(&OP::operator())), 0},
        {"op on an aggregate", holva_vtable_slot(static_cast<void (OP::*)(HOLVA_AGGREGATE_VALUE&)>(&OP::operator())),
         1},
        {"op on a value", holva_vtable_slot(static_cast<void (OP::*)(V&)>(&OP::operator())), 2},
    };
    for (const CASE& c : cases)
        EXPECT_EQ(c.entry, c.slot) << c.label;
    // This assertion is what lets the operation's slots start at entry 0.
    static_assert(!std::has_virtual_destructor<HOLVA_VALUE_OP>::value, "the operation has no virtual destructor");
}
