// Reference compiler facade: what a compilation run knows about its project
// (namespace, name, path, device family, which output files to write), and
// the utility that gives the current facade.
#pragma once

#include "holva_host/dev.h"
#include "holva_host/fio.h"

#include <cstdint>
#include <string>

class HDB_NAMESPACE;

class CMP_FACADE
{
public:
    // Bits of the output-file flag word: which files the run writes.
    enum OUTPUT_FILE_ENUM : unsigned
    {
        OUTPUT_FILE_DEFAULT_INCLUDE = 5,
        OUTPUT_FILE_DEFAULT_INSTANTIATION = 6,
        OUTPUT_FILE_DEFAULT_COMPONENT = 7,
        OUTPUT_FILE_DEFAULT_SYMBOL = 8,
        OUTPUT_FILE_VHDL = 9,
        OUTPUT_FILE_VERILOG = 10,
        OUTPUT_FILE_XML_INTERFACE = 26,
    };

    CMP_FACADE() = default;

    // The hierarchy namespace of the run (also its root settings section);
    // not owned; null when the run has none.
    HDB_NAMESPACE* get_namespace() const { return m_namespace; }
    void set_namespace(HDB_NAMESPACE* ns) { m_namespace = ns; }

    const std::string& get_project_name() const { return m_project_name; }
    void set_project_name(const std::string& name) { m_project_name = name; }
    const FIO_PATH& get_project_path() const { return m_project_path; }
    void set_project_path(const FIO_PATH& path) { m_project_path = path; }

    DEV_FAMILY_ENUM get_family() const { return m_family; }
    void set_family(DEV_FAMILY_ENUM family) { m_family = family; }

    // Which output files the run writes: one bit per kind, bit 0 the least
    // significant.
    std::uint64_t get_output_file_flags() const { return m_output_file_flags; }
    void set_output_file_flags(std::uint64_t flags) { m_output_file_flags = flags; }
    bool test_output_file_flag(unsigned bit) const { return bit < 64 && ((m_output_file_flags >> bit) & 1u) != 0; }
    void set_output_file_flag(unsigned bit, bool on);

private:
    HDB_NAMESPACE* m_namespace = nullptr;
    std::string m_project_name;
    FIO_PATH m_project_path;
    DEV_FAMILY_ENUM m_family = DEV_FAMILY_NONE;
    std::uint64_t m_output_file_flags = 0;
};

class KCU_FACADE_UTIL
{
public:
    static KCU_FACADE_UTIL& get_instance();
    // The current facade; null outside a run. Not owned.
    CMP_FACADE* get_facade() const { return m_facade; }
    void set_facade(CMP_FACADE* facade) { m_facade = facade; }

private:
    CMP_FACADE* m_facade = nullptr;
};
