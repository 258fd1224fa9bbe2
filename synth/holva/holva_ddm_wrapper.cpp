// Puts design units and source files from either the hierarchy database or the DDM netlist layer
// behind one pair of wrapper interfaces. Lookups, source-file creation and assignment reads and
// writes all go to whichever database the static DDM-flow switch selects. Each wrapper registers
// itself in a static registry when it is built and takes itself out when destroyed, and the
// registry maps database objects to wrappers so repeated lookups can hand back the same wrapper.
// The wrapper templates are written once over the database type, pick their calls with if
// constexpr, and are instantiated for both databases. A cleanup deletes every wrapper; it runs on
// demand, at static destruction, and on each DDM handle change once init has subscribed.
#define HOLVA_SOURCE_STEM "holva_ddm_wrapper"
#include "holva_internal_error.h"

#include "holva_ddm_wrapper.h"
#include "holva_messages.h"
#include "holva_utility.h"

#include "holva_front_end.h"

#include "holva_host/cmp.h"
#include "holva_host/ddm.h"
#include "holva_host/gen.h"
#include "holva_host/gtn.h"

#include <boost/range/iterator_range.hpp>
#include <boost/signals2/signal.hpp>

#include <type_traits>

// ---------------------------------------------------------------------------
// Static state. The registry is defined first so that it is destroyed last:
// by then the subscriptions are gone and no signal can reach it.

HOLVA_WRAPPERS HOLVA_DDM_WRAPPER::m_Wrps;
// True only while HOLVA_WRAPPERS::cleanup is deleting wrappers. The unregister calls do nothing
// while it is set, so destructors run by delete_all never touch the containers being torn down.
bool HOLVA_DDM_WRAPPER::m_cleanup_mode = false;
// Chooses the DDM road for every lookup, creation and assignment call below. It is also read at
// registration time to pick the object a new wrapper is keyed under.
bool HOLVA_DDM_WRAPPER::m_ddm_flow = false;
// Nothing in this file ever clears this once enable_sas_flow sets it. It makes get_ddm_db ask the
// synthesis service, and makes get_base_family_enum read the family assignment instead of the
// facade.
bool HOLVA_DDM_WRAPPER::m_sas_flow = false;
// Read again on every use by get_ddm_db (outside the service flow), get_all_source_files and the
// entity-assignment lookup, so a newly set handle takes effect on the next call.
DMS_DESIGN_HANDLE HOLVA_DDM_WRAPPER::m_dms_design;
// Holds the handle-change subscription made by init. Scoped connections disconnect when destroyed,
// and this vector is defined after m_Wrps, so it goes first.
std::vector<boost::signals2::scoped_connection> HOLVA_DDM_WRAPPER::m_obs_connections;

// ---------------------------------------------------------------------------
// The registry

namespace {

// The registry keeps entity and source-file wrappers alike; what it does to
// either is written once here.

// A newer wrapper of the same object shadows the older one, which stays in
// the set and is still deleted by the next cleanup.
template <typename WRAPPER>
void enter(std::unordered_set<WRAPPER*>& wrappers, std::unordered_map<void*, WRAPPER*>& by_db_object,
           std::int32_t& total, WRAPPER* wrapper, HOLVA_WRAPPER_KEY& key, void* db_object)
{
    // The set owns the wrappers, and cleanup deletes whatever it holds. Entering the same pointer
    // twice still leaves it once in the set.
    wrappers.insert(wrapper);
    // Counts registrations over the registry's whole life, not live wrappers. Cleanup never resets
    // it, so the debug line compares this running total with the current set size.
    ++total;
    // Kept in the wrapper because unregistering runs from the base destructor. By then the virtual
    // getters resolve to the base versions and return null, so the object could not be asked for
    // again.
    key.m_db_object = db_object;
    // operator[] overwrites. If wrapper A and then wrapper B are entered for object X, the map
    // holds X to B while the set holds both A and B.
    by_db_object[db_object] = wrapper;
}

// False when the wrapper was not in (a copy, or one already taken out). The
// key goes whichever wrapper it names by now: a newer wrapper of the same
// object is then no longer found, though it stays alive.
template <typename WRAPPER>
bool take_out(std::unordered_set<WRAPPER*>& wrappers, std::unordered_map<void*, WRAPPER*>& by_db_object,
              WRAPPER* wrapper, const HOLVA_WRAPPER_KEY& key)
{
    // erase returns the number removed, so 0 means this pointer was never entered or was already
    // taken out. In that case the map is left untouched.
    if (wrappers.erase(wrapper) == 0)
        return false;
    by_db_object.erase(key.m_db_object);
    return true;
}

// Taken out before deleting, so the set is empty whatever a destructor does.
template <typename WRAPPER>
void delete_all(std::unordered_set<WRAPPER*>& wrappers)
{
    std::unordered_set<WRAPPER*> doomed;
    doomed.swap(wrappers);
    // Iterates the local copy. Any destructor that reaches the registry sees an empty set and, in
    // cleanup mode, returns before touching it.
    for (WRAPPER* wrapper : doomed)
        delete wrapper;
}

}  // namespace

HOLVA_WRAPPERS::HOLVA_WRAPPERS()
{
    holva_debug("Entity types match");
}

// Runs at static destruction, deleting every wrapper still registered then.
HOLVA_WRAPPERS::~HOLVA_WRAPPERS()
{
    cleanup();
}

// Deletes file wrappers before entity wrappers, then empties both lookup maps. Every HOLVA_ENTITY
// or HOLVA_SRC_FILE pointer handed out earlier is dangling afterwards.
void HOLVA_WRAPPERS::cleanup()
{
    // The destructors run below must leave the containers alone.
    HOLVA_DDM_WRAPPER::m_cleanup_mode = true;
    // Logs only when anything was ever registered, because the totals are never reset.
    if (m_ent_total + m_sf_total != 0) {
        holva_debug(holva_guarded_sprintf(
            "Deleting HOLVA_WRAPPERS: HOLVA_SOURCE_FILE: total used %d, current %zu. HOLVA_ENTITY: total used %d, "
            "current %zu",
            m_sf_total, m_sf_wrps.size(), m_ent_total, m_ent_wrps.size()));
    }
    delete_all(m_sf_wrps);
    delete_all(m_ent_wrps);
    // By now every value in the maps points at a deleted wrapper. Clearing them keeps wrap from
    // handing one back.
    m_sf_by_db_object.clear();
    m_ent_by_db_object.clear();
    // Wrappers destroyed outside a cleanup take themselves out of the registry again.
    HOLVA_DDM_WRAPPER::m_cleanup_mode = false;
}

// In the DDM flow a wrapper is entered under its netlist-layer object, else
// under its hierarchy-database object; the other database's wrapper thus
// goes under the null key.
void HOLVA_DDM_WRAPPER::register_ent_wrp(HOLVA_ENTITY* wrapper)
{
    // Called from the derived constructor body, after the database pointer member is initialized,
    // so the getter of the matching database returns that pointer.
    void* db_object = m_ddm_flow ? static_cast<void*>(wrapper->get_gtn_entity())
                                 : static_cast<void*>(wrapper->get_hdb_entity());
    enter(m_Wrps.m_ent_wrps, m_Wrps.m_ent_by_db_object, m_Wrps.m_ent_total, wrapper, wrapper->m_registry_key,
          db_object);
}

// Same keying rule as entities: in the DDM flow an HDB file wrapper's get_gtn_file is null, so it
// lands under the null key.
void HOLVA_DDM_WRAPPER::register_sf_wrp(HOLVA_SRC_FILE* wrapper)
{
    void* db_object = m_ddm_flow ? static_cast<void*>(wrapper->get_gtn_file())
                                 : static_cast<void*>(wrapper->get_hdb_file());
    enter(m_Wrps.m_sf_wrps, m_Wrps.m_sf_by_db_object, m_Wrps.m_sf_total, wrapper, wrapper->m_registry_key,
          db_object);
}

// The result of take_out is not needed here, because no other wrapper caches entity wrappers the
// way entities cache files.
void HOLVA_DDM_WRAPPER::unregister_ent_wrp(HOLVA_ENTITY* wrapper)
{
    if (!m_cleanup_mode)
        take_out(m_Wrps.m_ent_wrps, m_Wrps.m_ent_by_db_object, wrapper, wrapper->m_registry_key);
}

