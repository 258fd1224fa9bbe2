// The reference persistence service on classes of its own: identity, the
// stored format's checks, and loading bad data without a crash or a leak.
#include "holva_host/msg.h"
#include "holva_host/pdb.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

// ---------------------------------------------------------------------------
// Test classes. Nodes refer to each other without owning (shared); an owned
// chain owns its next link (not shared).

class T_NODE : public PDB_VIRTUAL_OBJECT
{
public:
    // Every node, including T_LEAF objects, is in the live set while it exists. Tests use the set
    // to count objects created by a load and to prove that a failed load left none behind.
    T_NODE() { live().insert(this); }
    ~T_NODE() override { live().erase(this); }
    T_NODE(const T_NODE&) = delete;
    T_NODE& operator=(const T_NODE&) = delete;

    void serialize(PDB_SEGMENT& segment) override;
    // Returns the static class thunk, so the store finds the dynamic class of an object it holds
    // only through a base pointer.
    const PDB_THUNK_INFO& pdb_thunk_info() const override { return pdb_thunk(); }
    void* pdb_this_ptr() const override { return const_cast<T_NODE*>(this); }
    static const PDB_THUNK_INFO& pdb_thunk();

    static std::set<T_NODE*>& live()
    {
        // A function-local static, so the set exists before any node is constructed.
        static std::set<T_NODE*> nodes;
        return nodes;
    }
    // Frees every node alive (nodes do not own each other).
    static void free_all()
    {
        // Deleting the first element removes it from the set in the destructor, so the set shrinks
        // on each pass and the loop ends. Nodes never delete what they reference, so no pointer is
        // freed twice.
        while (!live().empty())
            delete *live().begin();
    }

    int32_t m_value = 0;
    uint32_t m_count = 0;
    bool m_flag = false;
    std::string m_label;
    // These are non-owning references: both may point to the same node or form cycles, and m_kids
    // may hold nulls and repeats.
    T_NODE* m_left = nullptr;
    T_NODE* m_right = nullptr;
    std::vector<T_NODE*> m_kids;
};

class T_LEAF : public T_NODE
{
public:
    void serialize(PDB_SEGMENT& segment) override;
    const PDB_THUNK_INFO& pdb_thunk_info() const override { return pdb_thunk(); }
    void* pdb_this_ptr() const override { return const_cast<T_LEAF*>(this); }
    static const PDB_THUNK_INFO& pdb_thunk();

    int32_t m_extra = 0;
};

class T_OWNED : public PDB_VIRTUAL_OBJECT
{
public:
    // Each link deletes the next, so deleting the head frees the whole chain. A cycle through
    // m_next must be broken before a delete, as the sharing test does.
    ~T_OWNED() override { delete m_next; }
    void serialize(PDB_SEGMENT& segment) override;
    const PDB_THUNK_INFO& pdb_thunk_info() const override { return pdb_thunk(); }
    void* pdb_this_ptr() const override { return const_cast<T_OWNED*>(this); }
    static const PDB_THUNK_INFO& pdb_thunk();

    T_OWNED* m_next = nullptr;
};

class T_ABSTRACT : public PDB_VIRTUAL_OBJECT
{
public:
    void serialize(PDB_SEGMENT&) override {}
    const PDB_THUNK_INFO& pdb_thunk_info() const override { return pdb_thunk(); }
    void* pdb_this_ptr() const override { return const_cast<T_ABSTRACT*>(this); }
    static const PDB_THUNK_INFO& pdb_thunk();
    // The pure method makes the class impossible to construct, which is why its thunk uses the
    // abstract_* factories below.
    virtual void pure() = 0;
};

