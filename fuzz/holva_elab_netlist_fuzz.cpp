// Any file handed to holva-elab as a netlist must be elaborated or refused
// with a clear error, whatever it holds.
#include "holva_elab_netlist.h"
#include "holva_elab_report.h"
#include "holva_elab_run.h"

#include "holva_host/msg.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    msg_set_echo(false);
    std::string text(reinterpret_cast<const char*>(data), size);
    HOLVA_ELAB_NETLIST netlist;
    std::string error;
    if (!holva_elab_read_netlist(text, "fuzz.json", &netlist, &error))
        return 0;
    HOLVA_ELAB_OPTIONS options;
    options.max_instances = 2000;  // a small input can describe a huge hierarchy
    options.ddm_flow = size % 2 == 1;
    HOLVA_ELAB_RESULT result;
    if (holva_elaborate(netlist, options, &result, &error) != HOLVA_ELAB_BAD_INPUT) {
        holva_elab_text_report(result);
        holva_elab_json_report(result);
    }
    return 0;
}
