// The persisted form of the object model: registrations, the exact items each
// routine emits, whole-model round trips and bad stored data.
#include "holva_host/cdb.h"
#include "holva_port_info.h"
#include "holva_value.h"
#include "holva_host/msg.h"
#include "holva_host/pdb.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

// ---------------------------------------------------------------------------
// Text forms of a model, to compare a loaded model with the one stored.

std::string describe(const HOLVA_VALUE* v)
{
    // Tests the persistence routines of the port-list object model: each class's PDB_THUNK_INFO
    // registration, the exact events a writer emits, round trips through a file and through
    // in-memory images, and the reader's answer to truncated, corrupted or wrongly typed images.
    // The describe overloads flatten a model into text, so a loaded model can be compared with the
    // stored one as a string. make_model builds one model that covers every constraint and value
    // kind. event_lines turns a writer's events into one line each. Edited images are resealed
    // with pdb_seal_image so that the header agrees and the payload parser is reached.
    if (v == nullptr)
        return "null";
    std::ostringstream out;
    // A leaf prints its flags, then "+i" or "+o" for each attached terminal. For example, flags 7
    // with no terminals prints "sgate#7".
    if (auto* leaf = dynamic_cast<const HOLVA_SGATE_VALUE*>(v)) {
        out << "sgate#" << leaf->flags() << (leaf->iterm() != nullptr ? "+i" : "") << (leaf->oterm() != nullptr ? "+o" : "");
        return out.str();
    }
    // Every value that is not a leaf is read as an aggregate, with each child followed by a comma.
    // One leaf child with flags 5 gives "agg#0(sgate#5,)".
    auto* aggregate = dynamic_cast<const HOLVA_AGGREGATE_VALUE*>(v);
    out << "agg#" << aggregate->flags() << "(";
    for (const HOLVA_VALUE* child : aggregate->container())
        out << describe(child) << ",";
    out << ")";
    return out.str();
}

std::string describe(const HOLVA_CONSTRAINT* c)
{
    if (c == nullptr)
        return "null";
    std::ostringstream out;
    // The bracket holds left, right, ascending, packed, state count, total bits and one-hot, in
    // that order. For example, a freshly constructed logic constraint prints
    // "t2[-1,-1,0,0,2,1,0]".
    out << "t" << c->type() << (c->is_signed() ? "s" : "") << "[" << c->left() << "," << c->right() << ","
        << c->ascending() << "," << c->is_packed() << "," << c->num_states() << "," << c->total_bits() << ","
        << c->is_onehot() << "]";
    if (c->enums() != nullptr) {
        // Loaded data may pair lists of different lengths.
        for (size_t i = 0; i < c->enums()->size(); ++i)
            out << c->enums()->at(i) << "=" << (i < c->encodings()->size() ? c->encodings()->at(i) : "?") << ";";
    }
    // Record fields print as name:constraint pairs. When the name list is shorter than the field
    // list, "?" stands in for the missing name.
    if (c->elements() != nullptr) {
        out << "{";
        for (size_t i = 0; i < c->elements()->size(); ++i)
            out << (i < c->names()->size() ? c->names()->at(i) : "?") << ":" << describe(c->elements()->at(i)) << ";";
        out << "}";
    }
    // Only arrays print their element, and a null element prints as "<null>".
    if (c->type() == HOLVA_CONSTRAINT_ARRAY)
        out << "<" << describe(c->element()) << ">";
    return out.str();
}

std::string describe(const HOLVA_PORT_LIST& list)
{
    std::ostringstream out;
    // The five list flags print as adjacent 0/1 digits, then a "|"-terminated segment for each
    // port. A null entry prints as "nullport|".
    out << list.is_prototyped() << list.mixed_association() << list.only_named_association()
        << list.only_ordered_association() << list.ports_sorted_by_name() << "|";
    for (unsigned i = 0; i < list.num_ports(); ++i) {
        const HOLVA_PORT* p = list.port_at(i);
        if (p == nullptr) {
            out << "nullport|";
            continue;
        }
        // Mode and ordered print as adjacent numbers, so an unordered input port named Bus gives
        // "'Bus' 10".
        out << "'" << p->name() << "' " << p->mode() << p->ordered() << " " << describe(p->constraint()) << " "
            << describe(p->value()) << "|";
    }
    return out.str();
}

// Builds a leaf with no terminals and the given flags. The caller passes it to an aggregate or
// port that takes it over.
HOLVA_SGATE_VALUE* leaf(uint32_t flags)
{
    auto* v = new HOLVA_SGATE_VALUE(nullptr, nullptr);
    v->set_flags(flags);
    return v;
}

// A whole model: named ports with nested arrays and records, enumerations,
// integers, values with null children, a positional port and a null entry.
std::unique_ptr<HOLVA_PORT_LIST> make_model(CDB_SGATE_ITERM* iterm = nullptr)
{
    auto list = std::make_unique<HOLVA_PORT_LIST>(true, false);

    // The outer range is 3 down to 0 and unpacked. The inner range is 0 to 1, ascending and
    // packed, over 9-state logic. That gives 4 × 2 × 1 = 8 bits and one unpacked dimension, as
    // checked after loading.
    auto* bus_type = new HOLVA_ARRAY_CONSTRAINT(
        3, 0, false, new HOLVA_ARRAY_CONSTRAINT(0, 1, true, new HOLVA_LOGIC_CONSTRAINT(9), true), false);
    std::vector<HOLVA_VALUE*> row0 = {leaf(1), nullptr};
    // The outer children are an aggregate holding a leaf and a null, a null entry, an empty
    // aggregate, and a leaf that may carry a terminal. Together they cover nulls at both levels.
    std::vector<HOLVA_VALUE*> bus_values = {new HOLVA_AGGREGATE_VALUE(row0), nullptr, new HOLVA_AGGREGATE_VALUE(),
                                            new HOLVA_SGATE_VALUE(iterm, nullptr)};
    auto* bus_value = new HOLVA_AGGREGATE_VALUE(bus_values);
    // With the top bit set, the flags are negative when stored as int32, which exercises the
    // signed store.
    bus_value->set_flags(0x80000001u);
    list->add_port(new HOLVA_PORT("Bus", HOLVA_PORT_INPUT, bus_type, false, bus_value));

    auto* state = new HOLVA_ENUM_CONSTRAINT({"idle", "run", "stop"}, {"001", "010", "100"}, 3, true);
    auto* counter = new HOLVA_INTEGER_CONSTRAINT(-8, 7, 4);
    counter->set_signed();
    // The third name is 3 bytes long with an embedded zero, so it survives only if names are
    // stored by length. The null middle field adds no bits, so the record totals 3 enum bits plus
    // 4 integer bits, which is 7.
    auto* record = new HOLVA_RECORD_CONSTRAINT({state, nullptr, counter}, {"st", "gap", std::string("c\0x", 3)}, true);
    list->add_port(new HOLVA_PORT("rec", HOLVA_PORT_OUTPUT, record, true, nullptr));

    // A nameless bidirectional port with an open constraint, then a null entry, cover the empty
    // name and the missing port.
    list->add_port(new HOLVA_PORT("", HOLVA_PORT_BIDIR, new HOLVA_OPEN_CONSTRAINT(), true, leaf(7)));
    list->add_port(nullptr);
    return list;
}

