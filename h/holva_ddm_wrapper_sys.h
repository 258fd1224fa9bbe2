/// \file
/// The bridge's process-wide state as the synthesis driver sees it: the flow
/// switches, the design handle, the wrapper registry's life, and the
/// synthesis-as-a-service singleton.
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

/// The registry of live wrappers. It owns every wrapper in its two sets and
/// maps each database object to the wrapper registered for it last.
///
/// A wrapper is entered under its netlist-layer object in the DDM flow and
/// under its hierarchy-database object otherwise, as the flow switch stands
/// when it registers; a wrapper of the other database goes under the null key.
class HOLVA_WRAPPERS
{
public:
    /// Sends the debug line "Entity types match" (level 2, module "HOLVA").
    HOLVA_WRAPPERS();
    /// Deletes every wrapper still held.
    ///
    /// Runs at unload, after the subscriptions are gone.
    ~HOLVA_WRAPPERS();
    /// Not copyable: each wrapper has one owner.
    HOLVA_WRAPPERS(const HOLVA_WRAPPERS&) = delete;
    /// Not assignable: each wrapper has one owner.
    HOLVA_WRAPPERS& operator=(const HOLVA_WRAPPERS&) = delete;

    /// Deletes every wrapper and empties the maps; the totals stay.
    ///
    /// Once anything was ever registered, each call sends a debug summary of
    /// the totals and of how many wrappers it deletes, even when none.
    void cleanup();

    /// Every registered source-file wrapper; the registry owns them.
    std::unordered_set<HOLVA_SRC_FILE*> m_sf_wrps;
    /// Every registered unit wrapper; the registry owns them.
    std::unordered_set<HOLVA_ENTITY*> m_ent_wrps;
    /// Database object to the source-file wrapper registered for it last;
    /// the keys are only compared, never followed.
    std::unordered_map<void*, HOLVA_SRC_FILE*> m_sf_by_db_object;
    /// Database object to the unit wrapper registered for it last; the keys
    /// are only compared, never followed.
    std::unordered_map<void*, HOLVA_ENTITY*> m_ent_by_db_object;
    /// How many unit wrappers were ever registered; cleanup keeps it.
    std::int32_t m_ent_total = 0;
    /// How many source-file wrappers were ever registered; cleanup keeps it.
    std::int32_t m_sf_total = 0;
};

/// The bridge between the front ends and the design databases: flow
/// switches, the design handle, the wrapper registry, design lookup and
/// assignments. Everything is static; instances carry nothing.
///
/// Most operations run on one of two roads, chosen by the DDM flow switch at
/// the call: the design data model (DDM) or the hierarchy database (HDB).
/// Wrappers handed out are owned by the registry and die at the next cleanup.
class HOLVA_DDM_WRAPPER
{
public:
    /// Nothing to set up: everything is static.
    HOLVA_DDM_WRAPPER() = default;
    /// Nothing to copy: everything is static.
    HOLVA_DDM_WRAPPER(const HOLVA_DDM_WRAPPER&) = default;
    /// Everything is static: assigning has nothing to copy.
    HOLVA_DDM_WRAPPER& operator=(const HOLVA_DDM_WRAPPER&) { return *this; }
    /// Everything is static: assigning has nothing to move.
    HOLVA_DDM_WRAPPER& operator=(HOLVA_DDM_WRAPPER&&) { return *this; }

    /// \name Flow switches
    /// Where the design lives (DDM or HDB) and whether the DDM database comes
    /// from the synthesis-as-a-service singleton. Nothing turns the service
    /// flow off again.
    ///@{

    /// Selects the DDM road (true) or the HDB road (false) for the calls
    /// that follow.
    ///
    /// Wrappers already registered keep the key they were entered under, so
    /// after a switch the lookups by database object no longer find them.
    static void enable_ddm_flow(bool on);
    /// True on the DDM road.
    static bool is_ddm_flow();
    /// Takes the DDM database from the service singleton from now on.
    ///
    /// Makes no singleton: HOLVA_SYNTH_AS_SERVICE::create does that (and
    /// turns this flow on as well); until then get_ddm_db is an internal error.
    static void enable_sas_flow();
    /// True once the service flow is on.
    static bool is_sas_flow();
    ///@}

