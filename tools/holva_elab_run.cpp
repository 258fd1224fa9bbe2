#include "holva_elab_run.h"

#include "holva_elab_render.h"
#include "holva_elab_saved.h"

HOLVA_ELAB_STATUS_ENUM holva_elab_run(const HOLVA_ELAB_NETLIST& netlist, const HOLVA_ELAB_ARGUMENTS& arguments,
                                      HOLVA_ELAB_WRITER& out, std::string* error)
{
    std::unique_ptr<HOLVA_ELAB_SINK> report =
        arguments.json_report ? holva_elab_json_report(out) : holva_elab_text_report(out, arguments.quiet);
    HOLVA_ELAB_MODEL_STORE models(netlist.modules.size());
    if (!arguments.save.empty() && !models.open(arguments.save, error))
        return HOLVA_ELAB_BAD_INPUT;
    HOLVA_ELAB_STATUS_ENUM status =
        holva_elaborate(netlist, arguments.options, *report, arguments.save.empty() ? nullptr : &models, error);
    if (status == HOLVA_ELAB_BAD_INPUT || arguments.save.empty())
        return status;
    if (!models.commit(error))
        return HOLVA_ELAB_BAD_INPUT;
    if (arguments.check_saved) {
        if (!models.check(error))
            return HOLVA_ELAB_BAD_INPUT;
        if (!arguments.json_report)
            out.write("saved models checked: " + std::to_string(models.instances()) + "\n");
    }
    return status;
}