std::vector<std::string> event_lines(const PDB_WRITE_SEGMENT& writer)
{
    std::vector<std::string> lines;
    for (const PDB_EVENT& e : writer.events()) {
        // Each line is "<kind> <field>", then " #<index>" for a collection element, then a class
        // name or a number, depending on the kind.
        std::string line = std::string(pdb_event_kind_name(e.kind)) + " " + e.field_name;
        if (e.element_index != -1)
            line += " #" + std::to_string(e.element_index);
        switch (e.kind) {
        case PDB_EVENT_BEGIN_CLASS:
        case PDB_EVENT_NEW_OBJECT: {
            // Object and class events carry a class id. It prints as the registered type's name,
            // or as "?" when no registration has that id.
            const PDB_THUNK_INFO* info = PDB_THUNK_INFO::find(static_cast<uint32_t>(e.value));
            line += std::string(" ") + (info != nullptr ? info->type().name() : "?");
            break;
        }
        case PDB_EVENT_INT32:
        case PDB_EVENT_UINT32:
        case PDB_EVENT_BOOL:
        case PDB_EVENT_BACK_REF:
        case PDB_EVENT_BYTES:
            // For bytes events the number is the length; the bytes themselves are compared
            // separately.
            line += " " + std::to_string(e.value);
            break;
        default:
            break;
        }
        lines.push_back(line);
    }
    return lines;
}

template <class T>
std::string cls()
{
    // The name is the compiler's own type name, the same form event_lines prints from a
    // registration, so expected lines built with cls match.
    return typeid(T).name();
}

} // namespace

TEST(HolvaPdb, Registrations)
{
    struct CASE
    {
        uint32_t id;
        const PDB_THUNK_INFO& info;
        const PDB_THUNK_INFO& parent;
        bool polymorphic;
        const std::type_info& type;
        size_t size;
    };
    // Each row gives the id, the parent registration, the polymorphic flag, the C++ type and its
    // size. The five root classes name themselves as parent, and only the port list is not
    // polymorphic.
    const std::vector<CASE> cases = {
        {0x68232006u, HOLVA_AGGREGATE_VALUE::pdb_thunk(), HOLVA_VALUE::pdb_thunk(), true, typeid(HOLVA_AGGREGATE_VALUE), sizeof(HOLVA_AGGREGATE_VALUE)},
        {0x7A2B1ED6u, HOLVA_ARRAY_CONSTRAINT::pdb_thunk(), HOLVA_CONSTRAINT::pdb_thunk(), true, typeid(HOLVA_ARRAY_CONSTRAINT), sizeof(HOLVA_ARRAY_CONSTRAINT)},
        {0xA66623A2u, HOLVA_CONSTRAINT::pdb_thunk(), HOLVA_CONSTRAINT::pdb_thunk(), true, typeid(HOLVA_CONSTRAINT), sizeof(HOLVA_CONSTRAINT)},
        {0x25BCB40Fu, HOLVA_ENUM_CONSTRAINT::pdb_thunk(), HOLVA_CONSTRAINT::pdb_thunk(), true, typeid(HOLVA_ENUM_CONSTRAINT), sizeof(HOLVA_ENUM_CONSTRAINT)},
        {0x17A713D1u, HOLVA_INTEGER_CONSTRAINT::pdb_thunk(), HOLVA_CONSTRAINT::pdb_thunk(), true, typeid(HOLVA_INTEGER_CONSTRAINT), sizeof(HOLVA_INTEGER_CONSTRAINT)},
        {0x3375D9A1u, HOLVA_LOGIC_CONSTRAINT::pdb_thunk(), HOLVA_CONSTRAINT::pdb_thunk(), true, typeid(HOLVA_LOGIC_CONSTRAINT), sizeof(HOLVA_LOGIC_CONSTRAINT)},
        {0xB3604E3Eu, HOLVA_OBJECT::pdb_thunk(), HOLVA_OBJECT::pdb_thunk(), true, typeid(HOLVA_OBJECT), sizeof(HOLVA_OBJECT)},
        {0x22F42C0Au, HOLVA_OPEN_CONSTRAINT::pdb_thunk(), HOLVA_CONSTRAINT::pdb_thunk(), true, typeid(HOLVA_OPEN_CONSTRAINT), sizeof(HOLVA_OPEN_CONSTRAINT)},
        {0x46767F06u, HOLVA_PORT::pdb_thunk(), HOLVA_OBJECT::pdb_thunk(), true, typeid(HOLVA_PORT), sizeof(HOLVA_PORT)},
        {0x632ED365u, HOLVA_PORT_LIST::pdb_thunk(), HOLVA_PORT_LIST::pdb_thunk(), false, typeid(HOLVA_PORT_LIST), sizeof(HOLVA_PORT_LIST)},
        {0x47622AA9u, HOLVA_RECORD_CONSTRAINT::pdb_thunk(), HOLVA_CONSTRAINT::pdb_thunk(), true, typeid(HOLVA_RECORD_CONSTRAINT), sizeof(HOLVA_RECORD_CONSTRAINT)},
        {0x116BD4FAu, HOLVA_SGATE_VALUE::pdb_thunk(), HOLVA_VALUE::pdb_thunk(), true, typeid(HOLVA_SGATE_VALUE), sizeof(HOLVA_SGATE_VALUE)},
        {0x25B8F75Fu, HOLVA_VALUE::pdb_thunk(), HOLVA_VALUE::pdb_thunk(), true, typeid(HOLVA_VALUE), sizeof(HOLVA_VALUE)},
        {0xC3705551u, CGA_OBJECT::pdb_thunk(), CGA_OBJECT::pdb_thunk(), true, typeid(CGA_OBJECT), sizeof(CGA_OBJECT)},
    };
    int line = 0;
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.type.name());
        EXPECT_EQ(PDB_THUNK_INFO::find(c.id), &c.info);
        EXPECT_EQ(c.info.class_id(), c.id);
        EXPECT_EQ(&c.info.parent(), &c.parent);
        EXPECT_EQ(c.info.polymorphic(), c.polymorphic);
        EXPECT_FALSE(c.info.shared());
        EXPECT_TRUE(c.info.type() == c.type);
        EXPECT_EQ(c.info.size(), c.size);
        EXPECT_STREQ(c.info.module(), "HOLVA");
        EXPECT_STREQ(c.info.source(), "synth_holva__pdb");
        // Each registration's line must be greater than the previous row's, so the rows must stay
        // in the order the registrations are made. Reordering either one fails here.
        EXPECT_GT(c.info.line(), line); // built in table order
        line = c.info.line();
    }
    // Each object answers its own registration and address.
    HOLVA_PORT port("p", HOLVA_PORT_INPUT, nullptr, false, nullptr);
    // Asked through the base interface, a port still reports the port registration and its own
    // address.
    const PDB_VIRTUAL_OBJECT& as_base = port;
    EXPECT_EQ(&as_base.pdb_thunk_info(), &HOLVA_PORT::pdb_thunk());
    EXPECT_EQ(as_base.pdb_this_ptr(), &port);
    HOLVA_PORT_LIST list;
    EXPECT_EQ(&list.pdb_thunk_info(), &HOLVA_PORT_LIST::pdb_thunk());
    EXPECT_EQ(list.pdb_this_ptr(), &list);
}

