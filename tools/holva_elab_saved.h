// --save and --check-saved: every instance's port model stored through the
// persistence service, one image per instance in one file, then read back
// and compared with what was elaborated.
//
// The file: "HOLVAELB", a 32-bit version (2) and count, then per instance,
// in the report's order, its parent's number plus one (0 for the top), its
// name, and its persistence image; numbers 32-bit, names and images as a
// 32-bit length and bytes (little-endian). Names, not paths: a file stays in
// proportion to the design however deep it is. It is written while the walk goes on, into a temporary
// file beside the old one, and replaces it only when complete and on disk.
#pragma once

#include "holva_elab_files.h"
#include "holva_elab_results.h"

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
    void add_instance(const HOLVA_ELAB_INSTANCE_RESULT& instance, size_t module);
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
    struct INSTANCE
    {
        std::uint64_t name_hash;
        std::uint32_t parent;  // plus one; 0 for the top
        std::uint32_t module;
    };
    std::vector<INSTANCE> m_instances;
    std::string m_error;  // the first failure while writing
};

// A one-line description of a port model, equal for equal models.
std::string holva_elab_describe_model(const HOLVA_PORT_LIST& model);