void HOLVA_DDM_WRAPPER::unregister_sf_wrp(HOLVA_SRC_FILE* wrapper)
{
    // A file wrapper that was not in the set has nothing to take out, so the scan below is skipped
    // too.
    if (m_cleanup_mode || !take_out(m_Wrps.m_sf_wrps, m_Wrps.m_sf_by_db_object, wrapper, wrapper->m_registry_key))
        return;
    // Entity wrappers that cached this file would otherwise hand it out
    // after it is gone; the next get_file asks the database again.
    for (HOLVA_ENTITY* entity : m_Wrps.m_ent_wrps)
        if (entity->m_src_file == wrapper)
            entity->m_src_file = nullptr;
}

// Returns the newest wrapper entered under the object, or null. It never creates one; wrap does
// that.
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

// Deletes every registered wrapper at once. Callers must drop all wrapper pointers obtained before
// the call.
void HOLVA_DDM_WRAPPER::cleanup_wrappers()
{
    m_Wrps.cleanup();
}

// ---------------------------------------------------------------------------
// Flow switches, design handle, subscriptions

void HOLVA_DDM_WRAPPER::enable_ddm_flow(bool on)
{
    // Flipping the switch neither rekeys nor deletes existing wrappers. Wrappers registered under
    // the old setting keep their old keys.
    m_ddm_flow = on;
}

bool HOLVA_DDM_WRAPPER::is_ddm_flow()
{
    return m_ddm_flow;
}

// One-way: nothing here turns the service flow off again.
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

// In the service flow the stored design handle is never consulted. Otherwise the handle must
// already have a DDM database, or the assert fires.
DDM_DB* HOLVA_DDM_WRAPPER::get_ddm_db()
{
    if (m_sas_flow)
        return HOLVA_SYNTH_AS_SERVICE::get()->get_ddm_db();
    DMS_DESIGN_HANDLE dms_design = m_dms_design;
    HOLVA_ASSERT(dms_design.ddm_db_available());
    return dms_design.get_ddm_db();
}

// Each call adds one more connection. Calling it twice would make every handle change run cleanup
// twice.
void HOLVA_DDM_WRAPPER::init()
{
    DMS_MANAGER& manager = DMS_MANAGER::get();
    m_obs_connections.emplace_back(manager.connect_ddm_handle_observer(&HOLVA_DDM_WRAPPER::on_ddm_handle_changed));
}

// Whatever the new handle names, every wrapper may point into the database
// it replaces.
void HOLVA_DDM_WRAPPER::on_ddm_handle_changed(DMS_DDM_HANDLE)
{
    // The handle argument is ignored; any change deletes all wrappers.
    m_Wrps.cleanup();
}

// Only meaningful on the DDM road; it asserts the DDM flow is on.
void HOLVA_DDM_WRAPPER::clear_gtn_asgn_cache()
{
    HOLVA_ASSERT(HOLVA_DDM_WRAPPER::is_ddm_flow());
    GTN_ASGN_MANAGER::get().clear();
}

// ---------------------------------------------------------------------------
// Base wrappers

HOLVA_ENTITY::~HOLVA_ENTITY()
{
    // Runs after the derived destructor, so it works only from the key stored at registration,
    // never from the database getters.
    HOLVA_DDM_WRAPPER::unregister_ent_wrp(this);
}

// The base getters return null, and each wrapper template overrides only its own database's
// getter. A non-null answer therefore tells which database a wrapper is on, which
// add_entity_location_to_msg relies on.
HDB_ENTITY* HOLVA_ENTITY::get_hdb_entity()
{
    return nullptr;
}

GTN_ENTITY* HOLVA_ENTITY::get_gtn_entity()
{
    return nullptr;
}

// The base ignores the elaborator; only HOLVA_GTN_ENTITY stores one.
void HOLVA_ENTITY::set_elaborator(HOLVA_ELABORATOR*) {}

HOLVA_SRC_FILE::~HOLVA_SRC_FILE()
{
    HOLVA_DDM_WRAPPER::unregister_sf_wrp(this);
}

// Base defaults for a file wrapper: unknown type, analyze order 0, no library change, every
// classification false, and no database file. The templates below override these.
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
// Wrappers, written once over the database's types. Where the two databases
// ask for different calls, the operation says both side by side.

namespace {

// True for the hierarchy database's types, false for the netlist layer's.
template <typename DB_OBJECT>
constexpr bool ON_HDB = std::is_same<DB_OBJECT, HDB_ENTITY>::value || std::is_same<DB_OBJECT, HDB_SOURCE_FILE>::value;

// A new wrapper of the object; it registers itself.
template <typename DB_OBJECT>
auto new_wrapper(DB_OBJECT* object)
{
    // Every branch casts to the common base, so auto deduces HOLVA_ENTITY* for unit types and
    // HOLVA_SRC_FILE* for file types. Any type that is not one of the first three falls through to
    // the GTN file wrapper. The registry is not consulted, so wrapping an object that already has
    // a wrapper shadows that one.
    if constexpr (std::is_same<DB_OBJECT, HDB_ENTITY>::value)
        return static_cast<HOLVA_ENTITY*>(new HOLVA_HDB_ENTITY(object));
    else if constexpr (std::is_same<DB_OBJECT, GTN_ENTITY>::value)
        return static_cast<HOLVA_ENTITY*>(new HOLVA_GTN_ENTITY(object));
    else if constexpr (ON_HDB<DB_OBJECT>)
        return static_cast<HOLVA_SRC_FILE*>(new HOLVA_HDB_SRC_FILE(object));
    else
        return static_cast<HOLVA_SRC_FILE*>(new HOLVA_GTN_SRC_FILE(object));
}

}  // namespace

// Units

template <typename SELF, typename DB_ENTITY>
DB_ENTITY* HOLVA_DB_ENTITY<SELF, DB_ENTITY>::db_entity() const
{
    // A static CRTP call to the derived wrapper's own accessor, so no virtual dispatch happens
    // here.
    return static_cast<const SELF*>(this)->entity();
}

// A unit takes only a file of its own database.
template <typename SELF, typename DB_ENTITY>
void HOLVA_DB_ENTITY<SELF, DB_ENTITY>::set_source_file(HOLVA_SRC_FILE* file)
{
    // Asserts that the file wrapper is on this unit's database. Passing a GTN file wrapper to an
    // HDB unit gives a null get_hdb_file and fires the assert.
    DB_ENTITY* entity = db_entity();
    if constexpr (ON_HDB<DB_ENTITY>) {
        HDB_SOURCE_FILE* hdb_f = file ? file->get_hdb_file() : nullptr;
        HOLVA_ASSERT(hdb_f);
        if (entity)
            entity->set_file(hdb_f);
    } else {
        GTN_SOURCE_FILE* gtn_f = file ? file->get_gtn_file() : nullptr;
        HOLVA_ASSERT(gtn_f);
        if (entity)
            entity->set_source_file(gtn_f);
    }
    // Caches the caller's wrapper even when no database unit is wrapped, so get_file then returns
    // it without asking the database.
    m_src_file = file;
}

// A DDM unit has no place to keep a location.
template <typename SELF, typename DB_ENTITY>
void HOLVA_DB_ENTITY<SELF, DB_ENTITY>::set_location(MSG_LOCATION_SCHEMA* location)
{
    // With a null database unit the location is dropped silently.
    if constexpr (ON_HDB<DB_ENTITY>)
        if (db_entity())
            db_entity()->set_location(location);
}

template <typename SELF, typename DB_ENTITY>
std::string HOLVA_DB_ENTITY<SELF, DB_ENTITY>::get_name()
{
    return db_entity() ? db_entity()->get_name() : std::string();
}

template <typename SELF, typename DB_ENTITY>
std::string HOLVA_DB_ENTITY<SELF, DB_ENTITY>::get_library()
{
    std::string library;
    // The hierarchy database fills an out-parameter, while the netlist layer returns the string. A
    // missing unit gives an empty library either way.
    if constexpr (ON_HDB<DB_ENTITY>) {
        if (db_entity())
            db_entity()->get_library(library);
    } else if (db_entity()) {
        library = db_entity()->get_library();
    }
    return library;
}

