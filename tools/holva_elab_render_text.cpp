/*
 * Renders the elaboration report as indented human-readable text, and provides the text helpers it
 * uses for escaping, message lines, positions and the summary line. TEXT_REPORT gets begin, then
 * one instance call per instance, then end, and writes each part to the writer as it arrives.
 * Quiet mode drops the header, the instance tree and the messages heading, but still writes each
 * message and the summary line. Design-derived strings pass through holva_elab_escaped, which
 * shows control characters, C1 codes and malformed UTF-8 bytes as visible \xHH text.
 */
#include "holva_elab_render.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

// Only exactly one takes the singular: 0 gives "0 instances" and 1 gives "1 instance".
std::string counted(long count, const char* singular, const char* plural)
{
    return std::to_string(count) + " " + (count == 1 ? singular : plural);
}

std::string origin_text(const HOLVA_ELAB_ORIGIN& origin)
{
    // An override with an empty position prints as bare "override". A project setting shows
    // origin.file and origin.line as "project setting X #N". DEFAULT, and any kind not listed,
    // falls through to "default".
    switch (origin.kind) {
    case HOLVA_ELAB_ORIGIN_OVERRIDE: {
        std::string at = holva_elab_position_text(origin.file, origin.line, origin.column);
        return at.empty() ? "override" : "override at " + holva_elab_escaped(at);
    }
    case HOLVA_ELAB_ORIGIN_PROJECT:
        return "project setting " + holva_elab_escaped(origin.file) + " #" + std::to_string(origin.line);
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

std::string instance_text(const HOLVA_ELAB_INSTANCE_RESULT& instance)
{
    // A tree: each instance under its parent by its own name. The
    // indentation stops growing past a depth, which is then written out, so
    // a report stays in proportion to the design however deep it is.
    constexpr int DEEPEST_INDENT = 32;
    // Depth 40 gets 64 spaces, the same as depth 32, plus a "[40] " prefix so the true depth still
    // shows; depth 32 itself has no prefix.
    const std::string indent(static_cast<size_t>(2 * std::min(instance.depth, DEEPEST_INDENT)), ' ');
    std::string out = indent + (instance.depth > DEEPEST_INDENT ? "[" + std::to_string(instance.depth) + "] " : "") +
                      holva_elab_escaped(instance.name) + " (" + holva_elab_escaped(instance.module) + ")\n";
    for (const HOLVA_ELAB_PARAMETER_RESULT& parameter : instance.parameters) {
        out += indent + "  parameter " + holva_elab_escaped(parameter.name);
        // A known parameter shows its value and type before the origin; an unknown one shows
        // neither, and the bracket goes straight to the origin.
        if (parameter.known)
            out += " = " + holva_elab_escaped(parameter.value) + "  [" + acf_get_variable_user_name(parameter.type) + ", ";
        else
            out += " has no value  [";
        out += origin_text(parameter.origin) + (parameter.legal ? "" : ", ILLEGAL") + "]\n";
    }
    for (const HOLVA_ELAB_ASSIGNMENT_RESULT& assignment : instance.assignments) {
        out += indent + "  assignment " + holva_elab_escaped(assignment.name) + " = " + holva_elab_escaped(assignment.value);
        out += assignment.target.empty() ? " on the entity" : " -> " + holva_elab_escaped(assignment.target);
        if (!assignment.source.empty())
            out += " from " + holva_elab_escaped(assignment.source);
        if (!assignment.section.empty())
            out += " in section " + holva_elab_escaped(assignment.section);
        const HOLVA_ELAB_ORIGIN& at = assignment.origin;
        out += "  [" + holva_elab_escaped(holva_elab_position_text(at.file, at.line, at.column)) + "]\n";
    }
    // ports is dereferenced without a check, so every instance passed here must have a port list.
    for (const HOLVA_ELAB_PORT_RESULT& port : *instance.ports) {
        out += indent + "  port " + port.direction + (port.is_signed ? " signed " : " ") + holva_elab_escaped(port.name) +
               range_text(port);
        if (port.pins > 1)
            out += "  pins " + holva_elab_escaped(port.first_pin) + " .. " + holva_elab_escaped(port.last_pin);
        out += "\n";
    }
    return out;
}

class TEXT_REPORT : public HOLVA_ELAB_SINK
{
public:
    TEXT_REPORT(HOLVA_ELAB_WRITER& out, const HOLVA_ELAB_REPORT_OPTIONS& options) : m_out(out), m_options(options) {}

    void begin(const HOLVA_ELAB_RUN_INFO& run) override
    {
        if (m_options.quiet)
            return;
        std::string out = "design " + holva_elab_escaped(run.top) + " (" + run.flow + " flow)\n";
        for (const HOLVA_ELAB_SETTING_RESULT& setting : run.settings)
            out += "setting " + holva_elab_escaped(setting.name) + " = " + holva_elab_escaped(setting.value) + "  [" +
                   holva_elab_setting_kind_name(setting.kind) +
                   (setting.kind == HOLVA_ELAB_SETTING_ASSIGNMENT ? "" : std::string(", ") +
                                                                          acf_get_variable_user_name(setting.type)) +
                   ", --set #" + std::to_string(setting.number) + "]\n";
        m_out.write(out + "\n");
    }

    void instance(const HOLVA_ELAB_INSTANCE_RESULT& instance) override
    {
        if (!m_options.quiet)
            m_out.write(instance_text(instance));
    }

    void end(const HOLVA_ELAB_SUMMARY& summary, const std::vector<HOLVA_ELAB_MESSAGE>& messages) override
    {
        // Messages are written even in quiet mode; only this heading and the blank line before the
        // summary are dropped.
        if (!m_options.quiet && !messages.empty())
            m_out.write("\nmessages:\n");
        for (const HOLVA_ELAB_MESSAGE& message : messages)
            m_out.write(holva_elab_message_lines(message, m_options.excerpts));
        m_out.write((m_options.quiet ? "" : "\n") + holva_elab_summary_line(summary, m_options.timing) + "\n");
    }

private:
    HOLVA_ELAB_WRITER& m_out;
    HOLVA_ELAB_REPORT_OPTIONS m_options;
};

}  // namespace

namespace {

// The length of the character at at, and whether it is printed escaped: a
// control character (C0, DEL, and C1, which some terminals obey as escape
// sequences), a tab unless kept, or a byte that is not well-formed UTF-8.
size_t character_at(const std::string& text, size_t at, bool keep_tabs, bool* escape)
{
    const unsigned char byte = static_cast<unsigned char>(text[at]);
    if (byte < 0x80) {
        *escape = (byte < 0x20 && !(keep_tabs && byte == '\t')) || byte == 0x7f;
        return 1;
    }
    // Lead bytes 0xC2..0xF4 set the expected length. A continuation byte, 0xC0, 0xC1, or 0xF5 and
    // above gets 0 and is escaped on its own.
    const size_t length = byte >= 0xC2 && byte <= 0xDF ? 2 : byte >= 0xE0 && byte <= 0xEF ? 3
                                                         : byte >= 0xF0 && byte <= 0xF4 ? 4 : 0;
    bool whole = length > 0 && at + length <= text.size();
    for (size_t i = 1; whole && i < length; ++i)
        whole = (static_cast<unsigned char>(text[at + i]) & 0xC0) == 0x80;
    // C1 controls U+0080..U+009F are the sequences C2 80 through C2 9F, escaped byte by byte like
    // malformed input.
    const bool c1 = whole && byte == 0xC2 && static_cast<unsigned char>(text[at + 1]) < 0xA0;
    *escape = !whole || c1;
    // A malformed or cut sequence uses up one byte only, so the next bytes are examined again: "E2
    // 82" at the end comes out as \xE2 then \x82.
    return whole ? length : 1;
}

}  // namespace

std::string holva_elab_escaped(const std::string& text, bool keep_tabs)
{
    std::string out;
    out.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        bool escape = false;
        const size_t length = character_at(text, at, keep_tabs, &escape);
        for (size_t i = at; i < at + length; ++i) {
            if (escape) {
                char code[8];
                // Each byte of an escaped character becomes four characters, so C2 85 gives
                // \xC2\x85. The caret padding in holva_elab_message_lines relies on this width of
                // four per byte.
                std::snprintf(code, sizeof code, "\\x%02X", static_cast<unsigned char>(text[i]));
                out += code;
            } else {
                out += text[i];
            }
        }
        at += length;
    }
    return out;
}

