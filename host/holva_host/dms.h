// Reference design management: designs, their design-data-model databases,
// handles to them, and the signal that announces every change of the
// database a design handle names: a new database, a released one, and the
// one that goes with the design's last handle.
#pragma once

#include <boost/signals2/signal.hpp>

#include <memory>
#include <string>

class DDM_DB;

class DMS_HANDLE
{
public:
    bool is_valid() const { return m_valid; }

protected:
    explicit DMS_HANDLE(bool valid) : m_valid(valid) {}
    bool m_valid;
};

// A handle to one design-data-model database; invalid when there is none.
class DMS_DDM_HANDLE : public DMS_HANDLE
{
public:
    DMS_DDM_HANDLE() : DMS_HANDLE(false) {}
    explicit DMS_DDM_HANDLE(DDM_DB* db) : DMS_HANDLE(db != nullptr), m_db(db) {}
    DDM_DB* get_ddm_db() const { return m_db; }

private:
    DDM_DB* m_db = nullptr;
};

// A design as the manager keeps it; handles share it. When the last handle
// goes, a design with a database fires the DDM-handle signal with an
// invalid handle before the database is destroyed.
struct DMS_DESIGN
{
    std::string m_name;
    std::unique_ptr<DDM_DB> m_ddm_db;
    ~DMS_DESIGN();
};

// A handle to a design. A default-constructed handle names no design and is
// invalid; copies name the same design.
class DMS_DESIGN_HANDLE : public DMS_HANDLE
{
public:
    DMS_DESIGN_HANDLE() : DMS_HANDLE(false) {}
    explicit DMS_DESIGN_HANDLE(std::shared_ptr<DMS_DESIGN> design)
        : DMS_HANDLE(design != nullptr), m_design(std::move(design))
    {
    }

    bool ddm_db_available() const { return m_design && m_design->m_ddm_db; }
    // Null when no database is available.
    DDM_DB* get_ddm_db() const { return m_design ? m_design->m_ddm_db.get() : nullptr; }
    std::string get_name() const { return m_design ? m_design->m_name : std::string(); }

private:
    friend class DMS_MANAGER;
    std::shared_ptr<DMS_DESIGN> m_design;
};

class DMS_MANAGER
{
public:
    using DDM_HANDLE_SIGNAL = boost::signals2::signal<void(DMS_DDM_HANDLE)>;

    // One per process, never destroyed, so that subscriptions made by
    // libraries stay safe to drop at any point of shut-down.
    static DMS_MANAGER& get();

    DMS_DESIGN_HANDLE create_design(const std::string& name);
    // Gives the design a new, empty database. The signal fires with the new
    // handle before the old database is destroyed, so subscribers can drop
    // what they hold of it. An invalid handle gets nothing (null).
    DDM_DB* create_ddm_db(DMS_DESIGN_HANDLE& design);
    // Takes the database away; the signal fires with an invalid handle first.
    void release_ddm_db(DMS_DESIGN_HANDLE& design);

    DDM_HANDLE_SIGNAL& get_ddm_handle_signal() { return m_ddm_handle_signal; }
    // Connects a slot at the back of the signal.
    boost::signals2::connection connect_ddm_handle_observer(const DDM_HANDLE_SIGNAL::slot_type& slot);

private:
    DMS_MANAGER() = default;
    DDM_HANDLE_SIGNAL m_ddm_handle_signal;
};