TEST(HolvaPdb, AbstractClassesNeverConstruct)
{
    // Within this scope internal errors arrive as MSG_INTERNAL_ERROR_EXCEPTION, which the loop
    // below catches instead of the process ending.
    MSG_INTERNAL_ERROR_THROW_SCOPE scope;
    for (const PDB_THUNK_INFO* info :
         {&HOLVA_VALUE::pdb_thunk(), &HOLVA_OBJECT::pdb_thunk(), &HOLVA_CONSTRAINT::pdb_thunk()}) {
        // The three creation routines of an abstract class each raise their own condition. The
        // second and third end in " 2" and " 3", and each is reported at the registration's own
        // line.
        const std::vector<std::pair<std::function<void()>, const char*>> routines = {
            {[&] { info->alloc_one()(nullptr); }, "Class was declared abstract, but it is not.\n"},
            {[&] { info->alloc_array()(2, nullptr); }, "Class was declared abstract, but it is not 2.\n"},
            {[&] { info->construct()(nullptr); }, "Class was declared abstract, but it is not 3.\n"},
        };
        for (const auto& routine : routines) {
            try {
                routine.first();
                // Reached only if the routine returned instead of raising.
                ADD_FAILURE() << "no internal error";
            } catch (const MSG_INTERNAL_ERROR_EXCEPTION& e) {
                EXPECT_EQ(e.condition(), routine.second);
                EXPECT_EQ(e.module(), "HOLVA");
                EXPECT_EQ(e.file(), "synth_holva__pdb");
                EXPECT_EQ(e.line(), info->line());
            }
        }
    }
}

TEST(HolvaPdb, LoadingStartsFromTheDefaultState)
{
    struct CASE
    {
        const PDB_THUNK_INFO& info;
        std::function<std::string(void*)> text;
        std::string expected;
    };
    auto constraint = [](void* p) { return describe(static_cast<HOLVA_CONSTRAINT*>(p)); };
    // Each text is the state right after construct, before any field is loaded. For example, a
    // logic constraint defaults to 2 states and 1 bit over -1..-1. A port defaults to mode 3
    // (bidirectional), unordered, with an empty name and no constraint or value.
    const std::vector<CASE> cases = {
        {HOLVA_ARRAY_CONSTRAINT::pdb_thunk(), constraint, "t0[0,0,1,0,-1,0,0]<null>"},
        {HOLVA_RECORD_CONSTRAINT::pdb_thunk(), constraint, "t1[0,0,0,0,-1,0,0]{}"},
        {HOLVA_LOGIC_CONSTRAINT::pdb_thunk(), constraint, "t2[-1,-1,0,0,2,1,0]"},
        {HOLVA_INTEGER_CONSTRAINT::pdb_thunk(), constraint, "t3[0,0,0,0,-1,1,0]"},
        {HOLVA_ENUM_CONSTRAINT::pdb_thunk(), constraint, "t4[-1,-1,0,0,-1,0,0]"},
        {HOLVA_OPEN_CONSTRAINT::pdb_thunk(), constraint, "t5[-1,-1,0,0,-1,0,0]"},
        {HOLVA_PORT::pdb_thunk(),
         [](void* p) {
             auto* port = static_cast<HOLVA_PORT*>(p);
             return std::to_string(port->mode()) + std::to_string(port->ordered()) + port->name() +
                    describe(port->constraint()) + describe(port->value());
         },
         "30nullnull"},
        {HOLVA_AGGREGATE_VALUE::pdb_thunk(), [](void* p) { return describe(static_cast<HOLVA_VALUE*>(p)); }, "agg#0()"},
        {HOLVA_SGATE_VALUE::pdb_thunk(), [](void* p) { return describe(static_cast<HOLVA_VALUE*>(p)); }, "sgate#0"},
        {HOLVA_PORT_LIST::pdb_thunk(), [](void* p) { return describe(*static_cast<HOLVA_PORT_LIST*>(p)); }, "00000|"},
    };
    for (const CASE& c : cases) {
        // With no chunk allocator the memory comes from the heap. After destruct it is returned
        // with ::operator delete rather than delete, because construct and destruct are separate
        // steps.
        void* memory = c.info.alloc_one()(nullptr);
        c.info.construct()(memory);
        EXPECT_EQ(c.text(memory), c.expected) << c.info.type().name();
        c.info.destruct()(memory);
        ::operator delete(memory);
    }
    // Each array element is default-constructed, so even the last port reads bidirectional.
    // delete_array destroys and frees all three.
    void* array = HOLVA_PORT::pdb_thunk().alloc_array()(3, nullptr);
    EXPECT_EQ(PDB_THUNK_INFO::array_count(array), 3u);
    EXPECT_EQ(static_cast<HOLVA_PORT*>(array)[2].mode(), HOLVA_PORT_BIDIR);
    HOLVA_PORT::pdb_thunk().delete_array(array, nullptr);
}

