// Any file handed to holva-elab as a netlist must be elaborated or refused
// with a clear error, whatever it holds.
#include "holva_elab_netlist.h"
#include "holva_elab_render.h"
#include "holva_elab_walk.h"

#include "holva_host/msg.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    msg_set_echo(false);
    static HOLVA_ELAB_WRITER nowhere(std::fopen("/dev/null", "w"));
    std::string text(reinterpret_cast<const char*>(data), size);
    HOLVA_ELAB_NETLIST netlist;
    std::string error;
    if (!holva_elab_read_netlist(text, "fuzz.json", &netlist, &error))
        return 0;
    HOLVA_ELAB_OPTIONS options;
    options.max_instances = 2000;  // a small input can describe a huge hierarchy
    options.ddm_flow = size % 2 == 1;
    // Both reports, and what a pass would write of the netlist read back.
    auto report = size % 3 == 0 ? holva_elab_json_report(nowhere) : holva_elab_text_report(nowhere, false);
    holva_elaborate(netlist, options, *report, nullptr, &error);
    HOLVA_ELAB_NETLIST again;
    if (!holva_elab_read_netlist(holva_elab_write_netlist(netlist), "again.json", &again, &error))
        __builtin_trap();  // what the writer writes, the reader reads
    return 0;
}