void* raw(size_t size)
{
    // Zeroed memory from the store's allocator for one object of the given size.
    return pdb_zero_alloc(size);
}
template <class T>
void* one(MEM_UTILS_CHUNK_ALLOC* chunk)
{
    // Uses the chunk when one is given, otherwise zeroed memory; the object is not constructed
    // here.
    return chunk != nullptr ? chunk->alloc(sizeof(T)) : pdb_zero_alloc(sizeof(T));
}
template <class T>
void* many(size_t count, MEM_UTILS_CHUNK_ALLOC* chunk)
{
    // pdb_array_alloc keeps the count in the 8 bytes before the first object. Every element is
    // then default-constructed in place, so the array test sees three live leaves after allocating
    // three.
    T* first = static_cast<T*>(pdb_array_alloc(count, sizeof(T), chunk));
    for (size_t i = 0; i < count; ++i)
        new (first + i) T();
    return first;
}
template <class T>
void construct(void* memory)
{
    new (memory) T();
}
template <class T>
void destruct(void* object)
{
    static_cast<T*>(object)->~T();
}
template <class T>
void serialize(void* object, PDB_SEGMENT& segment)
{
    static_cast<T*>(object)->serialize(segment);
}
template <class T>
const PDB_THUNK_INFO& thunk(const void* object)
{
    return static_cast<const T*>(object)->pdb_thunk_info();
}
template <class T>
void* self(const void* object)
{
    return static_cast<const T*>(object)->pdb_this_ptr();
}
void* abstract_one(MEM_UTILS_CHUNK_ALLOC*)
{
    // Reached only if the store tries to create a T_ABSTRACT object.
    MSG_INTERNAL_ERROR::report("abstract", "TEST", "pdb_host_test", __LINE__);
}
void* abstract_many(size_t, MEM_UTILS_CHUNK_ALLOC*)
{
    MSG_INTERNAL_ERROR::report("abstract 2", "TEST", "pdb_host_test", __LINE__);
}
void abstract_construct(void*)
{
    MSG_INTERNAL_ERROR::report("abstract 3", "TEST", "pdb_host_test", __LINE__);
}

// Class ids are the keys of the thunk registry and are written into the image after the NEW and
// BEGIN tokens. Each id must be unique.
constexpr uint32_t NODE_ID = 0x70000001u;
constexpr uint32_t LEAF_ID = 0x70000002u;
constexpr uint32_t OWNED_ID = 0x70000003u;
constexpr uint32_t ABSTRACT_ID = 0x70000004u;

// A thunk naming itself as parent is the root of its class tree. The factories, type info and size
// let the store create, destroy and serialize objects that it knows only by id.
PDB_THUNK_INFO node_thunk(node_thunk, NODE_ID, &raw, &one<T_NODE>, &many<T_NODE>, &construct<T_NODE>,
                          &destruct<T_NODE>, &serialize<T_NODE>, &thunk<T_NODE>, &self<T_NODE>, true, true,
                          typeid(T_NODE), sizeof(T_NODE), "TEST", "pdb_host_test", __LINE__);
// Its parent is node_thunk, which makes a leaf a kind of node, so a leaf may stand wherever a
// T_NODE is read.
PDB_THUNK_INFO leaf_thunk(node_thunk, LEAF_ID, &raw, &one<T_LEAF>, &many<T_LEAF>, &construct<T_LEAF>,
                          &destruct<T_LEAF>, &serialize<T_LEAF>, &thunk<T_LEAF>, &self<T_LEAF>, true, true,
                          typeid(T_LEAF), sizeof(T_LEAF), "TEST", "pdb_host_test", __LINE__);
// It is its own root, so owned objects are not a kind of T_NODE. Apart from its class-specific
// arguments, only the first flag differs from node_thunk, and owned objects are the ones the store
// refuses to reference twice.
PDB_THUNK_INFO owned_thunk(owned_thunk, OWNED_ID, &raw, &one<T_OWNED>, &many<T_OWNED>, &construct<T_OWNED>,
                           &destruct<T_OWNED>, &serialize<T_OWNED>, &thunk<T_OWNED>, &self<T_OWNED>, false, true,
                           typeid(T_OWNED), sizeof(T_OWNED), "TEST", "pdb_host_test", __LINE__);
// It is registered under the node tree, so loading this id as a T_NODE passes the kind check and
// fails with the abstract error instead.
PDB_THUNK_INFO abstract_thunk(node_thunk, ABSTRACT_ID, &raw, &abstract_one, &abstract_many, &abstract_construct,
                              &destruct<T_ABSTRACT>, &serialize<T_ABSTRACT>, &thunk<T_ABSTRACT>, &self<T_ABSTRACT>,
                              true, true, typeid(T_ABSTRACT), sizeof(T_ABSTRACT), "TEST", "pdb_host_test", __LINE__);

const PDB_THUNK_INFO& T_NODE::pdb_thunk()
{
    return node_thunk;
}
const PDB_THUNK_INFO& T_LEAF::pdb_thunk()
{
    return leaf_thunk;
}
const PDB_THUNK_INFO& T_OWNED::pdb_thunk()
{
    return owned_thunk;
}
const PDB_THUNK_INFO& T_ABSTRACT::pdb_thunk()
{
    return abstract_thunk;
}

using SEGMENT = PDB_SEGMENT_TEMPLATE<PDB_ANY_SEG_BASE>;