// The first call wraps the unit's file without asking the registry; a unit
// without a file caches nothing, so the next call asks the database again.
template <typename SELF, typename DB_ENTITY>
HOLVA_SRC_FILE* HOLVA_DB_ENTITY<SELF, DB_ENTITY>::get_file()
{
    // The cache is reset to null by unregister_sf_wrp when the cached file wrapper is destroyed,
    // so a stale pointer is not returned.
    if (m_src_file != nullptr || db_entity() == nullptr)
        return m_src_file;
    // The immediately invoked lambda lets the two roads give different pointer types to one auto
    // variable.
    auto* file = [this] {
        if constexpr (ON_HDB<DB_ENTITY>)
            return db_entity()->get_file();
        else
            return db_entity()->get_gtn_source_file();
    }();
    if (file != nullptr)
        m_src_file = new_wrapper(file);
    return m_src_file;
}

// The netlist layer keeps the type in a byte of the same numbering.
template <typename SELF, typename DB_ENTITY>
HDB_DESIGN_UNIT::TYPE HOLVA_DB_ENTITY<SELF, DB_ENTITY>::get_type()
{
    // A missing unit reads as TYPE_UNKNOWN instead of being dereferenced.
    if (db_entity() == nullptr)
        return HDB_DESIGN_UNIT::TYPE_UNKNOWN;
    return static_cast<HDB_DESIGN_UNIT::TYPE>(db_entity()->get_type());
}

template <typename SELF, typename DB_ENTITY>
const char* HOLVA_DB_ENTITY<SELF, DB_ENTITY>::get_type_string()
{
    // Both roads return a static type name even when no unit is wrapped. That is the unknown
    // type's name, from the hierarchy table or from the netlist layer's user names.
    if constexpr (ON_HDB<DB_ENTITY>)
        return db_entity() ? db_entity()->get_type_string()
                           : HDB_DESIGN_UNIT::type_string(HDB_DESIGN_UNIT::TYPE_UNKNOWN);
    else
        return GTN_ENTITY::get_entity_type_user_name(db_entity() ? db_entity()->get_gtn_entity_type()
                                                                 : GTN_ENTITY_TYPE_UNKNOWN);
}

// Each instantiation answers only for its own database and returns null for the other, overriding
// the base's null.
template <typename SELF, typename DB_ENTITY>
HDB_ENTITY* HOLVA_DB_ENTITY<SELF, DB_ENTITY>::get_hdb_entity()
{
    if constexpr (ON_HDB<DB_ENTITY>)
        return db_entity();
    else
        return nullptr;
}

template <typename SELF, typename DB_ENTITY>
GTN_ENTITY* HOLVA_DB_ENTITY<SELF, DB_ENTITY>::get_gtn_entity()
{
    if constexpr (ON_HDB<DB_ENTITY>)
        return nullptr;
    else
        return db_entity();
}

// The member templates are defined only in this file, so these two explicit instantiations are the
// only combinations other files can link against.
template class HOLVA_DB_ENTITY<HOLVA_HDB_ENTITY, HDB_ENTITY>;
template class HOLVA_DB_ENTITY<HOLVA_GTN_ENTITY, GTN_ENTITY>;

// Registers in the body, after m_hdb_entity is set, so register_ent_wrp reads the unit back
// through the getter.
HOLVA_HDB_ENTITY::HOLVA_HDB_ENTITY(HDB_ENTITY* entity) : m_hdb_entity(entity)
{
    HOLVA_DDM_WRAPPER::register_ent_wrp(this);
}

// The hierarchy database keeps the elaborator on the unit itself, so it survives deleting and
// rewrapping the unit.
HOLVA_ELABORATOR* HOLVA_HDB_ENTITY::get_elaborator()
{
    return m_hdb_entity ? m_hdb_entity->get_elaborator() : nullptr;
}

HOLVA_GTN_ENTITY::HOLVA_GTN_ENTITY(GTN_ENTITY* entity) : m_gtn_entity(entity)
{
    HOLVA_DDM_WRAPPER::register_ent_wrp(this);
}

// Kept only in the wrapper. A wrapper made after a cleanup does not see the elaborator set on the
// deleted one.
HOLVA_ELABORATOR* HOLVA_GTN_ENTITY::get_elaborator()
{
    return m_elaborator;
}

void HOLVA_GTN_ENTITY::set_elaborator(HOLVA_ELABORATOR* elaborator)
{
    m_elaborator = elaborator;
}

// Source files

template <typename SELF, typename DB_FILE>
DB_FILE* HOLVA_DB_SRC_FILE<SELF, DB_FILE>::db_file() const
{
    // Static CRTP call to the derived wrapper's file accessor, the file-side twin of db_entity.
    return static_cast<const SELF*>(this)->file();
}

template <typename SELF, typename DB_FILE>
bool HOLVA_DB_SRC_FILE<SELF, DB_FILE>::get_argument_value(ACF_ARGUMENT_TYPE_ENUM type, std::string& out)
{
    // On every failure path out is left unchanged and false is returned.
    if (db_file() == nullptr)
        return false;
    if constexpr (ON_HDB<DB_FILE>) {
        const char* value = nullptr;
        if (!db_file()->get_argument_value(type, value))
            return false;
        // A found HDB value that comes back as a null pointer is stored as an empty string but
        // still counts as found.
        out = value ? value : "";
        return true;
    } else {
        // An absent DDM value leaves out untouched and returns false.
        boost::optional<std::string> value = db_file()->find_string_argument_value(type);
        if (value)
            out = *value;
        return value.has_value();
    }
}

// Setting a DDM file's argument cannot fail.
template <typename SELF, typename DB_FILE>
bool HOLVA_DB_SRC_FILE<SELF, DB_FILE>::add_argument(ACF_ARGUMENT_TYPE_ENUM type, const std::string& value)
{
    if constexpr (ON_HDB<DB_FILE>) {
        // On the DDM road true is returned even when no file is wrapped and nothing is stored.
        // Only the HDB road reports a failed add.
        return db_file() != nullptr && db_file()->add_argument(type, value);
    } else {
        if (db_file())
            db_file()->set_string_argument_value(type, value);
        return true;
    }
}

// The DDM keeps full names only: a file has a full path when it has a name.
template <typename SELF, typename DB_FILE>
bool HOLVA_DB_SRC_FILE<SELF, DB_FILE>::get_fullpath(std::string* out)
{
    if constexpr (ON_HDB<DB_FILE>) {
        return db_file() != nullptr && db_file()->get_fullpath(out);
    } else {
        // get_filename already gives the DDM full name, so the full path and the file name are the
        // same text on this road.
        std::string name = get_filename();
        if (out)
            *out = name;
        return !name.empty();
    }
}

template <typename SELF, typename DB_FILE>
std::string HOLVA_DB_SRC_FILE<SELF, DB_FILE>::get_filename() const
{
    // The HDB file name and the DDM full name are different reads. get_fullpath and
    // get_unmodified_filename depend on this difference.
    if (db_file() == nullptr)
        return std::string();
    if constexpr (ON_HDB<DB_FILE>)
        return db_file()->get_filename();
    else
        return db_file()->get_full_name();
}

// The DDM keeps full names only: the unmodified name is the full one
// relative to the project.
template <typename SELF, typename DB_FILE>
std::string HOLVA_DB_SRC_FILE<SELF, DB_FILE>::get_unmodified_filename() const
{
    if constexpr (ON_HDB<DB_FILE>)
        return db_file() ? db_file()->get_unmodified_filename() : std::string();
    else
        return gen_get_relative_path_if_starts_with_project_dir(get_filename());
}

// The DDM types its files by file-path type.
template <typename SELF, typename DB_FILE>
int HOLVA_DB_SRC_FILE<SELF, DB_FILE>::get_type() const
{
    // The DDM file-path type is mapped into HDB numbering, so callers always compare against
    // HDB_SOURCE_FILE types. A missing file maps from the unknown file-path type.
    if constexpr (ON_HDB<DB_FILE>)
        return db_file() ? db_file()->get_type() : HDB_SOURCE_FILE::TYPE_UNKNOWN;
    else
        return HDB_SOURCE_FILE::fio_type_to_hdb_type(db_file() ? db_file()->get_type() : FIO_FILE_TYPE_UNKNOWN);
}

template <typename SELF, typename DB_FILE>
std::string HOLVA_DB_SRC_FILE<SELF, DB_FILE>::get_library()
{
    std::string library;
    // A missing file gives an empty library on both roads.
    if (db_file() != nullptr) {
        // The hierarchy database may hold no library at all.
        if constexpr (ON_HDB<DB_FILE>)
            library = db_file()->get_library() ? db_file()->get_library() : "";
        else
            library = db_file()->get_library();
    }
    return library;
}