    /// Keeps a copy of the handle, which shares the design and keeps it alive.
    ///
    /// Replacing the last handle of a design that has a database destroys
    /// that database, and once init has subscribed, its signal empties the
    /// registry.
    static void set_dms_design(DMS_DESIGN_HANDLE design);
    /// A copy of the design handle set last; an invalid handle before any.
    static DMS_DESIGN_HANDLE get_dms_design();

    /// The design-data-model database of the current flow. Without one it is
    /// an internal error.
    ///
    /// That holds for the design handle's database; in the service flow it is
    /// the service's, which is null until handed over (and an internal error
    /// before HOLVA_SYNTH_AS_SERVICE::create). The database stays its owner's:
    /// the design, or whoever gave it to the service.
    static DDM_DB* get_ddm_db();

    /// Subscribes the registry to the host's DDM-handle signal: each signal
    /// empties it once per call of init.
    ///
    /// Every signal counts, whatever the design: a new database, a released
    /// one, and the one that goes with a design's last handle.
    static void init();

    /// Drops the netlist layer's assignment cache (DDM flow only).
    ///
    /// The caches of every database go, not just the current one's; outside
    /// the DDM flow it is an internal error.
    static void clear_gtn_asgn_cache();

    /// The wrapper registered last for a database object; null when none.
    ///
    /// The object is only a key. Null finds a wrapper of the database the
    /// flow did not use when it registered. The registry keeps the wrapper.
    static HOLVA_ENTITY* find_base_ent_wrp(void* db_object);
    /// The source-file wrapper registered last for a database object; null
    /// when none. Keys as for find_base_ent_wrp; the registry keeps the wrapper.
    static HOLVA_SRC_FILE* find_base_sf_wrp(void* db_object);

    /// Deletes every wrapper. Pointers handed out before are invalid after.
    static void cleanup_wrappers();

    /// Read-only view of the registry, for drivers' checks and tests.
    ///
    /// The registry lives as long as the process.
    static const HOLVA_WRAPPERS& get_wrappers() { return m_Wrps; }

    /// \name Design lookup and source files
    /// Each runs on the road the DDM flow switch selects at the call. Results
    /// are wrappers owned by the registry; null or empty means not found.
    /// Names, libraries and namespaces given are only read.
    ///@{

    /// The unit of the name, wrapped; the wrapper already registered for it
    /// when there is one.
    ///
    /// library empty: any library. On the HDB road the namespace is the
    /// compiler facade's (none: null), and a search that ignores case first
    /// tries the exact name. The DDM road needs a DDM database.
    static HOLVA_ENTITY* get_entity(const std::string& name, const std::string& library, bool case_sensitive);
    /// Every design unit (unique: one per unit, DDM road only), leaving out
    /// units defined in settings files and units without a source file.
    ///
    /// In the order the database yields them. The HDB road lists ns (null:
    /// nothing); the DDM road ignores ns, and there a missing DDM database is
    /// an internal error. The vector is the caller's.
    static std::vector<HOLVA_ENTITY*> get_all_entities(HDB_NAMESPACE* ns, bool unique);
    /// Every source file except settings files. Empty on the DDM road while
    /// the design has no DDM database.
    ///
    /// That is the design handle's database, also in the service flow.
    /// unique: one per file, DDM road only. The HDB road lists ns (null:
    /// nothing); the DDM road ignores it. The vector is the caller's.
    static std::vector<HOLVA_SRC_FILE*> get_all_source_files(HDB_NAMESPACE* ns, bool unique);
    /// The unit of a DDM module, whatever the flow; null for a null module
    /// or one without a unit.
    ///
    /// The module is only read. On the HDB road such a wrapper is registered
    /// under the null key, so each call there wraps the unit anew.
    static HOLVA_ENTITY* get_holva_entity(const DDM_MODULE* module);
    /// The file of a DDM module, whatever the flow; null for a null module or
    /// one without a file.
    ///
    /// The module is only read. As for get_holva_entity, each call on the HDB
    /// road wraps the file anew.
    static HOLVA_SRC_FILE* get_holva_source_file(DDM_MODULE* module);
    /// The file of the name in the library, else in any library.
    ///
    /// That is the HDB road (library null: any); there ns null finds nothing.
    /// The DDM road ignores ns, tries the name as given, then as resolved along
    /// the search path, and falls back to the empty library, not to any
    /// (library null: the empty library only). Texts are only read; a found
    /// file is wrapped, by the registered wrapper when there is one.
    static HOLVA_SRC_FILE* source_file_exists(HDB_NAMESPACE* ns, const std::string& file_name, const char* library);
    /// Adds a file (or finds the database's own) and always wraps it anew.
    ///
    /// The database copies path and texts and owns the file; the new wrapper
    /// shadows an older one of the same file, which lives on until cleanup.
    /// The HDB road adds to ns (null: nothing, null result). The DDM road
    /// ignores ns and unmodified_name, and replaces the flags of a file that
    /// was already there.
    static HOLVA_SRC_FILE* create_and_add_source_file(HDB_NAMESPACE* ns, const FIO_PATH& path, FIO_FILE_TYPE type,
                                                      const std::string& unmodified_name, const char* library,
                                                      const char* owner,
                                                      HDB_GEN_ENUM_FLAG<HDB_SOURCE_FILE::FLAG_ENUM, unsigned int> flags);
    /// Adds a file of the name and type (or finds the database's own) and
    /// always wraps it anew.
    ///
    /// As the other form, with no owner and no flags. On the HDB road the file
    /// is made without a library and given library (when not null) after, so
    /// a file found there takes it too. The DDM road ignores ns.
    static HOLVA_SRC_FILE* create_and_add_source_file(HDB_NAMESPACE* ns, const char* file_name,
                                                      HDB_SOURCE_FILE::TYPE type, const char* library);
    ///@}

