// The bridge's process-wide state as the synthesis driver sees it: the flow
// switches, the design handle, the wrapper registry's life, and the
// synthesis-as-a-service singleton.
#pragma once

#include "holva_host/acf.h"
#include "holva_host/cdb_snaw.h"
#include "holva_host/dev.h"
#include "holva_host/dms.h"
#include "holva_host/fio.h"
#include "holva_host/gtn.h"
#include "holva_host/hdb.h"
#include "holva_host/msg.h"

#include <boost/signals2/connection.hpp>

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <unordered_set>
#include <vector>

class DDM_DB;
class DDM_MODULE;
class HOLVA_ENTITY;
class HOLVA_SRC_FILE;
class HOLVA_SYNTH_AS_SERVICE;

// The registry of live wrappers. It owns every wrapper in its two sets and
// maps each database object to the wrapper registered for it last.
class HOLVA_WRAPPERS
{
public:
    // Sends the debug line "Entity types match" (level 2, module "HOLVA").
    HOLVA_WRAPPERS();
    // Deletes every wrapper still held.
    ~HOLVA_WRAPPERS();
    HOLVA_WRAPPERS(const HOLVA_WRAPPERS&) = delete;
    HOLVA_WRAPPERS& operator=(const HOLVA_WRAPPERS&) = delete;

    // Deletes every wrapper and empties the maps; the totals stay.
    void cleanup();

    std::unordered_set<HOLVA_SRC_FILE*> m_sf_wrps;
    std::unordered_set<HOLVA_ENTITY*> m_ent_wrps;
    std::unordered_map<void*, HOLVA_SRC_FILE*> m_sf_by_db_object;
    std::unordered_map<void*, HOLVA_ENTITY*> m_ent_by_db_object;
    std::int32_t m_ent_total = 0;
    std::int32_t m_sf_total = 0;
};

class HOLVA_DDM_WRAPPER
{
public:
    HOLVA_DDM_WRAPPER() = default;
    HOLVA_DDM_WRAPPER(const HOLVA_DDM_WRAPPER&) = default;
    // Everything is static: assigning has nothing to copy.
    HOLVA_DDM_WRAPPER& operator=(const HOLVA_DDM_WRAPPER&) { return *this; }
    HOLVA_DDM_WRAPPER& operator=(HOLVA_DDM_WRAPPER&&) { return *this; }

    // Flow switches: where the design lives (DDM or HDB) and whether the DDM
    // database comes from the synthesis-as-a-service singleton. Nothing turns
    // the service flow off again.
    static void enable_ddm_flow(bool on);
    static bool is_ddm_flow();
    static void enable_sas_flow();
    static bool is_sas_flow();

    static void set_dms_design(DMS_DESIGN_HANDLE design);
    static DMS_DESIGN_HANDLE get_dms_design();

    // The design-data-model database of the current flow. Without one it is
    // an internal error.
    static DDM_DB* get_ddm_db();

    // Subscribes the registry to the host's DDM-handle signal: each signal
    // empties it once per call of init.
    static void init();

    // Drops the netlist layer's assignment cache (DDM flow only).
    static void clear_gtn_asgn_cache();

    // The wrapper registered last for a database object; null when none.
    static HOLVA_ENTITY* find_base_ent_wrp(void* db_object);
    static HOLVA_SRC_FILE* find_base_sf_wrp(void* db_object);

    // Deletes every wrapper. Pointers handed out before are invalid after.
    static void cleanup_wrappers();

    // Read-only view of the registry, for drivers' checks and tests.
    static const HOLVA_WRAPPERS& get_wrappers() { return m_Wrps; }

    // --- Design lookup and source files -----------------------------------
    // Each runs on the road the DDM flow switch selects at the call. Results
    // are wrappers owned by the registry; null or empty means not found.