template <typename SELF, typename DB_FILE>
FIO_FILE_TYPE HOLVA_DB_SRC_FILE<SELF, DB_FILE>::fio_type(bool user) const
{
    // Shared by get_fio_type and get_fio_user_type; user selects the user-set type over the
    // detected one.
    if (db_file() == nullptr)
        return FIO_FILE_TYPE_UNKNOWN;
    if constexpr (ON_HDB<DB_FILE>)
        return user ? db_file()->get_fio_user_type() : db_file()->get_fio_type();
    else
        return user ? db_file()->get_fio_user_file_type() : db_file()->get_fio_file_type();
}

template <typename SELF, typename DB_FILE>
FIO_FILE_TYPE HOLVA_DB_SRC_FILE<SELF, DB_FILE>::get_fio_type() const
{
    return fio_type(false);
}

template <typename SELF, typename DB_FILE>
FIO_FILE_TYPE HOLVA_DB_SRC_FILE<SELF, DB_FILE>::get_fio_user_type() const
{
    return fio_type(true);
}

template <typename SELF, typename DB_FILE>
HOLVA_SRC_FILE_FLAGS HOLVA_DB_SRC_FILE<SELF, DB_FILE>::get_flag() const
{
    // The DDM flags' raw bits are copied into the HDB flag type, so both roads read the same bit
    // positions. A missing file gives a default-constructed, empty flag set.
    if (db_file() == nullptr)
        return HOLVA_SRC_FILE_FLAGS();
    if constexpr (ON_HDB<DB_FILE>)
        return db_file()->get_flag();
    else
        return HOLVA_SRC_FILE_FLAGS(db_file()->get_flags().get_bits());
}

template <typename SELF, typename DB_FILE>
int HOLVA_DB_SRC_FILE<SELF, DB_FILE>::get_analyze_order() const
{
    // Analyze order 0 when no file is wrapped, the same as the base default.
    return db_file() ? db_file()->get_analyze_order() : 0;
}

// The DDM's checksum is the digest the driver recorded.
template <typename SELF, typename DB_FILE>
void HOLVA_DB_SRC_FILE<SELF, DB_FILE>::get_md5_digest(std::string* out) const
{
    // The HDB road passes out through unchecked, while the DDM road writes only when out is
    // non-null. Neither writes when no file is wrapped.
    if constexpr (ON_HDB<DB_FILE>) {
        if (db_file())
            db_file()->get_md5_digest(out);
    } else if (out && db_file()) {
        *out = db_file()->get_checksum();
    }
}

template <typename SELF, typename DB_FILE>
std::string HOLVA_DB_SRC_FILE<SELF, DB_FILE>::get_include_files() const
{
    return db_file() ? db_file()->get_include_files() : std::string();
}

template <typename SELF, typename DB_FILE>
bool HOLVA_DB_SRC_FILE<SELF, DB_FILE>::test_flag(unsigned char flag)
{
    // HDB flag numbers are passed to both databases, so the DDM file reads the same bit positions.
    // With no file, every flag reads false.
    return db_file() != nullptr && db_file()->test_flag(flag);
}

template <typename SELF, typename DB_FILE>
void HOLVA_DB_SRC_FILE<SELF, DB_FILE>::clear_flag(unsigned char flag)
{
    if (db_file())
        db_file()->clear_flag(flag);
}

// Flags come only from a file of the same database.
template <typename SELF, typename DB_FILE>
void HOLVA_DB_SRC_FILE<SELF, DB_FILE>::adopt_flags(const HOLVA_SRC_FILE* other)
{
    // dynamic_cast to SELF, so a null other or a wrapper of the other database yields no source
    // and fires the assert. For example, an HDB file adopting from a GTN file wrapper asserts.
    const SELF* same = dynamic_cast<const SELF*>(other);
    DB_FILE* source = same ? same->file() : nullptr;
    if constexpr (ON_HDB<DB_FILE>) {
        HOLVA_ASSERT_TEXT(source, "Invalid other HDB_SRC_FILE object to adopt flags!");
        if (db_file())
            db_file()->adopt_flag(source);
    } else {
        HOLVA_ASSERT_TEXT(source, "Invalid other GTN_SOURCE_FILE object to adopt flags!");
        if (db_file())
            db_file()->adopt_flags(source);
    }
}

template <typename SELF, typename DB_FILE>
void HOLVA_DB_SRC_FILE<SELF, DB_FILE>::set_flag(unsigned char flag)
{
    // These setters, like set_fio_user_type and set_analyze_order below, do nothing when no file
    // is wrapped.
    if (db_file())
        db_file()->set_flag(flag);
}

template <typename SELF, typename DB_FILE>
void HOLVA_DB_SRC_FILE<SELF, DB_FILE>::set_zmpp_core_id(const unsigned int& id)
{
    if (db_file())
        db_file()->set_zmpp_core_id(id);
}

template <typename SELF, typename DB_FILE>
void HOLVA_DB_SRC_FILE<SELF, DB_FILE>::set_zmpp_source_core_ids(const std::vector<unsigned int>& ids)
{
    if (db_file())
        db_file()->set_zmpp_source_core_ids(ids);
}

template <typename SELF, typename DB_FILE>
void HOLVA_DB_SRC_FILE<SELF, DB_FILE>::set_fio_user_type(FIO_FILE_TYPE type)
{
    if (db_file() == nullptr)
        return;
    if constexpr (ON_HDB<DB_FILE>)
        db_file()->set_fio_user_type(type);
    else
        db_file()->set_fio_user_file_type(type);
}

template <typename SELF, typename DB_FILE>
void HOLVA_DB_SRC_FILE<SELF, DB_FILE>::set_analyze_order(int order)
{
    if (db_file())
        db_file()->set_analyze_order(order);
}

template <typename SELF, typename DB_FILE>
bool HOLVA_DB_SRC_FILE<SELF, DB_FILE>::is_compiler_file()
{
    // Either flag marks the file. The same HDB flag numbers serve the DDM road through test_flag.
    return test_flag(HDB_SOURCE_FILE::FLAG_COMPILER_GENERATED) || test_flag(HDB_SOURCE_FILE::FLAG_TOOL_INTERNAL);
}

template <typename SELF, typename DB_FILE>
bool HOLVA_DB_SRC_FILE<SELF, DB_FILE>::is_ip_generated_file()
{
    return test_flag(HDB_SOURCE_FILE::FLAG_IP_GENERATED);
}

template <typename SELF, typename DB_FILE>
bool HOLVA_DB_SRC_FILE<SELF, DB_FILE>::is_encrypted_file()
{
    return test_flag(HDB_SOURCE_FILE::FLAG_ENCRYPTED) || test_flag(HDB_SOURCE_FILE::FLAG_PARTLY_ENCRYPTED);
}

template <typename SELF, typename DB_FILE>
void HOLVA_DB_SRC_FILE<SELF, DB_FILE>::set_include_files(const std::string& files)
{
    if (db_file())
        db_file()->set_include_files(files);
}

// Only these two combinations are instantiated here, mirroring the unit templates above.
template class HOLVA_DB_SRC_FILE<HOLVA_HDB_SRC_FILE, HDB_SOURCE_FILE>;
template class HOLVA_DB_SRC_FILE<HOLVA_GTN_SRC_FILE, GTN_SOURCE_FILE>;

// Registers after m_hdb_file is set, so the registry keys the wrapper under that file in the
// hierarchy flow.
HOLVA_HDB_SRC_FILE::HOLVA_HDB_SRC_FILE(HDB_SOURCE_FILE* file) : m_hdb_file(file)
{
    HOLVA_DDM_WRAPPER::register_sf_wrp(this);
}

// Only the HDB file wrapper overrides set_library. On the DDM road the library must be given to
// find_or_create when the file is made.
void HOLVA_HDB_SRC_FILE::set_library(const char* library)
{
    if (m_hdb_file)
        m_hdb_file->set_library(library);
}

HDB_SOURCE_FILE* HOLVA_HDB_SRC_FILE::get_hdb_file()
{
    return m_hdb_file;
}

HOLVA_GTN_SRC_FILE::HOLVA_GTN_SRC_FILE(GTN_SOURCE_FILE* file) : m_gtn_file(file)
{
    HOLVA_DDM_WRAPPER::register_sf_wrp(this);
}

// The GTN counterpart of get_hdb_file; the HDB wrapper keeps the base's null here.
GTN_SOURCE_FILE* HOLVA_GTN_SRC_FILE::get_gtn_file()
{
    return m_gtn_file;
}

