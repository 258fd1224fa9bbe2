// What holva-elab prints: the hierarchy with each instance's parameters,
// assignments and ports, then the messages, then a summary line; as text for
// a person or as one JSON document for a program.
#pragma once

#include "holva_elab_run.h"

#include <string>

std::string holva_elab_text_report(const HOLVA_ELAB_RESULT& result);
// --quiet: the messages and the summary line only, as the text report shows them.
std::string holva_elab_quiet_report(const HOLVA_ELAB_RESULT& result);
std::string holva_elab_json_report(const HOLVA_ELAB_RESULT& result);
// "3 instances, 12 parameters, 4 assignments, 1 error, 0 warnings, 0.004 s"
std::string holva_elab_summary(const HOLVA_ELAB_RESULT& result);
