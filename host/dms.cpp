#include "holva_host/dms.h"

#include "holva_host/ddm.h"

// The last handle to the design is gone and its database goes with it:
// subscribers hear of that first, as when the database is released, so that
// nothing they hold outlives it unannounced.
DMS_DESIGN::~DMS_DESIGN()
{
    if (m_ddm_db)
        DMS_MANAGER::get().get_ddm_handle_signal()(DMS_DDM_HANDLE());
}

DMS_MANAGER& DMS_MANAGER::get()
{
    static DMS_MANAGER* manager = new DMS_MANAGER;
    return *manager;
}

DMS_DESIGN_HANDLE DMS_MANAGER::create_design(const std::string& name)
{
    auto design = std::make_shared<DMS_DESIGN>();
    design->m_name = name;
    return DMS_DESIGN_HANDLE(design);
}

DDM_DB* DMS_MANAGER::create_ddm_db(DMS_DESIGN_HANDLE& design)
{
    if (!design.m_design)
        return nullptr;
    std::unique_ptr<DDM_DB> old_db = std::move(design.m_design->m_ddm_db);
    design.m_design->m_ddm_db = std::make_unique<DDM_DB>();
    m_ddm_handle_signal(DMS_DDM_HANDLE(design.m_design->m_ddm_db.get()));
    return design.m_design->m_ddm_db.get();
}

void DMS_MANAGER::release_ddm_db(DMS_DESIGN_HANDLE& design)
{
    if (!design.m_design || !design.m_design->m_ddm_db)
        return;
    std::unique_ptr<DDM_DB> old_db = std::move(design.m_design->m_ddm_db);
    m_ddm_handle_signal(DMS_DDM_HANDLE());
}

// GCC 12 wrongly reports the signal library's empty group key as maybe
// uninitialized when connect is inlined (seen with the sanitizers on).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
boost::signals2::connection DMS_MANAGER::connect_ddm_handle_observer(const DDM_HANDLE_SIGNAL::slot_type& slot)
{
    return m_ddm_handle_signal.connect(slot, boost::signals2::at_back);
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
