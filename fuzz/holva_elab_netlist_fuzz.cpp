// The whole of holva-elab's path on any file given as the netlist: read,
// elaborated on either flow into either report, every port model saved and
// checked back. It is elaborated or refused with a clear error, and a save
// either completes and checks or leaves what was there.
#include "holva_elab_netlist.h"
#include "holva_elab_options.h"
#include "holva_elab_run.h"

#include "holva_host/msg.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// A folder of this process's own for the saved models.
const std::string& saved_models()
{
    static const std::string path = [] {
        char folder[] = "/tmp/holva-elab-fuzz-XXXXXX";
        return std::string(mkdtemp(folder) != nullptr ? folder : "/tmp") + "/models.bin";
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    msg_set_echo(false);
    static HOLVA_ELAB_WRITER nowhere(std::fopen("/dev/null", "w"));
    std::string text(reinterpret_cast<const char*>(data), size);
    HOLVA_ELAB_NETLIST netlist;
    std::string error;
    if (!holva_elab_read_netlist(text, "fuzz.json", &netlist, &error))
        return 0;
    HOLVA_ELAB_ARGUMENTS arguments;
    // A small input can describe a huge hierarchy: a small budget.
    arguments.options.max_instances = 2000;
    arguments.options.max_pins = 200000;
    arguments.options.ddm_flow = size % 2 == 1;
    arguments.report.form = static_cast<HOLVA_ELAB_REPORT_ENUM>(size % 3);
    arguments.save = saved_models();
    arguments.check_saved = true;
    HOLVA_ELAB_STATUS_ENUM status = holva_elab_run(netlist, arguments, nowhere, &error);
    if (status == HOLVA_ELAB_BAD_INPUT && error.empty())
        __builtin_trap();  // a refusal says why
    std::remove(saved_models().c_str());
    return 0;
}