    // library empty: any library. On the HDB road the namespace is the
    // compiler facade's.
    static HOLVA_ENTITY* get_entity(const std::string& name, const std::string& library, bool case_sensitive);
    // Every design unit (unique: one per unit, DDM road only), leaving out
    // units defined in settings files and units without a source file.
    static std::vector<HOLVA_ENTITY*> get_all_entities(HDB_NAMESPACE* ns, bool unique);
    // Every source file except settings files. Empty on the DDM road while
    // the design has no DDM database.
    static std::vector<HOLVA_SRC_FILE*> get_all_source_files(HDB_NAMESPACE* ns, bool unique);
    // The unit and the file of a DDM module, whatever the flow.
    static HOLVA_ENTITY* get_holva_entity(const DDM_MODULE* module);
    static HOLVA_SRC_FILE* get_holva_source_file(DDM_MODULE* module);
    // The file of the name in the library, else in any library.
    static HOLVA_SRC_FILE* source_file_exists(HDB_NAMESPACE* ns, const std::string& file_name, const char* library);
    // Adds a file (or finds the database's own) and always wraps it anew.
    static HOLVA_SRC_FILE* create_and_add_source_file(HDB_NAMESPACE* ns, const FIO_PATH& path, FIO_FILE_TYPE type,
                                                      const std::string& unmodified_name, const char* library,
                                                      const char* owner,
                                                      HDB_GEN_ENUM_FLAG<HDB_SOURCE_FILE::FLAG_ENUM, unsigned int> flags);
    static HOLVA_SRC_FILE* create_and_add_source_file(HDB_NAMESPACE* ns, const char* file_name,
                                                      HDB_SOURCE_FILE::TYPE type, const char* library);

    // --- Global and entity assignments ------------------------------------
    // Absent assignments give the caller's default. The section plays no
    // part on the DDM road.

    static bool get_global_bool_assignment(ACF_VARIABLE_TYPE_ENUM variable, bool default_value,
                                           ACF_SECTION_TYPE_ENUM section = ACF_SECTION_GLOBAL);
    static int get_global_int_assignment(ACF_VARIABLE_TYPE_ENUM variable, int default_value,
                                         ACF_SECTION_TYPE_ENUM section = ACF_SECTION_GLOBAL);
    static ACF_ENUM_VALUE_ENUM get_global_enum_assignment(ACF_VARIABLE_TYPE_ENUM variable,
                                                          ACF_ENUM_VALUE_ENUM default_value,
                                                          ACF_SECTION_TYPE_ENUM section = ACF_SECTION_GLOBAL);
    static std::string get_global_string_assignment(ACF_VARIABLE_TYPE_ENUM variable, std::string default_value,
                                                    ACF_SECTION_TYPE_ENUM section = ACF_SECTION_GLOBAL);
    static std::string get_global_assignment_as_string(ACF_VARIABLE_TYPE_ENUM variable, std::string default_value,
                                                       ACF_SECTION_TYPE_ENUM section = ACF_SECTION_GLOBAL);
    // Appends every value (and origin) of the variable; out is not cleared.
    static void get_global_multi_string_assignment(ACF_VARIABLE_TYPE_ENUM variable, std::vector<std::string>& out);
    static void get_global_multi_string_assignment_to_origin_map(
        ACF_VARIABLE_TYPE_ENUM variable, std::vector<std::pair<std::string, std::string>>& out);
    // True also when the variable was never assigned.
    static bool is_global_assignment_default_value(ACF_VARIABLE_TYPE_ENUM variable,
                                                   ACF_SECTION_TYPE_ENUM section = ACF_SECTION_GLOBAL);

    // The DDM entity assignments of the variable, whatever the flow. The
    // list stays the assignment cache's, and the reference dies when the
    // cache of that database is rebuilt or dropped: at the next
    // GTN_ASGN_MANAGER::clear() (clear_gtn_asgn_cache included), the next
    // statements applied on that database (gtn_apply_constraint_stmts_on_
    // hierarchy_tree, so also the writers above and create_new_assignment
    // with apply true), and when the database itself goes. Reads and
    // unapplied writes leave it alone. The empty list for no match or no
    // database lives as long as the process. Copy the list to keep it longer.
    static const std::vector<GTN_ASGN_CACHE::ASGN_INFO>& get_asgn_infos_for_entity_assignment(
        ACF_VARIABLE_TYPE_ENUM variable, const std::string& entity_name, bool case_sensitive);
    static bool entity_has_string_assignment(ACF_VARIABLE_TYPE_ENUM variable, const std::string& entity_name,
                                             bool case_sensitive, HDB_NAMESPACE* ns);
    static std::string get_entity_string_assignment(ACF_VARIABLE_TYPE_ENUM variable, const std::string& entity_name,
                                                    bool case_sensitive, std::string default_value,
                                                    HDB_NAMESPACE* ns);
    // out[value] = origin for each assignment in order; later ones win.
    static void get_entity_string_assignments_and_origins(ACF_VARIABLE_TYPE_ENUM variable,
                                                          const std::string& entity_name, bool case_sensitive,
                                                          std::map<std::string, std::string>& out, HDB_NAMESPACE* ns);