// The same calls write the node when saving and fill it when loading. Each set_field_name labels
// the items that follow, in recorded events and messages, and the name stays in force until the
// next call, even across end_class.
void node_part(T_NODE& node, SEGMENT& s)
{
    s.begin_class(T_NODE::pdb_thunk(), &node);
    s.set_field_name("m_value");
    s.field_int32(node.m_value);
    s.set_field_name("m_count");
    s.field_uint32(node.m_count);
    s.set_field_name("m_flag");
    // field_bool's result is assigned back, so on load the stored value reaches the field.
    node.m_flag = s.field_bool(node.m_flag);
    s.set_field_name("m_label");
    // The string goes out as a 32-bit length followed by its bytes, so embedded NUL characters
    // survive.
    pdb_serialize_string(s.segment(), node.m_label);
    s.set_field_name("m_left");
    s.reference(node.m_left, T_NODE::pdb_thunk());
    s.set_field_name("m_right");
    s.reference(node.m_right, T_NODE::pdb_thunk());
    s.set_field_name("m_kids");
    // The count is written first; on load it is read back into size. check_count must accept it
    // before the vector is resized. A patched count of 4294967295 is refused with an "exceeds"
    // error instead of being allocated.
    uint32_t size = static_cast<uint32_t>(node.m_kids.size());
    s.field_uint32(size);
    // When the count is refused, the collection is skipped and end_class still runs; the read then
    // returns null with the error set.
    if (!s.is_loading() || s.check_count(size)) {
        s.begin_collection();
        if (s.is_loading())
            node.m_kids.assign(size, nullptr);
        for (uint32_t i = 0; i < size; ++i) {
            // Element indices tag each reference in the recorded events; -1 afterwards marks
            // fields outside any collection again.
            s.set_element_index(i);
            s.reference(node.m_kids[i], T_NODE::pdb_thunk());
        }
        s.set_element_index(-1);
        s.end_collection();
    }
    s.end_class();
}

void T_NODE::serialize(PDB_SEGMENT& segment)
{
    SEGMENT s(segment);
    node_part(*this, s);
}

void T_LEAF::serialize(PDB_SEGMENT& segment)
{
    SEGMENT s(segment);
    // The leaf's own class section wraps the node section that node_part writes. The image
    // therefore holds the LEAF id and then the NODE id, as the recorded events show.
    s.begin_class(pdb_thunk(), this);
    node_part(*this, s);
    s.set_field_name("m_extra");
    s.field_int32(m_extra);
    s.end_class();
}

void T_OWNED::serialize(PDB_SEGMENT& segment)
{
    SEGMENT s(segment);
    s.begin_class(pdb_thunk(), this);
    s.set_field_name("m_next");
    // A reference of this class is refused when the same object is met twice, both on write and on
    // load.
    s.reference(m_next, T_OWNED::pdb_thunk());
    s.end_class();
}

// A small graph: root -> a (left), a again (right), kids {leaf, null, a};
// a -> root (cycle).
struct GRAPH
{
    T_NODE* root;
    T_NODE* a;
    T_LEAF* leaf;
};

// root's m_count is at the maximum unsigned value and its label holds an embedded NUL. a is
// referenced three times by root and points back to it, and the kids include a null. A round trip
// therefore checks range, raw bytes, identity, null and cycles.
GRAPH make_graph()
{
    GRAPH g;
    g.root = new T_NODE();
    g.a = new T_NODE();
    g.leaf = new T_LEAF();
    g.root->m_value = -7;
    g.root->m_count = 0xFFFFFFFFu;
    g.root->m_flag = true;
    g.root->m_label = std::string("r\0ot", 4);
    g.root->m_left = g.a;
    g.root->m_right = g.a;
    g.root->m_kids = {g.leaf, nullptr, g.a};
    g.a->m_label = "a";
    g.a->m_left = g.root;
    g.leaf->m_extra = 42;
    g.leaf->m_label = "leaf";
    return g;
}

std::vector<uint8_t> graph_image()
{
    // The writer's image holds all the data, so the objects are freed before returning and each
    // load starts with an empty live set.
    GRAPH g = make_graph();
    PDB_WRITE_SEGMENT writer;
    EXPECT_TRUE(writer.write(g.root)) << writer.error();
    T_NODE::free_all();
    return writer.image();
}

// Loads an image; true when it loaded. Frees whatever was loaded and checks
// that a failed load left no object behind.
bool load_and_free(const std::vector<uint8_t>& image, std::string* error = nullptr)
{
    PDB_READ_SEGMENT reader(image);
    // A failed read must return null and destroy every object it created; the check below looks at
    // the live set for that.
    T_NODE* root = reader.read<T_NODE>();
    if (error != nullptr)
        *error = reader.error();
    bool ok = root != nullptr;
    if (!ok) {
        EXPECT_TRUE(T_NODE::live().empty()) << reader.error();
    }
    T_NODE::free_all();
    return ok;
}