TEST(HolvaPdb, EmittedSequences)
{
    const std::string logic = cls<HOLVA_LOGIC_CONSTRAINT>();
    const std::string constraint = cls<HOLVA_CONSTRAINT>();
    const std::string open = cls<HOLVA_OPEN_CONSTRAINT>();
    const std::string list = cls<HOLVA_PORT_LIST>();
    const std::string port = cls<HOLVA_PORT>();
    const std::string object = cls<HOLVA_OBJECT>();
    const std::string aggregate = cls<HOLVA_AGGREGATE_VALUE>();
    const std::string value = cls<HOLVA_VALUE>();

    {
        HOLVA_LOGIC_CONSTRAINT c(4);
        c.set_signed();
        PDB_WRITE_SEGMENT writer(true);
        ASSERT_TRUE(writer.write<HOLVA_CONSTRAINT>(&c));
        // The logic constraint opens two class parts, one for itself and one for the constraint
        // base. Each part closes with an end_class event named after its last field.
        EXPECT_EQ(event_lines(writer), (std::vector<std::string>{
                                           "new_object root " + logic,
                                           "begin_class root " + logic,
                                           "begin_class HOLVA_CONSTRAINT " + constraint,
                                           "bool m_is_signed 1",
                                           "end_class m_is_signed",
                                           "int32 m_num_states 4",
                                           "end_class m_num_states",
                                       }));
    }
    {
        HOLVA_OPEN_CONSTRAINT c;
        PDB_WRITE_SEGMENT writer(true);
        ASSERT_TRUE(writer.write<HOLVA_CONSTRAINT>(&c));
        // The open constraint adds no fields, so its root class part is the constraint base and
        // the stream holds only m_is_signed.
        EXPECT_EQ(event_lines(writer), (std::vector<std::string>{
                                           "new_object root " + open,
                                           "begin_class root " + constraint,
                                           "bool m_is_signed 0",
                                           "end_class m_is_signed",
                                       }));
    }
    {
        HOLVA_AGGREGATE_VALUE v;
        PDB_WRITE_SEGMENT writer(true);
        ASSERT_TRUE(writer.write<HOLVA_VALUE>(&v));
        // An empty aggregate stores a count of 0 followed by an empty collection. The outer class
        // still closes after the collection.
        EXPECT_EQ(event_lines(writer), (std::vector<std::string>{
                                           "new_object root " + aggregate,
                                           "begin_class root " + aggregate,
                                           "begin_class HOLVA_VALUE " + value,
                                           "int32 m_flags 0",
                                           "end_class m_flags",
                                           "uint32 m_values 0",
                                           "begin_collection m_values",
                                           "end_collection Val",
                                           "end_class Val",
                                       }));
    }
    {
        HOLVA_PORT_LIST ports(false, true);
        ports.add_port(new HOLVA_PORT("a", HOLVA_PORT_INPUT, nullptr, false, nullptr));
        ports.add_port(new HOLVA_PORT("b", HOLVA_PORT_OUTPUT, nullptr, false, nullptr));
        ports.add_port(new HOLVA_PORT("c", HOLVA_PORT_INTERFACE, nullptr, false, nullptr));
        PDB_WRITE_SEGMENT writer(true);
        ASSERT_TRUE(writer.write(&ports));
        std::vector<std::string> expected = {
            "new_object root " + list,
            "begin_class root " + list,
            "uint32 m_port_vector 3",
            "begin_collection m_port_vector",
        };
        for (int i = 0; i < 3; ++i) {
            std::string at = " #" + std::to_string(i);
            // Each port stores its one-byte name as a length and then the bytes, null references
            // for its missing constraint and value, and mode 1, 2 or 4 for input, output or
            // interface.
            std::vector<std::string> one = {
                "new_object val" + at + " " + port,
                "begin_class val " + port,
                "begin_class HOLVA_OBJECT " + object,
                "uint32 m_name 1",
                "bytes m_name 1",
                "null_ref m_constraint",
                "null_ref m_value",
                "end_class m_value",
                "uint32 m_mode " + std::to_string(i == 0 ? 1 : i == 1 ? 2 : 4),
                "bool m_ordered 0",
                "end_class m_ordered",
            };
            expected.insert(expected.end(), one.begin(), one.end());
        }
        // The list flags follow the collection. m_some_ports_named is 1 and m_some_ports_ordered
        // is 0 because all three ports were added as unordered.
        std::vector<std::string> tail = {
            "end_collection val",
            "bool m_prototyped 0",
            "bool m_some_ports_ordered 0",
            "bool m_some_ports_named 1",
            "bool m_ports_sorted_by_name 0",
            "bool m_case_sensitive 1",
            "end_class m_case_sensitive",
        };
        expected.insert(expected.end(), tail.begin(), tail.end());
        EXPECT_EQ(event_lines(writer), expected);
        // Element indices run 0, 1, 2 and the bytes are the names.
        std::string stored_names;
        for (const PDB_EVENT& e : writer.events()) {
            if (e.kind == PDB_EVENT_BYTES)
                stored_names += e.bytes;
        }
        EXPECT_EQ(stored_names, "abc");
        // Every field the library names carries the source line it is
        // written on.
        for (const PDB_EVENT& e : writer.events()) {
            // Only the root event has no source-line tag.
            if (e.field_name != "root") {
                EXPECT_GT(e.line_tag, 0) << e.field_name;
            }
        }
    }
}

TEST(HolvaPdb, WholeModelRoundTripThroughAFile)
{
    CDB_SGATE_ITERM terminal("t");
    std::unique_ptr<HOLVA_PORT_LIST> model = make_model(&terminal);
    std::string before = describe(*model);
    // The file lives in the test's temporary directory and is removed straight after loading,
    // before the null check, so a failed load leaves no file behind.
    std::string path = ::testing::TempDir() + "holva_pdb_test.pdb";
    std::string error;
    ASSERT_TRUE(pdb_save_file(path, model.get(), &error)) << error;
    std::unique_ptr<HOLVA_PORT_LIST> loaded(pdb_load_file<HOLVA_PORT_LIST>(path, &error));
    std::remove(path.c_str());
    ASSERT_NE(loaded, nullptr) << error;
    // The leaf's terminal is not stored: it loads without one.
    std::string expected = before;
    // "sgate#0+i" is 9 characters, and only its first occurrence, the leaf that held the terminal,
    // is replaced.
    expected.replace(expected.find("sgate#0+i"), 9, "sgate#0");
    EXPECT_EQ(describe(*loaded), expected);
    // These checks confirm that the stored model actually has the expected shape, so an empty or
    // wrong description cannot make the comparison pass trivially.
    EXPECT_NE(before.find("'Bus' 10"), std::string::npos) << before;
    EXPECT_NE(before.find("sgate#7"), std::string::npos);
    // Lookups and case rules work on the loaded list.
    ASSERT_NE(loaded->get_port_by_name("BUS", true), nullptr);
    const HOLVA_CONSTRAINT* bus = loaded->get_port_by_name("bus", false)->constraint();
    EXPECT_EQ(bus->total_bits(), 8);
    EXPECT_EQ(bus->num_unpacked(), 1);
    const HOLVA_CONSTRAINT* rec = loaded->port_at(1)->constraint();
    EXPECT_EQ(rec->total_bits(), 7);
    // The embedded zero byte comes back intact, with the full length of 3.
    EXPECT_EQ(rec->names()->at(2), std::string("c\0x", 3));
    EXPECT_TRUE(rec->elements()->at(2)->is_signed());
    // The null field loads as null, not as an empty constraint.
    EXPECT_EQ(rec->elements()->at(1), nullptr);
}

TEST(HolvaPdb, LoadingIntoAnExistingAggregateReplacesItsChildren)
{
    std::vector<HOLVA_VALUE*> one = {leaf(5)};
    HOLVA_AGGREGATE_VALUE stored(one);
    PDB_WRITE_SEGMENT writer;
    ASSERT_TRUE(writer.write<HOLVA_VALUE>(&stored));

    // The target starts with three children, so loading must shrink it to the stored one and free
    // the other two.
    std::vector<HOLVA_VALUE*> three = {leaf(1), leaf(2), leaf(3)};
    HOLVA_AGGREGATE_VALUE target(three);
    PDB_READ_SEGMENT reader(writer.image());
    ASSERT_TRUE(reader.read_into(&target, HOLVA_AGGREGATE_VALUE::pdb_thunk())) << reader.error();
    // The vector shrank to the stored count; the children it held were freed
    // (AddressSanitizer reports them otherwise).
    EXPECT_EQ(describe(&target), "agg#0(sgate#5,)");
}

