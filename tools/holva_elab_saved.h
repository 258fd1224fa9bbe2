// --save and --check-saved: every instance's port model stored through the
// persistence service, one image per instance in one file, then read back
// and compared with what was elaborated.
//
// The file: "HOLVAELB", a 32-bit version (1) and count, then per instance
// its path and its persistence image, each as a 32-bit length and bytes
// (little-endian). It is written while the walk goes on, into a temporary
// file beside the old one, and replaces it only when complete and on disk.
#pragma once

#include "holva_elab_files.h"

#include "holva_port_info.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class HOLVA_ELAB_MODEL_STORE
{
public:
    explicit HOLVA_ELAB_MODEL_STORE(size_t modules);

    // Starts the file; false with *error when it cannot be made.
    bool open(const std::string& path, std::string* error);
    // Every instance of an elaborated module has its ports: one model each.
    bool has_model(size_t module) const { return m_models[module] != nullptr; }
    void set_model(size_t module, std::unique_ptr<HOLVA_PORT_LIST> model);
    // The record of one instance, written now.
    void add_instance(const std::string& path, size_t module);
    size_t instances() const { return m_instances.size(); }
    // Completes the file and puts it in place; false with *error (the old
    // file, if any, untouched).
    bool commit(std::string* error);
    // Reads the file back: every record must be its instance's, with a model
    // that stores exactly as the elaborated one does (so any field the store
    // holds that changed is a difference). False with *error naming the
    // first difference, or what is wrong with the file.
    bool check(std::string* error) const;

private:
    std::string m_path;
    HOLVA_ELAB_ATOMIC_FILE m_file;
    std::vector<std::unique_ptr<HOLVA_PORT_LIST>> m_models;  // by module
    std::vector<std::string> m_images;                        // each model as stored, by module
    std::vector<std::pair<std::uint64_t, std::uint32_t>> m_instances;  // hash of the path, module
    std::string m_error;  // the first failure while writing
};

// A one-line description of a port model, equal for equal models.
std::string holva_elab_describe_model(const HOLVA_PORT_LIST& model);
