#define HOLVA_SOURCE_STEM "holva_ddm_wrapper"
#include "holva_internal_error.h"

#include "holva_ddm_wrapper.h"
#include "holva_utility.h"

#include "ddm.h"
#include "gen.h"
#include "gtn.h"

#include <boost/signals2/signal.hpp>

// ---------------------------------------------------------------------------
// Static state. The registry is defined first so that it is destroyed last:
// by then the subscriptions are gone and no signal can reach it.

HOLVA_WRAPPERS HOLVA_DDM_WRAPPER::m_Wrps;
bool HOLVA_DDM_WRAPPER::m_cleanup_mode = false;
bool HOLVA_DDM_WRAPPER::m_ddm_flow = false;
bool HOLVA_DDM_WRAPPER::m_sas_flow = false;
DMS_DESIGN_HANDLE HOLVA_DDM_WRAPPER::m_dms_design;
std::vector<boost::signals2::scoped_connection> HOLVA_DDM_WRAPPER::m_obs_connections;

HOLVA_SYNTH_AS_SERVICE* HOLVA_SYNTH_AS_SERVICE::m_instance = nullptr;

// ---------------------------------------------------------------------------
// The registry

HOLVA_WRAPPERS::HOLVA_WRAPPERS()
{
    msg_local_vdebug("HOLVA", 2, "Entity types match");
}

HOLVA_WRAPPERS::~HOLVA_WRAPPERS()
{
    cleanup();
}

void HOLVA_WRAPPERS::cleanup()
{
    // The destructors run below must leave the containers alone.
    HOLVA_DDM_WRAPPER::m_cleanup_mode = true;
    if (m_ent_total + m_sf_total != 0) {
        std::string text = holva_guarded_sprintf(
            "Deleting HOLVA_WRAPPERS: HOLVA_SOURCE_FILE: total used %d, current %zu. HOLVA_ENTITY: total used %d, "
            "current %zu",
            m_sf_total, m_sf_wrps.size(), m_ent_total, m_ent_wrps.size());
        msg_local_vdebug("HOLVA", 2, "%s", text.c_str());
    }
    // Taken out before deleting, so the sets are empty whatever a destructor
    // does.
    std::unordered_set<HOLVA_SRC_FILE*> files;
    files.swap(m_sf_wrps);
    for (HOLVA_SRC_FILE* file : files)
        delete file;
    std::unordered_set<HOLVA_ENTITY*> entities;
    entities.swap(m_ent_wrps);
    for (HOLVA_ENTITY* entity : entities)
        delete entity;
    m_sf_by_db_object.clear();
    m_ent_by_db_object.clear();
    HOLVA_DDM_WRAPPER::m_cleanup_mode = false;
}

namespace {

template <typename MAP, typename WRAPPER>
void erase_entries_naming(MAP& map, WRAPPER* wrapper)
{
    for (auto it = map.begin(); it != map.end();) {
        if (it->second == wrapper)
            it = map.erase(it);
        else
            ++it;
    }
}

}  // namespace

void HOLVA_DDM_WRAPPER::register_ent_wrp(HOLVA_ENTITY* wrapper)
{
    m_Wrps.m_ent_wrps.insert(wrapper);
    ++m_Wrps.m_ent_total;
    void* key = m_ddm_flow ? static_cast<void*>(wrapper->get_gtn_entity())
                           : static_cast<void*>(wrapper->get_hdb_entity());
    // A newer wrapper of the same object shadows the older one, which stays
    // in the set and is still deleted by the next cleanup.
    m_Wrps.m_ent_by_db_object[key] = wrapper;
}

void HOLVA_DDM_WRAPPER::register_sf_wrp(HOLVA_SRC_FILE* wrapper)
{
    m_Wrps.m_sf_wrps.insert(wrapper);
    ++m_Wrps.m_sf_total;
    void* key = m_ddm_flow ? static_cast<void*>(wrapper->get_gtn_file()) : static_cast<void*>(wrapper->get_hdb_file());
    m_Wrps.m_sf_by_db_object[key] = wrapper;
}