class PdbHost : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // Every test must free what it loaded. The free_all afterwards keeps one failing test from
        // spilling objects into the next.
        EXPECT_TRUE(T_NODE::live().empty());
        T_NODE::free_all();
    }
};

} // namespace

TEST_F(PdbHost, Registrations)
{
    EXPECT_EQ(PDB_THUNK_INFO::find(NODE_ID), &node_thunk);
    // An id that nobody registered finds nothing.
    EXPECT_EQ(PDB_THUNK_INFO::find(0x7FFFFFFFu), nullptr);
    EXPECT_TRUE(node_thunk.is_root());
    EXPECT_EQ(&leaf_thunk.parent(), &node_thunk);
    EXPECT_TRUE(leaf_thunk.is_a(node_thunk));
    EXPECT_FALSE(node_thunk.is_a(leaf_thunk));
    EXPECT_FALSE(owned_thunk.is_a(node_thunk));
    EXPECT_EQ(leaf_thunk.size(), sizeof(T_LEAF));
    EXPECT_STREQ(leaf_thunk.module(), "TEST");
    EXPECT_TRUE(leaf_thunk.type() == typeid(T_LEAF));

    // A second registration of a class id is a programming error.
    MSG_INTERNAL_ERROR_THROW_SCOPE scope;
    try {
        // Inside the throw scope, the duplicate id is reported as a PDB internal error instead of
        // aborting, and the registry keeps the first thunk.
        PDB_THUNK_INFO twice(node_thunk, NODE_ID, &raw, &one<T_NODE>, &many<T_NODE>, &construct<T_NODE>,
                             &destruct<T_NODE>, &serialize<T_NODE>, &thunk<T_NODE>, &self<T_NODE>, true, true,
                             typeid(T_NODE), sizeof(T_NODE), "TEST", "pdb_host_test", __LINE__);
        FAIL() << "registered twice";
    } catch (const MSG_INTERNAL_ERROR_EXCEPTION& e) {
        EXPECT_EQ(e.module(), "PDB");
    }
    EXPECT_EQ(PDB_THUNK_INFO::find(NODE_ID), &node_thunk);
}

TEST_F(PdbHost, ArraysKeepTheirCountBeforeTheFirstObject)
{
    // Three leaves are allocated as one array. The count sits as a 64-bit value 8 bytes before the
    // first object, and all three leaves are constructed.
    void* first = leaf_thunk.alloc_array()(3, nullptr);
    EXPECT_EQ(PDB_THUNK_INFO::array_count(first), 3u);
    uint64_t stored;
    std::memcpy(&stored, static_cast<char*>(first) - 8, 8);
    EXPECT_EQ(stored, 3u);
    EXPECT_EQ(T_NODE::live().size(), 3u);
    leaf_thunk.delete_array(first, nullptr);
    EXPECT_TRUE(T_NODE::live().empty());

    MEM_UTILS_CHUNK_ALLOC chunk;
    // With a chunk, the array is one chunk allocation and a single object a second. delete_array
    // and destruct run the destructors, while the chunk keeps the memory.
    void* chunked = leaf_thunk.alloc_array()(2, &chunk);
    EXPECT_EQ(chunk.num_allocations(), 1u);
    leaf_thunk.delete_array(chunked, &chunk);
    void* one_object = node_thunk.alloc_one()(&chunk);
    node_thunk.construct()(one_object);
    node_thunk.destruct()(one_object);
    EXPECT_EQ(chunk.num_allocations(), 2u);
    EXPECT_TRUE(T_NODE::live().empty());
}

TEST_F(PdbHost, IdentityAndNullSurviveARoundTrip)
{
    std::vector<uint8_t> image = graph_image();
    PDB_READ_SEGMENT reader(image);
    T_NODE* root = reader.read<T_NODE>();
    ASSERT_NE(root, nullptr) << reader.error();
    // Three objects (root, a and leaf), although a is referenced three times.
    EXPECT_EQ(reader.num_created(), 3u);
    EXPECT_EQ(root->m_value, -7);
    EXPECT_EQ(root->m_count, 0xFFFFFFFFu);
    EXPECT_TRUE(root->m_flag);
    EXPECT_EQ(root->m_label, std::string("r\0ot", 4));
    ASSERT_NE(root->m_left, nullptr);
    EXPECT_EQ(root->m_left, root->m_right); // stored once, one object
    EXPECT_EQ(root->m_left->m_left, root);  // the cycle closes on the root
    ASSERT_EQ(root->m_kids.size(), 3u);
    EXPECT_EQ(root->m_kids[1], nullptr);
    EXPECT_EQ(root->m_kids[2], root->m_left);
    auto* leaf = dynamic_cast<T_LEAF*>(root->m_kids[0]);
    ASSERT_NE(leaf, nullptr);
    EXPECT_EQ(leaf->m_extra, 42);
    EXPECT_EQ(leaf->m_label, "leaf");
    EXPECT_EQ(T_NODE::live().size(), 3u);
    T_NODE::free_all();
}

