// Stored object-model data as outside input: the fuzzer's bytes become the
// payload of a well-formed header (so the checksum does not hide the parser),
// are loaded as a port list, and whatever loads is queried and freed.
#include "holva_port_info.h"
#include "holva_value.h"
#include "holva_host/pdb.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

void touch(const HOLVA_CONSTRAINT* c, int depth)
{
    if (c == nullptr || depth > 64)
        return;
    (void)c->total_bits();
    (void)c->num_elements();
    (void)c->num_packed();
    (void)c->num_unpacked();
    (void)c->index_at(3);
    touch(c->element(), depth + 1);
    if (c->elements() != nullptr) {
        for (const HOLVA_CONSTRAINT* field : *c->elements())
            touch(field, depth + 1);
    }
}

class WALKER : public HOLVA_VALUE_VISITOR
{
public:
    explicit WALKER(const HOLVA_CONSTRAINT* c) : HOLVA_VALUE_VISITOR("x", c) {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> image(PDB_HEADER_SIZE, 0);
    std::memcpy(image.data(), "PDBSTORE", 8);
    image[8] = PDB_FORMAT_VERSION;
    uint32_t crc = pdb_crc32(data, size);
    for (int i = 0; i < 4; ++i)
        image[12 + i] = static_cast<uint8_t>(crc >> (8 * i));
    for (int i = 0; i < 8; ++i)
        image[16 + i] = static_cast<uint8_t>(static_cast<uint64_t>(size) >> (8 * i));
    image.insert(image.end(), data, data + size);

    PDB_READ_SEGMENT reader(image);
    std::unique_ptr<HOLVA_PORT_LIST> list(reader.read<HOLVA_PORT_LIST>());
    if (list == nullptr)
        return 0;
    for (unsigned i = 0; i < list->num_ports(); ++i) {
        HOLVA_PORT* port = list->port_at(i);
        if (port == nullptr)
            continue;
        touch(port->constraint(), 0);
        (void)holva_user_string(port->mode());
        if (port->value() != nullptr) {
            WALKER walker(port->constraint());
            try {
                walker.visit(*port->value());
            } catch (const std::out_of_range&) {
                // a record with fewer names than fields
            }
        }
    }
    list->sort_ports_by_name();
    (void)list->get_port_by_name("a", false);
    return 0;
}