    /// \name Global and entity assignments
    /// Absent assignments give the caller's default. The section plays no
    /// part on the DDM road.
    ///
    /// The HDB road reads the compiler facade's namespace; without a facade
    /// the default is the answer. A section other than the global one must be
    /// one of its unnamed sections, else the default answers; a section that
    /// lacks the variable gives the global value. The DDM road needs a DDM
    /// database, and the value in force there is the last applied.
    ///@{

    /// The global assignment in force as a Boolean, else default_value.
    static bool get_global_bool_assignment(ACF_VARIABLE_TYPE_ENUM variable, bool default_value,
                                           ACF_SECTION_TYPE_ENUM section = ACF_SECTION_GLOBAL);
    /// The global assignment in force as an integer, else default_value.
    static int get_global_int_assignment(ACF_VARIABLE_TYPE_ENUM variable, int default_value,
                                         ACF_SECTION_TYPE_ENUM section = ACF_SECTION_GLOBAL);
    /// The global assignment in force as an enumerated value, else default_value.
    static ACF_ENUM_VALUE_ENUM get_global_enum_assignment(ACF_VARIABLE_TYPE_ENUM variable,
                                                          ACF_ENUM_VALUE_ENUM default_value,
                                                          ACF_SECTION_TYPE_ENUM section = ACF_SECTION_GLOBAL);
    /// The global assignment in force as text, else default_value (a copy).
    static std::string get_global_string_assignment(ACF_VARIABLE_TYPE_ENUM variable, std::string default_value,
                                                    ACF_SECTION_TYPE_ENUM section = ACF_SECTION_GLOBAL);
    /// The same as get_global_string_assignment: both roads give the value as
    /// its text.
    static std::string get_global_assignment_as_string(ACF_VARIABLE_TYPE_ENUM variable, std::string default_value,
                                                       ACF_SECTION_TYPE_ENUM section = ACF_SECTION_GLOBAL);
    /// Appends every value (and origin) of the variable; out is not cleared.
    ///
    /// Every global value in order, duplicates kept; out is the caller's.
    static void get_global_multi_string_assignment(ACF_VARIABLE_TYPE_ENUM variable, std::vector<std::string>& out);
    /// Appends (value, origin) for every global value of the variable, in
    /// order and with duplicates, to the caller's out (a list, not a map).
    ///
    /// The origin is "file:line" on the DDM road, and the assignment's own
    /// description ("Assignment NAME = value at file:line") on the HDB road.
    static void get_global_multi_string_assignment_to_origin_map(
        ACF_VARIABLE_TYPE_ENUM variable, std::vector<std::pair<std::string, std::string>>& out);
    /// True when the value in force carries the default-value flag.
    ///
    /// True also when the variable was never assigned. On the HDB road an
    /// option set without an assignment counts as set on purpose (false).
    static bool is_global_assignment_default_value(ACF_VARIABLE_TYPE_ENUM variable,
                                                   ACF_SECTION_TYPE_ENUM section = ACF_SECTION_GLOBAL);