TEST(HolvaPdb, BadStoredModelsFailCleanly)
{
    std::unique_ptr<HOLVA_PORT_LIST> model = make_model();
    PDB_WRITE_SEGMENT writer;
    ASSERT_TRUE(writer.write(model.get())) << writer.error();
    const std::vector<uint8_t> good = writer.image();

    // Every truncation (with a header that agrees, so the payload parser is
    // reached) and every flipped byte: no crash, no leak, no internal error.
    for (size_t size = PDB_HEADER_SIZE; size < good.size(); ++size) {
        std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<long>(size));
        pdb_seal_image(cut);
        PDB_READ_SEGMENT reader(cut);
        EXPECT_EQ(reader.read<HOLVA_PORT_LIST>(), nullptr) << size;
        EXPECT_FALSE(reader.error().empty());
    }
    int loaded = 0;
    for (size_t at = PDB_HEADER_SIZE; at < good.size(); ++at) {
        // At each offset the three masks flip the lowest bit, a high bit, or the whole byte. Some
        // flips still give a legal image, and those must load as models that can be queried.
        for (uint8_t mask : {0x01, 0x10, 0xFF}) {
            std::vector<uint8_t> image = good;
            image[at] ^= mask;
            pdb_seal_image(image);
            PDB_READ_SEGMENT reader(image);
            std::unique_ptr<HOLVA_PORT_LIST> list(reader.read<HOLVA_PORT_LIST>());
            if (list != nullptr) {
                ++loaded;
                // Whatever loaded is a sound model: every query answers.
                (void)describe(*list);
                // Sorting and lookups must work on whatever loaded, even when the names or counts
                // differ from the stored ones.
                list->sort_ports_by_name();
                (void)list->get_port_by_name("bus", false);
            } else {
                EXPECT_FALSE(reader.error().empty());
            }
        }
    }
    // At least one flip must load, so the accepting branch above is actually exercised.
    EXPECT_GT(loaded, 0);
}

TEST(HolvaPdb, OwnersNeverShareAfterLoading)
{
    // A port list whose second entry refers back to the first port.
    HOLVA_PORT_LIST list;
    list.add_port(new HOLVA_PORT("a", HOLVA_PORT_INPUT, nullptr, false, nullptr));
    list.add_port(nullptr);
    PDB_WRITE_SEGMENT writer;
    ASSERT_TRUE(writer.write(&list));
    std::vector<uint8_t> image = writer.image();
    // The null entry is the last 0x09 before the collection ends (0x04).
    size_t end_collection = image.size();
    // Scans backward from the end to the last 0x04 byte. The byte just before it must be the null
    // entry being replaced.
    while (image[--end_collection] != 0x04) {
    }
    ASSERT_EQ(image[end_collection - 1], 0x09);
    image[end_collection - 1] = 0x0A; // back reference to object 1, the port
    const uint8_t number[4] = {1, 0, 0, 0};
    // The back reference is followed by the object number, four bytes with the low byte first,
    // inserted right before the end of the collection.
    image.insert(image.begin() + static_cast<long>(end_collection), number, number + 4);
    pdb_seal_image(image);
    PDB_READ_SEGMENT reader(image);
    EXPECT_EQ(reader.read<HOLVA_PORT_LIST>(), nullptr);
    // A second owner of the same port is refused with an error rather than loaded.
    EXPECT_NE(reader.error().find("referenced twice"), std::string::npos) << reader.error();
}

TEST(HolvaPdb, StoredDataNamingTheWrongClassesIsRefused)
{
    struct CASE
    {
        const char* label;
        uint32_t root_id;
        const char* message;
    };
    const std::vector<CASE> cases = {
        {"abstract constraint", 0xA66623A2u, "is abstract"},
        {"abstract value", 0x25B8F75Fu, "is not a kind of"},
        {"a port where a port list is declared", 0x46767F06u, "is not a kind of"},
        {"unknown", 0x12345678u, "unknown class id"},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.label);
        HOLVA_LOGIC_CONSTRAINT logic(2);
        PDB_WRITE_SEGMENT writer;
        ASSERT_TRUE(writer.write<HOLVA_CONSTRAINT>(&logic));
        std::vector<uint8_t> image = writer.image();
        for (int k = 0; k < 4; ++k)
            image[PDB_HEADER_SIZE + 1 + k] = static_cast<uint8_t>(c.root_id >> (8 * k));
        pdb_seal_image(image);
        PDB_READ_SEGMENT reader(image);
        // The port id is tried where a port list is declared. The other ids are tried where a
        // constraint is declared.
        const PDB_THUNK_INFO& declared =
            c.root_id == 0x46767F06u ? HOLVA_PORT_LIST::pdb_thunk() : HOLVA_CONSTRAINT::pdb_thunk();
        EXPECT_EQ(reader.read_root(declared), nullptr);
        EXPECT_NE(reader.error().find(c.message), std::string::npos) << reader.error();
    }
}

TEST(HolvaPdb, AnUnknownModeLoadsAsIs)
{
    HOLVA_PORT_LIST list;
    list.add_port(new HOLVA_PORT("a", HOLVA_PORT_INPUT, nullptr, false, nullptr));
    PDB_WRITE_SEGMENT writer(true);
    ASSERT_TRUE(writer.write(&list));
    std::vector<uint8_t> image = writer.image();
    // Unsigned fields of value 1: the port count, the name's length, then
    // the mode.
    size_t at = PDB_HEADER_SIZE;
    int found = 0;
    for (; at + 4 < image.size(); ++at) {
        // Looks for the third 0x06 tag followed by low bytes 1 and 0. Since the model has one port
        // and its name is one byte, the first two matches are the count and the name length.
        if (image[at] == 0x06 && image[at + 1] == 1 && image[at + 2] == 0 && ++found == 3)
            break;
    }
    ASSERT_EQ(found, 3);
    // Overwrites the mode's low byte with 99, a value outside the modes 1 to 4 used in this file.
    image[at + 1] = 99;
    pdb_seal_image(image);
    PDB_READ_SEGMENT reader(image);
    std::unique_ptr<HOLVA_PORT_LIST> loaded(reader.read<HOLVA_PORT_LIST>());
    ASSERT_NE(loaded, nullptr) << reader.error();
    EXPECT_EQ(static_cast<unsigned>(loaded->port_at(0)->mode()), 99u);
    // The loader keeps 99 unchanged, and holva_user_string has no text for it, so it returns null.
    EXPECT_EQ(holva_user_string(loaded->port_at(0)->mode()), nullptr);
}

