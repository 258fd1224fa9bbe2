/*
 * Builds complete reports as strings from a HOLVA_ELAB_RESULT held whole in memory: an indented
 * text tree, a quiet form with only messages and the summary, and an indented JSON document. The
 * text forms share one summary line and one message list, which uses msg_format_line plus a repeat
 * count. The text forms write the result's strings unescaped. In the JSON, nlohmann escapes them
 * and replaces invalid UTF-8.
 */
#include "holva_elab_report.h"

#include <nlohmann/json.hpp>

#include <cstdio>

namespace {

std::string counted(long count, const char* singular, const char* plural)
{
    return std::to_string(count) + " " + (count == 1 ? singular : plural);
}

std::string message_line(const HOLVA_ELAB_MESSAGE& message)
{
    std::string line = msg_format_line(message.entry);
    // A count of 1 or less adds nothing; 3 repeats add " (3 times)".
    if (message.count > 1)
        line += " (" + counted(message.count, "time", "times") + ")";
    return line;
}

std::string message_lines(const HOLVA_ELAB_RESULT& result)
{
    std::string out;
    for (const HOLVA_ELAB_MESSAGE& message : result.messages)
        out += message_line(message) + "\n";
    return out;
}

void text_instance(const HOLVA_ELAB_INSTANCE_RESULT& instance, std::string& out)
{
    // Indentation is two spaces per depth level with no cap, and each instance is shown by its
    // full path.
    const std::string indent(static_cast<size_t>(2 * instance.depth), ' ');
    out += indent + instance.path + " (" + instance.module + ")\n";
    for (const HOLVA_ELAB_PARAMETER_RESULT& parameter : instance.parameters)
        out += indent + "  parameter " + parameter.name + " = " + parameter.value + "  [" + parameter.type_name +
               ", " + parameter.origin + (parameter.legal ? "" : ", ILLEGAL") + "]\n";
    for (const HOLVA_ELAB_ASSIGNMENT_RESULT& assignment : instance.assignments) {
        out += indent + "  assignment " + assignment.name + " = " + assignment.value;
        out += assignment.target.empty() ? " on the entity" : " -> " + assignment.target;
        if (!assignment.source.empty())
            out += " from " + assignment.source;
        if (!assignment.section.empty())
            out += " in section " + assignment.section;
        out += "  [" + assignment.origin + "]\n";
    }
    for (const HOLVA_ELAB_PORT_RESULT& port : instance.ports) {
        out += indent + "  port " + port.direction + (port.is_signed ? " signed " : " ") + port.name + port.range;
        if (port.pins > 1)
            out += "  pins " + port.first_pin + " .. " + port.last_pin;
        out += "\n";
    }
}

}  // namespace

std::string holva_elab_summary(const HOLVA_ELAB_RESULT& result)
{
    char seconds[32];
    std::snprintf(seconds, sizeof(seconds), "%.3f s", result.seconds);
    // The instance count is the size of result.instances, not a stored total; seconds is always
    // included, to three decimals.
    return counted(static_cast<long>(result.instances.size()), "instance", "instances") + ", " +
           counted(result.parameters, "parameter", "parameters") + ", " +
           counted(result.assignments, "assignment", "assignments") + ", " +
           counted(result.errors, "error", "errors") + ", " + counted(result.warnings, "warning", "warnings") +
           ", " + seconds;
}

std::string holva_elab_text_report(const HOLVA_ELAB_RESULT& result)
{
    std::string out = "design " + result.top + " (" + result.flow + " flow)\n\n";
    for (const HOLVA_ELAB_INSTANCE_RESULT& instance : result.instances)
        text_instance(instance, out);
    if (!result.messages.empty())
        out += "\nmessages:\n" + message_lines(result);
    out += "\n" + holva_elab_summary(result) + "\n";
    return out;
}

std::string holva_elab_quiet_report(const HOLVA_ELAB_RESULT& result)
{
    // The same message lines and summary as the full report, without the header, the instance tree
    // or the blank lines.
    return message_lines(result) + holva_elab_summary(result) + "\n";
}

std::string holva_elab_json_report(const HOLVA_ELAB_RESULT& result)
{
    using JSON = nlohmann::ordered_json;
    // Empty target, source, section and range are still written, as empty strings, so every object
    // of a kind has the same keys.
    JSON instances = JSON::array();
    for (const HOLVA_ELAB_INSTANCE_RESULT& instance : result.instances) {
        JSON parameters = JSON::array();
        for (const auto& p : instance.parameters)
            parameters.push_back(
                {{"name", p.name}, {"value", p.value}, {"type", p.type_name}, {"origin", p.origin}, {"legal", p.legal}});
        JSON assignments = JSON::array();
        for (const auto& a : instance.assignments)
            assignments.push_back({{"name", a.name}, {"value", a.value}, {"target", a.target}, {"source", a.source},
                                   {"section", a.section}, {"origin", a.origin}});
        JSON ports = JSON::array();
        for (const auto& p : instance.ports)
            ports.push_back({{"name", p.name}, {"direction", p.direction}, {"range", p.range},
                             {"signed", p.is_signed}, {"pins", p.pins}, {"first_pin", p.first_pin},
                             {"last_pin", p.last_pin}});
        instances.push_back({{"path", instance.path}, {"module", instance.module}, {"depth", instance.depth},
                             {"parameters", parameters}, {"assignments", assignments}, {"ports", ports}});
    }
    // Each message keeps its number, severity, position, text and repeat count.
    JSON messages = JSON::array();
    for (const HOLVA_ELAB_MESSAGE& m : result.messages)
        messages.push_back({{"number", m.entry.number}, {"severity", msg_post_type_name(m.entry.type)},
                            {"file", m.entry.file}, {"line", m.entry.line}, {"column", m.entry.column},
                            {"text", m.entry.text}, {"count", m.count}});
    JSON document = {{"top", result.top},
                     {"flow", result.flow},
                     {"instances", instances},
                     {"messages", messages},
                     {"summary",
                      {{"instances", result.instances.size()}, {"parameters", result.parameters},
                       {"assignments", result.assignments}, {"errors", result.errors},
                       {"warnings", result.warnings}, {"seconds", result.seconds}}}};
    // Texts from the design may hold any bytes; invalid UTF-8 is replaced.
    return document.dump(2, ' ', false, JSON::error_handler_t::replace) + "\n";
}
