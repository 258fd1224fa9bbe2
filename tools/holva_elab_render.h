// The reports holva-elab writes, each a sink of the walk's results written
// as they come: text for a person (the instance tree with each instance's
// parameters, assignments and ports, then the messages as compilers print
// them, then a summary line), one JSON document for a program (its schema is
// schema/holva-elab-report.schema.json), or one self-contained HTML page.
#pragma once

#include "holva_elab_files.h"
#include "holva_elab_results.h"

#include <memory>
#include <string>

enum HOLVA_ELAB_REPORT_ENUM
{
    HOLVA_ELAB_REPORT_TEXT,
    HOLVA_ELAB_REPORT_JSON,
    HOLVA_ELAB_REPORT_HTML,
};

struct HOLVA_ELAB_REPORT_OPTIONS
{
    HOLVA_ELAB_REPORT_ENUM form = HOLVA_ELAB_REPORT_TEXT;
    bool quiet = false;       // text: the messages and the summary only
    bool excerpts = true;     // text: each message followed by its source line and a caret
    bool timing = false;      // the seconds the run took, which differ from run to run
};

std::unique_ptr<HOLVA_ELAB_SINK> holva_elab_text_report(HOLVA_ELAB_WRITER& out, const HOLVA_ELAB_REPORT_OPTIONS& options);
std::unique_ptr<HOLVA_ELAB_SINK> holva_elab_json_report(HOLVA_ELAB_WRITER& out, const HOLVA_ELAB_REPORT_OPTIONS& options);
std::unique_ptr<HOLVA_ELAB_SINK> holva_elab_html_report(HOLVA_ELAB_WRITER& out, const HOLVA_ELAB_REPORT_OPTIONS& options);

// What a report for a script says when the input cannot be elaborated: a
// JSON document with the same format and version as a report, and the
// reason.
std::string holva_elab_json_error(const std::string& reason);

// "3 instances, 12 parameters, 4 assignments, 1 error, 0 warnings" (and
// ", 0.004 s" with timing).
std::string holva_elab_summary_line(const HOLVA_ELAB_SUMMARY& summary, bool timing);
// "file:line:col" with what is known of it; empty when nothing is.
std::string holva_elab_position_text(const std::string& file, int line, int column);
// The text with every control character (and DEL) written as \xHH, so that a
// name or value stays on its line and nothing in it reaches a terminal as a
// command; keep_tabs leaves tabs as they are (a source line's indentation).
std::string holva_elab_escaped(const std::string& text, bool keep_tabs = false);
// A message as compilers print it: "file:line:col: error: text [271000]",
// then, with excerpts, the source line and a caret under the column.
std::string holva_elab_message_lines(const HOLVA_ELAB_MESSAGE& message, bool excerpts);