TEST(HolvaPdb, EmittedSequencesOfEveryOtherClass)
{
    const std::string integer = cls<HOLVA_INTEGER_CONSTRAINT>();
    const std::string array = cls<HOLVA_ARRAY_CONSTRAINT>();
    const std::string enumeration = cls<HOLVA_ENUM_CONSTRAINT>();
    const std::string record = cls<HOLVA_RECORD_CONSTRAINT>();
    const std::string logic = cls<HOLVA_LOGIC_CONSTRAINT>();
    const std::string open = cls<HOLVA_OPEN_CONSTRAINT>();
    const std::string constraint = cls<HOLVA_CONSTRAINT>();
    const std::string sgate = cls<HOLVA_SGATE_VALUE>();
    const std::string aggregate = cls<HOLVA_AGGREGATE_VALUE>();
    const std::string value = cls<HOLVA_VALUE>();
    const std::string port = cls<HOLVA_PORT>();
    const std::string object = cls<HOLVA_OBJECT>();

    // The constraint part every constraint starts with, named as the base.
    auto constraint_part = [&](const std::string& name, bool is_signed) {
        return std::vector<std::string>{"begin_class " + name + " " + constraint,
                                        std::string("bool m_is_signed ") + (is_signed ? "1" : "0"),
                                        "end_class m_is_signed"};
    };
    // Every value opens its HOLVA_VALUE part and stores only the flags, as a signed 32-bit field.
    auto value_part = [&](int64_t flags) {
        return std::vector<std::string>{"begin_class HOLVA_VALUE " + value, "int32 m_flags " + std::to_string(flags),
                                        "end_class m_flags"};
    };
    auto join = [](std::initializer_list<std::vector<std::string>> parts) {
        std::vector<std::string> all;
        for (const auto& part : parts)
            all.insert(all.end(), part.begin(), part.end());
        return all;
    };

    struct CASE
    {
        const char* label;
        std::function<bool(PDB_WRITE_SEGMENT&)> write;
        std::vector<std::string> lines;
        std::string bytes; // every byte string, in order
    };
    const std::vector<CASE> cases = {
        {"integer",
         [](PDB_WRITE_SEGMENT& w) {
             HOLVA_INTEGER_CONSTRAINT c(-8, 7, 4);
             c.set_signed();
             return w.write<HOLVA_CONSTRAINT>(&c);
         },
         join({{"new_object root " + integer, "begin_class root " + integer},
               constraint_part("HOLVA_CONSTRAINT", true),
               {"int32 m_left -8", "int32 m_right 7", "int32 m_bits 4", "end_class m_bits"}}),
         ""},
        {"array of logic",
         [](PDB_WRITE_SEGMENT& w) {
             HOLVA_ARRAY_CONSTRAINT c(3, 0, false, new HOLVA_LOGIC_CONSTRAINT(2), true);
             return w.write<HOLVA_CONSTRAINT>(&c);
         },
         join({{"new_object root " + array, "begin_class root " + array},
               constraint_part("HOLVA_CONSTRAINT", false),
               {"int32 m_left 3", "int32 m_right 0", "new_object m_element " + logic,
                "begin_class m_element " + logic},
               constraint_part("HOLVA_CONSTRAINT", false),
               {"int32 m_num_states 2", "end_class m_num_states", "bool m_packed 1", "bool m_ascending 0",
                "end_class m_ascending"}}),
         ""},
        {"enumeration",
         [](PDB_WRITE_SEGMENT& w) {
             // The lists are stored at their own lengths, two literals and one encoding. Their
             // byte strings "a", "bc" and "1" join to "abc1".
             HOLVA_ENUM_CONSTRAINT c({"a", "bc"}, {"1"}, 2, true);
             return w.write<HOLVA_CONSTRAINT>(&c);
         },
         join({{"new_object root " + enumeration, "begin_class root " + enumeration},
               constraint_part("HOLVA_CONSTRAINT", false),
               {"uint32 m_enums 2", "begin_collection m_enums", "uint32 val #0 1", "bytes val #0 1",
                "uint32 val #1 2", "bytes val #1 2", "end_collection val", "uint32 m_encodings 1",
                "begin_collection m_encodings", "uint32 val #0 1", "bytes val #0 1", "end_collection val",
                "int32 m_bits 2", "bool m_onehot 1", "end_class m_onehot"}}),
         "abc1"},
        {"record of an open field and a null field",
         [](PDB_WRITE_SEGMENT& w) {
             HOLVA_RECORD_CONSTRAINT c({new HOLVA_OPEN_CONSTRAINT(), nullptr}, {"x", "y"}, true);
             return w.write<HOLVA_CONSTRAINT>(&c);
         },
         join({{"new_object root " + record, "begin_class root " + record},
               constraint_part("HOLVA_CONSTRAINT", false),
               {"uint32 m_elements 2", "begin_collection m_elements", "new_object val #0 " + open},
               constraint_part("val", false), // an open constraint has no part of its own
               {"null_ref val #1", "end_collection val", "uint32 m_names 2", "begin_collection m_names",
                "uint32 val #0 1", "bytes val #0 1", "uint32 val #1 1", "bytes val #1 1", "end_collection val",
                "bool m_packed 1", "end_class m_packed"}}),
         "xy"},
        {"leaf: its own part around the value part",
         [](PDB_WRITE_SEGMENT& w) {
             HOLVA_SGATE_VALUE v(nullptr, nullptr);
             v.set_flags(3);
             return w.write<HOLVA_VALUE>(&v);
         },
         join({{"new_object root " + sgate, "begin_class root " + sgate}, value_part(3), {"end_class m_flags"}}),
         ""},
        {"aggregate of a leaf and a null; flags stored signed",
         [](PDB_WRITE_SEGMENT& w) {
             std::vector<HOLVA_VALUE*> children = {leaf(0), nullptr};
             HOLVA_AGGREGATE_VALUE v(children);
             // With the top bit set, the flags are stored as INT32_MIN.
             v.set_flags(0x80000000u);
             return w.write<HOLVA_VALUE>(&v);
         },
         join({{"new_object root " + aggregate, "begin_class root " + aggregate},
               value_part(INT32_MIN),
               {"uint32 m_values 2", "begin_collection m_values", "new_object val #0 " + sgate,
                "begin_class val " + sgate},
               value_part(0),
               {"end_class m_flags", "null_ref val #1", "end_collection val", "end_class val"}}),
         ""},
        {"port with a constraint and a value",
         [](PDB_WRITE_SEGMENT& w) {
             HOLVA_PORT p("pq", HOLVA_PORT_BIDIR, new HOLVA_LOGIC_CONSTRAINT(4), true, leaf(1));
             return w.write<HOLVA_OBJECT>(&p);
         },
         join({{"new_object root " + port, "begin_class root " + port, "begin_class HOLVA_OBJECT " + object,
                "uint32 m_name 2", "bytes m_name 2", "new_object m_constraint " + logic,
                "begin_class m_constraint " + logic},
               constraint_part("HOLVA_CONSTRAINT", false),
               {"int32 m_num_states 4", "end_class m_num_states", "new_object m_value " + sgate,
                "begin_class m_value " + sgate},
               value_part(1),
               {"end_class m_flags", "end_class m_value", "uint32 m_mode 3", "bool m_ordered 1",
                "end_class m_ordered"}}),
         "pq"},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.label);
        PDB_WRITE_SEGMENT writer(true);
        ASSERT_TRUE(c.write(writer)) << writer.error();
        EXPECT_EQ(event_lines(writer), c.lines);
        std::string bytes;
        for (const PDB_EVENT& e : writer.events()) {
            if (e.kind == PDB_EVENT_BYTES)
                bytes += e.bytes;
        }
        EXPECT_EQ(bytes, c.bytes);
    }
}

namespace {

// A segment that does nothing; BASE says which segment kind it is.
template <class BASE>
class QUIET_SEGMENT : public BASE
{
public:
    bool is_loading() const override { return m_loading; }
    void begin_class(const PDB_THUNK_INFO&, const void*) override {}
    void end_class() override {}
    void begin_collection() override { ++m_collections; }
    void end_collection() override {}
    void field_int32(int32_t&) override {}
    // When loading, every unsigned field reads as m_count, which lets the test choose every
    // collection count from outside.
    void field_uint32(uint32_t& value) override
    {
        if (m_loading)
            value = m_count;
    }
    // Returns the value it is given, as if the stored flag matched the object's.
    bool field_bool(bool value) override { return value; }
    void field_bytes(char*, uint32_t) override {}
    // When loading, every object field comes back null, so nothing is allocated for it.
    void field_object(void*& object, const PDB_THUNK_INFO&) override
    {
        if (m_loading)
            object = nullptr;
    }

