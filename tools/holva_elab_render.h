// The reports holva-elab writes, each a sink of the walk's results written
// to a stream as they come: text for a person (the hierarchy with each
// instance's parameters, assignments and ports, then the messages and a
// summary line), or one JSON document for a program.
#pragma once

#include "holva_elab_files.h"
#include "holva_elab_results.h"

#include <cstdio>
#include <memory>
#include <string>

// quiet: the messages and the summary line only.
std::unique_ptr<HOLVA_ELAB_SINK> holva_elab_text_report(HOLVA_ELAB_WRITER& out, bool quiet);
std::unique_ptr<HOLVA_ELAB_SINK> holva_elab_json_report(HOLVA_ELAB_WRITER& out);

// "3 instances, 12 parameters, 4 assignments, 1 error, 0 warnings, 0.004 s"
std::string holva_elab_summary_line(const HOLVA_ELAB_SUMMARY& summary);
// "file:line:col" with what is known of it; empty when nothing is.
std::string holva_elab_position_text(const std::string& file, int line, int column);
