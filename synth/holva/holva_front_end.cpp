// Answers the analyze context's questions by asking the run's compiler facade on every call, with
// a null facade giving an empty or false answer. The free helpers `holva_facade_global_assignment`
// and `holva_facade_output_file_bit` hold that logic so the elaboration context can share it. Base
// elaboration-context slots get do-nothing defaults. `HOLVA_OWNED_LOCATION` gives each assignment
// record its own clone of a message location.
#define HOLVA_SOURCE_STEM "holva_front_end"
#include "holva_internal_error.h"

#include "holva_facade.h"
#include "holva_front_end.h"

#include "holva_host/cmp.h"
#include "holva_host/msg.h"
#include "holva_host/hdb.h"

HOLVA_ANALYZER::~HOLVA_ANALYZER() = default;
HOLVA_ELABORATOR::~HOLVA_ELABORATOR() = default;
HOLVA_ELABORATE_INFO::~HOLVA_ELABORATE_INFO() = default;

// ---------------------------------------------------------------------------
// Analyze info: every query asks the facade again, so a driver may change
// the run's settings between calls.

HDB_NAMESPACE* HOLVA_ANALYZE_INFO::get_action_pt_inst() const
{
    return m_facade ? m_facade->get_namespace() : nullptr;
}

std::string HOLVA_ANALYZE_INFO::get_project_name() const
{
    return m_facade ? m_facade->get_project_name() : std::string();
}

FIO_PATH HOLVA_ANALYZE_INFO::get_project_path() const
{
    return m_facade ? m_facade->get_project_path() : FIO_PATH();
}

HDB_OPTION* holva_facade_global_assignment(const CMP_FACADE* facade, ACF_SECTION_TYPE_ENUM section,
                                           ACF_VARIABLE_TYPE_ENUM variable)
{
    HDB_SECTION* root = facade ? facade->get_namespace() : nullptr;
    // Each step passes null on, so a missing facade, namespace or section ends as null rather than
    // failing; the empty name picks the unnamed section.
    HDB_SECTION* found = root ? root->find_section(section, "") : nullptr;
    return found ? HDB_OPTION::get_option(found, variable, true, HDB_OPTION::PROCESSING_LEGAL_VALUES_ONLY) : nullptr;
}

HDB_OPTION* HOLVA_ANALYZE_INFO::get_global_assignment(ACF_SECTION_TYPE_ENUM section,
                                                      ACF_VARIABLE_TYPE_ENUM variable) const
{
    return holva_facade_global_assignment(m_facade, section, variable);
}

bool holva_facade_output_file_bit(const CMP_FACADE* facade, unsigned bit)
{
    // The null check comes first, so the facade is never touched when absent.
    return facade != nullptr && facade->test_output_file_flag(bit);
}

bool HOLVA_ANALYZE_INFO::is_create_default_include_file() const
{
    return holva_facade_output_file_bit(m_facade, CMP_FACADE::OUTPUT_FILE_DEFAULT_INCLUDE);
}

bool HOLVA_ANALYZE_INFO::is_create_default_instantiation_file() const
{
    return holva_facade_output_file_bit(m_facade, CMP_FACADE::OUTPUT_FILE_DEFAULT_INSTANTIATION);
}

bool HOLVA_ANALYZE_INFO::is_create_default_component_file() const
{
    return holva_facade_output_file_bit(m_facade, CMP_FACADE::OUTPUT_FILE_DEFAULT_COMPONENT);
}

bool HOLVA_ANALYZE_INFO::is_create_default_symbol_file() const
{
    return holva_facade_output_file_bit(m_facade, CMP_FACADE::OUTPUT_FILE_DEFAULT_SYMBOL);
}

bool HOLVA_ANALYZE_INFO::is_create_xml_interface_file() const
{
    return holva_facade_output_file_bit(m_facade, CMP_FACADE::OUTPUT_FILE_XML_INTERFACE);
}

// ---------------------------------------------------------------------------
// Elaboration-context defaults for the slots the context may leave alone.

NL_CLONE_INFO* HOLVA_ELABORATE_INFO::get_clone_info()
{
    return nullptr;
}

// The value is dropped, so the base getter keeps returning null.
void HOLVA_ELABORATE_INFO::set_clone_info(NL_CLONE_INFO*) {}

bool HOLVA_ELABORATE_INFO::is_processing_non_user_hier()
{
    return false;
}

// As with clone info, the setter ignores its argument and the base getter stays false.
void HOLVA_ELABORATE_INFO::set_processing_non_user_hier(bool) {}

HDB_NAMESPACE* HOLVA_ELABORATE_INFO::get_root_cap_inst() const
{
    return nullptr;
}

CMP_FACADE* HOLVA_ELABORATE_INFO::get_facade()
{
    return nullptr;
}

// ---------------------------------------------------------------------------
// Owned locations of assignment records

HOLVA_OWNED_LOCATION HOLVA_OWNED_LOCATION::copy_of(const MSG_LOCATION_SCHEMA* location)
{
    HOLVA_OWNED_LOCATION copy;
    // The record keeps a clone, so the caller still owns and may free the location it passed.
    copy.m_location = location ? location->clone() : nullptr;
    return copy;
}

// Cloning rather than sharing the pointer means each copy deletes only its own location.
HOLVA_OWNED_LOCATION::HOLVA_OWNED_LOCATION(const HOLVA_OWNED_LOCATION& other)
    : m_location(other.m_location ? other.m_location->clone() : nullptr)
{
}

HOLVA_OWNED_LOCATION::~HOLVA_OWNED_LOCATION()
{
    // An empty owner holds null, and deleting null does nothing.
    delete m_location;
}