    /// The DDM entity assignments of the variable, whatever the flow. The
    /// list stays the assignment cache's, and the reference dies when the
    /// cache of that database is rebuilt or dropped: at the next
    /// GTN_ASGN_MANAGER::clear() (clear_gtn_asgn_cache included), the next
    /// statements applied on that database (gtn_apply_constraint_stmts_on_
    /// hierarchy_tree, so also the writers above and create_new_assignment
    /// with apply true), and when the database itself goes. Reads and
    /// unapplied writes leave it alone. The empty list for no match or no
    /// database lives as long as the process. Copy the list to keep it longer.
    ///
    /// The database is the design handle's, also in the service flow. The
    /// name is only read; without case_sensitive, the lower-case name is
    /// tried when the name as given finds nothing.
    static const std::vector<GTN_ASGN_CACHE::ASGN_INFO>& get_asgn_infos_for_entity_assignment(
        ACF_VARIABLE_TYPE_ENUM variable, const std::string& entity_name, bool case_sensitive);
    /// True when the unit of the name has an assignment of the variable.
    ///
    /// The DDM road asks get_asgn_infos_for_entity_assignment and ignores ns.
    /// The HDB road reads the entity section of the component of the name in
    /// ns, which is only read and must not be null (an internal error). On
    /// both, without case_sensitive the lower-case name is tried when the
    /// name as given finds nothing.
    static bool entity_has_string_assignment(ACF_VARIABLE_TYPE_ENUM variable, const std::string& entity_name,
                                             bool case_sensitive, HDB_NAMESPACE* ns);
    /// The value of the unit's first assignment of the variable, else
    /// default_value (a copy).
    ///
    /// The first one, not the last as for the global getters. Lookup and ns
    /// as for entity_has_string_assignment.
    static std::string get_entity_string_assignment(ACF_VARIABLE_TYPE_ENUM variable, const std::string& entity_name,
                                                    bool case_sensitive, std::string default_value,
                                                    HDB_NAMESPACE* ns);
    /// Fills the caller's out with each of the unit's values of the variable
    /// and where it was assigned.
    ///
    /// out[value] = origin for each assignment in order; later ones win.
    /// out is not cleared; an origin is "file:line" as the database records
    /// it. Lookup and ns as for entity_has_string_assignment.
    static void get_entity_string_assignments_and_origins(ACF_VARIABLE_TYPE_ENUM variable,
                                                          const std::string& entity_name, bool case_sensitive,
                                                          std::map<std::string, std::string>& out, HDB_NAMESPACE* ns);
    ///@}

    /// \name Global writers (DDM flow only)
    /// Each makes or changes a statement held by the current DDM database;
    /// outside the DDM flow, or without a database, it is an internal error.
    /// Without apply the getters do not see a new statement.
    ///@{

    /// A new global assignment of the variable to a Boolean value, with the
    /// properties copied onto the statement; applied when apply is true.
    ///
    /// Unlike the string writer it never marks the statement generated.
    static void add_global_bool_assignment_with_properties(ACF_VARIABLE_TYPE_ENUM variable, bool value,
                                                           const std::map<std::string, std::string>& properties,
                                                           bool apply);
    /// A new global assignment of the variable to value, with the arguments
    /// copied onto the statement; marked generated when mark is true, applied
    /// when apply is true.
    static void add_global_string_assignment_with_arguments(ACF_VARIABLE_TYPE_ENUM variable, std::string value,
                                                            const std::map<std::string, std::string>& arguments,
                                                            bool mark, bool apply);
    /// Sets each argument (copied) on the global assignment of the variable
    /// in force, adding those it lacks.
    ///
    /// There must be one (an internal error otherwise). The statement is
    /// changed in place, not applied again.
    static void modify_existing_string_assignment_with_arguments(ACF_VARIABLE_TYPE_ENUM variable,
                                                                 const std::map<std::string, std::string>& arguments);
    ///@}

    /// An instance or module assignment on a hierarchy target, in the
    /// database the gate-netlist layer works on.
    ///
    /// The gate-netlist layer's own switch picks the road, not the DDM flow
    /// switch. On the DDM road a module target gets an assignment of its unit
    /// and an instance target one on its path, the section plays no part, and
    /// other targets are an internal error. On the HDB road the assignment
    /// goes into the root component under the section, and apply also makes
    /// its option on the instance; an option that cannot be made is reported
    /// as a recoverable internal error and the assignment stays. Either way it
    /// is marked generated, the database owns it, and value is copied.
    static void create_new_assignment(CDB_SNAW::TARGET target, ACF_SECTION_TYPE_ENUM section,
                                      ACF_VARIABLE_TYPE_ENUM variable, std::string value, bool apply);