std::string holva_elab_message_lines(const HOLVA_ELAB_MESSAGE& message, bool excerpts)
{
    const MSG_LOG_ENTRY& entry = message.entry;
    std::string position = holva_elab_position_text(entry.file, entry.line, entry.column);
    // The position prefix appears only when a file is known, and the count suffix only for
    // repeats: a count of 3 adds " (3 times)".
    std::string out = (position.empty() ? "" : holva_elab_escaped(position) + ": ") +
                      msg_post_type_name(entry.type) + ": " + holva_elab_escaped(entry.text) +
                      (message.count > 1 ? " (" + counted(message.count, "time", "times") + ")" : "") + " [" +
                      std::to_string(entry.number) + "]\n";
    if (!excerpts || message.excerpt.empty())
        return out;
    // As gcc prints it: the line, then a caret under the column, the line's
    // tabs kept in both so the caret stands under its character.
    std::string number = std::to_string(entry.line);
    std::string line = holva_elab_escaped(message.excerpt, true);
    out += " " + number + " | " + line + "\n";
    if (entry.column > 0) {
        // Under each character before the column: a tab, four columns an
        // escaped byte, or one column.
        std::string caret;
        const std::string& excerpt = message.excerpt;
        // column is a 1-based byte offset, and the loop walks whole characters before it. For
        // "é=x" (C3 A9 3D 78) at column 3, é adds one space and the loop stops at byte 2, so the
        // caret sits under '='.
        for (size_t at = 0; at + 1 < static_cast<size_t>(entry.column) && at < excerpt.size();) {
            bool escape = false;
            const size_t length = character_at(excerpt, at, true, &escape);
            caret += excerpt[at] == '\t' ? std::string("\t") : std::string(escape ? 4 * length : 1, ' ');
            at += length;
        }
        // The gutter is blanked to the width of the line number so both bars line up.
        out += " " + std::string(number.size(), ' ') + " | " + caret + "^\n";
    }
    return out;
}

std::string holva_elab_position_text(const std::string& file, int line, int column)
{
    // An unknown file gives an empty string, which callers test for; the column is shown only with
    // a line, giving file, file:line or file:line:column.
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

std::string holva_elab_summary_line(const HOLVA_ELAB_SUMMARY& summary, bool timing)
{
    std::string line = counted(summary.instances, "instance", "instances") + ", " +
                       counted(summary.parameters, "parameter", "parameters") + ", " +
                       counted(summary.assignments, "assignment", "assignments") + ", " +
                       counted(summary.errors, "error", "errors") + ", " +
                       counted(summary.warnings, "warning", "warnings");
    if (timing) {
        char seconds[32];
        // Three decimals: 1.23456 is written as ", 1.235 s".
        std::snprintf(seconds, sizeof(seconds), ", %.3f s", summary.seconds);
        line += seconds;
    }
    return line;
}

std::unique_ptr<HOLVA_ELAB_SINK> holva_elab_text_report(HOLVA_ELAB_WRITER& out, const HOLVA_ELAB_REPORT_OPTIONS& options)
{
    return std::make_unique<TEXT_REPORT>(out, options);
}