// ---------------------------------------------------------------------------
// Design lookup and source files

namespace {

// The wrapper registered for the object, else a new one.
template <typename DB_OBJECT>
auto wrap(DB_OBJECT* object) -> decltype(new_wrapper(object))
{
    // found takes the pointer type new_wrapper would return, and that type picks which registry
    // map to search. A new wrapper registers itself, so the next wrap of the same object finds it.
    decltype(new_wrapper(object)) found;
    if constexpr (std::is_same<decltype(found), HOLVA_ENTITY*>::value)
        found = HOLVA_DDM_WRAPPER::find_base_ent_wrp(object);
    else
        found = HOLVA_DDM_WRAPPER::find_base_sf_wrp(object);
    return found ? found : new_wrapper(object);
}

HDB_NAMESPACE* facade_namespace()
{
    // Null when no facade exists, and every HDB-road caller then returns an empty or null answer.
    CMP_FACADE* facade = KCU_FACADE_UTIL::get_instance().get_facade();
    return facade ? facade->get_namespace() : nullptr;
}

// A unit without a source file has no name to test, so it is left out too.
void append_unless_settings_file(std::vector<HOLVA_ENTITY*>& out, HOLVA_ENTITY* entity)
{
    // get_file may create and cache a file wrapper as a side effect, even for a unit that is then
    // left out.
    HOLVA_SRC_FILE* file = entity->get_file();
    if (file != nullptr && !is_ksf_file(file->get_filename()))
        out.push_back(entity);
}

void append_unless_settings_file(std::vector<HOLVA_SRC_FILE*>& out, HOLVA_SRC_FILE* file)
{
    // Files whose name is_ksf_file accepts are left out of the list.
    if (!is_ksf_file(file->get_filename()))
        out.push_back(file);
}

// Wraps each object in the order the database yields it.
template <typename WRAPPER, typename RANGE>
void append_wrapped(std::vector<WRAPPER*>& out, const RANGE& objects)
{
    // Every object is wrapped before the filter runs, so wrappers that are left out still stay
    // registered until the next cleanup.
    for (auto* object : objects)
        append_unless_settings_file(out, wrap(object));
}

}  // namespace

HOLVA_ENTITY* HOLVA_DDM_WRAPPER::get_entity(const std::string& name, const std::string& library, bool case_sensitive)
{
    // An empty library is passed down as a null pointer rather than as an empty name.
    const char* lib = library.empty() ? nullptr : library.c_str();
    if (m_ddm_flow) {
        // The DDM road does a single lookup that honors case_sensitive itself. The namespace is
        // not used on this road.
        GTN_ENTITY* entity = GTN_ENTITY_MANAGER::get().find_entity(get_ddm_db(), name, case_sensitive, lib, nullptr);
        return entity ? wrap(entity) : nullptr;
    }
    HDB_NAMESPACE* ns = facade_namespace();
    if (ns == nullptr)
        return nullptr;
    std::vector<HDB_ENTITY*> candidates;
    // The hierarchy road always tries an exact-case match first and falls back to a
    // case-insensitive match only when allowed. For example, with case_sensitive false, asking for
    // "Top" can still find a unit named "top".
    HDB_ENTITY* entity = ns->find_entity(name, true, lib, candidates);
    if (entity == nullptr && !case_sensitive)
        entity = ns->find_entity(name, false, lib, candidates);
    return entity ? wrap(entity) : nullptr;
}

std::vector<HOLVA_ENTITY*> HOLVA_DDM_WRAPPER::get_all_entities(HDB_NAMESPACE* ns, bool unique)
{
    std::vector<HOLVA_ENTITY*> result;
    // The ns argument is used only on the hierarchy road; the DDM road lists from the database
    // behind get_ddm_db.
    if (!m_ddm_flow) {
        if (ns != nullptr)
            append_wrapped(result, boost::make_iterator_range(ns->begin_entity(), ns->end_entity()));
    } else if (unique) {
        // unique picks the managers' unique listings over the full iteration. Outside the service
        // flow get_ddm_db asserts when the design has no DDM database yet, and there is no early
        // return here as there is for source files.
        append_wrapped(result, GTN_ENTITY_MANAGER::get().get_unique_entities(get_ddm_db()));
    } else {
        append_wrapped(result, GTN_ENTITY_MANAGER::get().iter_entities(get_ddm_db()));
    }
    return result;
}

std::vector<HOLVA_SRC_FILE*> HOLVA_DDM_WRAPPER::get_all_source_files(HDB_NAMESPACE* ns, bool unique)
{
    std::vector<HOLVA_SRC_FILE*> result;
    if (!m_ddm_flow) {
        if (ns != nullptr)
            append_wrapped(result, boost::make_iterator_range(ns->begin_source_file(), ns->end_source_file()));
        return result;
    }
    // Before the design has a DDM database there is nothing to list.
    DMS_DESIGN_HANDLE dms_design = m_dms_design;
    if (!dms_design.ddm_db_available())
        return result;
    if (unique)
        append_wrapped(result, GTN_SOURCE_FILE_MANAGER::get().get_unique_source_files(get_ddm_db()));
    else
        append_wrapped(result, GTN_SOURCE_FILE_MANAGER::get().iter_source_files(get_ddm_db()));
    return result;
}

HOLVA_ENTITY* HOLVA_DDM_WRAPPER::get_holva_entity(const DDM_MODULE* module)
{
    // A null module or a module without a unit gives null. Otherwise the registry's wrapper is
    // returned, or a new one.
    GTN_ENTITY* entity = module ? module->get_entity() : nullptr;
    return entity ? wrap(entity) : nullptr;
}

HOLVA_SRC_FILE* HOLVA_DDM_WRAPPER::get_holva_source_file(DDM_MODULE* module)
{
    GTN_SOURCE_FILE* file = module ? module->get_source_file() : nullptr;
    return file ? wrap(file) : nullptr;
}

HOLVA_SRC_FILE* HOLVA_DDM_WRAPPER::source_file_exists(HDB_NAMESPACE* ns, const std::string& file_name,
                                                     const char* library)
{
    if (m_ddm_flow) {
        DDM_DB* db = get_ddm_db();
        GTN_SOURCE_FILE_MANAGER& files = GTN_SOURCE_FILE_MANAGER::get();
        // The name is resolved along the search path at most once per call.
        boost::optional<FIO_PATH> resolved;
        // Each attempt tries the name as given, then the name resolved by gen_find_file. The
        // second lookup is skipped when resolving leaves the name unchanged. For library "work"
        // and name "a.v", the order is "a.v" in work, the resolved path in work, then the same two
        // with an empty library.
        auto attempt = [&](const std::string& lib) -> GTN_SOURCE_FILE* {
            if (GTN_SOURCE_FILE* found = files.find(db, file_name, lib, std::string(), true))
                return found;
            if (!resolved)
                resolved = gen_find_file(file_name);
            if (resolved->fullpath() == file_name)
                return nullptr;
            return files.find(db, resolved->fullpath(), lib, std::string(), true);
        };
        // A null library makes the first attempt use an empty library, and no second attempt
        // follows.
        GTN_SOURCE_FILE* found = attempt(library ? library : "");
        if (found == nullptr && library != nullptr)
            found = attempt("");
        return found ? wrap(found) : nullptr;
    }
    if (ns == nullptr)
        return nullptr;
    // The hierarchy road tries the given library, then no library at all.
    HDB_SOURCE_FILE* found = ns->find_source_file(file_name, library, nullptr);
    if (found == nullptr)
        found = ns->find_source_file(file_name, nullptr, nullptr);
    return found ? wrap(found) : nullptr;
}

HOLVA_SRC_FILE* HOLVA_DDM_WRAPPER::create_and_add_source_file(
    HDB_NAMESPACE* ns, const FIO_PATH& path, FIO_FILE_TYPE type, const std::string& unmodified_name,
    const char* library, const char* owner, HDB_GEN_ENUM_FLAG<HDB_SOURCE_FILE::FLAG_ENUM, unsigned int> flags)
{
    if (m_ddm_flow) {
        // find_or_create may return a file that already exists. new_wrapper then makes a fresh
        // wrapper that shadows any wrapper already registered for it.
        GTN_SOURCE_FILE* file = GTN_SOURCE_FILE_MANAGER::get().find_or_create(
            get_ddm_db(), type, path.fullpath(), library ? library : "", owner ? owner : "");
        if (file == nullptr)
            return nullptr;
        // Replaces the file's flags with the HDB flag bits, so a file found rather than created
        // also loses its earlier flags.
        file->set_flags(GTN_SOURCE_FILE::FLAGS(flags.get_bits()));
        return new_wrapper(file);
    }
    HDB_SOURCE_FILE* file = ns ? ns->create_source_file(path, type, unmodified_name, library, owner, flags) : nullptr;
    return file ? new_wrapper(file) : nullptr;
}