    /// Attaches the unit's source position to a message.
    ///
    /// The post takes its own copy of the location; entity is only read. A
    /// null post or entity, or a unit without a position, changes nothing. A
    /// wrapper of neither database is an internal error.
    static void add_entity_location_to_msg(MSG_POST* post, HOLVA_ENTITY* entity);

    /// The device name: the global DEVICE assignment on the DDM road (empty
    /// when none), the first chip's device on the HDB road.
    ///
    /// On the HDB road a missing facade, chip or device is an internal error.
    static std::string get_device_name();
    /// Sets the device name (copied) where get_device_name reads it.
    ///
    /// On the DDM road it changes the DEVICE assignment in force, which must
    /// exist (an internal error otherwise); on the HDB road the chip's device
    /// must exist too.
    static void set_device_name(std::string name);
    /// The device family: the facade's outside the service flow
    /// (DEV_FAMILY_NONE without a facade), the FAMILY assignment in it
    /// (DEV_FAMILY_NONE when empty).
    ///
    /// The service flow switch decides here, not the DDM flow switch.
    static DEV_FAMILY_ENUM get_base_family_enum();

protected:
    /// Takes the new wrapper over: the registry owns it from now on. Entered
    /// under its object as the flow switch stands; the total counts it.
    ///
    /// Run by the concrete wrappers' constructors.
    static void register_ent_wrp(HOLVA_ENTITY* wrapper);
    /// Takes the new source-file wrapper over, as register_ent_wrp does.
    static void register_sf_wrp(HOLVA_SRC_FILE* wrapper);
    /// Takes the wrapper out of the registry without deleting it.
    ///
    /// Run by its destructor. The key it was entered under goes, even when it
    /// names a newer wrapper by now. Unregistered copies, and every call during
    /// a cleanup, change nothing.
    static void unregister_ent_wrp(HOLVA_ENTITY* wrapper);
    /// Takes the source-file wrapper out, as unregister_ent_wrp does.
    ///
    /// Unit wrappers that cached it forget it, so their next get_file asks
    /// the database again.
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

/// Synthesis as a service: the design data model is handed over by the
/// service rather than taken from the design handle. One per process, created
/// by the host and never destroyed.
class HOLVA_SYNTH_AS_SERVICE
{
public:
    /// A copy of the database pointer and the flag; the copy is not the singleton.
    HOLVA_SYNTH_AS_SERVICE(const HOLVA_SYNTH_AS_SERVICE&) = default;
    /// Copies the database pointer and the flag.
    HOLVA_SYNTH_AS_SERVICE& operator=(const HOLVA_SYNTH_AS_SERVICE&) = default;
    /// Copies the database pointer and the flag.
    HOLVA_SYNTH_AS_SERVICE& operator=(HOLVA_SYNTH_AS_SERVICE&&) = default;

    /// Makes a new instance with a null database and the missing-entity
    /// error on, makes it the singleton and turns the service flow on.
    ///
    /// A second call replaces the singleton; the earlier instance stays
    /// alive, so pointers to it remain valid.
    static void create();

    /// The singleton; calling it before create() is an internal error.
    ///
    /// The library owns it and never frees it.
    static HOLVA_SYNTH_AS_SERVICE* get();

    /// The database the service handed over; null until set. Not owned.
    DDM_DB* get_ddm_db() const { return m_ddm_db; }
    /// Keeps db as given, without taking it over: the caller keeps it alive
    /// while it is set.
    void set_ddm_db(DDM_DB* db) { m_ddm_db = db; }
    /// Carried for the front ends; the library does not read it.
    bool get_missing_entity_error() const { return m_missing_entity_error; }
    /// Sets the flag get_missing_entity_error returns.
    void set_missing_entity_error(bool on) { m_missing_entity_error = on; }

    /// The singleton: null before create(). Prefer get(), which checks.
    static HOLVA_SYNTH_AS_SERVICE* m_instance;

private:
    HOLVA_SYNTH_AS_SERVICE() = default;

    DDM_DB* m_ddm_db = nullptr;
    bool m_missing_entity_error = true;
};