    // Global writers (DDM flow only).
    static void add_global_bool_assignment_with_properties(ACF_VARIABLE_TYPE_ENUM variable, bool value,
                                                           const std::map<std::string, std::string>& properties,
                                                           bool apply);
    static void add_global_string_assignment_with_arguments(ACF_VARIABLE_TYPE_ENUM variable, std::string value,
                                                            const std::map<std::string, std::string>& arguments,
                                                            bool mark, bool apply);
    static void modify_existing_string_assignment_with_arguments(ACF_VARIABLE_TYPE_ENUM variable,
                                                                 const std::map<std::string, std::string>& arguments);

    // An instance or module assignment on a hierarchy target, in the
    // database the gate-netlist layer works on.
    static void create_new_assignment(CDB_SNAW::TARGET target, ACF_SECTION_TYPE_ENUM section,
                                      ACF_VARIABLE_TYPE_ENUM variable, std::string value, bool apply);

    // Attaches the unit's source position to a message.
    static void add_entity_location_to_msg(MSG_POST* post, HOLVA_ENTITY* entity);

    static std::string get_device_name();
    static void set_device_name(std::string name);
    static DEV_FAMILY_ENUM get_base_family_enum();

protected:
    static void register_ent_wrp(HOLVA_ENTITY* wrapper);
    static void register_sf_wrp(HOLVA_SRC_FILE* wrapper);
    static void unregister_ent_wrp(HOLVA_ENTITY* wrapper);
    static void unregister_sf_wrp(HOLVA_SRC_FILE* wrapper);

private:
    static void on_ddm_handle_changed(DMS_DDM_HANDLE handle);
    static HDB_SOURCE_COMPONENT* get_src_component_from_entity_name(const std::string& name, bool case_sensitive,
                                                                    HDB_NAMESPACE* ns);

    friend class HOLVA_WRAPPERS;
    friend class HOLVA_SYNTH_AS_SERVICE;
    friend class HOLVA_ENTITY;
    friend class HOLVA_SRC_FILE;
    friend class HOLVA_HDB_ENTITY;
    friend class HOLVA_GTN_ENTITY;
    friend class HOLVA_HDB_SRC_FILE;
    friend class HOLVA_GTN_SRC_FILE;

    static HOLVA_WRAPPERS m_Wrps;
    static bool m_cleanup_mode;
    static bool m_ddm_flow;
    static bool m_sas_flow;
    static DMS_DESIGN_HANDLE m_dms_design;
    static std::vector<boost::signals2::scoped_connection> m_obs_connections;
};

// Synthesis as a service: the design data model is handed over by the
// service rather than taken from the design handle. One per process, created
// by the host and never destroyed.
class HOLVA_SYNTH_AS_SERVICE
{
public:
    HOLVA_SYNTH_AS_SERVICE(const HOLVA_SYNTH_AS_SERVICE&) = default;
    HOLVA_SYNTH_AS_SERVICE& operator=(const HOLVA_SYNTH_AS_SERVICE&) = default;
    HOLVA_SYNTH_AS_SERVICE& operator=(HOLVA_SYNTH_AS_SERVICE&&) = default;

    // Makes a new instance with a null database and the missing-entity
    // error on, makes it the singleton and turns the service flow on.
    static void create();

    // The singleton; calling it before create() is an internal error.
    static HOLVA_SYNTH_AS_SERVICE* get();

    DDM_DB* get_ddm_db() const { return m_ddm_db; }
    void set_ddm_db(DDM_DB* db) { m_ddm_db = db; }
    // Carried for the front ends; the library does not read it.
    bool get_missing_entity_error() const { return m_missing_entity_error; }
    void set_missing_entity_error(bool on) { m_missing_entity_error = on; }

    static HOLVA_SYNTH_AS_SERVICE* m_instance;

private:
    HOLVA_SYNTH_AS_SERVICE() = default;

    DDM_DB* m_ddm_db = nullptr;
    bool m_missing_entity_error = true;
};