void HOLVA_DDM_WRAPPER::unregister_ent_wrp(HOLVA_ENTITY* wrapper)
{
    if (m_cleanup_mode)
        return;
    if (m_Wrps.m_ent_wrps.erase(wrapper) == 0)
        return;
    void* key = m_ddm_flow ? static_cast<void*>(wrapper->get_gtn_entity())
                           : static_cast<void*>(wrapper->get_hdb_entity());
    auto& map = m_Wrps.m_ent_by_db_object;
    auto it = map.find(key);
    bool mapped_here = it != map.end() && it->second == wrapper;
    // The key goes whichever wrapper it names: a newer wrapper of the same
    // object is then no longer found, though it stays alive.
    if (it != map.end())
        map.erase(it);
    // Registered under another flow's key: that entry must not outlive the
    // wrapper.
    if (!mapped_here)
        erase_entries_naming(map, wrapper);
}

void HOLVA_DDM_WRAPPER::unregister_sf_wrp(HOLVA_SRC_FILE* wrapper)
{
    if (m_cleanup_mode)
        return;
    if (m_Wrps.m_sf_wrps.erase(wrapper) == 0)
        return;
    void* key = m_ddm_flow ? static_cast<void*>(wrapper->get_gtn_file()) : static_cast<void*>(wrapper->get_hdb_file());
    auto& map = m_Wrps.m_sf_by_db_object;
    auto it = map.find(key);
    bool mapped_here = it != map.end() && it->second == wrapper;
    if (it != map.end())
        map.erase(it);
    if (!mapped_here)
        erase_entries_naming(map, wrapper);
    // Entity wrappers that cached this file would otherwise hand it out
    // after it is gone; the next get_file asks the database again.
    for (HOLVA_ENTITY* entity : m_Wrps.m_ent_wrps)
        if (entity->m_src_file == wrapper)
            entity->m_src_file = nullptr;
}

HOLVA_ENTITY* HOLVA_DDM_WRAPPER::find_base_ent_wrp(void* db_object)
{
    auto it = m_Wrps.m_ent_by_db_object.find(db_object);
    return it == m_Wrps.m_ent_by_db_object.end() ? nullptr : it->second;
}

HOLVA_SRC_FILE* HOLVA_DDM_WRAPPER::find_base_sf_wrp(void* db_object)
{
    auto it = m_Wrps.m_sf_by_db_object.find(db_object);
    return it == m_Wrps.m_sf_by_db_object.end() ? nullptr : it->second;
}

void HOLVA_DDM_WRAPPER::cleanup_wrappers()
{
    m_Wrps.cleanup();
}

// ---------------------------------------------------------------------------
// Flow switches, design handle, subscriptions

void HOLVA_DDM_WRAPPER::enable_ddm_flow(bool on)
{
    m_ddm_flow = on;
}

bool HOLVA_DDM_WRAPPER::is_ddm_flow()
{
    return m_ddm_flow;
}

void HOLVA_DDM_WRAPPER::enable_sas_flow()
{
    m_sas_flow = true;
}

bool HOLVA_DDM_WRAPPER::is_sas_flow()
{
    return m_sas_flow;
}

void HOLVA_DDM_WRAPPER::set_dms_design(DMS_DESIGN_HANDLE design)
{
    m_dms_design = design;
}

DMS_DESIGN_HANDLE HOLVA_DDM_WRAPPER::get_dms_design()
{
    return m_dms_design;
}

DDM_DB* HOLVA_DDM_WRAPPER::get_ddm_db()
{
    if (m_sas_flow)
        return HOLVA_SYNTH_AS_SERVICE::get()->get_ddm_db();
    DMS_DESIGN_HANDLE dms_design = m_dms_design;
    HOLVA_ASSERT(dms_design.ddm_db_available());
    return dms_design.get_ddm_db();
}

