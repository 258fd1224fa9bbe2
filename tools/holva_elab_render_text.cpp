#include "holva_elab_render.h"

#include <algorithm>
#include <string>

namespace {

std::string counted(long count, const char* singular, const char* plural)
{
    return std::to_string(count) + " " + (count == 1 ? singular : plural);
}

std::string origin_text(const HOLVA_ELAB_ORIGIN& origin)
{
    switch (origin.kind) {
    case HOLVA_ELAB_ORIGIN_OVERRIDE: {
        std::string at = holva_elab_position_text(origin.file, origin.line, origin.column);
        return at.empty() ? "override" : "override at " + at;
    }
    case HOLVA_ELAB_ORIGIN_PROJECT:
        return "project setting " + origin.file + " #" + std::to_string(origin.line);
    case HOLVA_ELAB_ORIGIN_UNKNOWN:
        return "origin unknown";
    case HOLVA_ELAB_ORIGIN_DEFAULT:
        break;
    }
    return "default";
}

std::string range_text(const HOLVA_ELAB_PORT_RESULT& port)
{
    return port.has_range ? "[" + std::to_string(port.msb) + ":" + std::to_string(port.lsb) + "]" : "";
}

class TEXT_REPORT : public HOLVA_ELAB_SINK
{
public:
    TEXT_REPORT(HOLVA_ELAB_WRITER& out, bool quiet) : m_out(out), m_quiet(quiet) {}

    void begin(const std::string& top, const std::string& flow) override
    {
        if (!m_quiet)
            write("design " + top + " (" + flow + " flow)\n\n");
    }

    void instance(const HOLVA_ELAB_INSTANCE_RESULT& instance) override
    {
        if (m_quiet)
            return;
        // A tree: each instance under its parent by its own name. The
        // indentation stops growing past a depth, which is then written out,
        // so a report stays in proportion to the design however deep it is.
        constexpr int DEEPEST_INDENT = 32;
        const std::string indent(static_cast<size_t>(2 * std::min(instance.depth, DEEPEST_INDENT)), ' ');
        std::string out = indent + (instance.depth > DEEPEST_INDENT ? "[" + std::to_string(instance.depth) + "] " : "") +
                          instance.name + " (" + instance.module + ")\n";
        for (const HOLVA_ELAB_PARAMETER_RESULT& parameter : instance.parameters) {
            out += indent + "  parameter " + parameter.name;
            if (parameter.known)
                out += " = " + parameter.value + "  [" + acf_get_variable_user_name(parameter.type) + ", ";
            else
                out += " has no value  [";
            out += origin_text(parameter.origin) + (parameter.legal ? "" : ", ILLEGAL") + "]\n";
        }
        for (const HOLVA_ELAB_ASSIGNMENT_RESULT& assignment : instance.assignments) {
            out += indent + "  assignment " + assignment.name + " = " + assignment.value;
            out += assignment.target.empty() ? " on the entity" : " -> " + assignment.target;
            if (!assignment.source.empty())
                out += " from " + assignment.source;
            if (!assignment.section.empty())
                out += " in section " + assignment.section;
            out += "  [" + holva_elab_position_text(assignment.origin.file, assignment.origin.line,
                                                     assignment.origin.column) + "]\n";
        }
        for (const HOLVA_ELAB_PORT_RESULT& port : instance.ports) {
            out += indent + "  port " + port.direction + (port.is_signed ? " signed " : " ") + port.name +
                   range_text(port);
            if (port.pins > 1)
                out += "  pins " + port.first_pin + " .. " + port.last_pin;
            out += "\n";
        }
        write(out);
    }

    void end(const HOLVA_ELAB_SUMMARY& summary, const std::vector<HOLVA_ELAB_MESSAGE>& messages) override
    {
        if (!m_quiet && !messages.empty())
            write("\nmessages:\n");
        for (const HOLVA_ELAB_MESSAGE& message : messages) {
            std::string line = msg_format_line(message.entry);
            if (message.count > 1)
                line += " (" + counted(message.count, "time", "times") + ")";
            write(line + "\n");
        }
        write((m_quiet ? "" : "\n") + holva_elab_summary_line(summary) + "\n");
    }

private:
    void write(const std::string& text) { m_out.write(text); }

    HOLVA_ELAB_WRITER& m_out;
    bool m_quiet;
};

}  // namespace

std::string holva_elab_position_text(const std::string& file, int line, int column)
{
    if (file.empty())
        return "";
    std::string text = file;
    if (line > 0) {
        text += ":" + std::to_string(line);
        if (column > 0)
            text += ":" + std::to_string(column);
    }
    return text;
}

std::string holva_elab_summary_line(const HOLVA_ELAB_SUMMARY& summary)
{
    char seconds[32];
    std::snprintf(seconds, sizeof(seconds), "%.3f s", summary.seconds);
    return counted(summary.instances, "instance", "instances") + ", " +
           counted(summary.parameters, "parameter", "parameters") + ", " +
           counted(summary.assignments, "assignment", "assignments") + ", " +
           counted(summary.errors, "error", "errors") + ", " + counted(summary.warnings, "warning", "warnings") +
           ", " + seconds;
}

std::unique_ptr<HOLVA_ELAB_SINK> holva_elab_text_report(HOLVA_ELAB_WRITER& out, bool quiet)
{
    return std::make_unique<TEXT_REPORT>(out, quiet);
}