TEST_F(PdbHost, FileRoundTripAndMissingFile)
{
    GRAPH g = make_graph();
    std::string path = ::testing::TempDir() + "pdb_host_test.pdb";
    std::string error;
    ASSERT_TRUE(pdb_save_file(path, g.root, &error)) << error;
    T_NODE::free_all();
    T_NODE* root = pdb_load_file<T_NODE>(path, &error);
    ASSERT_NE(root, nullptr) << error;
    EXPECT_EQ(root->m_left, root->m_right);
    T_NODE::free_all();
    std::remove(path.c_str());

    EXPECT_EQ(pdb_load_file<T_NODE>(path + ".missing", &error), nullptr);
    EXPECT_NE(error.find("cannot read file"), std::string::npos) << error;
}

TEST_F(PdbHost, NullRootAndHeaderLayout)
{
    PDB_WRITE_SEGMENT writer;
    // A null root still makes a valid image of the header plus two payload bytes. The image is
    // PDB_HEADER_SIZE + 2 bytes long and bytes 24 and 25 are that payload, so the header is 24
    // bytes: magic at 0, version at 8 and payload length at 16.
    ASSERT_TRUE(writer.write<T_NODE>(nullptr));
    const std::vector<uint8_t>& image = writer.image();
    ASSERT_EQ(image.size(), PDB_HEADER_SIZE + 2);
    EXPECT_EQ(std::string(image.begin(), image.begin() + 8), "PDBSTORE");
    EXPECT_EQ(image[8], PDB_FORMAT_VERSION);
    EXPECT_EQ(image[16], 2); // payload: null reference, end
    EXPECT_EQ(image[24], 0x09);
    EXPECT_EQ(image[25], 0x0C);
    PDB_READ_SEGMENT reader(image);
    EXPECT_EQ(reader.read<T_NODE>(), nullptr);
    EXPECT_FALSE(reader.failed());
}

TEST_F(PdbHost, SingleOwnerClassesRefuseSharing)
{
    // Writing: one owned object referenced twice.
    T_OWNED* a = new T_OWNED();
    T_OWNED* b = new T_OWNED();
    a->m_next = b;
    b->m_next = a; // a cycle through owners
    PDB_WRITE_SEGMENT writer;
    // a is met once as the root and again through b's m_next. The writer fails and leaves no
    // partial image.
    EXPECT_FALSE(writer.write(a));
    EXPECT_NE(writer.error().find("referenced twice"), std::string::npos) << writer.error();
    EXPECT_TRUE(writer.image().empty());
    // Breaking the cycle first stops the destructor chain from reaching a a second time.
    b->m_next = nullptr;
    delete a;

    // Loading: a chain whose last link points back at the first is refused
    // and nothing created survives (AddressSanitizer sees leaks).
    T_OWNED chain;
    chain.m_next = new T_OWNED();
    PDB_WRITE_SEGMENT ok_writer;
    ASSERT_TRUE(ok_writer.write(&chain));
    std::vector<uint8_t> image = ok_writer.image();
    // Payload: NEW id, BEGIN id, NEW id, BEGIN id, NULL, END, END, END-OF-DATA.
    size_t null_at = PDB_HEADER_SIZE + 5 + 5 + 5 + 5;
    ASSERT_EQ(image[null_at], 0x09);
    // With its 4-byte number, the back reference to object 0 makes the inner link own the outer
    // one. Resealing lets the header checks pass, so it is the payload check that refuses the
    // image.
    image[null_at] = 0x0A; // back reference to object 0
    uint8_t number[4] = {0, 0, 0, 0};
    image.insert(image.begin() + static_cast<long>(null_at) + 1, number, number + 4);
    pdb_seal_image(image);
    PDB_READ_SEGMENT reader(image);
    EXPECT_EQ(reader.read<T_OWNED>(), nullptr);
    EXPECT_NE(reader.error().find("referenced twice"), std::string::npos) << reader.error();
}

