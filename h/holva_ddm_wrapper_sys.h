// The bridge's process-wide state as the synthesis driver sees it: the flow
// switches, the design handle, the wrapper registry's life, and the
// synthesis-as-a-service singleton.
#pragma once

#include "dms.h"
#include "msg.h"

#include <boost/signals2/connection.hpp>

#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class DDM_DB;
class HOLVA_ENTITY;
class HOLVA_SRC_FILE;
class HOLVA_HDB_ENTITY;
class HOLVA_GTN_ENTITY;
class HOLVA_HDB_SRC_FILE;
class HOLVA_GTN_SRC_FILE;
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

protected:
    static void register_ent_wrp(HOLVA_ENTITY* wrapper);
    static void register_sf_wrp(HOLVA_SRC_FILE* wrapper);
    static void unregister_ent_wrp(HOLVA_ENTITY* wrapper);
    static void unregister_sf_wrp(HOLVA_SRC_FILE* wrapper);

private:
    static void on_ddm_handle_changed(DMS_DDM_HANDLE handle);

    friend class HOLVA_WRAPPERS;
    friend class HOLVA_SYNTH_AS_SERVICE;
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
    static HOLVA_SYNTH_AS_SERVICE* get()
    {
        if (!m_instance)
            MSG_INTERNAL_ERROR::report("m_instance", "HOLVA", "holva_ddm_wrapper_sys", __LINE__);
        return m_instance;
    }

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