HOLVA_SRC_FILE* HOLVA_DDM_WRAPPER::create_and_add_source_file(HDB_NAMESPACE* ns, const char* file_name,
                                                              HDB_SOURCE_FILE::TYPE type, const char* library)
{
    // This overload sets the library after creation on the hierarchy road, but passes it into
    // find_or_create with an empty owner on the DDM road.
    if (!m_ddm_flow) {
        HDB_SOURCE_FILE* file = ns ? ns->create_source_file(file_name, type) : nullptr;
        if (file == nullptr)
            return nullptr;
        HOLVA_SRC_FILE* wrapper = new_wrapper(file);
        if (library != nullptr)
            wrapper->set_library(library);
        return wrapper;
    }
    // The HDB type is converted to a file-path type because the DDM creates files by that type.
    FIO_FILE_TYPE fio_type = HDB_SOURCE_FILE::hdb_type_to_fio_type(type);
    GTN_SOURCE_FILE* file = GTN_SOURCE_FILE_MANAGER::get().find_or_create(
        get_ddm_db(), fio_type, file_name ? file_name : "", library ? library : "", "");
    return file ? new_wrapper(file) : nullptr;
}

HDB_SOURCE_COMPONENT* HOLVA_DDM_WRAPPER::get_src_component_from_entity_name(const std::string& name,
                                                                            bool case_sensitive, HDB_NAMESPACE* ns)
{
    // Hierarchy road only; the assert fires in the DDM flow.
    HOLVA_ASSERT(!HOLVA_DDM_WRAPPER::is_ddm_flow());
    if (ns == nullptr)
        return nullptr;
    // Exact name first. Only when that fails and case does not matter is a lowercased copy tried,
    // so "TOP" falls back to "top".
    HDB_SOURCE_COMPONENT* component = ns->get_component(name, "");
    if (component != nullptr || case_sensitive)
        return component;
    std::string lower = name;
    gen_tolower(lower);
    return ns->get_component(lower, "");
}

// ---------------------------------------------------------------------------
// Global and entity assignments

namespace {

// The option of the variable in force at the section, on the HDB road.
HDB_OPTION* find_hdb_option(ACF_SECTION_TYPE_ENUM section, ACF_VARIABLE_TYPE_ENUM variable)
{
    // The namespace serves as the root section. Global options are read straight from it, while
    // other sections are first found under it and read with legal values only.
    HDB_SECTION* root = facade_namespace();
    if (root == nullptr)
        return nullptr;
    if (section == ACF_SECTION_GLOBAL)
        return root->get_option(variable, "");
    HDB_SECTION* found = HDB_SECTION::find_section(root, section, "");
    return found ? HDB_OPTION::get_option(found, variable, true, HDB_OPTION::PROCESSING_LEGAL_VALUES_ONLY) : nullptr;
}

std::string statement_origin(const GTN_CONSTRAINT_STMT* stmt)
{
    if (stmt == nullptr)
        return std::string();
    return stmt->get_file_name() + ":" + std::to_string(stmt->get_file_lineno());
}

// The entity section of the unit's component; null when either is missing.
HDB_SECTION* entity_section(const std::string& name, bool case_sensitive, HDB_NAMESPACE* ns,
                            HDB_SOURCE_COMPONENT* (*component_of)(const std::string&, bool, HDB_NAMESPACE*))
{
    HDB_SOURCE_COMPONENT* component = component_of(name, case_sensitive, ns);
    return HDB_SECTION::find_section(component, ACF_SECTION_ENTITY, "");
}

// The typed value of the global assignment in force, else the caller's
// default. The DDM's assignment record and the HDB's option answer the same
// typed reads, so one reader serves both roads.
template <typename VALUE, typename READ>
VALUE global_value(ACF_VARIABLE_TYPE_ENUM variable, VALUE default_value, ACF_SECTION_TYPE_ENUM section, READ read)
{
    // The DDM road reads the cached global assignment info and ignores section; the hierarchy road
    // honors section. A missing assignment or option returns default_value.
    if (HOLVA_DDM_WRAPPER::is_ddm_flow()) {
        auto info = gtn_get_global_asgn_info(HOLVA_DDM_WRAPPER::get_ddm_db(), variable);
        return info ? read(*info) : default_value;
    }
    HDB_OPTION* option = find_hdb_option(section, variable);
    return option ? read(*option) : default_value;
}

bool debug_enabled(int level)
{
    // Checks msg_initialized first, so this is safe to call before the message system is set up
    // and then reports false.
    return msg_initialized() && MSG_D::debug_messages_enabled("HOLVA", level);
}

// A "set_global_assignment" statement of the variable, not yet applied.
GTN_CONSTRAINT_STMT* new_global_statement(DDM_DB* db, ACF_VARIABLE_TYPE_ENUM variable)
{
    GTN_CONSTRAINT_STMT* stmt =
        GTN_CONSTRAINT_STMT_MANAGER::get().create(db, "set_global_assignment", std::string(), 0);
    HOLVA_ASSERT(stmt);
    stmt->add_string_arg("-name", acf_get_variable_user_name(variable));
    return stmt;
}

void apply_one(DDM_DB* db, GTN_CONSTRAINT_STMT* stmt)
{
    // Wraps the single statement in a one-element span, because the apply call takes a span of
    // statements.
    GTN_CONSTRAINT_STMT* stmts[] = {stmt};
    gtn_apply_constraint_stmts_on_hierarchy_tree(db, gsl::span<GTN_CONSTRAINT_STMT* const>(stmts));
}

}  // namespace

bool HOLVA_DDM_WRAPPER::get_global_bool_assignment(ACF_VARIABLE_TYPE_ENUM variable, bool default_value,
                                                   ACF_SECTION_TYPE_ENUM section)
{
    // The generic lambda compiles against both the DDM assignment info and the HDB option, so one
    // reader serves both roads.
    return global_value(variable, default_value, section, [](const auto& found) { return found.get_bool_value(); });
}

int HOLVA_DDM_WRAPPER::get_global_int_assignment(ACF_VARIABLE_TYPE_ENUM variable, int default_value,
                                                 ACF_SECTION_TYPE_ENUM section)
{
    return global_value(variable, default_value, section, [](const auto& found) { return found.get_int_value(); });
}

ACF_ENUM_VALUE_ENUM HOLVA_DDM_WRAPPER::get_global_enum_assignment(ACF_VARIABLE_TYPE_ENUM variable,
                                                                  ACF_ENUM_VALUE_ENUM default_value,
                                                                  ACF_SECTION_TYPE_ENUM section)
{
    return global_value(variable, default_value, section, [](const auto& found) { return found.get_enum_value(); });
}

std::string HOLVA_DDM_WRAPPER::get_global_string_assignment(ACF_VARIABLE_TYPE_ENUM variable,
                                                            std::string default_value, ACF_SECTION_TYPE_ENUM section)
{
    return global_value(variable, default_value, section,
                        [](const auto& found) { return found.get_string_value(); });
}

std::string HOLVA_DDM_WRAPPER::get_global_assignment_as_string(ACF_VARIABLE_TYPE_ENUM variable,
                                                               std::string default_value,
                                                               ACF_SECTION_TYPE_ENUM section)
{
    // Both roads already give the value as its text.
    return get_global_string_assignment(variable, std::move(default_value), section);
}

// Appends to out without clearing it, keeping every assignment of the variable in the order the
// database gives them.
void HOLVA_DDM_WRAPPER::get_global_multi_string_assignment(ACF_VARIABLE_TYPE_ENUM variable,
                                                           std::vector<std::string>& out)
{
    if (m_ddm_flow) {
        for (const GTN_ASGN_CACHE::ASGN_INFO& info : gtn_get_global_asgn_infos(get_ddm_db(), variable))
            out.push_back(info.get_string_value());
        return;
    }
    if (HDB_NAMESPACE* ns = facade_namespace())
        for (HDB_OPTION* option : ns->get_all_options(variable))
            out.push_back(option->get_string_value());
}