    bool m_loading = false;
    uint32_t m_count = 0; // every unsigned field a loading segment reads
    int m_collections = 0;
};

// Stops a routine at the start of its first collection.
struct COLLECTION_REACHED
{
};

class STOP_AT_COLLECTION : public QUIET_SEGMENT<PDB_HIER_SEG_BASE>
{
public:
    // Throwing here stops the routine as its first collection begins. A count that reaches this
    // point has passed the size check, and nothing has been allocated for it yet.
    void begin_collection() override { throw COLLECTION_REACHED(); }
};

} // namespace

TEST(HolvaPdb, EachClassIsWrittenWithItsSegmentKind)
{
    // Values go through any segment; the other classes only through
    // segments of the hierarchy database.
    struct CASE
    {
        const char* label;
        std::function<void(PDB_SEGMENT&)> serialize;
        bool any_segment_will_do;
    };
    const std::vector<CASE> cases = {
        {"leaf", [](PDB_SEGMENT& s) { HOLVA_SGATE_VALUE(nullptr, nullptr).serialize(s); }, true},
        {"aggregate", [](PDB_SEGMENT& s) { HOLVA_AGGREGATE_VALUE().serialize(s); }, true},
        {"logic", [](PDB_SEGMENT& s) { HOLVA_LOGIC_CONSTRAINT(2).serialize(s); }, false},
        {"open", [](PDB_SEGMENT& s) { HOLVA_OPEN_CONSTRAINT().serialize(s); }, false},
        {"integer", [](PDB_SEGMENT& s) { HOLVA_INTEGER_CONSTRAINT(0, 1, 1).serialize(s); }, false},
        {"array", [](PDB_SEGMENT& s) { HOLVA_ARRAY_CONSTRAINT(0, 1, true, nullptr, false).serialize(s); }, false},
        {"enumeration", [](PDB_SEGMENT& s) { HOLVA_ENUM_CONSTRAINT({}, {}, 0, false).serialize(s); }, false},
        {"record", [](PDB_SEGMENT& s) { HOLVA_RECORD_CONSTRAINT({}, {}, false).serialize(s); }, false},
        {"port", [](PDB_SEGMENT& s) { HOLVA_PORT("p", HOLVA_PORT_INPUT, nullptr, false, nullptr).serialize(s); },
         false},
        {"port list", [](PDB_SEGMENT& s) { HOLVA_PORT_LIST().serialize(s); }, false},
        {"port list through its registration",
         [](PDB_SEGMENT& s) {
             HOLVA_PORT_LIST list;
             HOLVA_PORT_LIST::pdb_thunk().serialize_routine()(&list, s);
         },
         false},
    };
    MSG_INTERNAL_ERROR_THROW_SCOPE scope;
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.label);
        QUIET_SEGMENT<PDB_HIER_SEG_BASE> hierarchy;
        // Every class must accept a hierarchy-database segment without throwing.
        EXPECT_NO_THROW(c.serialize(hierarchy));
        QUIET_SEGMENT<PDB_ANY_SEG_BASE> any;
        if (c.any_segment_will_do) {
            EXPECT_NO_THROW(c.serialize(any));
            continue;
        }
        try {
            // The non-value classes must raise a PDB internal error when given a general segment.
            c.serialize(any);
            ADD_FAILURE() << "written through a general segment";
        } catch (const MSG_INTERNAL_ERROR_EXCEPTION& e) {
            EXPECT_EQ(e.module(), "PDB");
        }
    }
}

TEST(HolvaPdb, LoadedCollectionSizeLimit)
{
    // The largest count a collection may hold is 4026531838; one more is the
    // host's internal error, for collections of references and of strings.
    // A count that passes stops the routine as its collection begins, before
    // anything is allocated for it.
    struct CASE
    {
        const char* label;
        std::function<void(PDB_SEGMENT&)> serialize;
    };
    const std::vector<CASE> cases = {
        {"values", [](PDB_SEGMENT& s) { HOLVA_AGGREGATE_VALUE().serialize(s); }},
        {"field constraints", [](PDB_SEGMENT& s) { HOLVA_RECORD_CONSTRAINT({}, {}, false).serialize(s); }},
        {"literals", [](PDB_SEGMENT& s) { HOLVA_ENUM_CONSTRAINT({}, {}, 0, false).serialize(s); }},
        {"ports", [](PDB_SEGMENT& s) { HOLVA_PORT_LIST().serialize(s); }},
    };
    MSG_INTERNAL_ERROR_THROW_SCOPE scope;
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.label);
        STOP_AT_COLLECTION largest;
        largest.m_loading = true;
        // The largest count that is allowed reaches the collection.
        largest.m_count = 4026531838u;
        EXPECT_THROW(c.serialize(largest), COLLECTION_REACHED);

        STOP_AT_COLLECTION too_large;
        too_large.m_loading = true;
        // One more than the limit must fail the size condition before the collection begins.
        too_large.m_count = 4026531839u;
        try {
            c.serialize(too_large);
            ADD_FAILURE() << "no internal error";
        } catch (const MSG_INTERNAL_ERROR_EXCEPTION& e) {
            EXPECT_EQ(e.condition(), "size < PDB_MAX_COLLECTION_SIZE");
            EXPECT_EQ(e.module(), "PDB");
        }
    }
}

