/*
 * Runs one elaboration. It picks the report sink for the requested form and opens the model store
 * when --save names a file. It then walks the design into the sink, handing the walk the store
 * only when saving. When saving, it commits and, if asked, checks the file. A BAD_INPUT from the
 * walk is returned before any commit, and a failed open, commit or check becomes
 * HOLVA_ELAB_BAD_INPUT with *error set.
 */
#include "holva_elab_run.h"

#include "holva_elab_render.h"
#include "holva_elab_saved.h"

HOLVA_ELAB_STATUS_ENUM holva_elab_run(const HOLVA_ELAB_NETLIST& netlist, const HOLVA_ELAB_ARGUMENTS& arguments,
                                      HOLVA_ELAB_WRITER& out, std::string* error)
{
    std::unique_ptr<HOLVA_ELAB_SINK> report;
    switch (arguments.report.form) {
    case HOLVA_ELAB_REPORT_JSON:
        report = holva_elab_json_report(out, arguments.report);
        break;
    case HOLVA_ELAB_REPORT_HTML:
        report = holva_elab_html_report(out, arguments.report);
        break;
    case HOLVA_ELAB_REPORT_TEXT:
        report = holva_elab_text_report(out, arguments.report);
        break;
    }
    // Sized by the netlist's module count, because models and images are kept once per module, not
    // once per instance.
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
        // Only the text report gets this line; the other forms' output is left as their sinks
        // wrote it.
        if (arguments.report.form == HOLVA_ELAB_REPORT_TEXT)
            out.write("saved models checked: " + std::to_string(models.instances()) + "\n");
    }
    return status;
}