// Pairs each value with its origin. On the DDM road that is the statement's "file:line"; on the
// hierarchy road it is the assignment's origin text, or empty when the option has none.
void HOLVA_DDM_WRAPPER::get_global_multi_string_assignment_to_origin_map(
    ACF_VARIABLE_TYPE_ENUM variable, std::vector<std::pair<std::string, std::string>>& out)
{
    if (m_ddm_flow) {
        for (const GTN_ASGN_CACHE::ASGN_INFO& info : gtn_get_global_asgn_infos(get_ddm_db(), variable))
            out.emplace_back(info.get_string_value(), statement_origin(info.m_stmt));
        return;
    }
    if (HDB_NAMESPACE* ns = facade_namespace()) {
        for (HDB_OPTION* option : ns->get_all_options(variable)) {
            HDB_ASSIGNMENT* assignment = option->get_assignment();
            out.emplace_back(option->get_string_value(),
                             assignment ? assignment->get_info_origin_str() : std::string());
        }
    }
}

// A variable with no assignment or option counts as default. On the DDM road a found info must
// carry a statement, or the assert fires.
bool HOLVA_DDM_WRAPPER::is_global_assignment_default_value(ACF_VARIABLE_TYPE_ENUM variable,
                                                           ACF_SECTION_TYPE_ENUM section)
{
    if (m_ddm_flow) {
        auto info = gtn_get_global_asgn_info(get_ddm_db(), variable);
        if (!info)
            return true;
        GTN_CONSTRAINT_STMT* stmt = info->m_stmt;
        HOLVA_ASSERT(stmt);
        return stmt->test_flag(GTN_CONSTRAINT_STMT::FLAG_DEFAULT_VALUE);
    }
    HDB_OPTION* option = find_hdb_option(section, variable);
    if (option == nullptr)
        return true;
    // An option set without an assignment was set on purpose by the driver.
    HDB_ASSIGNMENT* assignment = option->get_assignment();
    return assignment != nullptr && assignment->test_flag(HDB_ASSIGNMENT::FLAG_DEFAULT_VALUE, nullptr);
}

const std::vector<GTN_ASGN_CACHE::ASGN_INFO>& HOLVA_DDM_WRAPPER::get_asgn_infos_for_entity_assignment(
    ACF_VARIABLE_TYPE_ENUM variable, const std::string& entity_name, bool case_sensitive)
{
    // Starts at the shared empty vector, so the returned reference never points at a local and is
    // empty when no design or DDM database exists.
    const std::vector<GTN_ASGN_CACHE::ASGN_INFO>* infos = &GTN_ASGN_CACHE::m_empty_infos;
    DMS_DESIGN_HANDLE dms_design = m_dms_design;
    // Reads the stored handle directly instead of calling get_ddm_db, so there is neither a
    // service-flow branch nor an assert here.
    if (dms_design.is_valid() && dms_design.ddm_db_available()) {
        const GTN_ASGN_CACHE& cache = GTN_ASGN_MANAGER::get().get_asgn_cache(dms_design.get_ddm_db());
        const GTN_ASGN_CACHE::VARIABLE_ASSIGNMENTS& assignments = cache.get_assignments_for_variable(variable);
        infos = &assignments.get_entity_assignments(entity_name);
        // The lowercase table is tried only after an exact-name miss. For example, "TOP" with
        // case_sensitive false looks up "top" there.
        if (infos->empty() && !case_sensitive) {
            std::string lower = entity_name;
            gen_tolower(lower);
            infos = &assignments.get_lc_entity_assignments(lower);
        }
    }
    return *infos;
}

bool HOLVA_DDM_WRAPPER::entity_has_string_assignment(ACF_VARIABLE_TYPE_ENUM variable, const std::string& entity_name,
                                                     bool case_sensitive, HDB_NAMESPACE* ns)
{
    if (m_ddm_flow)
        return !get_asgn_infos_for_entity_assignment(variable, entity_name, case_sensitive).empty();
    HOLVA_ASSERT(ns);
    HDB_SECTION* section = entity_section(entity_name, case_sensitive, ns, &get_src_component_from_entity_name);
    std::list<HDB_ASSIGNMENT*> found;
    return section != nullptr && section->get_asgn_container()->find_assignment(variable, found) && !found.empty();
}

std::string HOLVA_DDM_WRAPPER::get_entity_string_assignment(ACF_VARIABLE_TYPE_ENUM variable,
                                                            const std::string& entity_name, bool case_sensitive,
                                                            std::string default_value, HDB_NAMESPACE* ns)
{
    std::string result = default_value;
    if (m_ddm_flow) {
        const auto& infos = get_asgn_infos_for_entity_assignment(variable, entity_name, case_sensitive);
        // When several assignments match, the first cached one wins.
        if (!infos.empty())
            result = infos.front().get_string_value();
        return result;
    }
    HOLVA_ASSERT(ns);
    HDB_SECTION* section = entity_section(entity_name, case_sensitive, ns, &get_src_component_from_entity_name);
    // The hierarchy road reads the one assignment find_assignment returns, and keeps default_value
    // when there is none.
    if (section != nullptr)
        if (HDB_ASSIGNMENT* assignment = section->get_asgn_container()->find_assignment(variable))
            result = assignment->get_value_str(nullptr);
    return result;
}

void HOLVA_DDM_WRAPPER::get_entity_string_assignments_and_origins(ACF_VARIABLE_TYPE_ENUM variable,
                                                                  const std::string& entity_name,
                                                                  bool case_sensitive,
                                                                  std::map<std::string, std::string>& out,
                                                                  HDB_NAMESPACE* ns)
{
    if (m_ddm_flow) {
        // out is keyed by value, so two assignments with the same value keep only the last origin.
        // Existing entries in out are kept or overwritten, never cleared.
        for (const GTN_ASGN_CACHE::ASGN_INFO& info :
             get_asgn_infos_for_entity_assignment(variable, entity_name, case_sensitive))
            out[info.get_string_value()] = statement_origin(info.m_stmt);
        return;
    }
    HOLVA_ASSERT(ns);
    HDB_SECTION* section = entity_section(entity_name, case_sensitive, ns, &get_src_component_from_entity_name);
    if (section == nullptr)
        return;
    std::list<HDB_ASSIGNMENT*> found;
    section->get_asgn_container()->find_assignment(variable, found);
    for (HDB_ASSIGNMENT* assignment : found)
        out[assignment->get_value_str(nullptr)] = assignment->get_origin_str();
}

void HOLVA_DDM_WRAPPER::add_global_bool_assignment_with_properties(
    ACF_VARIABLE_TYPE_ENUM variable, bool value, const std::map<std::string, std::string>& properties, bool apply)
{
    HOLVA_ASSERT(HOLVA_DDM_WRAPPER::is_ddm_flow());
    DDM_DB* db = get_ddm_db();
    // DDM road only. The statement is created in the database whether or not apply is set, but it
    // reaches the hierarchy tree only when applied.
    GTN_CONSTRAINT_STMT* stmt = new_global_statement(db, variable);
    stmt->add_bool_arg("value", value);
    for (const auto& property : properties)
        stmt->set_property(property.first, DDM_PROPERTY_VALUE(property.second));
    if (apply)
        apply_one(db, stmt);
}

void HOLVA_DDM_WRAPPER::add_global_string_assignment_with_arguments(ACF_VARIABLE_TYPE_ENUM variable,
                                                                    std::string value,
                                                                    const std::map<std::string, std::string>& arguments,
                                                                    bool mark, bool apply)
{
    HOLVA_ASSERT(HOLVA_DDM_WRAPPER::is_ddm_flow());
    DDM_DB* db = get_ddm_db();
    GTN_CONSTRAINT_STMT* stmt = new_global_statement(db, variable);
    stmt->add_string_arg("value", value);
    for (const auto& argument : arguments)
        stmt->add_string_arg(argument.first, argument.second);
    // mark flags the statement as generated, the same flag create_new_assignment always sets.
    if (mark)
        stmt->set_flag(GTN_CONSTRAINT_STMT::FLAG_GENERATED);
    if (apply)
        apply_one(db, stmt);
}