TEST(HolvaPdb, AllocationRoutines)
{
    const std::vector<const PDB_THUNK_INFO*> concrete = {
        &HOLVA_AGGREGATE_VALUE::pdb_thunk(),   &HOLVA_ARRAY_CONSTRAINT::pdb_thunk(),
        &HOLVA_ENUM_CONSTRAINT::pdb_thunk(),   &HOLVA_INTEGER_CONSTRAINT::pdb_thunk(),
        &HOLVA_LOGIC_CONSTRAINT::pdb_thunk(),  &HOLVA_OPEN_CONSTRAINT::pdb_thunk(),
        &HOLVA_PORT::pdb_thunk(),              &HOLVA_PORT_LIST::pdb_thunk(),
        &HOLVA_RECORD_CONSTRAINT::pdb_thunk(), &HOLVA_SGATE_VALUE::pdb_thunk(),
    };
    auto all_zero = [](const void* memory, size_t size) {
        const auto* bytes = static_cast<const uint8_t*>(memory);
        for (size_t i = 0; i < size; ++i) {
            if (bytes[i] != 0)
                return false;
        }
        return true;
    };
    for (const PDB_THUNK_INFO* info : concrete) {
        SCOPED_TRACE(info->type().name());
        // 1: zero-filled memory of the size asked for.
        void* raw = info->raw_alloc()(3 * info->size());
        EXPECT_TRUE(all_zero(raw, 3 * info->size()));
        ::operator delete(raw);

        // 2: one object's memory, zero-filled from the heap or from the chunk
        // allocator given.
        void* heap = info->alloc_one()(nullptr);
        EXPECT_TRUE(all_zero(heap, info->size()));
        info->construct()(heap);
        info->destruct()(heap);
        ::operator delete(heap);
        MEM_UTILS_CHUNK_ALLOC chunk;
        void* chunked = info->alloc_one()(&chunk);
        // One object taken from the chunk allocator counts as one allocation.
        EXPECT_EQ(chunk.num_allocations(), 1u);
        info->construct()(chunked);
        info->destruct()(chunked);

        // 3: n built objects, from the chunk allocator only when it allows
        // chunk allocation.
        void* array = info->alloc_array()(2, &chunk);
        // The array adds exactly one more allocation, bringing the total from 1 to 2, while
        // array_count still reports two elements.
        EXPECT_EQ(chunk.num_allocations(), 2u);
        EXPECT_EQ(PDB_THUNK_INFO::array_count(array), 2u);
        info->delete_array(array, &chunk);
        // A chunk allocator built with false does not allow chunk allocation. The four-element
        // array then comes from the heap and the allocator's count stays at 0.
        MEM_UTILS_CHUNK_ALLOC disabled(false);
        void* from_heap = info->alloc_array()(4, &disabled);
        EXPECT_EQ(disabled.num_allocations(), 0u);
        EXPECT_EQ(PDB_THUNK_INFO::array_count(from_heap), 4u);
        info->delete_array(from_heap, &disabled);
    }

    // 7 and 8 answer for the object's own class, also through the
    // registration of a base.
    HOLVA_ARRAY_CONSTRAINT array(1, 0, false, nullptr, true);
    const HOLVA_CONSTRAINT* as_base = &array;
    // Through the constraint registration, an array object still reports the array registration
    // and its own address.
    EXPECT_EQ(&HOLVA_CONSTRAINT::pdb_thunk().get_thunk()(as_base), &HOLVA_ARRAY_CONSTRAINT::pdb_thunk());
    EXPECT_EQ(HOLVA_CONSTRAINT::pdb_thunk().this_ptr()(as_base), &array);
    HOLVA_PORT_LIST list;
    EXPECT_EQ(&HOLVA_PORT_LIST::pdb_thunk().get_thunk()(&list), &HOLVA_PORT_LIST::pdb_thunk());
    EXPECT_EQ(HOLVA_PORT_LIST::pdb_thunk().this_ptr()(&list), &list);
}

TEST(HolvaPdb, LoadingIntoAnExistingEnumerationResizesItsLists)
{
    // Both stored lists differ in length from the target's: 1 literal against 3, and 4 encodings
    // against 1. Loading must resize each list both ways and also replace the bit count and
    // one-hot flag.
    HOLVA_ENUM_CONSTRAINT stored({"idle"}, {"0", "1", "2", "3"}, 2, true);
    PDB_WRITE_SEGMENT writer;
    ASSERT_TRUE(writer.write<HOLVA_CONSTRAINT>(&stored));

    HOLVA_ENUM_CONSTRAINT target({"a", "b", "c"}, {"x"}, 7, false);
    PDB_READ_SEGMENT reader(writer.image());
    ASSERT_TRUE(reader.read_into(&target, HOLVA_ENUM_CONSTRAINT::pdb_thunk())) << reader.error();
    EXPECT_EQ(*target.enums(), std::vector<std::string>{"idle"});
    EXPECT_EQ(*target.encodings(), (std::vector<std::string>{"0", "1", "2", "3"}));
    EXPECT_EQ(target.total_bits(), 2);
    EXPECT_TRUE(target.is_onehot());
}

TEST(HolvaPdb, ImagesStoredBeforeKeepLoading)
{
    // A port list as the writer stored it before its checksum came from
    // zlib: the same bytes, the same checksum (0x8C59C38B), the same model.
    const std::vector<uint8_t> stored = {
        0x50, 0x44, 0x42, 0x53, 0x54, 0x4F, 0x52, 0x45, 0x01, 0x00, 0x00, 0x00, 0x8B, 0xC3, 0x59, 0x8C, 0xB8, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0B, 0x65, 0xD3, 0x2E, 0x63, 0x01, 0x65, 0xD3, 0x2E, 0x63, 0x06, 0x02,
        0x00, 0x00, 0x00, 0x03, 0x0B, 0x06, 0x7F, 0x76, 0x46, 0x01, 0x06, 0x7F, 0x76, 0x46, 0x01, 0x3E, 0x4E, 0x60,
        0xB3, 0x06, 0x03, 0x00, 0x00, 0x00, 0x08, 0x03, 0x00, 0x00, 0x00, 0x63, 0x6C, 0x6B, 0x0B, 0xA1, 0xD9, 0x75,
        0x33, 0x01, 0xA1, 0xD9, 0x75, 0x33, 0x01, 0xA2, 0x23, 0x66, 0xA6, 0x07, 0x00, 0x02, 0x05, 0x09, 0x00, 0x00,
        0x00, 0x02, 0x09, 0x02, 0x06, 0x01, 0x00, 0x00, 0x00, 0x07, 0x01, 0x02, 0x0B, 0x06, 0x7F, 0x76, 0x46, 0x01,
        0x06, 0x7F, 0x76, 0x46, 0x01, 0x3E, 0x4E, 0x60, 0xB3, 0x06, 0x01, 0x00, 0x00, 0x00, 0x08, 0x01, 0x00, 0x00,
        0x00, 0x71, 0x0B, 0xD6, 0x1E, 0x2B, 0x7A, 0x01, 0xD6, 0x1E, 0x2B, 0x7A, 0x01, 0xA2, 0x23, 0x66, 0xA6, 0x07,
        0x00, 0x02, 0x05, 0x07, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x00, 0x0B, 0xA1, 0xD9, 0x75, 0x33, 0x01,
        0xA1, 0xD9, 0x75, 0x33, 0x01, 0xA2, 0x23, 0x66, 0xA6, 0x07, 0x00, 0x02, 0x05, 0x09, 0x00, 0x00, 0x00, 0x02,
        0x07, 0x00, 0x07, 0x00, 0x02, 0x09, 0x02, 0x06, 0x02, 0x00, 0x00, 0x00, 0x07, 0x01, 0x02, 0x04, 0x07, 0x01,
        0x07, 0x00, 0x07, 0x01, 0x07, 0x00, 0x07, 0x00, 0x02, 0x0C,
    };
    PDB_READ_SEGMENT reader(stored);
    std::unique_ptr<HOLVA_PORT_LIST> list(reader.read<HOLVA_PORT_LIST>());
    ASSERT_NE(list, nullptr) << reader.error();
    // Two ordered ports: clk is an input of 9-state logic, and q is an output array 7 down to 0 of
    // the same logic, 8 bits.
    EXPECT_EQ(describe(*list),
              "10100|'clk' 11 t2[-1,-1,0,0,9,1,0] null|'q' 21 t0[7,0,0,0,-1,8,0]<t2[-1,-1,0,0,9,1,0]> null|");

    // Writing the same model again gives the same bytes.
    PDB_WRITE_SEGMENT writer;
    ASSERT_TRUE(writer.write(list.get())) << writer.error();
    // Byte-for-byte equality ties the writer's output to this stored image. Any change to field
    // order, tags or checksum shows up here.
    EXPECT_EQ(writer.image(), stored);
}
