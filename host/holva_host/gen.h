// Reference general helpers: finding a file along the search path, making a
// path relative to the project directory, and lower-casing names.
#pragma once

#include "holva_host/fio.h"

#include <string>
#include <vector>

// Resolves a file name: an absolute name, or one that exists as given, comes
// back unchanged; otherwise the first directory of the search path (the
// project directory first) that holds the file gives the resolved path. A
// name found nowhere comes back unchanged.
FIO_PATH gen_find_file(const std::string& file_name);
// How many times gen_find_file ran since the counter was last reset (lets a
// caller's tests see how often resolution happens).
int gen_find_file_call_count();
void gen_reset_find_file_call_count();

// The project directory; empty when none is set.
void gen_set_project_dir(const std::string& dir);
const std::string& gen_get_project_dir();
// Directories searched by gen_find_file after the project directory.
void gen_set_search_path(const std::vector<std::string>& dirs);

// The path relative to the project directory when it lies inside it; the
// path unchanged otherwise (also when no project directory is set).
std::string gen_get_relative_path_if_starts_with_project_dir(const std::string& path);

// Lower-cases ASCII letters in place; other bytes stay as they are.
void gen_tolower(std::string& text);