void HOLVA_DDM_WRAPPER::modify_existing_string_assignment_with_arguments(
    ACF_VARIABLE_TYPE_ENUM variable, const std::map<std::string, std::string>& arguments)
{
    HOLVA_ASSERT(HOLVA_DDM_WRAPPER::is_ddm_flow());
    DDM_DB* db = get_ddm_db();
    auto asgn_info_result = gtn_get_global_asgn_info(db, variable);
    // Asserts a global assignment of the variable already exists. Arguments it already has are
    // overwritten in place, and missing ones are added as new string arguments.
    HOLVA_ASSERT(asgn_info_result);
    GTN_CONSTRAINT_STMT* stmt = asgn_info_result->m_stmt;
    HOLVA_ASSERT(stmt);
    for (const auto& argument : arguments) {
        if (GTN_CONSTRAINT_ARG* arg = stmt->get_arg(argument.first))
            arg->set_string_value(argument.second);
        else
            stmt->add_constraint_arg(DDM_CONSTRAINT_ARG::allocate_string_arg(db, argument.first, argument.second));
    }
}

void HOLVA_DDM_WRAPPER::create_new_assignment(CDB_SNAW::TARGET target, ACF_SECTION_TYPE_ENUM section,
                                              ACF_VARIABLE_TYPE_ENUM variable, std::string value, bool apply)
{
    // The stored short hierarchy path names the target on both roads and in the debug messages.
    std::string short_hpath = CDB_SNAW::get_short_hpath(target, HDB_INSTANCE_NAME::HPATH_FORMAT_STORED);
    // A DDM target is a module or an instance. A module gets a source assignment from the
    // assignment manager, and an instance gets an explicit set_instance_assignment statement whose
    // -to is the path.
    if (CDB_SNAW::is_ddm()) {
        DDM_MODULE* module = CDB_SNAW::get_ddm_module(target);
        DDM_INSTANCE* instance = CDB_SNAW::get_ddm_instance(target);
        GTN_CONSTRAINT_STMT* asgn = nullptr;
        DDM_DB* ddm_db = nullptr;
        if (module != nullptr) {
            ddm_db = module->get_db();
            HOLVA_ASSERT(ddm_db);
            asgn = GTN_ASGN_MANAGER::get().create_source_assignment(module, nullptr, short_hpath, variable, value,
                                                                    std::string(), 0);
            HOLVA_ASSERT(asgn != nullptr);
            if (debug_enabled(2)) {
                std::string text = holva_guarded_format("Creating new assignment on DDM Module ({})", short_hpath);
                msg_local_vdebug_no_checking_impl("HOLVA", 2, text.c_str());
            }
        } else {
            HOLVA_ASSERT_TEXT(instance,
                              "Calling HOLVA_DDM_WRAPPER::create_new_assignment for an unsupported SNAW underlying type");
            ddm_db = instance->get_db();
            HOLVA_ASSERT(ddm_db);
            asgn = GTN_CONSTRAINT_STMT_MANAGER::get().create(ddm_db, "set_instance_assignment", std::string(), 0);
            HOLVA_ASSERT(asgn != nullptr);
            asgn->add_string_arg("-name", acf_get_variable_user_name(variable));
            asgn->add_string_arg("value", value);
            asgn->add_string_arg("-to", short_hpath);
            if (debug_enabled(2)) {
                std::string text = holva_guarded_format("Creating new assignment on DDM Instance ({})", short_hpath);
                msg_local_vdebug_no_checking_impl("HOLVA", 2, text.c_str());
            }
        }
        // Both DDM kinds are marked generated before being applied, so they can be told apart from
        // user statements.
        asgn->set_flag(GTN_CONSTRAINT_STMT::FLAG_GENERATED);
        if (apply)
            apply_one(ddm_db, asgn);
    } else {
        HDB_INSTANCE_NAME* iname = CDB_SNAW::get_hdb_name(target);
        // Made by code: no origin.
        HDB_CREATE_ASGN_INFO info{section, variable, value, iname, short_hpath, std::string()};
        HDB_NAMESPACE* ns = iname ? iname->get_namespace() : nullptr;
        HDB_INSTANCE_NAME* root = ns ? ns->get_root() : nullptr;
        HDB_SOURCE_COMPONENT* component = root ? root->get_source_component() : nullptr;
        HDB_ASSIGNMENT* asgn = component ? component->create_assignment(info) : nullptr;
        HOLVA_ASSERT(asgn != nullptr);
        asgn->set_flag(HDB_ASSIGNMENT::FLAG_GENERATED, nullptr);
        if (apply) {
            // On the hierarchy road applying means creating the option for the instance name.
            // Without apply only the assignment exists.
            HDB_OPTION* generated_option = asgn->create_option(iname);
            // The assignment stands without its option; the run goes on.
            HOLVA_ASSERT_RECOVERABLE(generated_option != nullptr);
        }
    }
    // Logged at level 3 after either road. It says string assignment even though the value may be
    // of any type.
    if (debug_enabled(3)) {
        std::string text = holva_guarded_sprintf("Added string assignment on %s", short_hpath.c_str());
        msg_local_vdebug_no_checking_impl("HOLVA", 3, text.c_str());
    }
}

void HOLVA_DDM_WRAPPER::add_entity_location_to_msg(MSG_POST* post, HOLVA_ENTITY* entity)
{
    if (post == nullptr || entity == nullptr)
        return;
    // A wrapper with a hierarchy unit uses that unit's stored location, labelled with its
    // unmodified source name. A missing location adds nothing.
    if (HDB_ENTITY* hdb_entity = entity->get_hdb_entity()) {
        MSG_LOCATION_SCHEMA* location = hdb_entity->get_location();
        if (location != nullptr)
            post->add_location(location->get_unmodified_source().get_string(), location, std::string(),
                               std::string());
        return;
    }
    GTN_ENTITY* gtn_entity = entity->get_gtn_entity();
    // A wrapper without a hierarchy unit must be on the DDM road, so a null netlist unit here
    // fires the assert.
    HOLVA_ASSERT(gtn_entity);
    unsigned line = gtn_entity->get_file_lineno();
    DDM_SOURCE_FILE* file = gtn_entity->get_source_file();
    if (file == nullptr)
        return;
    // The location is built from the file's full name and the unit's line, with column 0.
    FIO_PATH path(file->get_full_name());
    // The post keeps its own copy of the location.
    MSG_TEXT_LOCATION_SCHEMA location(path.fullpath(), static_cast<int>(line), 0);
    post->add_location(path.fullpath(), &location, std::string(), std::string());
}

std::string HOLVA_DDM_WRAPPER::get_device_name()
{
    // On the DDM road the device is the global device assignment, which is empty when none exists.
    // On the hierarchy road it comes from the first chip's device, which must exist.
    if (m_ddm_flow)
        return get_global_string_assignment(ACF_VARIABLE_DEVICE, std::string(), ACF_SECTION_GLOBAL);
    HDB_NAMESPACE* ns = facade_namespace();
    HDB_CHIP* hdb_chip = ns ? ns->begin_chip() : nullptr;
    HOLVA_ASSERT(hdb_chip != 0);
    HDB_DEVICE* device = hdb_chip->get_device();
    HOLVA_ASSERT(device);
    return device->get_name();
}

void HOLVA_DDM_WRAPPER::set_device_name(std::string name)
{
    if (m_ddm_flow) {
        // Overwrites the value argument of the existing device assignment.
        // modify_existing_string_assignment_with_arguments asserts that one exists.
        modify_existing_string_assignment_with_arguments(ACF_VARIABLE_DEVICE,
                                                         std::map<std::string, std::string>{{"value", name}});
        return;
    }
    HDB_NAMESPACE* ns = facade_namespace();
    HDB_CHIP* hdb_chip = ns ? ns->begin_chip() : nullptr;
    HOLVA_ASSERT(hdb_chip != 0);
    HDB_DEVICE* device = hdb_chip->get_device();
    HOLVA_ASSERT(device);
    device->set_name(name);
}

DEV_FAMILY_ENUM HOLVA_DDM_WRAPPER::get_base_family_enum()
{
    // Outside the service flow the family comes from the facade, or DEV_FAMILY_NONE when there is
    // no facade.
    if (!m_sas_flow) {
        CMP_FACADE* facade = KCU_FACADE_UTIL::get_instance().get_facade();
        return facade ? facade->get_family() : DEV_FAMILY_NONE;
    }
    // In the service flow the family name is read through the global string reader, so m_ddm_flow
    // still picks its road. An empty name gives DEV_FAMILY_NONE.
    std::string family =
        get_global_assignment_as_string(ACF_VARIABLE_FAMILY, std::string(), ACF_SECTION_GLOBAL);
    if (family.empty())
        return DEV_FAMILY_NONE;
    return DEV_FAMILY_MANAGER().get_family_enum_by_string(family);
}