TEST_F(PdbHost, BadHeaders)
{
    std::vector<uint8_t> good = graph_image();
    struct CASE
    {
        const char* label;
        std::function<void(std::vector<uint8_t>&)> damage;
        const char* message;
    };
    // Empty, other format and other version fail on the header fields they change. Padded and
    // flipped are left unsealed, so the header no longer matches the data. The trailing-byte case
    // is resealed and reaches the payload parser.
    const std::vector<CASE> cases = {
        {"empty", [](std::vector<uint8_t>& i) { i.clear(); }, "shorter than the header"},
        {"other format", [](std::vector<uint8_t>& i) { i[0] = 'X'; }, "bad magic"},
        {"other version", [](std::vector<uint8_t>& i) { i[8] = 2; }, "unsupported format version 2"},
        {"padded", [](std::vector<uint8_t>& i) { i.push_back(0); }, "truncated or padded"},
        {"flipped payload byte", [](std::vector<uint8_t>& i) { i[PDB_HEADER_SIZE + 3] ^= 0x40; }, "checksum"},
        {"trailing bytes behind the end", [](std::vector<uint8_t>& i) { i.push_back(0x0C); pdb_seal_image(i); },
         "after the end of data"},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<uint8_t> image = good;
        c.damage(image);
        std::string error;
        EXPECT_FALSE(load_and_free(image, &error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

TEST_F(PdbHost, TruncatedAtEveryByte)
{
    std::vector<uint8_t> good = graph_image();
    // Every prefix shorter than the whole image must fail. Unsealed, its header still describes
    // the full image.
    for (size_t size = 0; size < good.size(); ++size) {
        std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<long>(size));
        EXPECT_FALSE(load_and_free(cut)) << size;
        // The same cut with a consistent header reaches the payload parser.
        if (size >= PDB_HEADER_SIZE) {
            pdb_seal_image(cut);
            std::string error;
            EXPECT_FALSE(load_and_free(cut, &error)) << size;
            EXPECT_FALSE(error.empty());
        }
    }
}

TEST_F(PdbHost, EveryFlippedByteLoadsOrFailsCleanly)
{
    std::vector<uint8_t> good = graph_image();
    int failures = 0;
    // Only payload bytes are flipped, each with three masks, and the image is resealed so the
    // header passes. A load may still succeed with altered values, but each must either succeed or
    // fail with no object left. At least one failure shows that damage is detected.
    for (size_t at = PDB_HEADER_SIZE; at < good.size(); ++at) {
        for (uint8_t mask : {0x01, 0x80, 0xFF}) {
            std::vector<uint8_t> image = good;
            image[at] ^= mask;
            pdb_seal_image(image);
            if (!load_and_free(image))
                ++failures;
        }
    }
    EXPECT_GT(failures, 0);
}

TEST_F(PdbHost, RefusedClassesAndCounts)
{
    std::vector<uint8_t> good = graph_image();
    // Payload starts: NEW(0x0B) id(4) BEGIN(0x01) id(4) INT32(0x05) ...
    auto put32 = [](std::vector<uint8_t>& i, size_t at, uint32_t v) {
        for (int k = 0; k < 4; ++k)
            i[at + k] = static_cast<uint8_t>(v >> (8 * k));
    };
    // The root's class id is the four bytes after the first NEW token.
    const size_t root_id = PDB_HEADER_SIZE + 1;
    // Offsets of the m_count field's value and of the label's length.
    const size_t label_length = PDB_HEADER_SIZE + 5 + 5 + 5 + 5 + 2 + 1;
    struct CASE
    {
        const char* label;
        std::function<void(std::vector<uint8_t>&)> damage;
        const char* message;
    };
    const std::vector<CASE> cases = {
        {"unknown class id", [&](std::vector<uint8_t>& i) { put32(i, root_id, 0x7ABCDEF0u); }, "unknown class id"},
        {"abstract class", [&](std::vector<uint8_t>& i) { put32(i, root_id, ABSTRACT_ID); }, "is abstract"},
        {"class of another tree", [&](std::vector<uint8_t>& i) { put32(i, root_id, OWNED_ID); }, "is not a kind of"},
        {"huge string length", [&](std::vector<uint8_t>& i) { put32(i, label_length, 0xFFFFFFF0u); },
         "exceeds the"},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<uint8_t> image = good;
        ASSERT_EQ(image[label_length - 1], 0x06); // the label's length field
        c.damage(image);
        pdb_seal_image(image);
        std::string error;
        EXPECT_FALSE(load_and_free(image, &error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }

    // A huge collection count: a node with no kids, count patched.
    T_NODE* lone = new T_NODE();
    PDB_WRITE_SEGMENT writer;
    ASSERT_TRUE(writer.write(lone));
    delete lone;
    std::vector<uint8_t> image = writer.image();
    // ... NULL NULL UINT32(count) BEGIN_COLLECTION END_COLLECTION END_CLASS END
    size_t count_at = image.size() - 1 - 1 - 1 - 1 - 4;
    ASSERT_EQ(image[count_at - 1], 0x06);
    put32(image, count_at, 0xFFFFFFFFu);
    pdb_seal_image(image);
    std::string error;
    EXPECT_FALSE(load_and_free(image, &error));
    EXPECT_NE(error.find("stored count 4294967295 exceeds"), std::string::npos) << error;
}

TEST_F(PdbHost, NestingIsBounded)
{
    T_NODE* head = new T_NODE();
    T_NODE* tail = head;
    // PDB_MAX_NESTING + 6 nodes are chained through m_left. Each new object is written inside the
    // one that refers to it, so the writer passes its depth limit.
    for (int i = 0; i < PDB_MAX_NESTING + 5; ++i) {
        tail->m_left = new T_NODE();
        tail = tail->m_left;
    }
    PDB_WRITE_SEGMENT writer;
    EXPECT_FALSE(writer.write(head));
    EXPECT_NE(writer.error().find("nest deeper"), std::string::npos);
    T_NODE::free_all();
}

// An owned chain of a given length written token by token, so that depths
// the writer refuses can be tried on the reader too.
std::vector<uint8_t> owned_chain_image(int length)
{
    // The magic "PDBSTORE" and the version, then zeros up to the header size; pdb_seal_image makes
    // the rest of the header match the payload.
    std::vector<uint8_t> image = {'P', 'D', 'B', 'S', 'T', 'O', 'R', 'E', PDB_FORMAT_VERSION};
    image.resize(PDB_HEADER_SIZE, 0);
    auto put = [&](uint8_t token, uint32_t id) {
        image.push_back(token);
        for (int k = 0; k < 4; ++k)
            image.push_back(static_cast<uint8_t>(id >> (8 * k)));
    };
    // Each of the length nested objects gets a NEW and a BEGIN with OWNED_ID. One NULL follows for
    // the last m_next, then one END (0x02) per class and the end-of-data token.
    for (int i = 0; i < length; ++i) {
        put(0x0B, OWNED_ID);
        put(0x01, OWNED_ID);
    }
    image.push_back(0x09);
    for (int i = 0; i < length; ++i)
        image.push_back(0x02);
    image.push_back(0x0C);
    pdb_seal_image(image);
    return image;
}

TEST_F(PdbHost, ReadingNestingIsBounded)
{
    // Exactly the limit loads, creating one object per link; deleting the head frees every link.
    std::vector<uint8_t> deepest = owned_chain_image(PDB_MAX_NESTING);
    PDB_READ_SEGMENT reader(deepest);
    T_OWNED* chain = reader.read<T_OWNED>();
    ASSERT_NE(chain, nullptr) << reader.error();
    EXPECT_EQ(reader.num_created(), static_cast<size_t>(PDB_MAX_NESTING));
    delete chain;

    // One level more is refused on read, although the data is otherwise well formed.
    PDB_READ_SEGMENT too_deep(owned_chain_image(PDB_MAX_NESTING + 1));
    EXPECT_EQ(too_deep.read<T_OWNED>(), nullptr);
    EXPECT_NE(too_deep.error().find("nest deeper"), std::string::npos) << too_deep.error();
}

TEST_F(PdbHost, RecordingSeesFieldsKindsAndIndices)
{
    T_LEAF* leaf = new T_LEAF();
    leaf->m_label = "x";
    T_NODE* root = new T_NODE();
    root->m_kids = {leaf, nullptr};
    root->m_right = leaf;
    // true turns on event recording.
    PDB_WRITE_SEGMENT writer(true);
    ASSERT_TRUE(writer.write<T_NODE>(root));
    T_NODE::free_all();
    std::vector<std::string> seen;
    for (const PDB_EVENT& e : writer.events())
        seen.push_back(std::string(pdb_event_kind_name(e.kind)) + " " + e.field_name + " " +
                       std::to_string(e.element_index) + " " + std::to_string(e.value));
    // Objects are numbered in the order they are first written: root is 0, and leaf is 1 because
    // it is reached through m_right before m_kids. So kids[0] is a back reference with value 1.
    // The leaf's events nest its T_NODE section, and field names stick across class ends until set
    // again.
    const std::vector<std::string> expected = {
        "new_object root -1 " + std::to_string(NODE_ID),
        "begin_class root -1 " + std::to_string(NODE_ID),
        "int32 m_value -1 0",
        "uint32 m_count -1 0",
        "bool m_flag -1 0",
        "uint32 m_label -1 0",
        "bytes m_label -1 0",
        "null_ref m_left -1 0",
        "new_object m_right -1 " + std::to_string(LEAF_ID),
        "begin_class m_right -1 " + std::to_string(LEAF_ID),
        "begin_class m_right -1 " + std::to_string(NODE_ID),
        "int32 m_value -1 0",
        "uint32 m_count -1 0",
        "bool m_flag -1 0",
        "uint32 m_label -1 1",
        "bytes m_label -1 1",
        "null_ref m_left -1 0",
        "null_ref m_right -1 0",
        "uint32 m_kids -1 0",
        "begin_collection m_kids -1 0",
        "end_collection m_kids -1 0",
        "end_class m_kids -1 0",
        "int32 m_extra -1 0",
        "end_class m_extra -1 0",
        "uint32 m_kids -1 2",
        "begin_collection m_kids -1 0",
        "back_ref m_kids 0 1",
        "null_ref m_kids 1 0",
        "end_collection m_kids -1 0",
        "end_class m_kids -1 0",
    };
    EXPECT_EQ(seen, expected);
}

TEST_F(PdbHost, ChecksumIsTheIeeeCrc32)
{
    // The check value of the polynomial, and long data against the bitwise
    // definition (reflected 0xEDB88320, all ones in and out): headers written
    // before keep loading.
    const std::string check = "123456789";
    // The standard check value for "123456789". Empty input gives 0, since the all-ones start
    // value and the final xor cancel.
    EXPECT_EQ(pdb_crc32(reinterpret_cast<const uint8_t*>(check.data()), check.size()), 0xCBF43926u);
    EXPECT_EQ(pdb_crc32(nullptr, 0), 0u);
    std::vector<uint8_t> data(100003);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(i * 7919 >> 3);
    uint32_t crc = 0xFFFFFFFFu;
    for (uint8_t byte : data) {
        crc ^= byte;
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    EXPECT_EQ(pdb_crc32(data.data(), data.size()), crc ^ 0xFFFFFFFFu);
}

TEST_F(PdbHost, IdentitySurvivesInLargeGraphs)
{
    // Thousands of objects, each met first as a kid of the root and then
    // referring back to kids met before it: back references of every age
    // resolve to the one object, however large the writer's table and the
    // reader's lists have grown.
    const int count = 5000;
    T_NODE* root = new T_NODE();
    for (int i = 0; i < count; ++i) {
        // Every third node, starting at index 0, is a leaf; this is checked after loading.
        T_NODE* node = i % 3 ? new T_NODE() : new T_LEAF();
        node->m_value = i;
        root->m_kids.push_back(node);
    }
    const auto earlier = [](int i) { return (i * 7919) % i; };
    for (int i = 1; i < count; ++i) {
        root->m_kids[i]->m_left = root->m_kids[i - 1];
        root->m_kids[i]->m_right = root->m_kids[earlier(i)];
    }
    PDB_WRITE_SEGMENT writer;
    ASSERT_TRUE(writer.write(root)) << writer.error();
    T_NODE::free_all();
    const std::vector<uint8_t> image = writer.image();

    PDB_READ_SEGMENT reader(image);
    T_NODE* loaded = reader.read<T_NODE>();
    ASSERT_NE(loaded, nullptr) << reader.error();
    // count kids plus the root.
    EXPECT_EQ(reader.num_created(), static_cast<size_t>(count) + 1);
    ASSERT_EQ(loaded->m_kids.size(), static_cast<size_t>(count));
    for (int i = 1; i < count; ++i) {
        const T_NODE* node = loaded->m_kids[i];
        ASSERT_EQ(node->m_value, i);
        EXPECT_EQ(node->m_left, loaded->m_kids[i - 1]) << i;
        EXPECT_EQ(node->m_right, loaded->m_kids[earlier(i)]) << i;
        EXPECT_EQ(dynamic_cast<const T_LEAF*>(node) != nullptr, i % 3 == 0) << i;
    }
    EXPECT_EQ(T_NODE::live().size(), static_cast<size_t>(count) + 1);
    T_NODE::free_all();

    // Cut short, the same image leaves nothing of the thousands behind.
    std::vector<uint8_t> cut(image.begin(), image.begin() + static_cast<long>(image.size() * 2 / 3));
    pdb_seal_image(cut);
    std::string error;
    EXPECT_FALSE(load_and_free(cut, &error));
    EXPECT_NE(error.find("unexpected end of data"), std::string::npos) << error;
}
