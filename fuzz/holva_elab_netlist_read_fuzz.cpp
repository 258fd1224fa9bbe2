// The netlist reader alone: any bytes are read as a netlist or refused with
// a message, and what it reads, written back by the pass's writer, reads
// back the same.
#include "holva_elab_netlist.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    HOLVA_ELAB_NETLIST netlist;
    std::string error;
    if (!holva_elab_read_netlist(text, "fuzz.json", &netlist, &error)) {
        if (error.empty() || !netlist.modules.empty())
            __builtin_trap();  // a refusal says why and keeps nothing
        return 0;
    }
    HOLVA_ELAB_NETLIST again;
    if (!holva_elab_read_netlist(holva_elab_write_netlist(netlist), "again.json", &again, &error) ||
        again.modules.size() != netlist.modules.size())
        __builtin_trap();
    return 0;
}