// GCC 12 with the sanitizers wrongly reports the signal library's empty
// group key as maybe uninitialized when connect is inlined here.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
void HOLVA_DDM_WRAPPER::init()
{
    DMS_MANAGER& manager = DMS_MANAGER::get();
    // An ungrouped connection goes at the back of the signal's slots.
    m_obs_connections.emplace_back(manager.get_ddm_handle_signal().connect(&HOLVA_DDM_WRAPPER::on_ddm_handle_changed));
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

// Whatever the new handle names, every wrapper may point into the database
// it replaces.
void HOLVA_DDM_WRAPPER::on_ddm_handle_changed(DMS_DDM_HANDLE handle)
{
    DMS_DDM_HANDLE new_handle = handle;
    static_cast<void>(new_handle);
    m_Wrps.cleanup();
}

void HOLVA_DDM_WRAPPER::clear_gtn_asgn_cache()
{
    HOLVA_ASSERT(HOLVA_DDM_WRAPPER::is_ddm_flow());
    GTN_ASGN_MANAGER::get().clear();
}

// ---------------------------------------------------------------------------
// Synthesis as a service

void HOLVA_SYNTH_AS_SERVICE::create()
{
    // Every instance ever made stays reachable until the process ends: the
    // host calls create once, and a second call must not leave a caller of
    // the first holding a freed object.
    static std::vector<HOLVA_SYNTH_AS_SERVICE*>* instances = new std::vector<HOLVA_SYNTH_AS_SERVICE*>;
    m_instance = new HOLVA_SYNTH_AS_SERVICE();
    instances->push_back(m_instance);
    HOLVA_DDM_WRAPPER::m_sas_flow = true;
}

// ---------------------------------------------------------------------------
// Base wrappers

HOLVA_ENTITY::~HOLVA_ENTITY() = default;

HDB_ENTITY* HOLVA_ENTITY::get_hdb_entity()
{
    return nullptr;
}

GTN_ENTITY* HOLVA_ENTITY::get_gtn_entity()
{
    return nullptr;
}

void HOLVA_ENTITY::set_elaborator(HOLVA_ELABORATOR*) {}

HOLVA_SRC_FILE::~HOLVA_SRC_FILE() = default;

FIO_FILE_TYPE HOLVA_SRC_FILE::get_fio_type() const
{
    return FIO_FILE_TYPE_UNKNOWN;
}

FIO_FILE_TYPE HOLVA_SRC_FILE::get_fio_user_type() const
{
    return FIO_FILE_TYPE_UNKNOWN;
}

int HOLVA_SRC_FILE::get_analyze_order() const
{
    return 0;
}

void HOLVA_SRC_FILE::set_library(const char*) {}

bool HOLVA_SRC_FILE::is_compiler_file()
{
    return false;
}

bool HOLVA_SRC_FILE::is_ip_generated_file()
{
    return false;
}

bool HOLVA_SRC_FILE::is_encrypted_file()
{
    return false;
}

HDB_SOURCE_FILE* HOLVA_SRC_FILE::get_hdb_file()
{
    return nullptr;
}

GTN_SOURCE_FILE* HOLVA_SRC_FILE::get_gtn_file()
{
    return nullptr;
}

// ---------------------------------------------------------------------------
// Hierarchy-database entity

HOLVA_HDB_ENTITY::HOLVA_HDB_ENTITY(HDB_ENTITY* entity) : m_hdb_entity(entity)
{
    HOLVA_DDM_WRAPPER::register_ent_wrp(this);
}

HOLVA_HDB_ENTITY::~HOLVA_HDB_ENTITY()
{
    HOLVA_DDM_WRAPPER::unregister_ent_wrp(this);
}

void HOLVA_HDB_ENTITY::set_source_file(HOLVA_SRC_FILE* file)
{
    HDB_SOURCE_FILE* hdb_f = file ? file->get_hdb_file() : nullptr;
    HOLVA_ASSERT(hdb_f);
    if (m_hdb_entity)
        m_hdb_entity->set_file(hdb_f);
    m_src_file = file;
}

void HOLVA_HDB_ENTITY::set_location(MSG_LOCATION_SCHEMA* location)
{
    if (m_hdb_entity)
        m_hdb_entity->set_location(location);
}

std::string HOLVA_HDB_ENTITY::get_name()
{
    return m_hdb_entity ? m_hdb_entity->get_name() : std::string();
}

std::string HOLVA_HDB_ENTITY::get_library()
{
    std::string library;
    if (m_hdb_entity)
        m_hdb_entity->get_library(library);
    return library;
}

HOLVA_SRC_FILE* HOLVA_HDB_ENTITY::get_file()
{
    if (m_src_file == nullptr && m_hdb_entity != nullptr)
        if (HDB_SOURCE_FILE* file = m_hdb_entity->get_file())
            m_src_file = new HOLVA_HDB_SRC_FILE(file);
    return m_src_file;
}

HDB_DESIGN_UNIT::TYPE HOLVA_HDB_ENTITY::get_type()
{
    return m_hdb_entity ? m_hdb_entity->get_type() : HDB_DESIGN_UNIT::TYPE_UNKNOWN;
}

const char* HOLVA_HDB_ENTITY::get_type_string()
{
    return m_hdb_entity ? m_hdb_entity->get_type_string() : HDB_DESIGN_UNIT::type_string(HDB_DESIGN_UNIT::TYPE_UNKNOWN);
}

HOLVA_ELABORATOR* HOLVA_HDB_ENTITY::get_elaborator()
{
    return m_hdb_entity ? m_hdb_entity->get_elaborator() : nullptr;
}

HDB_ENTITY* HOLVA_HDB_ENTITY::get_hdb_entity()
{
    return m_hdb_entity;
}

// ---------------------------------------------------------------------------
// Netlist-entity-layer entity

HOLVA_GTN_ENTITY::HOLVA_GTN_ENTITY(GTN_ENTITY* entity) : m_gtn_entity(entity)
{
    HOLVA_DDM_WRAPPER::register_ent_wrp(this);
}

HOLVA_GTN_ENTITY::~HOLVA_GTN_ENTITY()
{
    HOLVA_DDM_WRAPPER::unregister_ent_wrp(this);
}

void HOLVA_GTN_ENTITY::set_source_file(HOLVA_SRC_FILE* file)
{
    GTN_SOURCE_FILE* gtn_f = file ? file->get_gtn_file() : nullptr;
    HOLVA_ASSERT(gtn_f);
    if (m_gtn_entity)
        m_gtn_entity->set_source_file(gtn_f);
    m_src_file = file;
}

void HOLVA_GTN_ENTITY::set_location(MSG_LOCATION_SCHEMA*) {}

std::string HOLVA_GTN_ENTITY::get_name()
{
    return m_gtn_entity ? m_gtn_entity->get_name() : std::string();
}

std::string HOLVA_GTN_ENTITY::get_library()
{
    return m_gtn_entity ? m_gtn_entity->get_library() : std::string();
}

HOLVA_SRC_FILE* HOLVA_GTN_ENTITY::get_file()
{
    if (m_src_file == nullptr && m_gtn_entity != nullptr)
        if (GTN_SOURCE_FILE* file = m_gtn_entity->get_gtn_source_file())
            m_src_file = new HOLVA_GTN_SRC_FILE(file);
    return m_src_file;
}

HDB_DESIGN_UNIT::TYPE HOLVA_GTN_ENTITY::get_type()
{
    return m_gtn_entity ? static_cast<HDB_DESIGN_UNIT::TYPE>(m_gtn_entity->get_type()) : HDB_DESIGN_UNIT::TYPE_UNKNOWN;
}

const char* HOLVA_GTN_ENTITY::get_type_string()
{
    GTN_ENTITY_TYPE_ENUM type = m_gtn_entity ? m_gtn_entity->get_gtn_entity_type() : GTN_ENTITY_TYPE_UNKNOWN;
    return GTN_ENTITY::get_entity_type_user_name(type);
}

HOLVA_ELABORATOR* HOLVA_GTN_ENTITY::get_elaborator()
{
    return m_elaborator;
}

GTN_ENTITY* HOLVA_GTN_ENTITY::get_gtn_entity()
{
    return m_gtn_entity;
}

void HOLVA_GTN_ENTITY::set_elaborator(HOLVA_ELABORATOR* elaborator)
{
    m_elaborator = elaborator;
}

// ---------------------------------------------------------------------------
// Hierarchy-database source file. A wrapper over no file answers with empty
// results rather than touching memory it does not have.

HOLVA_HDB_SRC_FILE::HOLVA_HDB_SRC_FILE(HDB_SOURCE_FILE* file) : m_hdb_file(file)
{
    HOLVA_DDM_WRAPPER::register_sf_wrp(this);
}

HOLVA_HDB_SRC_FILE::~HOLVA_HDB_SRC_FILE()
{
    HOLVA_DDM_WRAPPER::unregister_sf_wrp(this);
}

bool HOLVA_HDB_SRC_FILE::get_argument_value(ACF_ARGUMENT_TYPE_ENUM type, std::string& out)
{
    const char* value = nullptr;
    if (m_hdb_file == nullptr || !m_hdb_file->get_argument_value(type, value))
        return false;
    out = value ? value : "";
    return true;
}

bool HOLVA_HDB_SRC_FILE::add_argument(ACF_ARGUMENT_TYPE_ENUM type, const std::string& value)
{
    return m_hdb_file != nullptr && m_hdb_file->add_argument(type, value);
}

bool HOLVA_HDB_SRC_FILE::get_fullpath(std::string* out)
{
    return m_hdb_file != nullptr && m_hdb_file->get_fullpath(out);
}

std::string HOLVA_HDB_SRC_FILE::get_filename() const
{
    return m_hdb_file ? m_hdb_file->get_filename() : std::string();
}

std::string HOLVA_HDB_SRC_FILE::get_unmodified_filename() const
{
    return m_hdb_file ? m_hdb_file->get_unmodified_filename() : std::string();
}

int HOLVA_HDB_SRC_FILE::get_type() const
{
    return m_hdb_file ? m_hdb_file->get_type() : HDB_SOURCE_FILE::TYPE_UNKNOWN;
}

std::string HOLVA_HDB_SRC_FILE::get_library()
{
    const char* library = m_hdb_file ? m_hdb_file->get_library() : nullptr;
    return library ? library : "";
}

FIO_FILE_TYPE HOLVA_HDB_SRC_FILE::get_fio_type() const
{
    return m_hdb_file ? m_hdb_file->get_fio_type() : FIO_FILE_TYPE_UNKNOWN;
}

FIO_FILE_TYPE HOLVA_HDB_SRC_FILE::get_fio_user_type() const
{
    return m_hdb_file ? m_hdb_file->get_fio_user_type() : FIO_FILE_TYPE_UNKNOWN;
}

HOLVA_SRC_FILE_FLAGS HOLVA_HDB_SRC_FILE::get_flag() const
{
    return m_hdb_file ? m_hdb_file->get_flag() : HOLVA_SRC_FILE_FLAGS();
}

int HOLVA_HDB_SRC_FILE::get_analyze_order() const
{
    return m_hdb_file ? m_hdb_file->get_analyze_order() : 0;
}

void HOLVA_HDB_SRC_FILE::get_md5_digest(std::string* out) const
{
    if (m_hdb_file)
        m_hdb_file->get_md5_digest(out);
}

std::string HOLVA_HDB_SRC_FILE::get_include_files() const
{
    return m_hdb_file ? m_hdb_file->get_include_files() : std::string();
}

bool HOLVA_HDB_SRC_FILE::test_flag(unsigned char flag)
{
    return m_hdb_file != nullptr && m_hdb_file->test_flag(flag);
}

void HOLVA_HDB_SRC_FILE::clear_flag(unsigned char flag)
{
    if (m_hdb_file)
        m_hdb_file->clear_flag(flag);
}

void HOLVA_HDB_SRC_FILE::adopt_flags(const HOLVA_SRC_FILE* other)
{
    const HOLVA_HDB_SRC_FILE* hdb_other = dynamic_cast<const HOLVA_HDB_SRC_FILE*>(other);
    HOLVA_ASSERT_TEXT(hdb_other && hdb_other->get_hdb_file(), "Invalid other HDB_SRC_FILE object to adopt flags!");
    if (m_hdb_file)
        m_hdb_file->adopt_flag(hdb_other->get_hdb_file());
}

void HOLVA_HDB_SRC_FILE::set_library(const char* library)
{
    if (m_hdb_file)
        m_hdb_file->set_library(library);
}

void HOLVA_HDB_SRC_FILE::set_flag(unsigned char flag)
{
    if (m_hdb_file)
        m_hdb_file->set_flag(flag);
}

void HOLVA_HDB_SRC_FILE::set_zmpp_core_id(const unsigned int& id)
{
    if (m_hdb_file)
        m_hdb_file->set_zmpp_core_id(id);
}

void HOLVA_HDB_SRC_FILE::set_zmpp_source_core_ids(const std::vector<unsigned int>& ids)
{
    if (m_hdb_file)
        m_hdb_file->set_zmpp_source_core_ids(ids);
}

void HOLVA_HDB_SRC_FILE::set_fio_user_type(FIO_FILE_TYPE type)
{
    if (m_hdb_file)
        m_hdb_file->set_fio_user_type(type);
}

void HOLVA_HDB_SRC_FILE::set_analyze_order(int order)
{
    if (m_hdb_file)
        m_hdb_file->set_analyze_order(order);
}

bool HOLVA_HDB_SRC_FILE::is_compiler_file()
{
    return test_flag(12) || test_flag(5);
}

bool HOLVA_HDB_SRC_FILE::is_ip_generated_file()
{
    return test_flag(18);
}

bool HOLVA_HDB_SRC_FILE::is_encrypted_file()
{
    return test_flag(8) || test_flag(13);
}

void HOLVA_HDB_SRC_FILE::set_include_files(const std::string& files)
{
    if (m_hdb_file)
        m_hdb_file->set_include_files(files);
}

HDB_SOURCE_FILE* HOLVA_HDB_SRC_FILE::get_hdb_file()
{
    return m_hdb_file;
}

// ---------------------------------------------------------------------------
// Netlist-entity-layer source file

HOLVA_GTN_SRC_FILE::HOLVA_GTN_SRC_FILE(GTN_SOURCE_FILE* file) : m_gtn_file(file)
{
    HOLVA_DDM_WRAPPER::register_sf_wrp(this);
}

HOLVA_GTN_SRC_FILE::~HOLVA_GTN_SRC_FILE()
{
    HOLVA_DDM_WRAPPER::unregister_sf_wrp(this);
}

bool HOLVA_GTN_SRC_FILE::get_argument_value(ACF_ARGUMENT_TYPE_ENUM type, std::string& out)
{
    if (m_gtn_file == nullptr)
        return false;
    boost::optional<std::string> value = m_gtn_file->find_string_argument_value(type);
    if (!value)
        return false;
    out = *value;
    return true;
}

bool HOLVA_GTN_SRC_FILE::add_argument(ACF_ARGUMENT_TYPE_ENUM type, const std::string& value)
{
    if (m_gtn_file)
        m_gtn_file->set_string_argument_value(type, value);
    return true;
}

bool HOLVA_GTN_SRC_FILE::get_fullpath(std::string* out)
{
    std::string name = get_filename();
    if (out)
        *out = name;
    return !name.empty();
}

std::string HOLVA_GTN_SRC_FILE::get_filename() const
{
    return m_gtn_file ? m_gtn_file->get_full_name() : std::string();
}

std::string HOLVA_GTN_SRC_FILE::get_unmodified_filename() const
{
    return gen_get_relative_path_if_starts_with_project_dir(get_filename());
}

int HOLVA_GTN_SRC_FILE::get_type() const
{
    FIO_FILE_TYPE type = m_gtn_file ? m_gtn_file->get_type() : FIO_FILE_TYPE_UNKNOWN;
    return HDB_SOURCE_FILE::fio_type_to_hdb_type(type);
}

std::string HOLVA_GTN_SRC_FILE::get_library()
{
    return m_gtn_file ? m_gtn_file->get_library() : std::string();
}

FIO_FILE_TYPE HOLVA_GTN_SRC_FILE::get_fio_type() const
{
    return m_gtn_file ? m_gtn_file->get_fio_file_type() : FIO_FILE_TYPE_UNKNOWN;
}

FIO_FILE_TYPE HOLVA_GTN_SRC_FILE::get_fio_user_type() const
{
    return m_gtn_file ? m_gtn_file->get_fio_user_file_type() : FIO_FILE_TYPE_UNKNOWN;
}

HOLVA_SRC_FILE_FLAGS HOLVA_GTN_SRC_FILE::get_flag() const
{
    return m_gtn_file ? HOLVA_SRC_FILE_FLAGS(m_gtn_file->get_flags().get_bits()) : HOLVA_SRC_FILE_FLAGS();
}

int HOLVA_GTN_SRC_FILE::get_analyze_order() const
{
    return m_gtn_file ? m_gtn_file->get_analyze_order() : 0;
}

void HOLVA_GTN_SRC_FILE::get_md5_digest(std::string* out) const
{
    if (out && m_gtn_file)
        *out = m_gtn_file->get_checksum();
}

std::string HOLVA_GTN_SRC_FILE::get_include_files() const
{
    return m_gtn_file ? m_gtn_file->get_include_files() : std::string();
}

bool HOLVA_GTN_SRC_FILE::test_flag(unsigned char flag)
{
    return m_gtn_file != nullptr && m_gtn_file->test_flag(flag);
}

void HOLVA_GTN_SRC_FILE::clear_flag(unsigned char flag)
{
    if (m_gtn_file)
        m_gtn_file->clear_flag(flag);
}

void HOLVA_GTN_SRC_FILE::adopt_flags(const HOLVA_SRC_FILE* other)
{
    const HOLVA_GTN_SRC_FILE* gtn_other = dynamic_cast<const HOLVA_GTN_SRC_FILE*>(other);
    HOLVA_ASSERT_TEXT(gtn_other && gtn_other->get_gtn_file(), "Invalid other GTN_SOURCE_FILE object to adopt flags!");
    if (m_gtn_file)
        m_gtn_file->adopt_flags(gtn_other->get_gtn_file());
}

void HOLVA_GTN_SRC_FILE::set_flag(unsigned char flag)
{
    if (m_gtn_file)
        m_gtn_file->set_flag(flag);
}

void HOLVA_GTN_SRC_FILE::set_zmpp_core_id(const unsigned int& id)
{
    if (m_gtn_file)
        m_gtn_file->set_zmpp_core_id(id);
}

void HOLVA_GTN_SRC_FILE::set_zmpp_source_core_ids(const std::vector<unsigned int>& ids)
{
    if (m_gtn_file)
        m_gtn_file->set_zmpp_source_core_ids(ids);
}

void HOLVA_GTN_SRC_FILE::set_fio_user_type(FIO_FILE_TYPE type)
{
    if (m_gtn_file)
        m_gtn_file->set_fio_user_file_type(type);
}

void HOLVA_GTN_SRC_FILE::set_analyze_order(int order)
{
    if (m_gtn_file)
        m_gtn_file->set_analyze_order(order);
}

bool HOLVA_GTN_SRC_FILE::is_compiler_file()
{
    return test_flag(12) || test_flag(5);
}

bool HOLVA_GTN_SRC_FILE::is_ip_generated_file()
{
    return test_flag(18);
}

bool HOLVA_GTN_SRC_FILE::is_encrypted_file()
{
    return test_flag(8) || test_flag(13);
}

void HOLVA_GTN_SRC_FILE::set_include_files(const std::string& files)
{
    if (m_gtn_file)
        m_gtn_file->set_include_files(files);
}

GTN_SOURCE_FILE* HOLVA_GTN_SRC_FILE::get_gtn_file()
{
    return m_gtn_file;
}
