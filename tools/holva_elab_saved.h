// --save and --check-saved: every instance's port model written through the
// persistence service, one stored image per instance in one file, and read
// back to be compared with what was elaborated.
#pragma once

#include "holva_elab_walk.h"

#include <string>

// The file: "HOLVAELB", a 32-bit version (1) and count, then per instance
// its path and its persistence image, each as a 32-bit length and bytes
// (little-endian). False with *error set when the file cannot be written.
bool holva_elab_save_models(const HOLVA_ELAB_PORT_MODELS& models, const std::string& path, std::string* error);

// Reads the file back and compares every model with the result's. False
// with *error naming the first difference, or what is wrong with the file.
bool holva_elab_check_saved_models(const HOLVA_ELAB_PORT_MODELS& models, const std::string& path, std::string* error);

// A one-line description of a port model, equal for equal models.
std::string holva_elab_describe_model(const HOLVA_PORT_LIST& model);
